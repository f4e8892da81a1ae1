// convlink.dll as setup programs meet it: served by servicehost.exe in a second process, talked
// to over DDE from this one, acting on the real "Programs" folders of the prefix. Every
// conversation is checked to reach that process, never Wine's own desktop, which answers
// "PROGMAN" too.
#include <windows.h>
#include <ddeml.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/handles.h"
#include "core/regcall.h"
#include "testing/paths.h"
#include "testing/pump.h"
#include "testing/service_host_process.h"

namespace {

namespace fs = std::filesystem;
using quarnel::testing::BinPath;
using quarnel::testing::PumpUntil;
using quarnel::testing::ServiceHostProcess;
using quarnel::testing::TempDir;

// Asks the shell for the all-users Programs folder when `common` is set, otherwise the current
// user's. The HRESULT is not checked: SetUp's IsFolder assertions are what stop a test when the
// answer is unusable.
std::string ProgramsFolder(bool common) {
  char path[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, common ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// A missing or unreadable path makes both IsFolder and IsFile false, so the two are not
// complements of each other.
bool IsFolder(const std::string& p) {
  DWORD a = GetFileAttributesA(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
bool IsFile(const std::string& p) {
  DWORD a = GetFileAttributesA(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Every path below `root`, with file sizes: equal snapshots mean nothing changed.
std::map<std::string, std::uintmax_t> Snapshot(const std::string& root) {
  // Keys are full path strings, so two snapshots compare equal only when the same entries exist
  // with the same sizes. Folders map to 0.
  std::map<std::string, std::uintmax_t> out;
  std::error_code ec;
  // Any error ends the walk quietly. A root that does not exist gives an empty map, which makes
  // snapshots of absent folders comparable too.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code size_ec;
    // With an error code, file_size yields uintmax_t(-1) when the size cannot be read, so an
    // unreadable file still shows up as a stable entry.
    out[it->path().string()] = it->is_regular_file() ? it->file_size(size_ec) : 0;
  }
  return out;
}

// A DDE client conversation in this process.
class DdeClient {
 public:
  // Each DdeClient owns its own client-only DDEML instance. If DdeInitializeA fails, instance_
  // stays 0 and the destructor skips DdeUninitialize.
  DdeClient() {
    DdeInitializeA(&instance_, &Callback, APPCMD_CLIENTONLY, 0);
  }
  ~DdeClient() {
    // The conversation goes before the instance it belongs to.
    if (conv_) DdeDisconnect(conv_);
    if (instance_) DdeUninitialize(instance_);
  }
  DdeClient(const DdeClient&) = delete;
  DdeClient& operator=(const DdeClient&) = delete;

  // Opens the conversation; answers the process id of the partner window (0 when none answered).
  DWORD Connect(const char* service, const char* topic) {
    // The string handles are needed only by DdeConnect, so both are freed right after it, whether
    // or not a server answered.
    HSZ s = DdeCreateStringHandleA(instance_, service, CP_WINANSI);
    HSZ t = DdeCreateStringHandleA(instance_, topic, CP_WINANSI);
    conv_ = DdeConnect(instance_, s, t, nullptr);
    DdeFreeStringHandle(instance_, s);
    DdeFreeStringHandle(instance_, t);
    if (!conv_) return 0;
    CONVINFO info{};
    info.cb = sizeof info;
    // hwndPartner is the server's window in this conversation. Its owning process id is what the
    // tests compare with the service host's pid, which tells convlink apart from any other server
    // answering the same service name.
    if (!DdeQueryConvInfo(conv_, QID_SYNC, &info)) return 0;
    DWORD pid = 0;
    GetWindowThreadProcessId(info.hwndPartner, &pid);
    return pid;
  }

  // Answers whether the server acknowledged the command.
  bool Execute(const std::string& command) {
    DWORD result = 0;
    // The length counts the closing zero byte. The call is synchronous with a 10 s timeout: it
    // returns a non-null handle only when the server acknowledged the execute, and null on a
    // refusal or timeout.
    HDDEDATA r = DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(command.c_str())),
                                      DWORD(command.size() + 1), conv_, nullptr, 0, XTYP_EXECUTE, 10000, &result);
    return r != nullptr;
  }

  // The raw bytes of a request, zero byte included; nothing when refused.
  std::optional<std::string> Request(const char* item) {
    // CF_TEXT is the only format asked for. A null handle comes back when the server refuses the
    // item or the topic.
    HSZ i = DdeCreateStringHandleA(instance_, item, CP_WINANSI);
    HDDEDATA data = DdeClientTransaction(nullptr, 0, conv_, i, CF_TEXT, XTYP_REQUEST, 10000, nullptr);
    DdeFreeStringHandle(instance_, i);
    if (!data) return std::nullopt;
    // The first DdeGetData call, with a null buffer, only reports the size. The second copies
    // exactly that many bytes, so a closing zero stays in the string.
    std::string bytes(DdeGetData(data, nullptr, 0, 0), '\0');
    DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), DWORD(bytes.size()), 0);
    DdeFreeDataHandle(data);
    return bytes;
  }

 private:
  // As a client-only instance it has no transactions to serve, so every callback is answered with
  // nullptr.
  static HDDEDATA CALLBACK Callback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }
  DWORD instance_ = 0;
  HCONV conv_ = nullptr;
};

// A shell link read back from disk.
struct SavedLink {
  std::string path, arguments, working_folder, description, icon_path;
  // -1 stays when the link cannot be loaded; otherwise GetIconLocation overwrites it.
  int icon_index = -1;
  WORD hot_key = 0;
  DWORD show_command = 0;  // from the file: Wine's GetShowCmd does not report what was saved
};

// Answers nothing when the file is missing, the ShellLink object cannot be made, or the file does
// not load as a link.
std::optional<SavedLink> ReadLink(const std::string& file) {
  if (!IsFile(file)) return std::nullopt;
  CoInitialize(nullptr);
  SavedLink out;
  bool loaded = false;
  {
    // The inner scope releases every COM interface before CoUninitialize below runs; releasing
    // them after uninitializing would be too late.
    quarnel::win::ComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.put_void()))) {
      CoUninitialize();
      return std::nullopt;
    }
    const auto persist = link.As<IPersistFile>();
    // The widening copies char by char, which matches the narrow path only for ASCII file names.
    std::wstring wide(file.begin(), file.end());
    loaded = persist && SUCCEEDED(persist->Load(wide.c_str(), STGM_READ));
    if (loaded) {
      char text[MAX_PATH];
      // SLGP_RAWPATH returns the stored path unexpanded, so tests can compare it with the exact
      // text sent in AddItem.
      if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) out.path = text;
      if (SUCCEEDED(link->GetArguments(text, MAX_PATH))) out.arguments = text;
      if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) out.working_folder = text;
      if (SUCCEEDED(link->GetDescription(text, MAX_PATH))) out.description = text;
      if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &out.icon_index))) out.icon_path = text;
      link->GetHotkey(&out.hot_key);
    }
  }
  CoUninitialize();
  if (!loaded) return std::nullopt;
  std::string bytes = quarnel::testing::ReadFile(file);
  // The shell link header keeps ShowCommand as a 4-byte value at offset 0x3C. A file shorter than
  // 0x40 bytes leaves show_command at 0.
  if (bytes.size() >= 0x40) std::memcpy(&out.show_command, bytes.data() + 0x3C, 4);
  return out;
}

