/*
 * Keeps the typed-address list as the registry values Url1 to Url25 under kTypedUrlsKey, below a
 * root the caller passes. Both functions only open the key and never create it, so a missing key
 * gives an empty list on load and no write on save. LoadTypedUrls asks for each value's size
 * before reading it. SaveTypedUrls writes the entries in order, with one empty value after them
 * while room is left.
 */
#include "web/typed_urls.h"

#include "core/handles.h"

namespace tolva::web {

std::vector<std::wstring> LoadTypedUrls(HKEY root) {
  std::vector<std::wstring> out;
  quarnel::win::RegKey key;
  // A key that is missing or cannot be opened for reading gives an empty list.
  if (RegOpenKeyExW(root, kTypedUrlsKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return out;
  for (int n = 1; n <= 25; ++n) {
    const std::wstring name = L"Url" + std::to_wstring(n);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size < sizeof(wchar_t)) continue;
    // The buffer is one character longer than the reported size, so a value stored without its
    // terminating null still ends in one. For example, a 12-byte value gets a 7-character buffer,
    // and wcsnlen then keeps at most 6 characters, up to the first null.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = DWORD(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &got) != ERROR_SUCCESS)
      continue;
    value.resize(wcsnlen(value.c_str(), value.size()));
    if (!value.empty()) out.push_back(value);
  }
  return out;
}

void SaveTypedUrls(const std::vector<std::wstring>& urls, HKEY root) {
  quarnel::win::RegKey key;
  if (RegOpenKeyExW(root, kTypedUrlsKey, 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) return;
  // For 10 entries, Url1 to Url10 get the addresses and Url11 is written empty. Entries past the
  // 25th are dropped, and with 24 entries Url25 is the empty one.
  const std::size_t count = urls.size() <= 23 ? urls.size() + 1 : 25;
  for (std::size_t n = 1; n <= count; ++n) {
    const std::wstring name = L"Url" + std::to_wstring(n);
    const std::wstring value = n <= urls.size() ? urls[n - 1] : std::wstring();
    RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * sizeof(wchar_t)));
  }
}

}  // namespace tolva::web
