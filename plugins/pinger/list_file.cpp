#include "list_file.h"

#include <windows.h>

#include <vector>

#include "entry_texts.h"
#include "win/handles.h"

namespace pinger {

namespace {

std::vector<std::string> SplitLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has started and not yet ended
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
      open = false;
      continue;
    }
    open = true;
    if (c != '\0') line += c;
  }
  if (open) lines.push_back(std::move(line));
  return lines;
}

bool EndsWithNoCase(const std::string& s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, s.data() + s.size() - tail.size(), int(tail.size()),
                        tail.data(), int(tail.size())) == CSTR_EQUAL;
}

}  // namespace

std::string FormatList(const TIPList& list) {
  std::string out;
  for (int i = 0; i < list.Count; ++i) {
    const TIP& t = list.Items[i];
    out += t.Name + "\r\n" + t.IP + "\r\n" + t.Hostname + "\r\n" + std::to_string(t.Timeout) + "\r\n" +
           kRecordSeparator + "\r\n";
  }
  return out;
}

ReadOutcome ParseList(std::string_view text, TIPList& list) {
  ReadOutcome out;
  const auto lines = SplitLines(text);
  for (std::size_t at = 0; at + 4 <= lines.size(); at += 5) {
    if (list.Full()) {
      out.error = kListCutText;
      break;
    }
    auto ms = ParseWholeNumber(lines[at + 3]);
    if (!ms) {
      out.error = InvalidIntegerText(lines[at + 3]);
      break;
    }
    TIP tip;
    tip.Name = lines[at];
    tip.IP = lines[at + 1];
    tip.Hostname = lines[at + 2];
    tip.Timeout = HoldTimeout(*ms);
    tip.State = kNotPinged;
    list.Add(tip);
    ++out.added;
  }
  return out;
}

std::string ListFilePath(const std::string& name) {
  if (EndsWithNoCase(name, ".ipl") || EndsWithNoCase(name, ".dat")) return name;
  return name + ".ipl";
}

std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasExtension(const std::string& path) { return FileNameOf(path).find('.') != std::string::npos; }

unsigned long WriteListFile(const std::string& path, const TIPList& list) {
  const std::string text = FormatList(list);
  const std::string temp = path + ".new";
  quarnel::win::FileHandle file(
      CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return GetLastError();
  DWORD written = 0;
  const BOOL ok = (text.empty() || WriteFile(file.get(), text.data(), DWORD(text.size()), &written, nullptr)) &&
                  written == text.size() && FlushFileBuffers(file.get());
  const DWORD error = ok ? 0 : GetLastError();
  file.reset();
  if (!ok) {
    DeleteFileA(temp.c_str());
    return error ? error : ERROR_WRITE_FAULT;
  }
  if (!MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD e = GetLastError();
    DeleteFileA(temp.c_str());
    return e;
  }
  return 0;
}

ReadOutcome ReadListFile(const std::string& path, TIPList& list) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return {0, IoErrorText(ERROR_ACCESS_DENIED), false};
  const quarnel::win::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {0, IoErrorText(GetLastError()), false};
  std::string text;
  char buf[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buf, sizeof buf, &got, nullptr)) return {0, IoErrorText(GetLastError()), false};
    if (got == 0) break;
    text.append(buf, got);
  }
  return ParseList(text, list);
}

}  // namespace pinger
