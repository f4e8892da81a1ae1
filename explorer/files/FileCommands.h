#pragma once
// TFileCommands: the commands of the file view that act on files, folders and the system:
// clipboard verbs, delete, rename, properties, new folder and shortcut, copy and move to a
// chosen folder, send to the browser, the shell's searches and Run, network drives, the file
// listing, the command window, recent documents and the recycle bin. The main window owns one
// and the menus call it.
#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "files/file_listing.h"
#include "files/network_dialogs.h"

namespace tolva {
class TfmMain;
}

namespace tolva::files {

// Calls the method `kind` ("FileRun", "FindComputer", "FindFiles") of the shell's automation
// object without arguments; false when the object cannot be made or the call fails.
bool ShellAppCommand(const wchar_t* kind);

class TFileCommands {
 public:
  explicit TFileCommands(TfmMain& form);
  // Gives the menu items their commands.
  void Wire();
  // The network dialogs to use from now on (the system's by default).
  void SetNetworkDialogs(std::unique_ptr<TNetworkDialogs> dialogs) { network_ = std::move(dialogs); }

  void CutClick();
  void CopyClick();
  void PasteClick();
  void DeleteClick();
  void RenameClick();
  void PropertiesClick();
  void NewFolderClick();
  void NewShortcutClick();
  void SendToBrowserClick();
  void CopyToClick() { CopyOrMoveTo(false); }
  void MoveToClick() { CopyOrMoveTo(true); }
  void MapDriveClick();
  void DisconnectDriveClick();
  void GenerateFileListingClick();
  void DOSWindowClick();
  void ClearRecentClick();
  void EmptyRecycleBinClick();

  // The listing of the shown folder as the list holds it, items in list order.
  std::vector<ListingEntry> ListingEntries() const;

 private:
  void CopyOrMoveTo(bool move);
  // The folder dialog with `title`, opened on `initial`; false when cancelled or the choice is
  // not a folder on disk.
  bool ChooseFolder(const std::wstring& title, LPCITEMIDLIST initial, std::wstring& chosen);
  void Warn(const std::wstring& text, UINT icon);
  bool ListFocused() const;
  bool TreeFocused() const;
  // Runs `verb` on the tree's selected folder.
  void TreeVerb(const char* verb);

  TfmMain& fm_;
  std::unique_ptr<TNetworkDialogs> network_;
};

}  // namespace tolva::files
