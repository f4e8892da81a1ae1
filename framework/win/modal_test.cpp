// Modal calls that the module's close ends from inside their own loops (as the bar's exit does
// while a plug-in's box is up), and that are refused once it is closed.
#include "win/modal.h"

#include <commdlg.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "testing/dialog_answerer.h"
#include "win/input_box.h"
#include "win/menu.h"

namespace win = quarnel::win;

namespace {

// Which window class the call shows, for the timer to wait for.
std::wstring g_class;
int g_ticks = 0;
bool g_ended = false;

BOOL CALLBACK IsShown(HWND w, LPARAM found) {
  wchar_t cls[64] = L"";
  GetClassNameW(w, cls, 64);
  if (IsWindowVisible(w) && g_class == cls) *reinterpret_cast<bool*>(found) = true;
  return TRUE;
}

// A thread timer, so it runs inside whatever loop the modal call runs: once the call's window
// is up, the module is closed from there.
void CALLBACK CloseWhenShown(HWND, UINT, UINT_PTR id, DWORD) {
  bool shown = false;
  EnumThreadWindows(GetCurrentThreadId(), IsShown, reinterpret_cast<LPARAM>(&shown));
  // Menus are not listed among the thread's windows everywhere; a few ticks give one time.
  if (!shown && !(g_class == L"#32768" && ++g_ticks > 5)) return;
  KillTimer(nullptr, id);
  g_ended = true;
  win::EndModals();
}

struct Kind {
  const char* name;
  const wchar_t* window_class;
  std::function<bool(HWND owner)> cancelled;  // runs the call; answers whether it was cancelled
};

TEST(ModalCall, TheModulesCloseEndsEachKindOfModalCallAndRefusesTheNext) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
  win::PopupMenu menu;
  bool clicked = false;
  menu.Add("Item", [&] { clicked = true; });
  char file[MAX_PATH] = "";
  const Kind kinds[] = {
      {"message box", L"#32770",
       [](HWND o) { return win::ShowMessageBox(o, std::string("Really?"), "Modal", MB_YESNO) == IDCANCEL; }},
      {"open dialog", L"#32770",
       [&](HWND o) {
         OPENFILENAMEA ofn{};
         ofn.lStructSize = sizeof ofn;
         ofn.hwndOwner = o;
         ofn.lpstrFile = file;
         ofn.nMaxFile = MAX_PATH;
         ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
         return !win::RunDialog(FALSE, [&] { return GetOpenFileNameA(&ofn); });
       }},
      {"input box", L"QuarnelInputBox", [](HWND o) { return !win::InputBox(o, "Name", "Name:", "kept"); }},
      {"pop-up menu", L"#32768", [&](HWND o) { return menu.Popup(o, 120, 120) == 0 && !clicked; }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    g_class = k.window_class;
    g_ticks = 0;
    g_ended = false;
    SetTimer(nullptr, 0, 50, CloseWhenShown);
    EXPECT_TRUE(k.cancelled(owner));
    EXPECT_TRUE(g_ended) << "returned before the close";
    {
      // Closed: the next call answers at once and shows nothing (the answerer fails on any box).
      quarnel::testing::DialogAnswerer none({}, {"QuarnelInputBox"});
      const ULONGLONG start = GetTickCount64();
      EXPECT_TRUE(k.cancelled(owner));
      EXPECT_LT(GetTickCount64() - start, 1000u);
    }
    win::AllowModals();
  }
  EXPECT_TRUE(IsWindowEnabled(owner)) << "an ended box gives its owner back";
  DestroyWindow(owner);
}

}  // namespace
