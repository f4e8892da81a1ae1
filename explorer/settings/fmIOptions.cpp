/*
 * Runs the Internet Options dialog for the Mozilla engine's home page. Execute builds an empty
 * in-memory template and runs it modally with the form on its own stack; DialogProc keeps the form
 * pointer in DWLP_USER from WM_INITDIALOG and sends edit changes and button clicks to it.
 * FormCreate sizes and centres the window, creates the controls in code and loads the stored home
 * page. Buttons are mapped to tags. Ok and Apply write the edit's text to the settings and to the
 * main form, and Cancel closes without writing. The static fmIOptions pointer is set only while
 * the modal loop runs, and it stops a second dialog from opening.
 */
#include "settings/fmIOptions.h"

#include <commctrl.h>

#include <array>
#include <cstring>

#include "fmMain.h"
#include "ui_font.h"
#include "web/WebView.h"

namespace tolva {

// Null whenever no dialog is open; Execute sets it and clears it around the modal loop.
TfmIOptions* TfmIOptions::fmIOptions = nullptr;

namespace {
constexpr int kClientWidth = 408, kClientHeight = 197;
// Tag values repeat across the two groups (100 is both Use Current and Ok), so they only mean
// something within the handler their group is routed to.
constexpr int kTagUseCurrent = 100, kTagUseDefault = 200, kTagUseBlank = 300;
constexpr int kTagOk = 100, kTagCancel = 200, kTagApply = 300;

// Maps a control id to its button's tag; any other id gives 0, which both click handlers ignore.
int TagOf(int id) {
  switch (id) {
    case TfmIOptions::idbtnUseCurrent: return kTagUseCurrent;
    case TfmIOptions::idbtnUseDefault: return kTagUseDefault;
    case TfmIOptions::idbtnUseBlank: return kTagUseBlank;
    case IDOK: return kTagOk;
    case IDCANCEL: return kTagCancel;
    case TfmIOptions::idcmdApply: return kTagApply;
    default: return 0;
  }
}
}  // namespace

void TfmIOptions::Execute(TfmMain& fm) {
  // A second call while the dialog is open returns at once without showing anything.
  if (fmIOptions) return;
  // An empty template: the controls are laid out in code once the dialog exists.
  alignas(4) std::array<WORD, 16> buffer{};
  DLGTEMPLATE tpl{};
  tpl.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // Size in dialog units, only until FormCreate sets the real frame with SetWindowPos.
  tpl.cx = 100;
  tpl.cy = 50;
  std::memcpy(buffer.data(), &tpl, sizeof(tpl));  // menu, class and title follow as zero words
  // The form lives on this frame. That is enough because DialogBoxIndirectParamW returns only
  // after the dialog has ended.
  TfmIOptions form(fm);
  fmIOptions = &form;
  // The form's address travels as the init parameter and reaches DialogProc as the lParam of
  // WM_INITDIALOG.
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<DLGTEMPLATE*>(buffer.data()), fm.hwnd(),
                          &TfmIOptions::DialogProc, reinterpret_cast<LPARAM>(&form));
  // Closing hides nothing: the main window and its taskbar button stay as they were.
  fmIOptions = nullptr;
}

INT_PTR CALLBACK TfmIOptions::DialogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages that arrive before WM_INITDIALOG find DWLP_USER still zero, so `self` is null; the
  // later branches check it.
  auto* self = reinterpret_cast<TfmIOptions*>(GetWindowLongPtrW(h, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      self = reinterpret_cast<TfmIOptions*>(lp);
      SetWindowLongPtrW(h, DWLP_USER, lp);
      self->FormCreate(h);
      // Returning FALSE stops the dialog manager from moving the focus away from edURL.
      return FALSE;  // the focus is set by FormCreate
    case WM_COMMAND: {
      if (!self) return FALSE;
      const int id = LOWORD(wp);
      // The edit also sends EN_CHANGE when its text is set in code, so the Use buttons and the
      // initial load reach edURLChange as well.
      if (id == idedURL && HIWORD(wp) == EN_CHANGE) {
        self->edURLChange();
        return TRUE;
      }
      // Every other notification is left to the default handling; any click returns TRUE,
      // including one on an id that no handler uses.
      if (HIWORD(wp) != BN_CLICKED) return FALSE;
      if (id == idbtnUseCurrent || id == idbtnUseDefault || id == idbtnUseBlank) self->btnUseClick(TagOf(id));
      else if (id == IDOK || id == IDCANCEL || id == idcmdApply) self->cmdButtonClick(TagOf(id));
      return TRUE;
    }
    // FALSE leaves static controls with the dialog's default colours.
    case WM_CTLCOLORSTATIC:
      return FALSE;
    case WM_DESTROY:
      // Clears the handle so that nothing uses the window after it is gone.
      if (self) self->hwnd_ = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

void TfmIOptions::FormCreate(HWND h) {
  hwnd_ = h;
  SetWindowTextW(h, L"Internet Options");
  // Client area 408 x 197, centred on the main window.
  RECT frame{0, 0, kClientWidth, kClientHeight};
  // Grows the client rectangle to the outer frame using the dialog's actual styles, so the client
  // area comes out at exactly 408 by 197.
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(h, GWL_STYLE)), FALSE, DWORD(GetWindowLongPtrW(h, GWL_EXSTYLE)));
  const int w = frame.right - frame.left, hh = frame.bottom - frame.top;
  RECT owner;
  GetWindowRect(fm_.hwnd(), &owner);
  // Centres on the owner: with an owner spanning 100..900 and a frame 420 wide, x = (100 + 900 -
  // 420) / 2 = 290; y is worked out the same way.
  SetWindowPos(h, nullptr, (owner.left + owner.right - w) / 2, (owner.top + owner.bottom - hh) / 2, w, hh,
               SWP_NOZORDER | SWP_NOACTIVATE);
  CreateControls();
  // 1: the stored home page, or the one in use; Apply waits for a change.
  SetWindowTextW(edURL, fm_.Settings().LoadText(L"MozillaHome", fm_.MozillaHomeAddress).c_str());
  // Must follow the SetWindowTextW above: setting the text fires EN_CHANGE, which enables Apply
  // whenever the text is non-empty.
  EnableWindow(cmdApply, FALSE);
  SetFocus(edURL);
  // Selects the whole address, so typing replaces it.
  SendMessageW(edURL, EM_SETSEL, 0, -1);
}

