/*
 * Points the recorder at a fresh file in a temporary directory through an environment variable
 * that child processes inherit, and reads that file back line by line, pumping messages while it
 * waits.
 */
#include "testing/shell_open.h"

#include <windows.h>

#include "testing/pump.h"

namespace quarnel::testing {

ShellOpenLog::ShellOpenLog() : path_(dir_ / "opened.txt") {
  SetEnvironmentVariableA("QUARNEL_SHELL_OPEN_LOG", path_.c_str());
}

ShellOpenLog::~ShellOpenLog() { SetEnvironmentVariableA("QUARNEL_SHELL_OPEN_LOG", nullptr); }

std::vector<std::string> ShellOpenLog::Lines() const {
  std::vector<std::string> lines;
  const std::string text = ReadFile(path_);
  std::size_t start = 0;
  // Only text ended by '\n' becomes a line, so a line still being written is not counted yet.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

bool ShellOpenLog::WaitFor(std::size_t count, int timeout_ms) const {
  return PumpUntil([&] { return Lines().size() >= count; }, timeout_ms);
}

}  // namespace quarnel::testing
