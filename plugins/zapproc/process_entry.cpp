/*
 * Builds the text of a process entry and reads it back, doubles ampersands for menu captions,
 * forms the questions and reports shown to the user, and maps the system version to a small
 * number. FormatEntry and ParseEntry work as inverses over the list text, and both rely on
 * FileNameOf to find the executable name.
 */
#include "process_entry.h"

#include <cstdio>

namespace zapproc {

std::string FileNameOf(std::string_view path) {
  // A backslash, a slash and a colon each end a folder part, so "C:app.exe" gives "app.exe". When
  // none is found, the whole path is returned.
  const auto cut = path.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string FormatEntry(std::string_view reported_exe, std::uint32_t pid) {
  char hex[16];
  // The number gets at least four upper-case digits: 0x5A4 gives "05A4" and 0x12345 gives "12345".
  std::snprintf(hex, sizeof hex, "%04lX", static_cast<unsigned long>(pid));
  return FileNameOf(reported_exe) + " (" + std::string(reported_exe) + "/" + hex + ")";
}

std::optional<ParsedEntry> ParseEntry(std::string_view entry) {
  // The number stands between the last "/" and the closing ")": an executable's name never
  // holds a "/", but a reported path may hold " (" ("C:\Program Files (x86)\...").
  if (entry.size() < 2 || entry.back() != ')') return std::nullopt;
  const auto slash = entry.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  // The digits lie after the slash and before the final ')'. More than eight digits could not fit
  // in 32 bits.
  const std::string_view digits = entry.substr(slash + 1, entry.size() - slash - 2);
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t pid = 0;
  for (char c : digits) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) return std::nullopt;
    pid = pid * 16 + std::uint32_t(v);
  }
  // The name is the part before the " (" that opens the reported executable; a file name with
  // " (" of its own ("setup (1).exe") is matched against the executable's file name.
  const std::string_view front = entry.substr(0, slash);
  std::size_t open = front.find(" (");
  if (open == std::string_view::npos) return std::nullopt;
  // Each " (" is tried from the left until the text after it names the same file as the text
  // before it. In "setup (1).exe (C:\dl\setup (1).exe" the one at 5 fails and the one at 13
  // matches. With no match, the first one stays.
  for (std::size_t at = open; at != std::string_view::npos; at = front.find(" (", at + 1)) {
    if (FileNameOf(front.substr(at + 2)) == front.substr(0, at)) {
      open = at;
      break;
    }
  }
  return ParsedEntry{std::string(entry.substr(0, open)), pid};
}

std::string EscapeAmpersands(std::string_view text) {
  std::string s;
  for (char c : text) {
    s += c;
    // "R&D" becomes "R&&D", which a menu shows as R&D rather than as R with an underlined D.
    if (c == '&') s += '&';
  }
  return s;
}

std::string ProcessesHeader(int entries) { return ".:: " + std::to_string(entries - 1) + " processes ::."; }

std::string ConfirmTerminateText(std::string_view name) {
  return "Are you sure you want to terminate \"" + std::string(name) + "\"?";
}
std::string CannotTerminateText(std::string_view name) { return "Cannot terminate \"" + std::string(name) + "\""; }
std::string ConfirmCloseText(std::string_view window_text) {
  return "Are you sure you want to close \"" + std::string(window_text) + "\"?";
}
std::string CannotCloseText(std::string_view window_text) {
  return "Cannot close \"" + std::string(window_text) + "\"";
}

int SystemId(DWORD platform, DWORD major, DWORD minor, std::string_view service_pack) {
  if (platform == VER_PLATFORM_WIN32_WINDOWS) {
    if (major == 4 && minor == 0) return 0;
    // Inside 4.10, the only difference checked is a service-pack text starting with " A".
    if (major == 4 && minor == 10) return service_pack.size() >= 2 && service_pack[0] == ' ' && service_pack[1] == 'A' ? 2 : 1;
    if (major == 4 && minor == 90) return 3;
    return -1;
  }
  if (platform == VER_PLATFORM_WIN32_NT) {
    // NT with a major version above 5, or with major 5 and a minor above 1, falls through to -1.
    if (major <= 4) return 4;
    if (major == 5 && minor == 0) return 5;
    if (major == 5 && minor == 1) return 6;
  }
  return -1;
}

int CurrentSystemId() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // A failing version call gives -1, the same as an unknown system.
  if (!GetVersionExA(&v)) return -1;
#pragma GCC diagnostic pop
  return SystemId(v.dwPlatformId, v.dwMajorVersion, v.dwMinorVersion, v.szCSDVersion);
}

}  // namespace zapproc