// Removes what a test made in the real start menu, whatever the test's outcome.
class Cleanup {
 public:
  // Paths go in the order they were registered. Missing paths and removal errors are ignored, so
  // registering a path that is never created is harmless.
  ~Cleanup() {
    for (const auto& p : paths_) {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  }
  // Returns the stored copy so a call can wrap a path inline. The reference may move on the next
  // push_back, which is why callers copy it at once.
  const std::string& operator()(const std::string& path) {
    paths_.push_back(path);
    return paths_.back();
  }

 private:
  std::vector<std::string> paths_;
};

class ProgmanService : public ::testing::Test {
 protected:
  // Every test gets a fresh service host, so state such as the current group or the common flag
  // never carries over between tests.
  void SetUp() override {
    user_ = ProgramsFolder(false);
    common_ = ProgramsFolder(true);
    ASSERT_TRUE(IsFolder(user_)) << user_;
    ASSERT_TRUE(IsFolder(common_)) << common_;
    host_ = std::make_unique<ServiceHostProcess>("convlink.dll");
    ASSERT_TRUE(host_->WaitUntilServing()) << "servicehost did not start convlink";
    // Connect answers 0 when nobody answered, or when it could not tell who did. Either way this
    // fails unless the partner window belongs to the host process.
    ASSERT_EQ(client_.Connect("PROGMAN", "Groups"), host_->pid()) << "the conversation must reach our module";
  }
  // host_ is null when SetUp failed before making it. Exit code 0 is what the host reports for an
  // orderly stop here.
  void TearDown() override {
    if (host_) {
      EXPECT_EQ(host_->Quit(), std::optional<DWORD>(0));
    }
  }

  // A group folder this test makes; it must not exist yet and is removed afterwards.
  std::string NewGroup(bool common, const std::string& name) {
    // The folder is registered for removal before the existence check, so a leftover from an
    // earlier run is also removed at the end. EXPECT lets the test go on anyway.
    std::string path = cleanup_((common ? common_ : user_) + "\\" + name);
    EXPECT_FALSE(fs::exists(path)) << path << " is left over";
    return path;
  }

