#pragma once
// The texts of the process killer: how a process is shown in the list and read back, the
// questions and answers it puts to the user, and which system it runs on. No window handles.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zapproc {

// The file-name part of a path as the system reports it ("C:\WINDOWS\EXPLORER.EXE" -> "EXPLORER.EXE").
std::string FileNameOf(std::string_view path);

// One list entry: the executable's file name, " (", the executable as reported, "/", the process
// number in upper-case hexadecimal with at least four digits, ")".
//   FormatEntry("explorer.exe", 0x5A4) == "explorer.exe (explorer.exe/05A4)"
std::string FormatEntry(std::string_view reported_exe, std::uint32_t pid);

struct ParsedEntry {
  std::string name;   // what the user is asked about
  std::uint32_t pid;  // what is ended
};

// Reads an entry back; nothing when the text is not an entry (a header, a stray caption). The
// number must be all hexadecimal digits and fit 32 bits, so a damaged text never names some
// other process by accident.
std::optional<ParsedEntry> ParseEntry(std::string_view entry);

// A text shown as a menu caption exactly as written: every "&" doubled.
std::string EscapeAmpersands(std::string_view text);

// The header item of the "&Processes" submenu for a list of `entries` entries.
std::string ProcessesHeader(int entries);

std::string ConfirmTerminateText(std::string_view name);  // Are you sure you want to terminate "x"?
std::string CannotTerminateText(std::string_view name);   // Cannot terminate "x"
std::string ConfirmCloseText(std::string_view window_text);
std::string CannotCloseText(std::string_view window_text);

// The system as the kill command tells it apart: 95 is 0, 98 is 1, 98 SE 2, Me 3, NT 4 or older
// 4, 2000 5, XP 6, anything else -1.
int SystemId(DWORD platform, DWORD major, DWORD minor, std::string_view service_pack);
// NT 4 and 2000 end a process by the graceful route (its windows are asked to close first).
inline bool UsesGracefulRoute(int system_id) { return system_id == 4 || system_id == 5; }
// This machine's system id.
int CurrentSystemId();

}  // namespace zapproc
