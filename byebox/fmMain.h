#pragma once
// The shutdown dialog and the hidden application window that owns it.
#include <windows.h>

#include "pictures.h"
#include "session_calls.h"
#include "win/form.h"
#include "win/hints.h"

namespace byebox {

// The shell recognises its own family's windows by this value in their user-data slot.
inline constexpr LONG_PTR kShellWindowMarker = 0x49474541;
inline constexpr const char* kLogModule = "ShutDown";
inline constexpr const char* kApplicationTitle = "Quarnel - Shutdown";
inline constexpr const char* kDialogClass = "Quarnel_ShutDown";

// The program's own top-level window: never shown, it stands for the program on the desktop
// (the title the task list would show) and owns the dialog.
class TApplicationWnd : public quarnel::win::Window {
 public:
  TApplicationWnd();
};

class TfmMain : public quarnel::win::Form {
 public:
  TfmMain(HWND application, SessionCalls& calls);

  int SelectedAction() const;
  void SelectAction(int index);
  // Centres the dialog on the screen, shows it and gives the action list the focus.
  void ShowCentred();
  // OK: runs the selected action, then closes the dialog whatever the result.
  void pbOkClick();
  void pbCancelClick() { Close(); }
  void Close();

  ProgramIcon imgIcon;
  quarnel::win::Label lblTitle, lblSlogan, lblQuestion;
  Bevel bvlRule;
  Padlock imgLock;
  HWND cmbOptions = nullptr;
  HWND pbOk = nullptr;
  HWND pbCancel = nullptr;

  static constexpr int kOkId = 101;  // not IDOK: Enter in the list must not run the action

 protected:
  void PaintContent(HDC dc, const RECT& client) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void imgLockMouseUp();
  void FormDestroy();
  HWND AddChild(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id);

  SessionCalls& calls_;
  quarnel::win::Font font_;
  static constexpr UINT kLockHint = 1;
  quarnel::win::Hints hints_;
  bool closed_ = false;
};

// The process-wide reference to the dialog; cleared when the dialog is destroyed.
extern TfmMain* fmMain;

}  // namespace byebox