  // Members are destroyed in reverse order: client_ disconnects first, then host_ goes, and
  // cleanup_ removes folders last, after TearDown has already asked the host to quit.
  std::string user_, common_;
  Cleanup cleanup_;
  std::unique_ptr<ServiceHostProcess> host_;
  DdeClient client_;
};

// A second CreateGroup on an existing folder is still acknowledged, and it makes that folder the
// current group.
TEST_F(ProgmanService, CreateGroupMakesTheFolderAndSucceedsAgainWhenItExists) {
  const std::string games = NewGroup(false, "Games");
  EXPECT_TRUE(client_.Execute("[CreateGroup(Games)]"));
  EXPECT_TRUE(IsFolder(games));
  EXPECT_FALSE(fs::exists(common_ + "\\Games"));
  EXPECT_TRUE(client_.Execute("[CreateGroup(Games)]"));
  EXPECT_TRUE(IsFolder(games));
  // The group became current: items land in it.
  EXPECT_TRUE(client_.Execute("[AddItem(C:\\windows\\notepad.exe,Editor)]"));
  EXPECT_TRUE(IsFile(games + "\\Editor.lnk"));
}

// The common flag is sticky. Trace: A with 1 goes to all users, B with 898 stays all users, C with
// 0 goes to the user, and D with no flag stays with the user.
TEST_F(ProgmanService, TheCommonFlagChoosesTheAllUsersFolderUntilChangedAgain) {
  const std::string a = NewGroup(true, "Common A"), b = NewGroup(true, "Common B");
  const std::string c = NewGroup(false, "User C"), d = NewGroup(false, "User D");
  EXPECT_TRUE(client_.Execute("[CreateGroup(Common A,1)]"));
  EXPECT_TRUE(IsFolder(a));
  // 898 stands for an absent argument: the flag stays as it was.
  EXPECT_TRUE(client_.Execute("[CreateGroup(Common B,898)]"));
  EXPECT_TRUE(IsFolder(b));
  EXPECT_TRUE(client_.Execute("[CreateGroup(User C,0)]"));
  EXPECT_TRUE(IsFolder(c));
  EXPECT_TRUE(client_.Execute("[CreateGroup(User D)]"));
  EXPECT_TRUE(IsFolder(d));
  EXPECT_FALSE(fs::exists(user_ + "\\Common A"));
  EXPECT_FALSE(fs::exists(common_ + "\\User C"));
}

// Each case opens its own conversation. "Folders/Other" still connects to the host, but its
// execute is refused and no folder is made.
TEST_F(ProgmanService, ExecutesOnTheProgmanGroupsAndAppPropertiesTopicsOfBothServices) {
  struct Case {
    const char* service;
    const char* topic;
    const char* group;
    bool done;
  } cases[] = {
      {"PROGMAN", "AppProperties", "Via AppProperties", true},
      {"Folders", "Groups", "Via Folders", true},
      {"PROGMAN", "PROGMAN", "Via PROGMAN", true},
      {"Folders", "Other", "Via Other", false},
  };
  // The local DdeClient is destroyed at the end of each pass, so its conversation ends before the
  // next case connects.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.service) + "/" + c.topic);
    const std::string group = NewGroup(false, c.group);
    DdeClient client;
    ASSERT_EQ(client.Connect(c.service, c.topic), host_->pid());
    EXPECT_EQ(client.Execute(std::string("[CreateGroup(") + c.group + ")]"), c.done);
    EXPECT_EQ(IsFolder(group), c.done);
  }
  // Text before the command does not matter.
  const std::string games = NewGroup(false, "Games");
  EXPECT_TRUE(client_.Execute("please [CreateGroup(Games)]"));
  EXPECT_TRUE(IsFolder(games));
}

// The AddItem arguments follow Program Manager's order: command line, name, icon path, icon index,
// x, y, default folder, hot key, minimize flag.
TEST_F(ProgmanService, AddItemSavesALinkWithEveryArgument) {
  const std::string games = NewGroup(false, "Games");
  TempDir tmp;
  ASSERT_TRUE(CreateDirectoryA((tmp / "My Tools").c_str(), nullptr));
  // The program file really exists here, which is what lets the service keep the blank inside "My
  // Tools" as part of the path.
  const std::string program = tmp / "My Tools\\app.exe";
  quarnel::testing::WriteFile(program, "MZ");
  const std::string icons = tmp / "icons.dll";
  const std::string work = tmp.path();
  ASSERT_TRUE(client_.Execute("[CreateGroup(Games)]"));

  // The blank inside the existing path stays; the one after it splits off the parameters.
  const std::string command = "[AddItem(" + program + " -x /y,My App," + icons + ",3,10,20," + work + ",1601,1)]";
  ASSERT_LT(command.size(), 256u);
  EXPECT_TRUE(client_.Execute(command));
  auto link = ReadLink(games + "\\My App.lnk");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->path, program);
  EXPECT_EQ(link->arguments, "-x /y");
  EXPECT_EQ(link->working_folder, work);
  EXPECT_EQ(link->description, "My App");
  EXPECT_EQ(link->icon_path, icons);
  EXPECT_EQ(link->icon_index, 3);
  EXPECT_EQ(link->hot_key, 1601);
  // The minimize flag 1 is saved as SW_SHOWMINIMIZED. With no flag, the second link below gets
  // SW_SHOWNORMAL.
  EXPECT_EQ(link->show_command, DWORD(SW_SHOWMINIMIZED));

  // No file C:\Program: the blank stays in the path, and the link is named after the program.
  EXPECT_TRUE(client_.Execute("[AddItem(C:\\Program Files\\Tool\\tool.exe)]"));
  link = ReadLink(games + "\\tool.lnk");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->path, "C:\\Program Files\\Tool\\tool.exe");
  EXPECT_EQ(link->arguments, "");
  // Without a name argument, the description and link name are the program's file name without its
  // extension.
  EXPECT_EQ(link->description, "tool");
  EXPECT_EQ(link->icon_path, "");
  EXPECT_EQ(link->show_command, DWORD(SW_SHOWNORMAL));
}

