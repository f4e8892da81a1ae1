// byebox: ends, locks or suspends the user's session, from its dialog or straight from the
// command line (byebox [-hibernate|-lock|-logout|-restart|-shutdown|-suspend [-quiet]]).
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "actions.h"
#include "fmMain.h"
#include "session_calls.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::vector<std::string> args;
  for (int i = 1; i < __argc; ++i) args.emplace_back(__argv[i]);

  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);

  std::unique_ptr<byebox::SessionCalls> calls = byebox::SessionCallsForThisRun();
  byebox::TApplicationWnd application;
  byebox::TfmMain form(application.hwnd(), *calls);
  byebox::fmMain = &form;

  const byebox::StartRequest request = byebox::ParseArguments(args);
  if (request.action) form.SelectAction(*request.action);
  if (request.quiet)
    form.pbOkClick();  // the dialog is never shown
  else
    form.ShowCentred();

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // The dialog's keyboard: Tab between controls, Escape presses Cancel.
    if (byebox::fmMain && IsDialogMessageA(byebox::fmMain->hwnd(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // A quit from outside still closes the dialog the usual way, so its life is logged in full.
  if (byebox::fmMain) byebox::fmMain->Close();
  return 0;
}
