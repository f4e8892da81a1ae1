/*
 * Builds the settings dialog by hand. The caption strip carries the close button; five labelled
 * edit rows, two check boxes, the ASCII memo and OK and Cancel follow, each child set to the
 * dialog's font. Fill writes a Settings into the controls and Read copies them back over a base
 * value. ShowModal runs a private message loop until modal_result_ becomes nonzero, which the
 * buttons, Enter and Escape, WM_CLOSE or the ModalCall callback can cause. The scheme's
 * WorkareaBack and a matching text colour are handed out through the WM_CTLCOLOR messages.
 */
#include "Form2.h"

#include <stdexcept>

#include "win/modal.h"

namespace flingbox {
namespace {

using quarnel::skin::GradientStyle;
using quarnel::skin::mrCancel;
using quarnel::skin::mrOk;

constexpr int kWidth = 260, kHeight = 296, kStrip = 16;
// The labels start at x 24 and the edits at x 116; an edit 136 wide ends at 252, inside the
// 260-pixel width.
constexpr int kLeft = kStrip + 8, kEditLeft = kLeft + 92, kEditWidth = 136, kRow = 26;

}  // namespace

TForm2::TForm2(HWND owner) : owner_(owner) {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TForm2";
  spec.caption = "Settings";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT;
  spec.width = kWidth, spec.height = kHeight;
  spec.x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  spec.y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  spec.parent = owner;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("settings dialog not created");

  pnCaption.CreateIn(hwnd(), 0, 0, kStrip, kHeight);
  pnCaption.SetQuarnColors(true);
  pnCaption.SetIsThrobber(true);
  // Dragging the caption strip moves the whole dialog.
  drag_ = std::make_unique<quarnel::fx::TitleDrag>(pnCaption.hwnd(), hwnd());
  btnClose.CreateIn(pnCaption.hwnd(), 2, 2, 12, 12);
  // Giving the button a control id lets keyboard handling and tools find it.
  SetWindowLongPtrW(btnClose.hwnd(), GWLP_ID, kClose);
  btnClose.SetThrobber(true);
  btnClose.SetGradientStyle(GradientStyle::gsVertical);
  btnClose.SetModalResult(mrCancel);

  const DWORD edit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
  const DWORD label = WS_CHILD | WS_VISIBLE | SS_LEFT;
  const struct {
    const wchar_t* caption;
    HWND* field;
    int id;
    DWORD extra;
  } rows[] = {{L"HostName:", &edHost, kHost, 0},
              {L"Port:", &edPort, kPort, ES_NUMBER},
              {L"Username:", &edUser, kUser, 0},
              {L"Password:", &edPassword, kPassword, ES_PASSWORD},
              {L"Host Directory:", &edHostDir, kHostDir, 0}};
  // Rows fall at y 10, 36, 62, 88 and 114; each label sits 3 pixels lower so it lines up with its
  // 20-pixel edit.
  int y = 10;
  for (const auto& r : rows) {
    Control(L"STATIC", r.caption, label, kLeft, y + 3, 90, 16, -1);
    *r.field = Control(L"EDIT", L"", edit | r.extra, kEditLeft, y, kEditWidth, 20, r.id);
    y += kRow;
  }
  SendMessageW(edPassword, EM_SETPASSWORDCHAR, L'*', 0);
  // Five digits are enough for 65535, and ES_NUMBER admits digits only.
  SendMessageW(edPort, EM_SETLIMITTEXT, 5, 0);
  cbLowercase = Control(L"BUTTON", L"Lowercase Filenames", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                        kLeft, y, 200, 18, kLowercase);
  // After the rows y is 140, so the check boxes fall at 140 and 162, the memo label at 186, the
  // memo at 204, and the buttons at 270, ending at 292 inside the 296-pixel height.
  y += 22;
  cbPassive = Control(L"BUTTON", L"Passive", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, kLeft, y, 200,
                      18, kPassive);
  y += 24;
  Control(L"STATIC", L"ASCII File Types:", label, kLeft, y, 200, 16, -1);
  y += 18;
  mmAscii = Control(L"EDIT", L"",
                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                    kLeft,
                    y, kWidth - kLeft - 8, 58, kAscii);
  y += 66;
  btnOk.CreateIn(hwnd(), kWidth - 160, y, 72, 22);
  btnOk.SetCaption("OK");
  btnOk.SetModalResult(mrOk);
  SetWindowLongPtrW(btnOk.hwnd(), GWLP_ID, kOk);
  btnCancel.CreateIn(hwnd(), kWidth - 80, y, 72, 22);
  btnCancel.SetCaption("Cancel");
  btnCancel.SetModalResult(mrCancel);
  SetWindowLongPtrW(btnCancel.hwnd(), GWLP_ID, kCancel);
  ApplyColors();
}

// drag_ is released first, while pnCaption, whose window it was given, still exists.
TForm2::~TForm2() { drag_.reset(); }

HWND TForm2::Control(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id) {
  HWND c = CreateWindowExW(0, cls, text, style, x, y, w, h, hwnd(), reinterpret_cast<HMENU>(INT_PTR(id)),
                           GetModuleHandleW(nullptr), nullptr);
  // FALSE sets the font without forcing a redraw; font_ lives as long as the dialog that uses it.
  SendMessageW(c, WM_SETFONT, WPARAM(font_.handle()), FALSE);
  return c;
}

std::wstring TForm2::Text(HWND control) const {
  int n = GetWindowTextLengthW(control);
  // The buffer has room for the terminator; a negative or zero return leaves the string empty.
  std::wstring s(std::size_t(n) + 1, L'\0');
  n = GetWindowTextW(control, s.data(), n + 1);
  s.resize(std::size_t(n > 0 ? n : 0));
  return s;
}

// Edits, check boxes and memo on WorkareaBack; every text black on a light back, white on a dark.
void TForm2::ApplyColors() {
  LoadColorScheme(&scheme_);
  SetColor(scheme_.WorkareaBack);
  text_color_ = quarnel::skin::ContrastTextColor(scheme_.WorkareaBack);
  // Replacing the brush frees the old one; ColorControl hands this brush out as the control
  // background.
  back_brush_.reset(CreateSolidBrush(scheme_.WorkareaBack));
  for (quarnel::skin::TQuarnButton* b : {&btnClose, &btnOk, &btnCancel}) b->StyleFromScheme();
}

LRESULT TForm2::ColorControl(HDC dc) {
  SetTextColor(dc, text_color_);
  SetBkColor(dc, scheme_.WorkareaBack);
  return LRESULT(back_brush_.get());
}

void TForm2::Fill(const Settings& s) {
  SetWindowTextW(edHost, s.Host.c_str());
  SetWindowTextW(edPort, std::to_wstring(s.Port).c_str());
  SetWindowTextW(edUser, s.User.c_str());
  SetWindowTextW(edPassword, s.Password.c_str());
  SetWindowTextW(edHostDir, s.HostDir.c_str());
  SendMessageW(cbLowercase, BM_SETCHECK, s.Lowercase ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageW(cbPassive, BM_SETCHECK, s.Passive ? BST_CHECKED : BST_UNCHECKED, 0);
  SetWindowTextW(mmAscii, s.Ascii.c_str());
}

Settings TForm2::Read(const Settings& base) const {
  Settings s = base;
  s.Host = Text(edHost);
  s.HostDir = NormalizeHostDir(Text(edHostDir));
  s.User = Text(edUser);
  s.Password = Text(edPassword);
  s.Port = ParsePort(Text(edPort));
  // Only BST_CHECKED counts as set.
  s.Lowercase = SendMessageW(cbLowercase, BM_GETCHECK, 0, 0) == BST_CHECKED;
  s.Passive = SendMessageW(cbPassive, BM_GETCHECK, 0, 0) == BST_CHECKED;
  s.Ascii = Text(mmAscii);
  return s;
}

void TForm2::FormShow() { SetFocus(edHost); }

int TForm2::ShowModal() {
  // While modals are refused, the dialog is never shown and the answer is Cancel.
  if (quarnel::win::ModalCall::Refused()) return mrCancel;
  // Resets the result so one left from an earlier showing cannot end the new loop at once.
  modal_result_ = 0;
  HWND owner = owner_ ? GetAncestor(owner_, GA_ROOT) : nullptr;
  // The owner is disabled only if it was enabled, so re-enabling it afterwards cannot wake a
  // window someone else disabled.
  const bool disable_owner = owner && IsWindowEnabled(owner);
  if (disable_owner) EnableWindow(owner, FALSE);
  Show();
  SetForegroundWindow(hwnd());
  MSG msg;
  // The ModalCall callback sets Cancel, so the loop ends at its next pass.
  const quarnel::win::ModalCall modal([this] { modal_result_ = mrCancel; });
  while (modal_result_ == 0 && IsCreated()) {
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r <= 0) {
      // A WM_QUIT taken by this loop is posted again so the outer loop still ends; an error from
      // GetMessageW only cancels the dialog.
      if (r == 0) PostQuitMessage(int(msg.wParam));
      modal_result_ = mrCancel;
      break;
    }
    // IsDialogMessageW handles Tab, and turns Enter and Escape into WM_COMMAND with IDOK and
    // IDCANCEL.
    if (!IsDialogMessageW(hwnd(), &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (disable_owner) EnableWindow(owner, TRUE);
  if (IsCreated()) Hide();
  return modal_result_ ? modal_result_ : mrCancel;
}

LRESULT TForm2::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case quarnel::skin::kSetModalResultMessage:
      // The buttons report their modal result in wParam.
      modal_result_ = int(wp);
      return 0;
    case WM_COMMAND:
      // Enter and Escape, as the dialog keyboard handling reports them.
      if (LOWORD(wp) == IDOK) {
        modal_result_ = mrOk;
        return 0;
      }
      if (LOWORD(wp) == IDCANCEL) {
        modal_result_ = mrCancel;
        return 0;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return ColorControl(HDC(wp));
    case WM_CLOSE:
      // Closing cancels instead of destroying the window, so Read still works after ShowModal
      // returns.
      modal_result_ = mrCancel;
      return 0;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace flingbox