// No CreateGroup has run on this fresh host, so there is no current group, and both item commands
// are refused.
TEST_F(ProgmanService, ItemCommandsNeedACurrentGroup) {
  TempDir tmp;
  EXPECT_FALSE(client_.Execute("[AddItem(C:\\windows\\notepad.exe,Editor)]"));
  EXPECT_FALSE(client_.Execute("[DeleteItem(Editor.lnk)]"));
  EXPECT_FALSE(fs::exists(user_ + "\\Editor.lnk"));
}

// The first call carries exactly ten comma-separated arguments, the second eleven. Only the
// eleven-argument one is refused, and it makes no link.
TEST_F(ProgmanService, AtMostTenArguments) {
  const std::string games = NewGroup(false, "Games");
  ASSERT_TRUE(client_.Execute("[CreateGroup(Games)]"));
  EXPECT_TRUE(client_.Execute("[AddItem(C:\\windows\\notepad.exe,Ten,,0,0,0,,0,0,extra)]"));
  EXPECT_FALSE(client_.Execute("[AddItem(C:\\windows\\notepad.exe,Eleven,,0,0,0,,0,0,extra,more)]"));
  EXPECT_TRUE(IsFile(games + "\\Ten.lnk"));
  EXPECT_FALSE(fs::exists(games + "\\Eleven.lnk"));
}

TEST_F(ProgmanService, DeleteItemAndDeleteGroup) {
  const std::string games = NewGroup(false, "Games");
  ASSERT_TRUE(client_.Execute("[CreateGroup(Games)]"));
  ASSERT_TRUE(client_.Execute("[AddItem(C:\\windows\\notepad.exe,Editor)]"));
  ASSERT_TRUE(client_.Execute("[AddItem(C:\\windows\\notepad.exe,Other)]"));
  EXPECT_TRUE(client_.Execute("[DeleteItem(Editor.lnk)]"));
  EXPECT_FALSE(fs::exists(games + "\\Editor.lnk"));
  // Deleting an item that is already gone is refused.
  EXPECT_FALSE(client_.Execute("[DeleteItem(Editor.lnk)]"));
  // Named as AddItem made it, the link goes; a file of exactly the name sent goes first.
  quarnel::testing::WriteFile(games + "\\Other", "x");
  EXPECT_TRUE(client_.Execute("[DeleteItem(Other)]"));
  EXPECT_FALSE(fs::exists(games + "\\Other"));
  EXPECT_TRUE(IsFile(games + "\\Other.lnk"));
  EXPECT_TRUE(client_.Execute("[DeleteItem(Other)]"));
  EXPECT_FALSE(fs::exists(games + "\\Other.lnk"));
  EXPECT_FALSE(client_.Execute("[DeleteItem(Other)]"));

  quarnel::testing::WriteFile(games + "\\readme.txt", "x");
  // A group holding only plain files, readme.txt included, is removed as a whole.
  EXPECT_TRUE(client_.Execute("[DeleteGroup(Games)]"));
  EXPECT_FALSE(fs::exists(games));

  // A group that cannot go (it holds a folder, or a name starting with ".") is refused and keeps
  // every file.
  const std::string tools = NewGroup(false, "Tools");
  ASSERT_TRUE(client_.Execute("[CreateGroup(Tools)]"));
  ASSERT_TRUE(client_.Execute("[AddItem(C:\\windows\\notepad.exe,Editor)]"));
  ASSERT_TRUE(CreateDirectoryA((tools + "\\Sub").c_str(), nullptr));
  quarnel::testing::WriteFile(tools + "\\Sub\\keep.txt", "keep");
  // The snapshot covers the nested file too, so equality after the refusal shows that not even the
  // link or keep.txt was removed.
  auto before = Snapshot(tools);
  EXPECT_FALSE(client_.Execute("[DeleteGroup(Tools)]"));
  EXPECT_EQ(Snapshot(tools), before);
  EXPECT_TRUE(IsFile(tools + "\\Editor.lnk"));
  // remove_all answers how many entries it removed, so the assertion requires that Sub really
  // existed.
  ASSERT_TRUE(fs::remove_all(tools + "\\Sub"));
  quarnel::testing::WriteFile(tools + "\\.keep", "");
  before = Snapshot(tools);
  EXPECT_FALSE(client_.Execute("[DeleteGroup(Tools)]"));
  EXPECT_EQ(Snapshot(tools), before);

  // Deleting a group that does not exist is refused.
  EXPECT_FALSE(client_.Execute("[DeleteGroup(No Such Group)]"));
}

