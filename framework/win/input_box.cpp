/*
 * Builds and runs the modal input box. TInputBox creates a pop-up Form with a prompt, an edit, OK
 * and Cancel at fixed client coordinates. ShowModal disables the owner and runs its own message
 * loop until a handler sets `done_` or the window is gone. OK copies the edit text into `result_`;
 * Cancel, Escape and the close box leave it empty. InputBoxW answers nothing when ModalCall
 * refuses, and InputBox wraps it with Widen and Narrow.
 */
#include "win/input_box.h"

#include <stdexcept>

#include "win/form.h"
#include "win/gdi.h"
#include "win/modal.h"
#include "win/text.h"

namespace quarnel::win {
namespace {

// Client layout, in pixels.
constexpr int kWidth = 360, kHeight = 113;
// Rectangles are left, top, right, bottom; Control turns them into a size, so kEdit is 340 by 22.
constexpr RECT kPrompt{10, 10, 350, 40};
constexpr RECT kEdit{10, 44, 350, 66};
// OK and Cancel are 80 by 25 each, with 6 pixels between them.
constexpr RECT kOk{184, 78, 264, 103};
constexpr RECT kCancel{270, 78, 350, 103};

class TInputBox : public Form {
 public:
  TInputBox(HWND owner, const std::wstring& caption, const std::wstring& prompt, const std::wstring& default_text,
            bool masked) {
    WindowSpec spec;
    spec.class_name = kInputBoxClass;
    spec.caption = caption;
    spec.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    spec.ex_style = WS_EX_DLGMODALFRAME;
    spec.parent = owner;  // a pop-up's owner
    if (!Create(spec)) throw std::runtime_error("input box not created");
    SetClientSize(kWidth, kHeight);
    // Placed before the window is shown, so it never appears at its first position.
    Centre(owner);
    lblPrompt = Control(L"STATIC", prompt, SS_LEFT | SS_NOPREFIX, kPrompt, kInputBoxPromptId);
    // ES_PASSWORD only when `masked`; the text is then shown as placeholder characters.
    edValue = Control(L"EDIT", default_text, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (masked ? ES_PASSWORD : 0), kEdit,
                      kInputBoxEditId, WS_EX_CLIENTEDGE);
    // The ids IDOK and IDCANCEL let IsDialogMessage turn Enter and Escape into WM_COMMAND for
    // these buttons.
    btnOk = Control(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, kOk, IDOK);
    btnCancel = Control(L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, kCancel, IDCANCEL);
  }

  // Runs the box's own loop until it is answered; the owner takes no input meanwhile.
  std::optional<std::wstring> ShowModal() {
    HWND owner = GetWindow(hwnd(), GW_OWNER);
    // An owner that is already disabled, by an outer modal window say, is left disabled
    // afterwards.
    const bool disable = owner && IsWindowEnabled(owner);
    if (disable) EnableWindow(owner, FALSE);
    Show();
    SetForegroundWindow(hwnd());
    SetFocus(edValue);
    // Selecting the whole default means the first keystroke replaces it.
    SendMessageW(edValue, EM_SETSEL, 0, -1);
    bool quit = false;
    WPARAM quit_code = 0;
    MSG msg;
    // Built with a callback that cancels this box, and kept for exactly the duration of the loop.
    const ModalCall modal([this] { btnCancelClick(); });
    // IsCreated ends the loop if the window has been destroyed by something other than its own
    // buttons.
    while (!done_ && IsCreated()) {
      const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
      // GetMessage answers 0 on WM_QUIT; the quit is remembered and posted again afterwards so the
      // outer loop ends too.
      if (r == 0) {
        quit = true;
        quit_code = msg.wParam;
        break;
      }
      // On a GetMessage error the box answers whatever `result_` holds, which is empty unless OK
      // was pressed.
      if (r == -1) break;
      // IsDialogMessageW gives the box Tab navigation and routes Enter and Escape to the buttons.
      if (!IsDialogMessageW(hwnd(), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    // The owner is enabled again before the box goes, so activation returns to it.
    if (disable) EnableWindow(owner, TRUE);
    Hide();
    if (quit) PostQuitMessage(int(quit_code));  // the outer loop's to end
    return result_;
  }

  HWND lblPrompt = nullptr, edValue = nullptr, btnOk = nullptr, btnCancel = nullptr;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_COMMAND:
        if (LOWORD(wp) == IDOK) return btnOkClick();
        if (LOWORD(wp) == IDCANCEL) return btnCancelClick();
        break;
      case WM_CLOSE:
        return btnCancelClick();
      case DM_GETDEFID:
        // Names OK as the default button, so Enter sends IDOK even when focus is in the edit.
        return MAKELRESULT(IDOK, DC_HASDEFID);
      case WM_DESTROY:
        // `result_` stays empty, so a box destroyed along with its owner answers Cancel.
        done_ = true;  // gone with its owner
        break;
    }
    return Form::HandleMessage(msg, wp, lp);
  }

 private:
  HWND Control(const wchar_t* cls, const std::wstring& text, DWORD style, const RECT& r, int id, DWORD ex_style = 0) {
    HWND c = CreateWindowExW(ex_style, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, hwnd(), reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
    return c;
  }

  void Centre(HWND owner) {
    RECT area;
    if (owner && IsWindowVisible(owner))
      GetWindowRect(owner, &area);
    else
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // If the area is 1000 pixels wide and the box 400, x = left + 300.
    const int x = area.left + (area.right - area.left - Width()) / 2;
    const int y = area.top + (area.bottom - area.top - Height()) / 2;
    SetWindowPos(hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  LRESULT btnOkClick() {
    const int length = GetWindowTextLengthW(edValue);
    // One extra wide character for the terminating null GetWindowTextW writes; a 5-character text
    // uses a 6-character buffer and is then cut back to 5.
    std::wstring text(std::size_t(length) + 1, L'\0');
    GetWindowTextW(edValue, text.data(), length + 1);
    text.resize(std::size_t(length));
    result_ = std::move(text);
    done_ = true;
    return 0;
  }

  LRESULT btnCancelClick() {
    result_.reset();
    done_ = true;
    return 0;
  }

  Font font_{"Tahoma", -11};
  std::optional<std::wstring> result_;
  bool done_ = false;
};

}  // namespace

std::optional<std::wstring> InputBoxW(HWND owner, const std::wstring& caption, const std::wstring& prompt,
                                      const std::wstring& default_text, bool masked) {
  // No box is created at all while ModalCall refuses.
  if (ModalCall::Refused()) return std::nullopt;
  TInputBox box(owner, caption, prompt, default_text, masked);
  return box.ShowModal();
}

std::optional<std::string> InputBox(HWND owner, const std::string& caption, const std::string& prompt,
                                    const std::string& default_text, bool masked) {
  auto answer = InputBoxW(owner, Widen(caption), Widen(prompt), Widen(default_text), masked);
  if (!answer) return std::nullopt;
  // Narrow converts the answer back to the narrow encoding the caller passed in.
  return Narrow(*answer);
}

}  // namespace quarnel::win
