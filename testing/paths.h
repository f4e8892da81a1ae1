#pragma once
#include <string>

namespace quarnel::testing {

// The folder of the running test executable, which is also where every built binary sits.
std::string BinDir();
// BinDir() + "\" + name.
std::string BinPath(const std::string& name);
// A new, empty folder below the session's temporary folder; removed with its contents by the
// destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// Writes text to a file, creating or replacing it.
void WriteFile(const std::string& path, const std::string& text);
// The whole file as text; empty when it does not exist.
std::string ReadFile(const std::string& path);

}  // namespace quarnel::testing