// What a setup program does, on the topic it uses: one group with its items, a compound string,
// then a second conversation. Every answer and what lands on disk as the Program Manager would.
TEST_F(ProgmanService, ASetupProgramsConversationOnTheProgmanTopic) {
  TempDir tmp;
  const std::string one = tmp / "one.exe", two = tmp / "two.exe";
  quarnel::testing::WriteFile(one, "MZ");
  quarnel::testing::WriteFile(two, "MZ");
  const std::string group = NewGroup(false, "Setup Group"), second = NewGroup(false, "Setup Second");
  {
    // The conversation ends when this block closes. The second one, below, must start without any
    // current group.
    DdeClient setup;
    ASSERT_EQ(setup.Connect("PROGMAN", "PROGMAN"), host_->pid());
    EXPECT_TRUE(setup.Execute("[CreateGroup(Setup Group)]"));
    EXPECT_TRUE(IsFolder(group));
    EXPECT_TRUE(setup.Execute("[AddItem(" + one + ",First Item)]"));
    EXPECT_TRUE(setup.Execute("[AddItem(" + two + ")]"));
    auto link = ReadLink(group + "\\First Item.lnk");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path, one);
    EXPECT_TRUE(IsFile(group + "\\two.lnk"));
    EXPECT_TRUE(setup.Execute("[DeleteItem(First Item)]"));
    EXPECT_FALSE(fs::exists(group + "\\First Item.lnk"));
    EXPECT_TRUE(IsFile(group + "\\two.lnk"));
    EXPECT_FALSE(setup.Execute("[DeleteItem(First Item)]"));
    // A compound string runs in order: the group made first becomes current for both AddItems that
    // follow.
    EXPECT_TRUE(setup.Execute("[CreateGroup(Setup Second)][AddItem(" + one + ",A)][AddItem(" + two + ",B)]"));
    auto a = ReadLink(second + "\\A.lnk"), b = ReadLink(second + "\\B.lnk");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->path, one);
    EXPECT_EQ(b->path, two);
    EXPECT_TRUE(setup.Execute("[DeleteGroup(Setup Second)]"));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(setup.Execute("[DeleteGroup(Setup Group)]"));
    EXPECT_FALSE(fs::exists(group));
    // Reload of the group just deleted is refused.
    EXPECT_FALSE(setup.Execute("[Reload(Setup Group)]"));
  }
  DdeClient again;
  ASSERT_EQ(again.Connect("PROGMAN", "PROGMAN"), host_->pid());
  // The blank between the two bracketed commands is ignored.
  EXPECT_TRUE(again.Execute("[CreateGroup(Setup Group)] [AddItem(" + one + ",Again)]"));
  EXPECT_TRUE(IsFile(group + "\\Again.lnk"));
  EXPECT_TRUE(again.Execute("[DeleteGroup(Setup Group)]"));
  EXPECT_FALSE(fs::exists(group));
}

