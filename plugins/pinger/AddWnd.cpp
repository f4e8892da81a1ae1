/*
 * Builds and runs the popup where the user enters a display name, an IP address or a host name,
 * and a reply timeout for a new list entry. The constructor creates the window centred on the
 * screen, its draggable title, painted labels and native child controls. HandleMessage routes the
 * children's notifications to the click and change handlers. The Add click hands the four texts to
 * CheckAddFields and passes the entry it yields to the list window's AddEntry, then clears the
 * fields and hides this window. The IP and host name edits exclude each other: typing in one
 * empties the other.
 */
#include "AddWnd.h"

#include <windowsx.h>

#include "TableWnd.h"
#include "control_ids.h"
#include "entry_texts.h"
#include "exports.h"

namespace pinger {

namespace {

// The window's size is used both for the spec and for centring it: on a 1024 by 768 screen, x is
// (1024 - 200) / 2 = 412 and y is (768 - 178) / 2 = 295.
constexpr int kWidth = 200, kHeight = 178;
constexpr int kFieldLeft = 70, kFieldWidth = 122;
// The choices in the timeout drop-down, in milliseconds. CBS_DROPDOWN lets the user type any other
// text as well, so whatever is typed goes to CheckAddFields with the other fields.
const char* const kTimeouts[] = {"10", "50", "100", "250", "500", "750", "1000", "1500", "2000", "3000", "4000"};

// The buffer is sized from the reported length plus one for the terminating NUL, then cut to the
// count GetWindowTextA actually copied. A text that got shorter between the two calls therefore
// leaves no trailing NULs, and an empty control gives an empty string.
std::string TextOf(HWND h) {
  std::string s(size_t(GetWindowTextLengthA(h)) + 1, '\0');
  s.resize(size_t(GetWindowTextA(h, s.data(), int(s.size()))));
  return s;
}

}  // namespace

TaddWnd::TaddWnd() {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TEchoWatchAddWnd";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  spec.y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  spec.caption = "Add Computer to ping list";
  Create(spec);
  if (!hwnd()) throw std::runtime_error("add window not created");

  pnlTitle.CreateIn(hwnd(), 0, 0, kWidth, 18);
  pnlTitle.SetQuarnColors(true);
  pnlTitle.SetIsThrobber(true);
  pnlTitle.SetFont(quarnel::win::Font("Tahoma", -11, true));
  pnlTitle.SetCaption("Add Computer to ping list");
  // The title drags the window as a caption would.
  pnlTitle.OnMouseDown = [this](quarnel::skin::TColorPanel&, int, int) {
    ReleaseCapture();
    SendMessageA(hwnd(), WM_SYSCOMMAND, 0xF012, 0);
  };

  const quarnel::win::Font label_font("Tahoma", -11);
  lblCaption = quarnel::win::Label(RECT{8, 24, 192, 38}, "Enter IP or Hostname", quarnel::win::Font("Tahoma", -11, true), 0);
  lblName = quarnel::win::Label(RECT{8, 45, 68, 59}, "Name :", label_font, 0);
  lblIP = quarnel::win::Label(RECT{8, 69, 68, 83}, "IP :", label_font, 0);
  lblHostname = quarnel::win::Label(RECT{8, 93, 68, 107}, "Hostname :", label_font, 0);
  lblTimeout = quarnel::win::Label(RECT{8, 117, 68, 131}, "Timeout :", label_font, 0);
  lblMs = quarnel::win::Label(RECT{kFieldLeft + 86, 117, 192, 131}, "ms", label_font, 0);
  // The labels take no parent window handle; each is registered through AddGraphic so the form
  // paints it.
  for (quarnel::win::Label* l : {&lblCaption, &lblName, &lblIP, &lblHostname, &lblTimeout, &lblMs}) AddGraphic(l);

  edName = MakeControl("EDIT", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, ids::kName, kFieldLeft, 42, kFieldWidth, 20);
  edIP = MakeControl("EDIT", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, ids::kIP, kFieldLeft, 66, kFieldWidth, 20);
  edHostname = MakeControl("EDIT", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, ids::kHostname, kFieldLeft, 90,
                           kFieldWidth, 20);
  // For a drop-down combo box the height given covers the field and its opened list, so 200 leaves
  // room for the eleven timeouts while the closed field stays one line high.
  cbTimeout = MakeControl("COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, ids::kTimeout,
                          kFieldLeft, 114, 82, 200);
  for (const char* t : kTimeouts) SendMessageA(cbTimeout, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  // The starting timeout is set as text rather than as a selection, so a listed value and a typed
  // one are read the same way by TextOf.
  SetWindowTextA(cbTimeout, "100");
  // BS_DEFPUSHBUTTON makes Add the default button of the window.
  btnAdd = MakeControl("BUTTON", "Add", BS_DEFPUSHBUTTON | WS_TABSTOP, ids::kAddHost, 8, 146, 88, 23);
  btnClose = MakeControl("BUTTON", "Close", BS_PUSHBUTTON | WS_TABSTOP, ids::kClose, 104, 146, 88, 23);
}

// Every child gets WS_CHILD | WS_VISIBLE on top of its own style. Its id comes back as LOWORD(wp)
// of WM_COMMAND, where HandleMessage matches it. The font is set without a redraw because the
// control has only just been created.
HWND TaddWnd::MakeControl(const char* cls, const char* caption, DWORD style, int id, int x, int y, int w, int h) {
  HWND c = CreateWindowExA(0, cls, caption, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd(),
                           reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  return c;
}

void TaddWnd::FormShow() {
  // The host may open this window without the bar: it reads the shell's colours itself.
  LoadColorScheme(&scheme_);
  SetColor(scheme_.WorkareaBack);
  // The brush is rebuilt on every show from the freshly loaded scheme, and WM_CTLCOLOREDIT hands
  // it out. The fields are then invalidated so they repaint in the new colours.
  edit_brush_.reset(CreateSolidBrush(scheme_.WorkareaLight));
  for (HWND h : {edName, edIP, edHostname, cbTimeout}) InvalidateRect(h, nullptr, TRUE);
}

void TaddWnd::ClearEdits() {
  for (HWND h : {edName, edIP, edHostname}) SetWindowTextA(h, "");
}

// A rejected entry or a full list leaves the window open with the fields as typed, so the user can
// correct them. Only after AddEntry succeeds are the fields emptied and the window hidden.
// GetOrCreate makes the list window if it does not exist yet.
void TaddWnd::btnAddClick() {
  const AddOutcome outcome = CheckAddFields(TextOf(edName), TextOf(edIP), TextOf(edHostname), TextOf(cbTimeout));
  if (!outcome.tip) {
    ShowMessage(hwnd(), outcome.message);
    return;
  }
  if (!tableWnd.GetOrCreate().AddEntry(*outcome.tip)) {
    ShowMessage(hwnd(), kListFullText);
    return;
  }
  ClearEdits();
  CloseWindow();
}

// get() does not create the list window: its Add button is raised only when that window already
// exists.
void TaddWnd::btnCloseClick() {
  ClearEdits();
  if (TtableWnd* table = tableWnd.get()) table->SetAddButtonDown(false);
  CloseWindow();
}

// Setting the host name text sends that edit's own EN_CHANGE, which reaches edHostnameChange while
// this call is still running; clearing_ makes that nested call return at once. Example: typing "1"
// into IP while the host name holds "srv" empties the host name. Typing into IP while the host
// name is already empty does nothing.
void TaddWnd::edIPChange() {
  if (clearing_ || GetWindowTextLengthA(edIP) == 0 || GetWindowTextLengthA(edHostname) == 0) return;
  clearing_ = true;
  SetWindowTextA(edHostname, "");
  clearing_ = false;
}

// This mirrors edIPChange: typing a host name empties the IP field, with the same guard for the
// nested notification.
void TaddWnd::edHostnameChange() {
  if (clearing_ || GetWindowTextLengthA(edHostname) == 0 || GetWindowTextLengthA(edIP) == 0) return;
  clearing_ = true;
  SetWindowTextA(edIP, "");
  clearing_ = false;
}

// WM_COMMAND carries the control id in LOWORD and the notification code in HIWORD. Every
// WM_COMMAND is answered with 0 here, including ones that match no handler.
LRESULT TaddWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == BN_CLICKED && id == ids::kAddHost) btnAddClick();
      else if (code == BN_CLICKED && id == ids::kClose) btnCloseClick();
      else if (code == EN_CHANGE && id == ids::kIP) edIPChange();
      else if (code == EN_CHANGE && id == ids::kHostname) edHostnameChange();
      return 0;
    }
    // Only the edit controls are recoloured, and only once FormShow has made the brush. Before
    // that, or with no brush, the message goes on to the form's default handling.
    case WM_CTLCOLOREDIT:
      if (edit_brush_.get()) {
        SetBkColor(reinterpret_cast<HDC>(wp), scheme_.WorkareaLight);
        return reinterpret_cast<LRESULT>(edit_brush_.get());
      }
      break;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace pinger
