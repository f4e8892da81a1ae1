// Opening through the shell in the test prefix reaches our recorder, never the desktop.
#include "testing/shell_open.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

namespace quarnel::testing {
namespace {

bool Contains(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

TEST(ShellOpenRecorder, AMailtoAddressOpenedThroughTheShellIsRecorded) {
  ShellOpenLog log;
  // ShellExecuteA answers a value above 32 on success; smaller values are error codes.
  const auto r = ShellExecuteA(nullptr, "open", "mailto:bugs@quarnel.invalid?subject=fault", nullptr, nullptr, SW_SHOW);
  ASSERT_GT(reinterpret_cast<INT_PTR>(r), 32);
  ASSERT_TRUE(log.WaitFor(1));
  EXPECT_TRUE(Contains(log.Lines()[0], "shell_open_recorder")) << log.Lines()[0];
  EXPECT_TRUE(Contains(log.Lines()[0], "mailto:bugs@quarnel.invalid?subject=fault")) << log.Lines()[0];
}

TEST(ShellOpenRecorder, AddressesTextFilesPicturesAndShortcutsAllReachTheRecorder) {
  ShellOpenLog log;
  TempDir dir;
  std::vector<std::string> targets{"http://127.0.0.1:9/page", "https://127.0.0.1:9/secure"};
  for (const char* name : {"notes.txt", "shot.png", "shot.jpg", "site.url"}) {
    // site.url gets internet-shortcut content so the shell opens it as a shortcut; the other files
    // need only some content.
    WriteFile(dir / name, name == std::string("site.url") ? "[InternetShortcut]\r\nURL=http://127.0.0.1:9/\r\n" : "x");
    targets.push_back(dir / name);
  }
  for (const auto& t : targets) {
    const auto r = ShellExecuteA(nullptr, "open", t.c_str(), nullptr, nullptr, SW_SHOW);
    ASSERT_GT(reinterpret_cast<INT_PTR>(r), 32) << t;
    // &t - targets.data() is t's index, so after the third target (index 2) this waits for 3
    // lines; waiting after each opening keeps the log in target order.
    ASSERT_TRUE(log.WaitFor(1 + (&t - targets.data()))) << t;  // one at a time, in order
  }
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    EXPECT_TRUE(Contains(lines[i], "shell_open_recorder")) << lines[i];
    // The part after the last separator, "page" or "secure" for the addresses and the file name
    // for the files, has to appear in that opening's command line.
    std::string name = targets[i].substr(targets[i].find_last_of("\\/") + 1);
    EXPECT_TRUE(Contains(lines[i], name)) << lines[i];
  }
}

}  // namespace
}  // namespace quarnel::testing