// A compound string runs its commands in order and stops at the first that fails: the ones
// before it stand, none after it runs, and the client hears "not processed".
TEST_F(ProgmanService, ACompoundStringStopsAtItsFirstFailingCommand) {
  // The start menu is the parent of the user's Programs folder, so the escape attempt below can be
  // checked one level up.
  const std::string start_menu = fs::path(user_).parent_path().string();
  const std::string first = NewGroup(false, "Compound One"), next = NewGroup(false, "Compound Two");
  // Registered in case the escape does create it, so a failing run still leaves the start menu
  // clean.
  cleanup_(start_menu + "\\Escaped");
  // Taken before the cases run, so neither new group appears in this snapshot yet.
  const auto menu_before = Snapshot(start_menu);
  struct Case {
    std::string text;
    std::string group;        // made by the first command
    std::string stands;       // a link the commands before the failure made
    std::string never_made;   // what the commands after it would have made
  } cases[] = {
      {"[CreateGroup(Compound One)][DeleteItem(No Such Item)][AddItem(C:\\windows\\notepad.exe,After)]", first,
       "", first + "\\After.lnk"},
      {"[CreateGroup(Compound Two)][AddItem(C:\\windows\\notepad.exe,Before)][CreateGroup(..\\..\\Escaped)]"
       "[AddItem(C:\\windows\\notepad.exe,After)]",
       next, next + "\\Before.lnk", next + "\\After.lnk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case must fail as a whole even when its first commands succeeded.
    EXPECT_FALSE(client_.Execute(c.text));
    EXPECT_TRUE(IsFolder(c.group));
    // The first case fails on its second command, so it has no link to check.
    if (!c.stands.empty()) {
      EXPECT_TRUE(IsFile(c.stands));
    }
    EXPECT_FALSE(fs::exists(c.never_made));
  }
  EXPECT_FALSE(fs::exists(start_menu + "\\Escaped"));
  EXPECT_FALSE(fs::exists("C:\\Escaped"));
  // Outside the two new groups the start menu is as it was.
  auto menu_after = Snapshot(start_menu);
  // rfind(prefix, 0) == 0 is a starts-with test: it drops both new groups and everything inside
  // them before the comparison.
  std::erase_if(menu_after, [&](const auto& entry) {
    return entry.first.rfind(first, 0) == 0 || entry.first.rfind(next, 0) == 0;
  });
  EXPECT_EQ(menu_after, menu_before);
}

TEST_F(ProgmanService, ShowGroupNeedsTheShowCommandAndAnExistingGroup) {
  const std::string games = NewGroup(false, "Games");
  ASSERT_TRUE(client_.Execute("[CreateGroup(Games)]"));
  // Without the show command argument, ShowGroup is refused even for an existing group.
  EXPECT_FALSE(client_.Execute("[ShowGroup(Games)]"));
  EXPECT_FALSE(client_.Execute("[ShowGroup(No Such Group,1)]"));

  // Shown, the group opens in a folder window of the shell; close it again.
  std::set<HWND> before;
  // Every top-level window from before the command, so only a window appearing afterwards counts
  // as the shown group.
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) before.insert(w);
  EXPECT_TRUE(client_.Execute("[ShowGroup(Games,1)]"));
  HWND shown = nullptr;
  EXPECT_TRUE(PumpUntil(
      [&] {
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
          char text[MAX_PATH] = "";
          GetWindowTextA(w, text, sizeof text);
          // A new, visible window whose title contains the group name is taken as the folder
          // window.
          if (!before.count(w) && IsWindowVisible(w) && std::string(text).find("Games") != std::string::npos) {
            shown = w;
            return true;
          }
        }
        return false;
      },
      // Wine starts a folder window in a new process; on a busy machine that takes a while.
      60000));
  // Closed only when found. A missing window is already reported by the failed PumpUntil above.
  if (shown) {
    PostMessageA(shown, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(shown); }, 10000));
  }
}

TEST_F(ProgmanService, GroupsRequestListsUserGroupsBeforeAllUsersGroups) {
  // These calls only check that the names are free and register them for cleanup; the folders are
  // made afterwards.
  NewGroup(false, "Games");
  NewGroup(false, ".hidden");
  NewGroup(true, "Common Games");
  ASSERT_TRUE(client_.Execute("[CreateGroup(Games,0)]"));
  ASSERT_TRUE(client_.Execute("[CreateGroup(Common Games,1)]"));
  // Made directly on disk, so the listing is checked against a dot-named folder whatever
  // CreateGroup does with such names.
  ASSERT_TRUE(CreateDirectoryA((user_ + "\\.hidden").c_str(), nullptr));
  // A plain file in the Programs folder must not be listed as a group.
  quarnel::testing::WriteFile(user_ + "\\not a group.txt", "");
  cleanup_(user_ + "\\not a group.txt");

  DdeClient on_progman;
  ASSERT_EQ(on_progman.Connect("PROGMAN", "PROGMAN"), host_->pid());
  auto bytes = on_progman.Request("Groups");
  ASSERT_TRUE(bytes);
  ASSERT_FALSE(bytes->empty());
  EXPECT_EQ(bytes->back(), '\0') << "the closing zero byte counts in the size";
  std::string text = bytes->substr(0, bytes->size() - 1);
  ASSERT_EQ(text.find('\0'), std::string::npos);

  std::vector<std::string> lines;
  // Every line, the last one included, must end with CR LF; a trailing fragment without it fails
  // the assertion.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF: " << text.substr(at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  // Counts every subfolder whose name does not start with ".", whoever made it, since the real
  // Programs folders can hold groups from other sources.
  auto groups_of = [](const std::string& folder) {
    std::multiset<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_directory() && e.path().filename().string()[0] != '.') names.insert(e.path().filename().string());
    return names;
  };
  const auto user_groups = groups_of(user_), common_groups = groups_of(common_);
  ASSERT_EQ(lines.size(), user_groups.size() + common_groups.size()) << text;
  // Order inside each half is not checked, only that all user groups come before every all-users
  // group.
  EXPECT_EQ(std::multiset<std::string>(lines.begin(), lines.begin() + user_groups.size()), user_groups);
  EXPECT_EQ(std::multiset<std::string>(lines.begin() + user_groups.size(), lines.end()), common_groups);
  EXPECT_TRUE(user_groups.count("Games"));
  EXPECT_TRUE(common_groups.count("Common Games"));

  // Only "Groups", and only on the topic "PROGMAN".
  EXPECT_FALSE(on_progman.Request("Items"));
  EXPECT_FALSE(client_.Request("Groups"));
}

