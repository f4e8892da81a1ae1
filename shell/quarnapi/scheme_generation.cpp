#include "scheme_generation.h"

#include <windows.h>

#include "core/handles.h"

namespace quarnel::store {
namespace {

// The generation lives in a mapping every process of the session shares, open for as long as
// this library is loaded (a host that loads it only with a plug-in frees it with every close).
class SharedCounter {
 public:
  SharedCounter()
      : mapping_(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG),
                                    "Local\\QuarnelColorSchemeGeneration")) {
    if (mapping_) view_ = static_cast<volatile LONG*>(MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG)));
  }
  ~SharedCounter() {
    if (view_) UnmapViewOfFile(const_cast<LONG*>(view_));
  }
  SharedCounter(const SharedCounter&) = delete;
  SharedCounter& operator=(const SharedCounter&) = delete;
  volatile LONG* get() { return view_ ? view_ : &fallback_; }

 private:
  quarnel::win::KernelHandle mapping_;
  volatile LONG* view_ = nullptr;
  LONG fallback_ = 0;
};

volatile LONG* Counter() {
  static SharedCounter counter;
  return counter.get();
}

}  // namespace

std::uint32_t SchemeGeneration() { return std::uint32_t(*Counter()); }
void BumpSchemeGeneration() { InterlockedIncrement(Counter()); }

}  // namespace quarnel::store
