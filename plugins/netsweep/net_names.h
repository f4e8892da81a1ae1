#pragma once
// Which network names may be opened, and how a message to a computer is put together.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace netsweep {

// Only "\\server" or "\\server\share": no quotes, control characters, "..", empty parts or
// further separators. Anything else never reaches the shell.
bool IsOpenableNetworkName(const std::string& name);

// The longest computer name the messenger accepts.
inline constexpr std::size_t kMaxTargetChars = 15;

// What a send hands to the messenger: the target as UTF-16, sized to the name; the message as
// UTF-16 and its length in bytes (two per character).
struct SendRequest {
  std::wstring target;
  std::wstring message;
  std::uint32_t byte_length = 0;
};
// The memo's text as it is sent: its lines joined with CR LF and a final CR LF.
std::string MessageText(const std::string& memo_text);
SendRequest MakeSendRequest(const std::string& target, const std::string& message);

// The box shown for a send's result. The five known texts keep their non-breaking spaces;
// any other code shows the system's own text for it (never an empty box).
std::wstring SendResultText(std::uint32_t code);
std::wstring TargetTooLongText();
// The system's own text for an error code, without its line end; "" when it has none.
std::wstring SystemErrorText(std::uint32_t code);

}  // namespace netsweep