TEST_F(ProgmanService, NamesLeavingTheProgramsFolderAreRefusedAndChangeNothing) {
  const std::string start_menu = fs::path(user_).parent_path().string();
  const std::string common_start_menu = fs::path(common_).parent_path().string();
  const std::string games = NewGroup(false, "Games");
  ASSERT_TRUE(client_.Execute("[CreateGroup(Games)]"));
  ASSERT_TRUE(CreateDirectoryA((games + "\\Sub").c_str(), nullptr));
  quarnel::testing::WriteFile(games + "\\Sub\\keep.txt", "keep");
  // Victim files sit one and two levels above the group, for DeleteItem names that climb out with
  // "..".
  quarnel::testing::WriteFile(cleanup_(start_menu + "\\victim.txt"), "victim");
  quarnel::testing::WriteFile(cleanup_(user_ + "\\victim.txt"), "victim");
  quarnel::testing::WriteFile(cleanup_(common_start_menu + "\\victim.txt"), "victim");
  cleanup_(start_menu + "\\Escaped");
  cleanup_(start_menu + "\\Escaped.lnk");
  // Registered although it should never appear, so a wrong acceptance does not leave C:\Escaped
  // behind.
  cleanup_("C:\\Escaped");

  const std::string commands[] = {
      "[CreateGroup(..\\Escaped)]", "[CreateGroup(Games\\..\\..\\Escaped)]", "[CreateGroup(C:\\Escaped)]",
      "[CreateGroup(\\Escaped)]", "[CreateGroup(C:Escaped)]", "[CreateGroup(..\\Escaped,1)]",
      "[CreateGroup(\\\\localhost\\C$\\Escaped)]", "[CreateGroup(NUL)]", "[CreateGroup(com1.txt)]",
      "[CreateGroup(...)]", "[CreateGroup()]", "[CreateGroup(Games:stream)]",
      "[DeleteGroup(..)]", "[DeleteGroup(.)]", "[DeleteGroup()]", "[DeleteGroup(Games\\..)]",
      "[DeleteGroup(..,1)]", "[DeleteGroup(C:\\windows)]",
      "[ShowGroup(..,1)]", "[ShowGroup(C:\\windows,1)]",
      "[DeleteItem(..\\victim.txt)]", "[DeleteItem(..\\..\\victim.txt)]", "[DeleteItem(Sub\\keep.txt)]",
      "[DeleteItem(Sub/keep.txt)]", "[DeleteItem(" + user_ + "\\victim.txt)]", "[DeleteItem(nul)]",
      "[AddItem(C:\\windows\\notepad.exe,..\\..\\Escaped)]", "[AddItem(C:\\windows\\notepad.exe,C:\\Escaped)]",
      "[AddItem(C:\\windows\\notepad.exe,nul)]", "[AddItem(C:\\windows\\notepad.exe,Sub\\x)]",
      "[AddItem(C:\\windows\\.exe)]",
      "[ExploreFolder(C:\\x,:1:2 /root\\,C:\\windows,1)]", "[ViewFolder(C:\\x,C:\\windows,1)]",
  };
  const auto before_user = Snapshot(start_menu), before_common = Snapshot(common_start_menu),
             before_root = Snapshot("C:\\Escaped");
  // Checks that the snapshot reaches nested files, so a removal of Sub\keep.txt would show up in
  // the comparisons.
  ASSERT_TRUE(before_user.count(games + "\\Sub\\keep.txt"));
  for (const std::string& c : commands) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(client_.Execute(c));
    // Compared after every command, so a change is pinned to the command named by SCOPED_TRACE.
    EXPECT_EQ(Snapshot(start_menu), before_user);
    EXPECT_EQ(Snapshot(common_start_menu), before_common);
    EXPECT_FALSE(fs::exists("C:\\Escaped"));
  }
  // A refused CreateGroup leaves the current group as it was.
  EXPECT_TRUE(client_.Execute("[AddItem(C:\\windows\\notepad.exe,Still Here)]"));
  EXPECT_TRUE(IsFile(games + "\\Still Here.lnk"));
}

