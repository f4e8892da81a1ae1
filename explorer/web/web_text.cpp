/*
 * Works out the web view's texts without a window. Search, similar-pages and mail addresses all
 * pass their outside input through PercentEncode. SplitClientCommand expands variables and then
 * splits the way the shell does. OpenFileAddress reads an internet shortcut's URL and falls back
 * to a file URL. ShortenToWidth copies the caller's font into a TScratchDC and hands that context
 * to ShortenOnScratch, which measures the text there.
 */
#include "web/web_text.h"

#include <shlwapi.h>

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace tolva::web {

std::wstring PercentEncode(const std::wstring& text) {
  std::string utf8;
  if (!text.empty()) {
    // The first call only returns the needed byte count. A zero count from a failed call leaves
    // utf8 empty, so the result is empty too.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    utf8.resize(std::size_t(n));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), n, nullptr, nullptr);
  }
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring out;
  out.reserve(utf8.size() * 3);
  // Bytes are read as unsigned so that UTF-8 lead and trail bytes of 0x80 and above are encoded as
  // well: "é" becomes bytes C3 A9, which become "%C3%A9".
  for (unsigned char c : utf8) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += wchar_t(c);
    } else {
      out += L'%';
      // The high nibble comes first, then the low one: a blank, 0x20, becomes "%20".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::wstring SearchAddress(const std::wstring& service, const std::wstring& query) {
  return service + L"/search?sourceid=navclient&ie=UTF-8&oe=UTF-8&q=" + PercentEncode(query);
}

std::wstring SimilarPagesAddress(const std::wstring& service, const std::wstring& page) {
  // The "related:" prefix is encoded together with the page, so its colon becomes "%3A".
  return service + L"/search?q=" + PercentEncode(L"related:" + page);
}

std::wstring MailLinkAddress(const std::wstring& title, const std::wstring& address) {
  return L"mailto:?body=" + PercentEncode(title + L" " + address);
}

std::optional<int> ProgressPercent(long progress, long maximum) {
  if (maximum <= 0) return std::nullopt;
  // For example, 1 of 3 gives 33.33, which rounds to 33. Progress past the maximum clamps to 100,
  // and negative progress clamps to 0.
  const double percent = std::round(double(progress) / double(maximum) * 100.0);
  return int(std::clamp(percent, 0.0, 100.0));
}

namespace {
bool IsFile(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
bool NamesProgram(const std::wstring& path) { return IsFile(path) || IsFile(path + L".exe"); }
std::wstring TrimLeft(const std::wstring& s) {
  const auto first = s.find_first_not_of(L" \t");
  return first == std::wstring::npos ? std::wstring() : s.substr(first);
}
}  // namespace

ClientCommand SplitClientCommand(const std::wstring& raw) {
  std::wstring command = raw;
  if (!raw.empty()) {
    // The returned size counts the terminating null, which is why the string is resized to n - 1
    // afterwards. A zero return keeps the raw text.
    const DWORD n = ExpandEnvironmentStringsW(raw.c_str(), nullptr, 0);
    if (n) {
      std::wstring expanded(n, L'\0');
      ExpandEnvironmentStringsW(raw.c_str(), expanded.data(), n);
      expanded.resize(n - 1);
      command = expanded;
    }
  }
  command = TrimLeft(command);
  if (command.empty()) return {};
  if (command[0] == L'"') {
    const auto close = command.find(L'"', 1);
    // A quote that is never closed makes the rest of the text the program, with no parameters.
    if (close == std::wstring::npos) return {command.substr(1), L""};
    return {command.substr(1, close - 1), TrimLeft(command.substr(close + 1))};
  }
  // An unquoted path with blanks in it: the shell takes the longest run of words that names a
  // program file.
  for (auto blank = command.rfind(L' '); blank != std::wstring::npos && blank > 0; blank = command.rfind(L' ', blank - 1)) {
    if (NamesProgram(command.substr(0, blank))) return {command.substr(0, blank), TrimLeft(command.substr(blank + 1))};
    if (blank == 0) break;
  }
  if (NamesProgram(command)) return {command, L""};
  // When no prefix names a file, the text splits at the first blank.
  const auto blank = command.find(L' ');
  if (blank == std::wstring::npos) return {command, L""};
  return {command.substr(0, blank), TrimLeft(command.substr(blank + 1))};
}

std::wstring OpenFileAddress(const std::wstring& path) {
  // Read with room to spare: an address longer than the buffer would come back cut.
  std::wstring url;
  // The buffer tries 2048, 8192, 32768, 131072 and then 524288 characters. If every read is cut,
  // url stays empty and the file URL is used instead.
  for (DWORD size = 2048; size <= (1u << 20); size *= 4) {
    std::wstring buffer(size, L'\0');
    const DWORD n = GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", buffer.data(), size, path.c_str());
    // A cut value comes back as size - 1 characters, so only a clearly shorter count is accepted.
    // A missing key yields the empty default.
    if (n < size - 2) {
      buffer.resize(n);
      url = buffer;
      break;
    }
  }
  if (!url.empty()) return url;
  wchar_t out[(MAX_PATH * 4 + 32)];
  DWORD len = (MAX_PATH * 4 + 32);
  // len holds the buffer size going in and the URL's length coming out.
  if (SUCCEEDED(UrlCreateFromPathW(path.c_str(), out, &len, 0))) return std::wstring(out, len);
  return L"file:///" + path;
}

std::wstring ShortenOnScratch(HDC scratch, const std::wstring& text, int width) {
  if (!scratch || text.empty() || width <= 0) return {};
  SIZE size{};
  // Text that already fits is returned as it is, without drawing.
  if (GetTextExtentPoint32W(scratch, text.c_str(), int(text.size()), &size) && size.cx <= width) return text;
  // DT_MODIFYSTRING writes the ellipsis into the buffer and may add up to four characters.
  std::vector<wchar_t> buffer(text.size() + 5, L'\0');
  std::copy(text.begin(), text.end(), buffer.begin());
  // The height is generous so that only the width limits the single line.
  RECT r{0, 0, width, 1000};
  DrawTextW(scratch, buffer.data(), int(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  // The zero-filled tail ends the string that DrawTextW rewrote.
  return std::wstring(buffer.data());
}

// A null `like` leaves dc_ null. Otherwise `like`'s current font is selected, and the previous
// object is kept in old_.
TScratchDC::TScratchDC(HDC like) : dc_(like ? CreateCompatibleDC(like) : nullptr) {
  if (dc_) old_ = SelectObject(dc_.get(), GetCurrentObject(like, OBJ_FONT));
}

TScratchDC::~TScratchDC() {
  // The original object is put back before dc_ is released.
  if (dc_) SelectObject(dc_.get(), old_);
}

std::wstring ShortenToWidth(HDC dc, const std::wstring& text, int width) {
  if (!dc || text.empty() || width <= 0) return {};
  // Measured by drawing into a scratch context with the same font, so nothing shows.
  TScratchDC scratch(dc);
  return ShortenOnScratch(scratch.get(), text, width);
}

std::wstring OneLine(const std::wstring& text) {
  std::wstring out = text;
  for (wchar_t& c : out)
    if (c < 32) c = L' ';
  return out;
}

std::wstring WindowTitleFor(const std::wstring& page_title) {
  return page_title.empty() ? std::wstring(L"Tolva") : page_title + L" - Tolva";
}

std::wstring TabHint(const std::wstring& title, const std::wstring& address) { return title + L"\r\n" + address + L"  "; }

std::wstring LinkCaption(const std::wstring& text, const std::wstring& href) {
  // An empty text gets a placeholder name instead.
  return (text.empty() ? std::wstring(L"(Empty Name)") : OneLine(text)) + L" -  " + href;
}

std::wstring RenameDialogTitle(const std::wstring& title) {
  std::wstring out = title;
  // 10 and 17 are the lengths of the searched texts, so "Microsoft Internet Explorer" becomes
  // "Tolva".
  if (auto at = out.find(L"Microsoft "); at != std::wstring::npos) out.erase(at, 10);
  if (auto at = out.find(L"Internet Explorer"); at != std::wstring::npos) out.replace(at, 17, L"Tolva");
  return out;
}

bool KeyStaysWithPage(const MSG& msg) {
  // Only key-down and key-up messages can stay with the page.
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) return false;
  const WPARAM k = msg.wParam;
  return k == 8 || (k >= 37 && k <= 40) || (k >= 48 && k <= 57) || (k >= 68 && k <= 85) || k == 87 || k == 89 ||
         k == 90;
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = wchar_t(std::towupper(c));
  return text;
}

// The whole address is uppercased, and rfind from 0 matches only at the start, so
// "JavaScript:void(0)" counts.
bool IsScriptAddress(const std::wstring& address) { return Upper(address).rfind(L"JAVASCRIPT:", 0) == 0; }

}  // namespace tolva::web
