#include "list_file.h"

#include <windows.h>

#include <vector>

#include "core/handles.h"
#include "entry_texts.h"

namespace pinger {

namespace {

// Cuts text into lines as it comes, chunk by chunk: lines may end in CR LF, LF or CR; a UTF-8
// byte-order mark at the start and NUL bytes are dropped.
class LineSplitter {
 public:
  void Feed(std::string_view chunk) {
    if (!started_ && chunk.substr(0, 3) == "\xEF\xBB\xBF") chunk.remove_prefix(3);
    started_ = true;
    for (const char c : chunk) {
      if (after_cr_) {
        after_cr_ = false;
        if (c == '\n') continue;  // the LF of a CR LF
      }
      if (c == '\r' || c == '\n') {
        after_cr_ = c == '\r';
        lines.push_back(std::move(line_));
        line_.clear();
        open_ = false;
        continue;
      }
      open_ = true;
      if (c != '\0') line_ += c;
    }
  }
  // The last line, when the text ends without a line end.
  void End() {
    if (open_) lines.push_back(std::move(line_));
    open_ = false;
  }
  std::vector<std::string> lines;

 private:
  std::string line_;
  bool started_ = false, open_ = false, after_cr_ = false;
};

// How many lines decide what a list with `count` hosts takes from a file: five for every free
// place, and the four of one more record, which only tells that the file holds more.
std::size_t LinesWanted(const TIPList& list) { return std::size_t(kMaxHosts - list.Count) * 5 + 4; }

ReadOutcome ParseLines(const std::vector<std::string>& lines, TIPList& list) {
  ReadOutcome out;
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
  LineSplitter lines;
  lines.Feed(text);
  lines.End();
  return ParseLines(lines.lines, list);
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
  const ReadOutcome too_large{0, IoErrorText(ERROR_FILE_TOO_LARGE), false};
  if (LARGE_INTEGER size; GetFileSizeEx(file.get(), &size) && size.QuadPart > LONGLONG(kMaxListFileBytes))
    return too_large;
  // Read only as far as the table can take: a file of a thousand hosts stops after the 129th.
  LineSplitter lines;
  const std::size_t wanted = LinesWanted(list);
  std::size_t total = 0;
  char buf[65536];
  while (lines.lines.size() < wanted) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buf, sizeof buf, &got, nullptr)) return {0, IoErrorText(GetLastError()), false};
    if (got == 0) break;
    // A file that grew past the limit while it was read is refused all the same.
    if ((total += got) > kMaxListFileBytes) return too_large;
    lines.Feed(std::string_view(buf, got));
  }
  lines.End();
  return ParseLines(lines.lines, list);
}

}  // namespace pinger
