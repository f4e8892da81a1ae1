#pragma once
// The system's list of typed addresses (HKCU "Software\Microsoft\Internet Explorer\TypedURLs",
// values Url1 to Url25). The key belongs to the system: it is read and written, never created.
#include <windows.h>

#include <string>
#include <vector>

namespace tolva::web {

inline constexpr wchar_t kTypedUrlsKey[] = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";

// Url1..Url25 in order, skipping missing, empty and non-text values.
std::vector<std::wstring> LoadTypedUrls(HKEY root = HKEY_CURRENT_USER);
// Writes Url1..UrlN: N is 25, or one more than the entries when there are at most 23 (the
// value past the end is written empty). Nothing when the key is missing.
void SaveTypedUrls(const std::vector<std::wstring>& urls, HKEY root = HKEY_CURRENT_USER);

}  // namespace tolva::web
