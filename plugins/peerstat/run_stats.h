#pragma once
// What the eMule rates window counts while it runs, and how a gauge's maximum follows the
// speed it shows. Pure: the window feeds it the speeds of each half-second tick.
#include <string>

namespace peerstat {

// How a gauge's maximum comes down again after a burst.
enum class GaugeReduce { ResetAt50, Subtract5, None };

// A speed as a gauge position: tenths of KB/s, halves rounded to even.
long long GaugeValue(double kbs);
// The gauge maximum after showing `v` with `max` before.
long long NextGaugeMax(long long max, long long v, GaugeReduce mode);

// The five run totals, in the order they are stored.
struct RunTotals {
  double up_kb = 0, down_kb = 0, seconds = 0, seconds_up = 0, seconds_down = 0;
};

// The settings keys of the five totals, in RunTotals order, under "peerstat\stats".
inline constexpr const char* kStatKeys[5] = {"runningtotalup", "runningtotaldown", "runningsamples",
                                             "runningsamplesup", "runningsamplesdown"};

class RunAccumulators {
 public:
  static constexpr double kTickSeconds = 0.5;
  // Every this many counted seconds the totals are folded into the stored statistics.
  static constexpr double kSaveEverySeconds = 600;

  // What the display counts on each tick: a second half with upload or download when that
  // speed rounds to something other than 0.
  void CountActive(double up_kbs, double down_kbs);
  // The tick's transfer: half a second at these speeds. Answers whether a save is due.
  bool AddTick(double up_kbs, double down_kbs);
  const RunTotals& Totals() const { return now_; }
  // The change since the last call (everything counted, at the first), which the caller adds
  // to the stored statistics; counted once only.
  RunTotals TakeUnsaved();

  // "Total: ... KB" LF CR " Average: ... KB/s" for one direction.
  static std::string Hint(double total_kb, double active_seconds);

 private:
  RunTotals now_, saved_;
};

// A stored statistic with `delta` added, as it is stored again.
std::string AddToStoredStat(const std::string& stored, double delta);

}  // namespace peerstat
