/*
 * Carries out the recognised Program Manager commands on folders and shell links under the user's
 * or the common Programs folder. Run dispatches each ParsedCommand. common_ picks the Programs
 * folder that group names resolve against; CreateGroup, DeleteGroup and ShowGroup may change it
 * through their optional flag argument, and the choice carries over to later commands. A
 * successful CreateGroup sets current_group_, and AddItem and DeleteItem fail until one has, then
 * work only inside that folder. Every client name passes the IsSafe checks and LiesInside before
 * its path is used.
 */
#include "program_groups.h"

#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>

#include <memory>

#include "core/handles.h"
#include "core/text.h"
#include "find_path.h"

namespace convlink {
namespace {

// The limit covers the Programs path, the separator and the group name together.
constexpr std::size_t kMaxGroupPath = 255;

// Failure gives nothing, and every command that needs a group then fails.
std::optional<std::string> ProgramsFolder(bool common) {
  char path[MAX_PATH];
  if (FAILED(SHGetFolderPathA(nullptr, common ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS, nullptr,
                              SHGFP_TYPE_CURRENT, path)))
    return std::nullopt;
  return std::string(path);
}

bool IsFile(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// `path` resolved lies strictly inside `folder`: the last line of defence behind the name
// checks, in case the platform reads a name differently than they do.
bool LiesInside(const std::string& folder, const std::string& path) {
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  if (n == 0 || n >= MAX_PATH) return false;
  std::string resolved(full, n), prefix = folder;
  // The trailing backslash keeps "...\Programs2" from matching "...\Programs", and the size test
  // leaves the folder itself outside.
  if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
  return resolved.size() > prefix.size() &&
         quarnel::EqualsNoCase(std::string_view(resolved).substr(0, prefix.size()), prefix);
}

using quarnel::win::ComPtr;

std::wstring Wide(const std::string& s) {
  // With length -1 the count includes the terminating zero, hence n - 1 characters; an n of 0 or 1
  // gives an empty string.
  int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
  std::wstring w(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w.data(), n);
  return w;
}

}  // namespace

bool ProgramGroups::Run(const ParsedCommand& c) {
  switch (c.command) {
    case Command::CreateGroup: return CreateGroup(c.args);
    case Command::DeleteGroup: return DeleteGroup(c.args);
    case Command::ShowGroup: return ShowGroup(c.args);
    case Command::AddItem: return AddItem(c.args);
    case Command::DeleteItem: return DeleteItem(c.args);
    case Command::ExploreFolder: return OpenExplorer(c.args, "/e,/idlist,");
    case Command::ViewFolder: {
      bool done = OpenExplorer(c.args, "/idlist,");
      Sleep(100);  // lets the new window come up before the client's next command
      return done;
    }
    case Command::FindFolder: {
      std::string path = TextArgument(c.args, 1);
      // Quotes are removed wherever they stand, so "\"C:\\x\"" searches C:\x.
      std::erase(path, '"');
      return FindFiles(path, false);
    }
    // This text is not unquoted and may also name a file.
    case Command::OpenFindFile: return FindFiles(TextArgument(c.args, 1), true);
    case Command::None: break;
  }
  return false;
}

void ProgramGroups::TakeCommonFlag(const std::vector<std::string>& args, std::size_t n) {
  // An absent argument, a non-number or 898 leaves common_ as it was.
  if (auto flag = CommonFlagArgument(args, n)) common_ = *flag;
}

std::optional<std::string> ProgramGroups::GroupFolder(const std::string& name) const {
  if (!IsSafeGroupName(name)) return std::nullopt;
  auto programs = ProgramsFolder(common_);
  if (!programs) return std::nullopt;
  std::string path = *programs + "\\" + name;
  if (path.size() > kMaxGroupPath || !LiesInside(*programs, path)) return std::nullopt;
  // A group folder that is a link elsewhere would carry the commands out of "Programs".
  DWORD a = GetFileAttributesA(path.c_str());
  // A folder that does not exist yet passes, so CreateGroup can still make it.
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) return std::nullopt;
  return path;
}

bool ProgramGroups::CreateGroup(const std::vector<std::string>& args) {
  // Only the two-argument form carries the flag; with more arguments it is ignored.
  if (args.size() == 2) TakeCommonFlag(args, 2);
  auto folder = GroupFolder(TextArgument(args, 1));
  if (!folder) return false;
  // An existing directory counts as success; an existing file of that name does not.
  if (!CreateDirectoryA(folder->c_str(), nullptr)) {
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    DWORD a = GetFileAttributesA(folder->c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return false;
  }
  // This is set only on success, so a failed CreateGroup leaves the previous group in place for
  // AddItem.
  current_group_ = *folder;
  SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHA, folder->c_str(), nullptr);
  return true;
}

bool ProgramGroups::DeleteGroup(const std::vector<std::string>& args) {
  if (args.size() == 2) TakeCommonFlag(args, 2);
  auto folder = GroupFolder(TextArgument(args, 1));
  if (!folder) return false;
  // Only plain files directly in the group go. What would stay (a subfolder, a link to elsewhere,
  // a name starting with ".") keeps the folder, so such a group is refused before anything goes.
  std::vector<std::string> files;
  WIN32_FIND_DATAA fd;
  quarnel::win::FindHandle find(FindFirstFileA((*folder + "\\*").c_str(), &fd));
  // A folder whose listing cannot start, a missing one included, fails the command.
  if (!find) return false;
  bool removable = true;
  do {
    const std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    // The loop stops at the first entry that would stay, before any file is deleted.
    if (name[0] == '.' || (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      removable = false;
    else
      files.push_back(*folder + "\\" + name);
  } while (removable && FindNextFileA(find.get(), &fd));
  find.reset();  // the folder goes below
  if (!removable) return false;
  // Deletion results are not read; a file that stays makes RemoveDirectoryA fail, and the command
  // reports that.
  for (const std::string& file : files) DeleteFileA(file.c_str());
  return RemoveDirectoryA(folder->c_str()) != FALSE;
}

bool ProgramGroups::ShowGroup(const std::vector<std::string>& args) {
  // The show argument is required; its number goes to ShellExecuteA as the show state, 0 when it
  // is not a number.
  if (args.size() < 2) return false;
  if (args.size() == 3) TakeCommonFlag(args, 3);
  const int show = NumberArgument(args, 2, 0);
  auto folder = GroupFolder(TextArgument(args, 1));
  if (!folder) return false;
  DWORD a = GetFileAttributesA(folder->c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return false;
  ShellExecuteA(nullptr, "open", folder->c_str(), nullptr, nullptr, show);
  // Once the folder exists, the command counts as done whatever the window does.
  return true;
}

bool ProgramGroups::AddItem(const std::vector<std::string>& args) {
  if (current_group_.empty()) return false;
  // Arguments 1 to 4 are the command line, name, icon path and icon index, and 7 to 9 the working
  // folder, hot key and minimised flag; 5 and 6 are not read.
  const std::string command_line = TextArgument(args, 1);
  const std::string icon_path = TextArgument(args, 3);
  const int icon_index = NumberArgument(args, 4, 0);
  const std::string working_folder = TextArgument(args, 7);
  const WORD hot_key = WORD(NumberArgument(args, 8, 0));
  // Only the low byte of argument 9 decides.
  const bool minimised = (NumberArgument(args, 9, 0) & 0xFF) != 0;

  // IsFile tests relative texts against the process's current folder.
  CommandLine split = SplitCommandLine(command_line, IsFile);
  std::string name = TextArgument(args, 2);
  // With no name given, "C:\Tools\app.exe -x" gives the link "app.lnk".
  if (name.empty()) name = LinkNameFromProgram(split.program);
  if (!IsSafeItemName(name)) return false;
  const std::string link_path = current_group_ + "\\" + name + ".lnk";
  if (!LiesInside(current_group_, link_path)) return false;

  ComPtr<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.put_void())))
    return false;
  link->SetDescription(name.c_str());
  link->SetHotkey(hot_key);
  link->SetPath(split.program.c_str());
  link->SetArguments(split.parameters.c_str());
  link->SetWorkingDirectory(working_folder.c_str());
  link->SetShowCmd(minimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
  if (!icon_path.empty()) link->SetIconLocation(icon_path.c_str(), icon_index);

  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void()))) return false;
  // IPersistFile::Save takes a wide path, hence Wide.
  if (FAILED(file->Save(Wide(link_path).c_str(), TRUE))) return false;

  SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA, current_group_.c_str(), nullptr);
  SHChangeNotify(SHCNE_CREATE, SHCNF_PATHA, link_path.c_str(), nullptr);
  return true;
}

