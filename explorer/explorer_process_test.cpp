// Tolva.exe as a process: the program entry, the "/b" switch and New Window.
#include "explorer_fixture.h"
#include "testing/pump.h"

namespace tolva::test {
namespace {

using quarnel::testing::PumpUntil;


// Reads at most 255 characters of the caption into a buffer that starts empty, so a failed read or
// a window without a caption gives an empty string.
std::wstring Title(HWND h) {
  wchar_t text[256] = L"";
  GetWindowTextW(h, text, 256);
  return text;
}

// The first switch to the web view goes to the system's home page: a blank one here.
class BlankStartPage {
 public:
  // Saves the current value before overwriting it, and records whether it existed. The size passed
  // with the literal counts its closing null, as REG_SZ data needs: 11 characters plus the null is
  // 12 wide characters, or 24 bytes.
  BlankStartPage() {
    DWORD size = sizeof(old_);
    had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"Start Page", RRF_RT_REG_SZ, nullptr, old_, &size) == ERROR_SUCCESS;
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"Start Page", REG_SZ, L"about:blank", sizeof(L"about:blank"));
  }
  // Puts back the saved text with its byte count, again counting the null (wcslen + 1 characters,
  // 2 bytes each). If no value existed at the start, it deletes the value instead, so the user's
  // key is left as it was found.
  ~BlankStartPage() {
    if (had_) RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"Start Page", REG_SZ, old_, DWORD((wcslen(old_) + 1) * 2));
    else RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"Start Page");
  }

 private:
  static constexpr wchar_t kKey[] = L"Software\\Microsoft\\Internet Explorer\\Main";
  wchar_t old_[2048] = L"";
  bool had_ = false;
};

TEST(TolvaProcess, UpperCaseBSwitchStartsInTheWebViewAtTheAddress) {
  BlankStartPage blank;
  CleanTolvaStore store;
  const std::wstring exe = Widen(quarnel::testing::BinPath("Tolva.exe"));
  // The quoted program path is repeated as the first word because the child receives this command
  // line exactly as given. cmd stays a mutable wstring because CreateProcessW may write into the
  // buffer it is given.
  std::wstring cmd = L"\"" + exe + L"\" /B about:blank";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  HWND main = nullptr;
  // The assignment inside the condition keeps the last window handle found, so the checks below
  // use the same window that was seen visible.
  ASSERT_TRUE(PumpUntil([&] { return (main = TolvaWindowOf(pi.dwProcessId)) && IsWindowVisible(main); }, 20000));
  // The control reports no page title here (no page engine): the title is the program's.
  EXPECT_EQ(Title(main).substr(Title(main).size() - 5), L"Tolva");
  EXPECT_FALSE(IsWindowVisible(DescendantById(main, idlv2)));
  EXPECT_TRUE(IsWindowVisible(DescendantById(main, idPageControl)));
  EXPECT_FALSE(IsWindowVisible(DescendantById(main, idtbStandard)));
  wchar_t address[64] = L"";
  // The address box belongs to the child process, so its text is fetched with WM_GETTEXT, capped
  // at 64 characters.
  SendMessageW(DescendantById(main, idIEUrl), WM_GETTEXT, 64, LPARAM(address));
  EXPECT_STREQ(address, L"about:blank");
  // The close is posted rather than sent, so this thread does not block on the child while it
  // shuts down. The exit code starts at 1, so a failed GetExitCodeProcess still fails the check
  // that follows.
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST(TolvaProcess, AFolderArgumentOpensThatFolder) {
  BlankStartPage blank;
  CleanTolvaStore store;
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  // The process id in the name keeps parallel runs from sharing one folder. CreateDirectoryW fails
  // if the folder already exists, and that stops the test.
  const std::wstring folder = std::wstring(temp) + L"tolva start folder " + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring exe = Widen(quarnel::testing::BinPath("Tolva.exe"));
  // The folder path contains spaces, so it is quoted to reach the child as a single argument.
  std::wstring cmd = L"\"" + exe + L"\" \"" + folder + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  HWND main = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (main = TolvaWindowOf(pi.dwProcessId)) && IsWindowVisible(main); }, 20000));
  // The address box (another process's edit: its text comes by message) names the folder.
  const std::wstring name = folder.substr(folder.rfind(L'\\') + 1);
  auto shown = [&] {
    HWND box = DescendantById(main, idcb2);
    // Starts with the combo itself, then goes through its child windows: the first pass asks
    // FindWindowExW for the first child (nullptr as the previous child), and later passes ask for
    // the sibling after w. Each window's own text is checked, and so is the text of an Edit inside
    // it.
    for (HWND w = box; w; w = FindWindowExW(box, w == box ? nullptr : w, nullptr, nullptr)) {
      wchar_t text[MAX_PATH] = L"";
      SendMessageW(w, WM_GETTEXT, MAX_PATH, LPARAM(text));
      if (std::wstring(text).find(name) != std::wstring::npos) return true;
      if (HWND inner = FindWindowExW(w, nullptr, L"Edit", nullptr)) {
        SendMessageW(inner, WM_GETTEXT, MAX_PATH, LPARAM(text));
        if (std::wstring(text).find(name) != std::wstring::npos) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(PumpUntil(shown, 5000));
  EXPECT_TRUE(IsWindowVisible(DescendantById(main, idlv2))) << "the file view, not the web view";
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // Runs only after the wait, so the child has exited before the folder is removed.
  RemoveDirectoryW(folder.c_str());
}

TEST_F(ExplorerTest, NewWindowStartsASecondIndependentProgram) {
  CleanTolvaStore store;
  TfmMain& f = *form_;
  f.ProgramFile = Widen(quarnel::testing::BinPath("Tolva.exe"));
  // Switching to Details first means the later check can see ViewListStyle as "2" in the saved
  // settings.
  f.menus.miViewDetails->Click();
  f.menus.miFileNewWindow->Click();
  HWND other = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (other = TolvaWindowOf(0, GetCurrentProcessId())) && IsWindowVisible(other); }, 20000));
  EXPECT_EQ(Title(other), L"Tolva - Quarnel");
  EXPECT_EQ(static_cast<TRunSettings&>(f.Settings()).Values().at(L"ViewListStyle"), L"2")
      << "settings are written before the new window starts";
  DWORD pid = 0;
  GetWindowThreadProcessId(other, &pid);
  // SYNCHRONIZE is the only access that WaitForSingleObject needs on the process.
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  PostMessageW(other, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
  CloseHandle(process);
  // Closing the second window must leave this process's window alive.
  EXPECT_TRUE(IsWindow(f.hwnd()));
}

}  // namespace
}  // namespace tolva::test
