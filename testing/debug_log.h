#pragma once
#include <string>
#include <vector>

namespace quarnel::testing {

struct LogLine {
  std::string time;
  std::string module;
  int level = -1;
  std::string text;
};

// Reads the host-services debug log beside the binaries. Remembers how long the file was when
// constructed, so a test sees only the lines that its own actions appended.
class DebugLog {
 public:
  DebugLog();
  std::vector<LogLine> NewLines() const;
  // Whether a new line has this module and level and its text starts with `text`.
  bool Has(const std::string& module, const std::string& text, int level) const;
  static std::string Path();
  static std::vector<LogLine> Parse(const std::string& content);

 private:
  std::size_t start_;
};

}  // namespace quarnel::testing
