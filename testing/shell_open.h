#pragma once
// What the shell opened during a test. The test prefix sends every address, text file, picture
// and internet shortcut the shell opens, and every mail, news and browser client, to a recorder
// program of ours (shell_open_recorder.exe); it appends each command line to the file that this
// object names for this process and its children.
#include <string>
#include <vector>

#include "testing/paths.h"

namespace quarnel::testing {

class ShellOpenLog {
 public:
  ShellOpenLog();   // starts recording into a new, empty file
  ~ShellOpenLog();  // recording goes back to the default file
  ShellOpenLog(const ShellOpenLog&) = delete;
  ShellOpenLog& operator=(const ShellOpenLog&) = delete;

  // The recorder's command lines so far, one per opening, in order.
  std::vector<std::string> Lines() const;
  // Pumps messages until at least `count` openings are recorded, at most `timeout_ms`.
  bool WaitFor(std::size_t count, int timeout_ms = 10000) const;

 private:
  TempDir dir_;
  std::string path_;
};

}  // namespace quarnel::testing
