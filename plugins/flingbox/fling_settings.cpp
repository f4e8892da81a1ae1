/*
 * Turns the settings dialog's typed texts into values, decides whether a file is sent in binary,
 * and keeps the Settings struct in the registry under the current user. ReadSettings starts from a
 * default Settings and overwrites a field only when its value exists with the right type, and for
 * Port when it is in range, so a bad value costs only its own field. The password goes through
 * UnprotectPassword on read and ProtectPassword on write. If the key cannot be opened, reads
 * return false and writes do nothing.
 */
#include "fling_settings.h"

#include <cwctype>
#include <vector>

#include "core/handles.h"
#include "fling_password.h"

namespace flingbox {

const char* const kDefaultAscii =
    ".1st;.asp;.bash;.bat;.c;.cfm;.conf;.dhtml;.diz;.h;.htm;.html;.ini;.js;.log;.m3u;.mak;.nfo;.pas;.php;.phtml;"
    ".pinerc;.pl;.qmail;.sfv;.sh;.shtml;.tcl;.txt;.vbs";

Settings::Settings() {
  // The default list is plain ASCII, so widening one char at a time gives the exact wide text.
  for (const char* p = kDefaultAscii; *p; ++p) Ascii.push_back(wchar_t(*p));
}

std::wstring NormalizeHostDir(const std::wstring& typed) {
  if (typed.empty() || typed[0] == L'/') return typed;
  return L"/" + typed;
}

int ParsePort(const std::wstring& typed) {
  // More than five characters can never be at most 65535, and the cap also bounds the accumulator
  // at 99999, so it cannot overflow. A sign fails the digit test, so "-5" gives 21, as do "0" and
  // "70000".
  if (typed.empty() || typed.size() > 5) return kDefaultPort;
  int port = 0;
  for (wchar_t c : typed) {
    if (c < L'0' || c > L'9') return kDefaultPort;
    port = port * 10 + (c - L'0');
  }
  return port >= 1 && port <= 65535 ? port : kDefaultPort;
}

namespace {

std::wstring Lower(std::wstring s) {
  if (!s.empty()) CharLowerBuffW(s.data(), DWORD(s.size()));
  return s;
}

}  // namespace

bool IsBinary(const std::wstring& name, const std::wstring& ascii) {
  // Only the last path component is searched, so the dot in a folder name such as "dir.v2\noext"
  // is not taken as an extension.
  std::size_t slash = name.find_last_of(L"\\/");
  std::wstring base = slash == std::wstring::npos ? name : name.substr(slash + 1);
  // The extension keeps its dot and only the last one counts: "archive.tar.gz" gives ".gz".
  std::size_t dot = base.rfind(L'.');
  if (dot == std::wstring::npos) return true;  // no extension: binary, whatever the list holds
  const std::wstring ext = Lower(base.substr(dot));
  std::wstring list;
  // Line breaks are dropped before splitting, so ".t\r\nxt" becomes ".txt" and still matches.
  for (wchar_t c : ascii)
    if (c != L'\r' && c != L'\n') list.push_back(c);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = list.find(L';', start);
    // Example with ".txt;;.c": start 0 gives ".txt", start 5 gives an empty entry that is skipped,
    // start 6 gives ".c" with end at npos, so no match returns true.
    std::wstring entry = list.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!entry.empty() && Lower(entry) == ext) return false;
    if (end == std::wstring::npos) return true;
    start = end + 1;
  }
}

std::wstring RemoteName(const std::wstring& path, bool lowercase) {
  std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  return lowercase ? Lower(name) : name;
}

namespace {

// Each Key opens the settings key once, either created with read and write access or opened
// read-only.
class Key {
 public:
  explicit Key(bool create) {
    LSTATUS st = create ? RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                          key_.put(), nullptr)
                        : RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, key_.put());
    if (st != ERROR_SUCCESS) key_.release();  // a failed call leaves no key, whatever it wrote
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  bool ReadString(const wchar_t* name, std::wstring& out) const {
    DWORD type = 0, size = 0;
    // The first query fetches only the type and the size in bytes; a missing key or value reads as
    // absent.
    if (!key_ || RegQueryValueExW(key_.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    // One extra zeroed element keeps the text terminated even if the stored data lacks its null;
    // assign then stops at the first null.
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key_.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) != ERROR_SUCCESS)
      return false;
    out.assign(buf.data());
    return true;
  }
  bool ReadDword(const wchar_t* name, DWORD& out) const {
    DWORD type = 0, size = sizeof out, value = 0;
    if (!key_ || RegQueryValueExW(key_.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
      return false;
    // A value of the wrong type, such as Port stored as the text "2121", fails here and the field
    // keeps its default.
    if (type != REG_DWORD || size != sizeof value) return false;
    out = value;
    return true;
  }
  void WriteString(const wchar_t* name, const std::wstring& value) const {
    if (key_)
      RegSetValueExW(key_.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     DWORD((value.size() + 1) * sizeof(wchar_t)));
  }
  void WriteDword(const wchar_t* name, DWORD value) const {
    if (key_) RegSetValueExW(key_.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }

 private:
  quarnel::win::RegKey key_;
};

}  // namespace

Settings ReadSettings() {
  Settings s;
  // Opening with create means a first read also makes the empty key.
  Key key(true);
  key.ReadString(L"Host", s.Host);
  DWORD port = 0;
  // A stored port outside 1 to 65535, such as 0 or 70000, keeps the default 21.
  if (key.ReadDword(L"Port", port) && port >= 1 && port <= 65535) s.Port = int(port);
  key.ReadString(L"User", s.User);
  std::wstring stored;
  // A stored value that is not in protected form comes back unchanged.
  if (key.ReadString(L"Password", stored)) s.Password = UnprotectPassword(stored);
  std::wstring dir;
  if (key.ReadString(L"HostDir", dir)) s.HostDir = NormalizeHostDir(dir);
  DWORD flag = 0;
  // The same flag variable is reused, and any nonzero value counts as true.
  if (key.ReadDword(L"Lowercase", flag)) s.Lowercase = flag != 0;
  if (key.ReadDword(L"Passive", flag)) s.Passive = flag != 0;
  key.ReadString(L"Ascii", s.Ascii);
  return s;
}

void WriteSettings(const Settings& s) {
  Key key(true);
  key.WriteString(L"Host", s.Host);
  key.WriteDword(L"Port", DWORD(s.Port));
  key.WriteString(L"User", s.User);
  // ProtectPassword returns empty if protection throws, so an empty password is written in that
  // case.
  key.WriteString(L"Password", ProtectPassword(s.Password));
  key.WriteString(L"HostDir", s.HostDir);
  key.WriteDword(L"Lowercase", s.Lowercase ? 1 : 0);
  key.WriteDword(L"Passive", s.Passive ? 1 : 0);
  key.WriteString(L"Ascii", s.Ascii);
}

}  // namespace flingbox
