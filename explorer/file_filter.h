#pragma once
// The file list's filter text: wildcard masks joined by ";".
#include <string>
#include <vector>

namespace tolva {

// The masks of a filter text, trimmed, empty ones dropped.
std::vector<std::wstring> SplitMasks(const std::wstring& filter);
// True when the filter lets every file through: "*", "*.*" among the masks. A text with no
// mask at all (empty, blanks, only ";") shows no files, only folders.
bool ShowsEverything(const std::vector<std::wstring>& masks);

}  // namespace tolva