// The find commands hand the shell only a full path that exists: Wine's parser ends the process
// on a text starting with "/", and any DDE client can send one. The service answers after them.
TEST_F(ProgmanService, FindCommandsTakeOnlyAnExistingFullPathAndTheServiceAnswersAfterThem) {
  // Texts starting with "/", relative or drive-relative paths, device paths, a missing folder, a
  // file and a shell namespace name are all meant to be refused.
  const std::string commands[] = {
      "[FindFolder(/x)]", "[OpenFindFile(/x,)]", "[FindFolder(\"/x\")]", "[FindFolder(//x/y)]",
      "[FindFolder(x)]", "[FindFolder(\\x)]", "[FindFolder(C:)]", "[FindFolder(C:windows)]",
      "[FindFolder(\\\\.\\C:)]", "[FindFolder(\\\\?\\C:\\windows)]", "[FindFolder(C:\\no such folder)]",
      "[FindFolder(C:\\windows\\notepad.exe)]", "[FindFolder(::{20D04FE0-3AEA-1069-A2D8-08002B30309D})]",
      "[OpenFindFile(C:\\no such search.fnd,)]", "[OpenFindFile(/,)]",
  };
  for (const std::string& c : commands) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(client_.Execute(c));
    // WaitForExit(0) only polls. A value means the host has exited, and then the loop stops at the
    // first command that ended it.
    ASSERT_FALSE(host_->WaitForExit(0).has_value()) << "the service host ended";
  }
  // The service still acts on an ordinary command after all the refused find commands.
  const std::string games = NewGroup(false, "Games");
  EXPECT_TRUE(client_.Execute("[CreateGroup(Games)]"));
  EXPECT_TRUE(IsFolder(games));
}

// The Windows desktop answers these conversations itself: convlink then refuses to start, and
// the host reports it by its exit code.
TEST(ProgmanServiceStart, RefusesWhileTheDesktopWindowExists) {
  // A window of class "Progman" in this process stands in for the desktop that convlink checks for
  // before it starts.
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "Progman";
  RegisterClassA(&wc);
  HWND desktop = CreateWindowA("Progman", "Program Manager", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                               nullptr);
  ASSERT_NE(desktop, nullptr);

  ServiceHostProcess host("convlink.dll");
  ASSERT_TRUE(host.started());
  HWND box = nullptr;
  // Waits up to 10 s for the window that quarnel::testing::FindWindowOf finds in the host process
  // under "Vadirodiv".
  ASSERT_TRUE(PumpUntil([&] { return (box = quarnel::testing::FindWindowOf(host.pid(), "Vadirodiv")) != nullptr; },
                        10000));
  // Compared character for character with the static texts of that window.
  const std::string message = "convlink has detected a PROGMAN(explorer?) instance an will not start!";
  EXPECT_TRUE(PumpUntil([&] { return quarnel::testing::StaticTexts(box) == message; }, 5000))
      << quarnel::testing::StaticTexts(box);
  // Pressing OK lets the host go on and exit; exit code 2 is the refusal to start.
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(host.WaitForExit(), std::optional<DWORD>(2));
  DestroyWindow(desktop);
}

// Loads convlink.dll into this process and calls its exports directly, without the service host.
TEST(ProgmanServiceExports, AnswerTheHostsSmallQuestions) {
  HMODULE module = LoadLibraryA(BinPath("convlink.dll").c_str());
  ASSERT_NE(module, nullptr);
  auto get = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
  using CmdListFn = const char*(QUARNEL_REGCALL*)();
  using SCMsgFn = int(QUARNEL_REGCALL*)(const char*);
  using ConfigureFn = int(QUARNEL_REGCALL*)();
  auto cmd_list = reinterpret_cast<CmdListFn>(get("CmdList"));
  auto sc_msg = reinterpret_cast<SCMsgFn>(get("SCMsg"));
  auto configure = reinterpret_cast<ConfigureFn>(get("Configure"));
  // Start and Stop are only checked to exist; calling them is left to the host.
  ASSERT_TRUE(cmd_list && sc_msg && configure && get("Start") && get("Stop"));
  EXPECT_STREQ(cmd_list(), "green,red,blue");
  // Any text passed to SCMsg answers 1.
  EXPECT_EQ(sc_msg("anything"), 1);

  // Configure says there is nothing to configure in a plain message, then answers 0.
  int answer = -1;
  // Configure blocks in a message box until it is dismissed, so it runs on its own thread while
  // this one pumps and looks for the dialog.
  std::thread caller([&] { answer = configure(); });
  HWND box = nullptr;
  // "#32770" is the dialog window class, and the title is the module name.
  bool shown = PumpUntil([&] { return (box = FindWindowA("#32770", "convlink")) != nullptr; }, 10000);
  if (shown) {
    EXPECT_NE(quarnel::testing::StaticTexts(box).find("nothing to configure"), std::string::npos);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  // Joining before the check makes sure the thread has finished writing answer.
  caller.join();
  EXPECT_TRUE(shown);
  EXPECT_EQ(answer, 0);
  // The module is freed only after the thread that ran its code has ended.
  FreeLibrary(module);
}

}  // namespace
