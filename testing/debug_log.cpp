/*
 * Reads the build's debug log and looks only at what was written after a DebugLog was made. The
 * constructor records the file's size; NewLines rereads the file and parses only what lies past
 * that offset; Has searches those lines. Each line holds four tab-separated fields: time, module,
 * level and text.
 */
#include "testing/debug_log.h"

#include <sstream>

#include "core/host_paths.h"
#include "testing/paths.h"

namespace quarnel::testing {

DebugLog::DebugLog() : start_(ReadFile(Path()).size()) {}

std::string DebugLog::Path() { return BinPath(kDebugLogName); }

std::vector<LogLine> DebugLog::Parse(const std::string& content) {
  std::vector<LogLine> lines;
  std::istringstream in(content);
  std::string raw;
  while (std::getline(in, raw)) {
    // Drops a trailing carriage return so that CRLF lines parse the same as LF lines.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    LogLine line;
    std::size_t a = raw.find('\t'), b = raw.find('\t', a + 1), c = raw.find('\t', b + 1);
    // Lines with fewer than three tabs are skipped; the text field takes the rest of the line,
    // further tabs included.
    if (a == std::string::npos || b == std::string::npos || c == std::string::npos) continue;
    line.time = raw.substr(0, a);
    line.module = raw.substr(a + 1, b - a - 1);
    // A level that is not a number reads as 0.
    line.level = std::atoi(raw.substr(b + 1, c - b - 1).c_str());
    line.text = raw.substr(c + 1);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<LogLine> DebugLog::NewLines() const {
  std::string all = ReadFile(Path());
  // If the file is now shorter than the recorded start, the whole file is parsed instead.
  return Parse(start_ <= all.size() ? all.substr(start_) : all);
}

bool DebugLog::Has(const std::string& module, const std::string& text, int level) const {
  for (const auto& l : NewLines())
    if (l.module == module && l.level == level && l.text.rfind(text, 0) == 0) return true;
  return false;
}

}  // namespace quarnel::testing
