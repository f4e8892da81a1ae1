#pragma once
// The address combo: the desktop, its folders, the drives and the path down to the shown folder,
// each with its icon; a typed address is opened with Enter. The desktop's folders and the drives
// are read when the list drops down (drives come and go) and kept for the browses in between;
// until the first drop-down the list holds the path alone, which is all a start shows.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "shell/ShellNavigation.h"
#include "win/window.h"

namespace tolva::shell {

class TPTShellCombo : public quarnel::win::Window {
 public:
  TPTShellCombo(HWND parent, UINT id, int width, TShellNavigation& nav);
  ~TPTShellCombo() override;
  HWND Edit() const { return edit_.hwnd(); }
  void ShowFolder(const Pidl& folder);
  // Opens the typed text; an address that names nothing is reported to the user.
  bool OpenTyped();
  int ItemCount() const;
  std::wstring ItemText(int index) const;
  int Selected() const;
  void DropDown();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  bool OnCommandReflect(UINT code, LRESULT& result) override;

 private:
  // The combo's edit box: Enter opens the typed address.
  class TAddressEdit : public quarnel::win::Window {
   public:
    explicit TAddressEdit(TPTShellCombo& combo) : combo_(combo) {}
    using Window::Attach;

   protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

   private:
    TPTShellCombo& combo_;
  };
  struct Row {
    Pidl pidl;
    std::wstring text;
    int icon = 0;
    int indent = 0;
  };
  // A folder of the desktop with, for My Computer, its drives.
  struct Top {
    Row row;
    std::vector<Row> drives;
  };
  void OnSelEndOk();
  static Row MakeRow(const Pidl& pidl, int indent);
  void Add(const Row& row);
  void ReadTops();
  // Browses to the entry picked from the list once the combo has finished with it.
  void BrowseLater();

  TAddressEdit edit_{*this};
  TShellNavigation& nav_;
  std::vector<Pidl> entries_;
  std::vector<Top> tops_;
  bool tops_read_ = false;
  bool filling_ = false;
  Pidl pending_;
};

// Text for an address the shell cannot find.
std::wstring AddressNotFoundText(const std::wstring& address);

}  // namespace tolva::shell