void TfmIOptions::CreateControls() {
  // Creates a visible child whose control id goes in the HMENU argument, then gives it the UI
  // font.
  auto make = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int id, int x, int y, int w, int h,
                  DWORD ex = 0) {
    HWND c = CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd_,
                             reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    SetUiFont(c);
    return c;
  };
  // The page's contents come first so that they lie above the page control.
  make(L"BUTTON", L" Home page ", BS_GROUPBOX, idGroupBox1, 16, 34, 376, 112);
  HWND icon = make(L"STATIC", L"", SS_ICON, idimgHome, 28, 54, 32, 32);
  // A null instance handle loads the system's stock icon rather than one from this module.
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_WINLOGO))), 0);
  make(L"STATIC", L"You can change which page to use for your home page.", 0, idlblIntro, 72, 56, 310, 16);
  make(L"STATIC", L"Address:", 0, idlblAddress, 72, 83, 48, 16);
  edURL = make(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, idedURL, 124, 80, 258, 21, WS_EX_CLIENTEDGE);
  make(L"BUTTON", L"Use Current", BS_PUSHBUTTON | WS_TABSTOP, idbtnUseCurrent, 124, 110, 82, 25);
  make(L"BUTTON", L"Use Default", BS_PUSHBUTTON | WS_TABSTOP, idbtnUseDefault, 212, 110, 82, 25);
  make(L"BUTTON", L"Use Blank", BS_PUSHBUTTON | WS_TABSTOP, idbtnUseBlank, 300, 110, 82, 25);
  cmdOk = make(L"BUTTON", L"Ok", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 168, 164, 75, 25);
  cmdCancel = make(L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 248, 164, 75, 25);
  cmdApply = make(L"BUTTON", L"Apply", BS_PUSHBUTTON | WS_TABSTOP, idcmdApply, 328, 164, 75, 25);
  // WS_CLIPSIBLINGS keeps the tab control from painting over the controls created before it.
  HWND pages = make(WC_TABCONTROLW, L"", WS_CLIPSIBLINGS, idPageControl1, 5, 5, 398, 152);
  TCITEMW page{};
  page.mask = TCIF_TEXT;
  page.pszText = const_cast<wchar_t*>(L"General");
  TabCtrl_InsertItem(pages, 0, &page);
}

// Allocates length + 1 for the terminator, then trims at the first null, because the reported
// length can be larger than the text actually copied.
std::wstring TfmIOptions::URLText() const {
  const int n = GetWindowTextLengthW(edURL);
  std::wstring text(std::size_t(n) + 1, L'\0');
  GetWindowTextW(edURL, text.data(), n + 1);
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

// An unknown tag returns without touching the edit. Setting the text fires EN_CHANGE, which
// enables Apply when the new text is non-empty.
void TfmIOptions::btnUseClick(int tag) {
  std::wstring text;
  if (tag == kTagUseCurrent) text = fm_.Web().AddressText();
  else if (tag == kTagUseDefault) text = fm_.DefaultHome;
  else if (tag == kTagUseBlank) text = L"about:blank";
  else return;
  SetWindowTextW(edURL, text.c_str());
}

// Apply is enabled only while the edit holds text; Ok is not affected by this.
void TfmIOptions::edURLChange() { EnableWindow(cmdApply, GetWindowTextLengthW(edURL) > 0); }

// Writes the store first, then the main form's field, so the address in use matches the stored
// one.
void TfmIOptions::SaveHome() {
  const std::wstring text = URLText();
  fm_.Settings().SaveText(L"MozillaHome", text);
  fm_.MozillaHomeAddress = text;
}

// Ok saves and ends the dialog. Apply saves and greys itself out until the next edit. Cancel ends
// without saving, but anything already applied stays saved.
void TfmIOptions::cmdButtonClick(int tag) {
  switch (tag) {
    case kTagOk:
      SaveHome();
      EndDialog(hwnd_, IDOK);
      break;
    case kTagApply:
      SaveHome();
      EnableWindow(cmdApply, FALSE);
      break;
    case kTagCancel:
      EndDialog(hwnd_, IDCANCEL);
      break;
    default:
      break;
  }
}

}  // namespace tolva
