#pragma once
// The address combo: the desktop, its folders, the drives and the path down to the shown folder,
// each with its icon; a typed address is opened with Enter.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "shell/NotifyTarget.h"
#include "shell/ShellNavigation.h"

namespace tolva::shell {

class TPTShellCombo : public TNotifyTarget {
 public:
  TPTShellCombo(HWND parent, UINT id, int width, TShellNavigation& nav);
  ~TPTShellCombo() override;
  HWND Handle() const { return hwnd_; }
  HWND Edit() const { return edit_; }
  void ShowFolder(const Pidl& folder);
  // Opens the typed text; an address that names nothing is reported to the user.
  bool OpenTyped();
  int ItemCount() const;
  std::wstring ItemText(int index) const;
  int Selected() const;
  void DropDown();
  bool OnCommand(WORD code) override;

 private:
  void Add(const Pidl& pidl, int indent);
  static void CALLBACK BrowseLater(HWND, UINT, UINT_PTR, DWORD);
  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  HWND hwnd_ = nullptr;
  HWND combo_ = nullptr;
  HWND edit_ = nullptr;
  TShellNavigation& nav_;
  std::vector<Pidl> entries_;
  bool filling_ = false;
  Pidl pending_;
};

// Text for an address the shell cannot find.
std::wstring AddressNotFoundText(const std::wstring& address);

}  // namespace tolva::shell
