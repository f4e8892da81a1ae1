/*
 * Lets the user pick or type a target computer and a message, and sends it on a worker.
 * btn_sendClick checks the input, locks the Send button and hands a copy of the request to the
 * worker; SendDone, called with the worker's result or when the start fails, reports it and
 * unlocks the button. FillComputers refills the drop-down list while keeping what is typed.
 */
#include "MsendWnd.h"

#include <commctrl.h>

#include "exports.h"
#include "net_api.h"
#include "net_names.h"
#include "win/text.h"

namespace netsweep {

namespace {
enum : int { kComputer = 201, kMemo };
}

TmsendWnd::TmsendWnd()
    : TToolWnd("TmsendWnd", "Net Sweep - Send Message", "Send Message to Computer", 260, 236, TtableWnd::Tool::Msend) {
  AddCaption(lblTarget, RECT{6, 24, 254, 38}, "Target Computer");
  AddCaption(lblMessage, RECT{6, 68, 254, 82}, "Message");
  //                          class        text          style                                          x   y    w    h   id
  cobo_computer = MakeControl(hwnd(), WC_COMBOBOXW, "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 6, 40, 248, 200, kComputer);
  memo = MakeControl(hwnd(), L"EDIT", "<Message>", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6, 84, 248, 116, kMemo);
  SetControlText(cobo_computer, "<computer>");
  MakeButton(btn_send, hwnd(), 128, 208, 60, 22, "Send");
  btn_send.OnClick = [this](TColorPanel&) { btn_sendClick(); };
}

TmsendWnd::~TmsendWnd() {
  if (cobo_computer) SendMessageW(cobo_computer, CB_RESETCONTENT, 0, 0);
}

void TmsendWnd::FillComputers(const std::vector<std::string>& labels) {
  // Saved first because CB_RESETCONTENT also empties the combo box's edit part; it is put back at
  // the end.
  const std::string text = ControlText(cobo_computer);
  SendMessageW(cobo_computer, WM_SETREDRAW, FALSE, 0);
  SendMessageW(cobo_computer, CB_RESETCONTENT, 0, 0);
  // Reserves room for all items up front, guessing 16 bytes of text each.
  SendMessageW(cobo_computer, CB_INITSTORAGE, labels.size(), labels.size() * 16);
  for (const std::string& l : labels)
    SendMessageW(cobo_computer, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(quarnel::win::Widen(l).c_str()));
  SendMessageW(cobo_computer, WM_SETREDRAW, TRUE, 0);
  SetControlText(cobo_computer, text);
}

void TmsendWnd::SetTarget(const std::string& label) { SetControlText(cobo_computer, label); }

void TmsendWnd::FormShow() { TToolWnd::FormShow(); }

void TmsendWnd::btn_sendClick() {
  const TtableWnd* table = tableWnd.get();
  const std::string target = ControlText(cobo_computer);
  // Nothing happens while a send is running, before a table exists or has computers, or with an
  // empty target.
  if (sending_ || !table || !table->HasComputers() || target.empty()) return;
  const std::string memo_text = ControlText(memo);
  const SendRequest request = MakeSendRequest(target, MessageText(memo_text));
  // An overlong target is refused before the button is locked.
  if (request.target.size() > kMaxTargetChars) {
    ShowBox(hwnd(), TargetTooLongText());
    return;
  }
  SetLowered(btn_send, true);
  SetButtonCaption(btn_send, "Sending...");
  btn_send.Refresh();
  sending_ = true;
  try {
    // The worker gets its own copy of request; the completion keeps the memo text as it was sent.
    sender_.Run([request](const quarnel::win::CancelToken&) { return SendNetMessage(request); },
                [this, memo_text](std::uint32_t result) { SendDone(result, memo_text); });
  } catch (const std::exception&) {
    // If the send cannot be started, SendDone still runs, so the button is unlocked and the
    // failure shown.
    SendDone(ERROR_NOT_ENOUGH_MEMORY, memo_text);
  }
}

void TmsendWnd::SendDone(std::uint32_t result, const std::string& memo_sent) {
  sending_ = false;
  ShowBox(hwnd(), SendResultText(result));
  // What was typed while the message went stays.
  if (result == 0 && ControlText(memo) == memo_sent) SetControlText(memo, "");
  SetLowered(btn_send, false);
  SetButtonCaption(btn_send, "Send");
}

}  // namespace netsweep
