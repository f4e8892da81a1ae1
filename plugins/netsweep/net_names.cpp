/*
 * Checks and formats the texts around a message send. IsOpenableNetworkName accepts only \\server
 * and \\server\share forms whose parts pass IsNamePart. MakeSendRequest widens the target and the
 * message in the ANSI code page and counts the message's bytes. SendResultText turns a result code
 * into text: fixed wording for a few codes, the system's message for the rest.
 */
#include "net_names.h"

#include <vector>

namespace netsweep {

namespace {

bool IsNamePart(const std::string& part) {
  // Empty parts and "." or ".." are refused, as are control characters and the quote, slash,
  // backslash, star, question mark, angle brackets and bar.
  if (part.empty() || part == "." || part == "..") return false;
  for (unsigned char c : part)
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '/' || c == '*' || c == '?' || c == '<' ||
        c == '>' || c == '|')
      return false;
  // ".." anywhere in a part is refused too, so "a..b" fails.
  return part.find("..") == std::string::npos;
}

std::wstring Widen(const std::string& s) {
  if (s.empty()) return {};
  // The first call only measures the wide length, and the second call fills a string of exactly
  // that length.
  const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

std::wstring WithHardSpaces(const wchar_t* text) {
  std::wstring s(text);
  for (wchar_t& c : s)
    if (c == L' ') c = 0xA0;
  return s;
}

}  // namespace

bool IsOpenableNetworkName(const std::string& name) {
  // Example: "\\ALPHA" has no further separator, so only "ALPHA" is checked.
  if (name.size() < 3 || name[0] != '\\' || name[1] != '\\') return false;
  const std::string rest = name.substr(2);
  const std::size_t sep = rest.find('\\');
  if (sep == std::string::npos) return IsNamePart(rest);
  // A share name may hold a colon or a dollar sign but never a further separator.
  return IsNamePart(rest.substr(0, sep)) && rest.substr(0, sep).find(':') == std::string::npos &&
         IsNamePart(rest.substr(sep + 1));
}

std::string MessageText(const std::string& memo_text) {
  if (memo_text.empty()) return {};
  // Every non-empty message ends in CRLF, and an empty one stays empty.
  return memo_text + "\r\n";
}

SendRequest MakeSendRequest(const std::string& target, const std::string& message) {
  SendRequest r;
  r.target = Widen(target);
  r.message = Widen(message);
  // The terminator is not counted: "abc" gives 6 bytes.
  r.byte_length = std::uint32_t(r.message.size() * sizeof(wchar_t));
  return r;
}

std::wstring SendResultText(std::uint32_t code) {
  switch (code) {
    case 0: return WithHardSpaces(L"Message sent!");
    case 5: return WithHardSpaces(L"user does not have access to the requested information.");
    case 50: return WithHardSpaces(L"This network request is not supported.");
    case 87: return WithHardSpaces(L"The specified parameter is invalid.");
    case 2136: return WithHardSpaces(L"A general failure occurred in the network hardware.");
    case 2273: return WithHardSpaces(L"The user name could not be found.");
  }
  // Other codes take the system's text, and when the system has none, a line with the code's
  // number.
  std::wstring text = SystemErrorText(code);
  if (text.empty()) text = L"The message could not be sent (error " + std::to_wstring(code) + L").";
  return text;
}

std::wstring SystemErrorText(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return text;
}

std::wstring TargetTooLongText() {
  // The limit in the text is kMaxTargetChars, the same constant the caller checks against.
  return L"A computer name has at most " + std::to_wstring(kMaxTargetChars) +
         L" characters: the message was not sent.";
}

}  // namespace netsweep
