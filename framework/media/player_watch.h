#pragma once
// Questions to the player asked off the window thread. A query to a player that hangs waits out
// its time-out on the watch's own thread, never on the bar's: the window thread only hands the
// question over and later applies the answer, and only the newest question's answer. Closing
// the window never waits for a query under way (see win::JobThread).
#include <memory>
#include <optional>
#include <utility>

#include "media/winamp_ctl.h"
#include "win/worker.h"

namespace quarnel::media {

// What a look at the player's clock found; a field is empty when the player did not answer.
struct PlayerTimes {
  std::optional<long long> position_ms;
  std::optional<long long> length_s;
};

// The position, and the length once the position was answered (the order the player's clients
// have always asked in: a player that does not answer the first is not asked the second).
PlayerTimes AskTimes(WinampCtl& link);

class PlayerWatch {
 public:
  explicit PlayerWatch(UINT timeout_ms = 200, DWORD skip_ms = 1000)
      : link_(std::make_shared<WinampCtl>(timeout_ms, skip_ms)) {}

  // Runs `query(link)` on the watch's thread and `apply(answer)` on this one, unless a newer
  // Ask or a Cancel came first or the watch is gone.
  template <class Query, class Apply>
  void Ask(Query query, Apply apply) {
    thread_.Run([link = link_, query = std::move(query)]() mutable { return query(*link); }, std::move(apply));
  }
  // A question is under way or its answer not yet applied: a periodic watch skips its turn, so a
  // stuck player never piles questions up.
  bool Busy() const { return thread_.Busy(); }
  void Cancel() { thread_.Cancel(); }

 private:
  std::shared_ptr<WinampCtl> link_;  // used on the watch's thread only
  win::JobThread thread_;
};

}  // namespace quarnel::media
