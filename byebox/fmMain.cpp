/*
 * Builds and drives the shutdown dialog: TApplicationWnd is a hidden zero-sized top-most popup,
 * and TfmMain creates the dialog owned by it, adds the painted pictures, labels, action list and
 * OK/Cancel buttons, then marks both windows for the shell. pbOkClick runs the selected action
 * through the SessionCalls reference and then calls Close, which hides and destroys the window
 * once under the closed_ flag. WM_DESTROY clears fmMain and posts the quit that ends main's
 * message loop. The list index is passed straight to RunAction as the action index.
 */
#include "fmMain.h"

#include <commctrl.h>
#include <windowsx.h>

#include "actions.h"
#include "plugin/quarnapi.h"
#include "win/module.h"

namespace byebox {

using quarnel::win::Font;
using quarnel::win::Label;

// Set by main after construction; main's loop uses it for IsDialogMessageA until FormDestroy
// clears it.
TfmMain* fmMain = nullptr;

namespace {

// Also used by ShowCentred: on a 1024 by 768 screen the corner lands at (353,308).
constexpr int kClientWidth = 318, kClientHeight = 151;
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

void Log(const char* text) { SendDebugMessage(kLogModule, text, 0); }

void MarkAsShellWindow(HWND w) {
  SetWindowLongPtrA(w, GWLP_USERDATA, kShellWindowMarker);
  // Tool window keeps the program out of the taskbar and the task switcher. The top-most bit is
  // only honoured when set through SetWindowPos, so that follows.
  SetWindowLongPtrA(w, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// 230 of 255 opaque where the system can blend windows; elsewhere the dialog stays opaque.
void MakeTranslucent(HWND w) {
  using SetLayeredFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
  auto set_layered = quarnel::win::GetProc<SetLayeredFn>(GetModuleHandleA("user32.dll"), "SetLayeredWindowAttributes");
  if (!set_layered) return;
  SetWindowLongPtrA(w, GWL_EXSTYLE, GetWindowLongPtrA(w, GWL_EXSTYLE) | WS_EX_LAYERED);
  set_layered(w, 0, 230, LWA_ALPHA);
}

Label MakeLabel(int x, int y, int w, const char* text, bool bold = false) {
  return Label(RECT{x, y, x + w, y + 14}, text, Font("Tahoma", -11, bold), kBlack);
}

}  // namespace

TApplicationWnd::TApplicationWnd() {
  quarnel::win::WindowSpec spec;
  spec.class_name = "QuarnelShutDownApplication";
  spec.style = WS_POPUP;
  spec.caption = kApplicationTitle;
  spec.width = 0;
  spec.height = 0;
  // Top-most from the start: once it owns the dialog, the system no longer lets it become so.
  spec.ex_style = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Create(spec);
}

TfmMain::TfmMain(HWND application, SessionCalls& calls)
    : lblTitle(MakeLabel(48, 8, 250, "Quarnel", true)),
      lblSlogan(MakeLabel(48, 29, 250, "Enhance your desktop")),
      lblQuestion(MakeLabel(48, 56, 260, "What would you like the computer to do?")),
      calls_(calls),
      font_("Tahoma", -11) {
  Log("Creating main window");
  imgIcon.bounds = RECT{8, 8, 40, 40};
  bvlRule.bounds = RECT{48, 24, 48 + 249, 24 + 2};
  // imgLock.bounds also serves as the padlock's click area in HandleMessage and as the hint's
  // area.
  imgLock.bounds = RECT{16, 120, 32, 136};

  quarnel::win::WindowSpec spec;
  spec.class_name = kDialogClass;
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.caption = kApplicationTitle;
  spec.width = kClientWidth;
  spec.height = kClientHeight;
  spec.parent = application;  // the owner: a top-level window has no parent
  spec.ex_style = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Create(spec);
  SetColor(kWhite);
  for (quarnel::win::GraphicControl* g :
       std::initializer_list<quarnel::win::GraphicControl*>{&imgIcon, &lblTitle, &bvlRule, &lblSlogan, &lblQuestion,
                                                             &imgLock})
    AddGraphic(g);

  // CBS_SORT keeps the added order only because kActionNames is alphabetical; 160 is the height of
  // the dropped-down list.
  cmbOptions = AddChild(WC_COMBOBOXA, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, 64, 80, 234, 160, 100);
  for (const char* name : kActionNames) SendMessageA(cmbOptions, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // kOkId, not IDOK; Cancel takes IDCANCEL so that the dialog manager's Escape lands on it.
  pbOk = AddChild(WC_BUTTONA, "OK", WS_TABSTOP | BS_PUSHBUTTON, 136, 112, 75, 25, kOkId);
  pbCancel = AddChild(WC_BUTTONA, "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 216, 112, 75, 25, IDCANCEL);

  hints_.Attach(hwnd());
  hints_.Add(kLockHint, "Lock the workstation", imgLock.bounds);

  // Set before main applies any argument, so a missing or unknown switch leaves Shutdown selected.
  SelectAction(kDefaultAction);
  MarkAsShellWindow(application);
  MarkAsShellWindow(hwnd());
  // Must follow MarkAsShellWindow, whose SetWindowLongPtrA replaces the extended style and would
  // drop WS_EX_LAYERED.
  MakeTranslucent(hwnd());
}

HWND TfmMain::AddChild(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
  HWND child = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  return child;
}

// CB_ERR (-1) when nothing is selected; RunAction then does nothing.
int TfmMain::SelectedAction() const { return int(SendMessageA(cmbOptions, CB_GETCURSEL, 0, 0)); }

void TfmMain::SelectAction(int index) { SendMessageA(cmbOptions, CB_SETCURSEL, WPARAM(index), 0); }

void TfmMain::ShowCentred() {
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kClientWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kClientHeight) / 2;
  SetWindowPos(hwnd(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  Show();
  SetForegroundWindow(hwnd());
  SetFocus(cmbOptions);
}

void TfmMain::pbOkClick() {
  // A click already queued when the dialog closed must not run the action again.
  if (closed_) return;
  RunAction(SelectedAction(), calls_);
  Close();
}

void TfmMain::imgLockMouseUp() {
  // Goes through OK's path, so locking also closes the dialog and is ignored once it has closed.
  SelectAction(kLockdown);
  pbOkClick();
}

void TfmMain::Close() {
  // WM_CLOSE, Cancel, OK and main's final call all end here; the flag keeps the log line to a
  // single entry.
  if (closed_) return;
  closed_ = true;
  Log("Closing main window");
  Hide();
  DestroyWindow(hwnd());
}

void TfmMain::FormDestroy() {
  Log("Destroying main window");
  // main then skips IsDialogMessageA and its final Close.
  if (fmMain == this) fmMain = nullptr;
  PostQuitMessage(0);
}

void TfmMain::PaintContent(HDC dc, const RECT& client) {
  // The frame is drawn after the base paint, so it lies on top along the client edge.
  Form::PaintContent(dc, client);
  quarnel::win::Brush frame(CreateSolidBrush(kBlack));
  FrameRect(dc, &client, frame);
}

LRESULT TfmMain::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      // Only BN_CLICKED from kOkId runs the action; IDOK from Enter in the list matches neither
      // branch.
      if (LOWORD(wp) == kOkId && HIWORD(wp) == BN_CLICKED) {
        pbOkClick();
        return 0;
      }
      // The Cancel button, and Escape anywhere in the dialog.
      if (LOWORD(wp) == IDCANCEL) {
        pbCancelClick();
        return 0;
      }
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      // GET_X_LPARAM keeps the sign, so releases left of or above the client area cannot wrap into
      // the padlock's bounds; PtInRect leaves out the right and bottom edges.
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (PtInRect(&imgLock.bounds, pt)) {
        imgLockMouseUp();
        return 0;
      }
      break;
    }
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      // Falls through to the base, which also handles WM_DESTROY.
      FormDestroy();
      break;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace byebox
