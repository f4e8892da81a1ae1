#pragma once
// ".ipl" host lists: five lines per host (Name, IP, Hostname, Timeout, "<--->"), CR LF ended.
#include <cstddef>
#include <string>
#include <string_view>

#include "ip_list.h"

namespace pinger {

inline constexpr const char* kRecordSeparator = "<--->";
// A list file larger than this is no host list (128 hosts of plain names take a few kilobytes).
inline constexpr std::size_t kMaxListFileBytes = 1024 * 1024;

// The whole list as file text.
std::string FormatList(const TIPList& list);

// What reading added, and the message of the fault that stopped it (empty when none).
struct ReadOutcome {
  int added = 0;
  std::string error;
  bool opened = true;  // false: the file could not be opened or read, nothing was added
};
// Appends the records of `text` to `list`, each with State "not pinged". Lines may end in
// CR LF, LF or CR; a UTF-8 byte-order mark and NUL bytes are dropped. A last record cut short
// before its timeout line is dropped; one that only lacks the separator is kept. A timeout that
// is no whole number stops reading with the conversion message; whole numbers are held to
// 1..60,000 ms. Reading stops with a message when the table is full.
ReadOutcome ParseList(std::string_view text, TIPList& list);

// The file a list named `name` is written to and read from: names ending in ".ipl" or ".dat"
// (in any case) as they are, any other name with ".ipl" appended.
std::string ListFilePath(const std::string& name);
// The name without its folder.
std::string FileNameOf(const std::string& path);
// Whether the name has an extension at all (after its last folder separator).
bool HasExtension(const std::string& path);

// Writes the list to `path` through a temporary file beside it that then replaces the old one,
// so a failed write leaves the old list whole. Answers 0 or the system error code.
unsigned long WriteListFile(const std::string& path, const TIPList& list);
// Reads `path` and appends its records (ParseList), reading no further than the lines the
// table has room for (and one record more, to tell that the list was cut). An unreadable file,
// or one larger than kMaxListFileBytes, gives the input/output error message and adds nothing.
ReadOutcome ReadListFile(const std::string& path, TIPList& list);

}  // namespace pinger
