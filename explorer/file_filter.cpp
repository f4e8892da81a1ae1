/*
 * Splits a filter text at each ";" into trimmed, non-empty wildcard masks, and tells whether those
 * masks let every file through.
 */
#include "file_filter.h"

namespace tolva {

std::vector<std::wstring> SplitMasks(const std::wstring& filter) {
  std::vector<std::wstring> masks;
  std::size_t start = 0;
  // "<=" runs once more after a final ";", so "*.c; *.h" gives "*.c" and "*.h", while "a;" and ""
  // add no empty mask.
  while (start <= filter.size()) {
    std::size_t end = filter.find(L';', start);
    if (end == std::wstring::npos) end = filter.size();
    std::wstring mask = filter.substr(start, end - start);
    const auto first = mask.find_first_not_of(L" \t");
    const auto last = mask.find_last_not_of(L" \t");
    if (first != std::wstring::npos) masks.push_back(mask.substr(first, last - first + 1));
    start = end + 1;
  }
  return masks;
}

bool ShowsEverything(const std::vector<std::wstring>& masks) {
  for (const auto& m : masks)
    if (m == L"*" || m == L"*.*") return true;
  return false;
}

}  // namespace tolva
