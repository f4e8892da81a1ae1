#include "scheme_generation.h"

#include <windows.h>

namespace quarnel::store {
namespace {

volatile LONG* Counter() {
  static volatile LONG* counter = [] {
    static LONG fallback = 0;
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG),
                                        "Local\\QuarnelColorSchemeGeneration");
    if (!mapping) return static_cast<volatile LONG*>(&fallback);
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG));
    // The mapping stays open for the life of the process, on purpose.
    return view ? static_cast<volatile LONG*>(view) : static_cast<volatile LONG*>(&fallback);
  }();
  return counter;
}

}  // namespace

std::uint32_t SchemeGeneration() { return std::uint32_t(*Counter()); }
void BumpSchemeGeneration() { InterlockedIncrement(Counter()); }

}  // namespace quarnel::store
