#pragma once
// The shell's menu window as the bar provides it: a hidden top-level window that the start
// button asks for the start menu. The request is answered at once (the sender may be another
// thread or process, held while it waits) and the menu opens from the window's own queue: the
// user's and all users' Programs folders as sub-menus, their groups as deeper sub-menus, items
// opened through the shell, then "Run...".
#include <windows.h>

#include <string>
#include <vector>

#include "win/menu_tree.h"
#include "win/window.h"

namespace quarnel::bar {

inline constexpr const char* kMenuWindowClass = "QuarnMenuWMForm";
// wParam, lParam: the screen point for the menu's top-left corner.
inline constexpr UINT kOpenStartMenu = 0x8211;

class TQuarnMenu : public win::Window {
 public:
  struct Folder {
    std::wstring caption, path;
  };
  // The folders whose contents become the menu's sub-menus; by default the two Programs folders.
  explicit TQuarnMenu(std::vector<Folder> folders = ProgramFolders());
  ~TQuarnMenu() override;

  static std::vector<Folder> ProgramFolders();
  // Adds the folder's sub-folders as sub-menus and its files as items (names without the
  // shortcut extensions), folders first, each sorted by name; an empty folder shows "(Empty)".
  static void AddFolder(win::MenuItem& parent, const std::wstring& path, int depth = 0);
  // Opens a start menu item as the shell does (a shortcut runs its target).
  static bool StartItem(const std::wstring& path);
  // The system's run dialog.
  static void ShowRunDialog(HWND owner);
  // The menu being shown, or null.
  HMENU ShownMenu() const { return shown_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void OpenMenu(int x, int y);

  std::vector<Folder> folders_;
  HMENU shown_ = nullptr;
  bool open_ = false;
};

}  // namespace quarnel::bar
