#pragma once
// Where the side panel's history comes from: the system's URL history store, or, in tests, a
// list of their own. The store may refuse (Wine answers "not implemented"): every failure ends
// quietly with what was read so far.
#include <functional>
#include <memory>
#include <string>

namespace tolva {

class THistorySource {
 public:
  virtual ~THistorySource() = default;
  // Calls `each` with the stored addresses, narrowed by the store to those beginning with
  // `filter` where it can; answers false when the store could not be read at all.
  virtual bool Enumerate(const std::wstring& filter, const std::function<void(const std::wstring&)>& each) = 0;
  // Stores an address with the address as its title.
  virtual bool Add(const std::wstring& address) = 0;
};

// The system's URL history object.
std::unique_ptr<THistorySource> SystemUrlHistory();

// The history list shows plain-web addresses only: those beginning with "http://", in any case
// (so not "https://", "file:" or "about:").
bool ShownInHistory(const std::wstring& address);

}  // namespace tolva