bool ProgramGroups::DeleteItem(const std::vector<std::string>& args) {
  if (current_group_.empty()) return false;
  const std::string name = TextArgument(args, 1);
  if (!IsSafeItemName(name)) return false;
  // Setup programs name the item as AddItem made it, without the ".lnk" the link file carries; a
  // file of exactly that name, if there is one, is still what goes.
  std::string path = current_group_ + "\\" + name;
  if (!IsFile(path)) path += ".lnk";
  if (!LiesInside(current_group_, path)) return false;
  return DeleteFileA(path.c_str()) != FALSE;
}

bool ProgramGroups::OpenExplorer(const std::vector<std::string>& args, const char* switches) {
  // The reference is all explorer.exe gets from the client: nothing else reaches its command line.
  const std::string reference = TextArgument(args, 2);
  if (!IsIdListReference(reference)) return false;
  const std::string parameters = std::string(switches) + reference;
  HINSTANCE r = ShellExecuteA(nullptr, "open", "explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
  // ShellExecuteA reports success as a value above 32.
  return reinterpret_cast<INT_PTR>(r) > 32;
}

bool ProgramGroups::FindFiles(const std::string& text, bool as_saved_search) {
  // The shell's parser sees only a full path that exists.
  auto path = ExistingFullPath(text, as_saved_search);
  if (!path) return false;
  ComPtr<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop.put()))) return false;
  std::wstring wide = Wide(*path);
  quarnel::win::CoTaskMemPtr<ITEMIDLIST> pidl;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, pidl.put(), nullptr))) return false;
  // The Find Files dialog has no named export; shell32 offers it by ordinal only.
  using FindFilesFn = BOOL(WINAPI*)(PCIDLIST_ABSOLUTE root, PCIDLIST_ABSOLUTE saved_search);
  BOOL result = FALSE;
  if (HMODULE shell32 = GetModuleHandleA("shell32.dll")) {
    auto find = reinterpret_cast<FindFilesFn>(
        reinterpret_cast<void*>(GetProcAddress(shell32, MAKEINTRESOURCEA(90))));
    if (find) {
      auto id = reinterpret_cast<PCIDLIST_ABSOLUTE>(pidl.get());
      // The dialog gets either a root folder or a saved search, with null for the other.
      result = as_saved_search ? find(nullptr, id) : find(id, nullptr);
    }
  }
  return result != FALSE;
}

std::optional<std::string> ProgramGroups::GroupList() {
  // Without the user's Programs folder there is no list; a missing common folder only leaves its
  // groups out.
  auto user = ProgramsFolder(false);
  if (!user) return std::nullopt;
  std::string list;
  auto add_groups = [&list](const std::string& folder) {
    WIN32_FIND_DATAA fd;
    const quarnel::win::FindHandle find(FindFirstFileA((folder + "\\*").c_str(), &fd));
    if (!find) return;
    do {
      // Each folder not starting with a dot adds its name and CRLF; a group present in both
      // folders appears twice.
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && fd.cFileName[0] != '.')
        list.append(fd.cFileName).append("\r\n");
    } while (FindNextFileA(find.get(), &fd));
  };
  add_groups(*user);
  if (auto common = ProgramsFolder(true)) add_groups(*common);
  // An empty list is still a value, so the client gets an empty text rather than a failed request.
  return list;
}

}  // namespace convlink
