/*
 * Searches the browse window's collected tree and lists the matching lines. The constructor builds
 * the kind combo, find edit, result list and Search button. The button and Enter in the find edit
 * both call btn_searchClick. That method clears the list, runs Search with the chosen kind and the
 * typed text, and refills the list. Results reads the list back as narrow strings. A right click
 * on the list opens a menu whose Clear entry empties it, and the menu's command comes back here as
 * a WM_COMMAND.
 */
#include "SearchWnd.h"

#include <windowsx.h>

#include <commctrl.h>

#include "exports.h"
#include "net_search.h"
#include "win/text.h"

namespace netsweep {

namespace {
// Control ids: kFind and kResult follow kKind as 302 and 303.
enum : int { kKind = 301, kFind, kResult };
}

TSearchWnd::TSearchWnd()
    : TToolWnd("TSearchWnd", "Net Sweep - Search the network", "Net Sweep - Search the network", 260, 268,
               TtableWnd::Tool::Search) {
  AddCaption(lblKind, RECT{6, 24, 254, 38}, "Search ");
  AddCaption(lblFind, RECT{6, 66, 254, 80}, "Find String");
  AddCaption(lblResult, RECT{6, 112, 254, 126}, "Search Result");
  //                     class         text  style                                             x    y    w    h   id
  cobo_kind = MakeControl(hwnd(), WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,    6,  40, 248, 120, kKind);
  ed_find = MakeControl(hwnd(), L"EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,            6,  82, 180,  21, kFind);
  lb_result = MakeControl(hwnd(), L"LISTBOX", "", LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP, 6, 128, 248, 104, kResult);
  // The order of these entries fixes the index FormShow picks, so index 1 is Computer.
  for (const wchar_t* k : {L"Domain", L"Computer", L"Share", L"All"})
    SendMessageW(cobo_kind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k));
  MakeButton(btn_search, hwnd(), 194, 82, 60, 21, "Search");
  btn_search.OnClick = [this](TColorPanel&) { btn_searchClick(); };
  findEdit.AttachTo(ed_find);
  findEdit.OnEnter = [this] { btn_searchClick(); };
  resultMenu.Add("Clear", [this] { SendMessageW(lb_result, LB_RESETCONTENT, 0, 0); });
}

void TSearchWnd::FormShow() {
  TToolWnd::FormShow();
  SendMessageW(cobo_kind, CB_SETCURSEL, 1, 0);  // "Computer"
}

void TSearchWnd::btn_searchClick() {
  // Search runs on this thread and blocks, so Refresh paints the lowered look before the work
  // starts.
  SetLowered(btn_search, true);
  btn_search.Refresh();
  SendMessageW(lb_result, LB_RESETCONTENT, 0, 0);
  // The shared_ptr keeps the tree alive for the whole search, even if the browse window swaps in a
  // new one. Without a browse window, an empty tree is searched instead.
  std::shared_ptr<const NetTree> tree = tableWnd.get() ? tableWnd.get()->Tree() : std::make_shared<const NetTree>();
  const std::vector<std::string> lines = Search(*tree, SearchKindOf(ControlText(cobo_kind)), ControlText(ed_find));
  // Redraw is off while the lines go in and back on afterwards, so the list is not repainted once
  // per line.
  SendMessageW(lb_result, WM_SETREDRAW, FALSE, 0);
  for (const std::string& l : lines)
    SendMessageW(lb_result, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(quarnel::win::Widen(l).c_str()));
  SendMessageW(lb_result, WM_SETREDRAW, TRUE, 0);
  SetLowered(btn_search, false);
}

std::vector<std::string> TSearchWnd::Results() const {
  std::vector<std::string> out;
  const LRESULT n = SendMessageW(lb_result, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    const LRESULT len = SendMessageW(lb_result, LB_GETTEXTLEN, WPARAM(i), 0);
    // One extra character is allocated because LB_GETTEXT writes a terminating null; the resize
    // below drops it again.
    std::wstring w(std::size_t(len) + 1, L'\0');
    SendMessageW(lb_result, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(w.data()));
    w.resize(std::size_t(len));
    out.push_back(quarnel::win::Narrow(w));
  }
  return out;
}

LRESULT TSearchWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // For WM_CONTEXTMENU, wp is the window that was right-clicked, and only the result list gets
  // this menu.
  if (msg == WM_CONTEXTMENU && reinterpret_cast<HWND>(wp) == lb_result) {
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    // A position of (-1,-1) means the menu was asked for from the keyboard, so the cursor position
    // is used instead.
    if (pt.x == -1 && pt.y == -1) GetCursorPos(&pt);
    resultMenu.Popup(hwnd(), pt.x, pt.y);
    return 0;
  }
  // Menu commands arrive with no control handle and notification code 0. Ids that resultMenu does
  // not own go on to the base window.
  if (msg == WM_COMMAND && lp == 0 && HIWORD(wp) == 0 && resultMenu.Click(LOWORD(wp))) return 0;
  return TToolWnd::HandleMessage(msg, wp, lp);
}

LRESULT TFindEdit::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_GETDLGCODE:
      // Enter is the box's own, not the window's dialog keys'.
      if (lp && reinterpret_cast<const MSG*>(lp)->message == WM_KEYDOWN && wp == VK_RETURN)
        return Default(msg, wp, lp) | DLGC_WANTALLKEYS;
      break;
    // Enter runs OnEnter and is swallowed. The WM_GETDLGCODE answer above is what makes the key
    // reach this point.
    case WM_KEYDOWN:
      if (wp == VK_RETURN) {
        if (OnEnter) OnEnter();
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == '\r') return 0;  // no beep
      break;
  }
  return Default(msg, wp, lp);
}

}  // namespace netsweep
