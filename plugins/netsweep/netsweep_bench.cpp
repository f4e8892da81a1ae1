// Figures for the network browser on a scripted network of 10,000 computers and 20,000 shares:
// the walk, a domain choice until its grid is on screen, shares per computer click, the "All"
// search, filling the message window's computer box, and CloseModule in the middle of a walk.
// Prints the figures; run under Wine from the build folder.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "fake_network.h"
#include "net_api.h"
#include "net_search.h"
#include "net_walk.h"
#include "plugin/quarnapi.h"
#include "testing/fake_slot.h"
#include "testing/paths.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"
#include "win/module.h"

namespace {

using namespace netsweep;
using namespace quarnel::testing;
using Clock = std::chrono::steady_clock;

// Elapsed time from a to b in milliseconds, with fractions.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// One network; domain BIG holds 9,990 computers with two shares each, SMALL the other ten.
std::string BigNetwork() {
  // Each computer adds three lines: the computer with two spaces of indent and its two shares with
  // three. The 9,990 in BIG plus the 10 in SMALL make 10,000 computers and 20,000 shares.
  std::string t = "N Microsoft Windows Network\n D BIG\n";
  auto computer = [&](const std::string& name) {
    t += "  S \\\\" + name + "\n";
    t += "   H \\\\" + name + "\\public\n";
    t += "   H \\\\" + name + "\\docs\n";
  };
  for (int i = 0; i < 9990; ++i) computer("PC" + std::to_string(i));
  t += " D SMALL\n";
  for (int i = 0; i < 10; ++i) computer("SMALL" + std::to_string(i));
  return t;
}

// In and out data for MatchPanelText: the caption sought and the first window found with it.
struct PanelSearch {
  const wchar_t* text;
  HWND found;
};

// Returning FALSE stops EnumChildWindows at the first match. Captions are read into 64 characters,
// so only captions of up to 63 characters can match.
BOOL CALLBACK MatchPanelText(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<PanelSearch*>(lp);
  wchar_t t[64] = L"";
  GetWindowTextW(w, t, 64);
  if (!wcscmp(t, s->text)) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

// Searches all descendants, not only direct children; nullptr when no window has the caption.
HWND PanelByText(HWND parent, const wchar_t* text) {
  PanelSearch s{text, nullptr};
  EnumChildWindows(parent, &MatchPanelText, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Both messages are sent, not posted, so the panel has handled the click before this returns.
void Click(HWND panel) {
  SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

std::wstring Text(HWND w) {
  wchar_t t[256] = L"";
  GetWindowTextW(w, t, 256);
  return t;
}

}  // namespace

int main() {
  const std::string dll = BinPath("fake_network.dll");
  // The scripted network is loaded into this process, so the script, block and blocked-now calls
  // act on the same instance the walker and the plug-in use.
  HMODULE fake = LoadLibraryA(dll.c_str());
  auto script = quarnel::win::GetProc<decltype(&FakeNetScript)>(fake, "FakeNetScript");
  auto block = quarnel::win::GetProc<decltype(&FakeNetBlock)>(fake, "FakeNetBlock");
  auto blocked = quarnel::win::GetProc<decltype(&FakeNetBlockedNow)>(fake, "FakeNetBlockedNow");
  // Names the scripted library to NetLibrary::Load, here and in the plug-in, in place of the
  // system's.
  SetEnvironmentVariableA(kNetworkVariable, dll.c_str());
  script(BigNetwork().c_str());
  ClearSettingsModule("Net Sweep");
  // With a default network stored, the default network's first domain is on screen once a scan has
  // been picked up.
  SaveSettingA("Net Sweep", "Network Default", "Microsoft Windows Network");

  // The walk alone, on this thread.
  NetTree tree;
  std::atomic<int> state{kScanning};
  auto t0 = Clock::now();
  // The state is never changed, so the walk runs to the end; its result is not used.
  WalkNetwork(*NetLibrary::Load(), state, tree);
  auto t1 = Clock::now();
  // The share figure is twice the computer count, as the script builds it, and is not counted from
  // the tree.
  std::printf("walk: %d computers, %d shares... %.1f ms\n", tree.ComputerCount(),
              2 * tree.ComputerCount(), Ms(t0, t1));

  // "All" search over the whole tree (no match: every name is compared).
  const int runs = 20;
  t0 = Clock::now();
  // "nowhere" matches no name, so every domain, computer and share is compared on each run; the
  // lines are discarded.
  for (int i = 0; i < runs; ++i) Search(tree, SearchKind::All, "nowhere");
  t1 = Clock::now();
  std::printf("\"All\" search, no match: %.2f ms\n", Ms(t0, t1) / runs);

  FakeSlot slot;
  // With this variable set, only a bare list view is measured, without the plug-in, and main
  // returns at the end of this block.
  if (getenv("NETSWEEP_BENCH_LV")) {
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    // LVS_OWNERDATA keeps no items: LVM_SETITEMCOUNT alone sets the number of rows.
    HWND lv = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                              0, 0, 300, 300, host, nullptr, nullptr, nullptr);
    LVCOLUMNW c{};
    c.mask = LVCF_WIDTH;
    c.cx = 100;
    SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&c));
    SendMessageW(lv, LVM_SETITEMCOUNT, 9990, 0);
    t0 = Clock::now();
    for (int i = 0; i < 100; ++i) {
      LVITEMW item{};
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = LVIS_SELECTED | LVIS_FOCUSED;
      // Stepping by 37 modulo 9990 spreads the 100 selections across the list instead of the first
      // rows.
      SendMessageW(lv, LVM_SETITEMSTATE, WPARAM(i * 37 % 9990), reinterpret_cast<LPARAM>(&item));
    }
    std::printf("bare list select: %.2f ms\n", Ms(t0, Clock::now()) / 100);
    t0 = Clock::now();
    for (int i = 0; i < 100; ++i) {
      LVITEMW item{};
      item.stateMask = LVIS_SELECTED;
      item.state = LVIS_SELECTED;
      SendMessageW(lv, LVM_SETITEMSTATE, WPARAM(i * 37 % 9990), reinterpret_cast<LPARAM>(&item));
    }
    std::printf("bare list select without focus: %.2f ms\n", Ms(t0, Clock::now()) / 100);
    t0 = Clock::now();
    SendMessageW(lv, LVM_SETITEMCOUNT, 9990, 0);
    std::printf("bare set count: %.2f ms\n", Ms(t0, Clock::now()));
    t0 = Clock::now();
    SendMessageW(lv, LVM_SETITEMCOUNT, 9990, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    std::printf("bare set count, flags: %.2f ms\n", Ms(t0, Clock::now()));
    t0 = Clock::now();
    SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0);
    std::printf("bare delete all: %.2f ms\n", Ms(t0, Clock::now()));
    t0 = Clock::now();
    SendMessageW(lv, LVM_SETITEMCOUNT, 9990, 0);
    std::printf("bare set count from 0: %.2f ms\n", Ms(t0, Clock::now()));
    t0 = Clock::now();
    SendMessageW(lv, LVM_SETITEMCOUNT, 1, 0);
    SendMessageW(lv, LVM_SETITEMCOUNT, 9990, 0);
    std::printf("bare set count 1 then 9990: %.2f ms\n", Ms(t0, Clock::now()));
    t0 = Clock::now();
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Index -1 applies the state to every item; state 0 with this mask clears selection and focus.
    SendMessageW(lv, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&none));
    std::printf("bare deselect all: %.2f ms\n", Ms(t0, Clock::now()));
    DestroyWindow(host);
    return 0;
  }
  {
    // The library is unloaded at the end of this block, once CloseModule has run in the middle of
    // a walk.
    PluginLibrary lib("netsweep.dll");
    lib.StartModuleEx(slot.hwnd());
    HWND table = reinterpret_cast<HWND>(lib.Call("Starttable"));
    HWND networks = GetDlgItem(table, 101), domains = GetDlgItem(table, 102), computers = GetDlgItem(table, 103);
    HWND refresh = PanelByText(table, L"Refresh");

    // Refresh until the result is shown (walk plus the 200 ms timer's pick-up) and the default
    // network's first domain is on screen.
    t0 = Clock::now();
    Click(refresh);
    // The Refresh caption is back and the network box has text only once the window's timer has
    // picked up the finished walk; the wait is capped at 60 seconds.
    PumpUntil([&] { return Text(refresh) == L"Refresh" && GetWindowTextLengthW(networks) > 0; }, 60000);
    // Paints what is pending, so the time includes the result being drawn.
    UpdateWindow(table);
    t1 = Clock::now();
    std::printf("Refresh to result on screen (through the plug-in): %.1f ms\n", Ms(t0, t1));

    // Domain choice until the first grid screen has been painted.
    auto pick = [&](int index) {
      // CB_SETCURSEL sends no notification, so the CBN_SELCHANGE that a user's choice would bring
      // is sent to the window by hand.
      SendMessageW(domains, CB_SETCURSEL, WPARAM(index), 0);
      SendMessageW(table, WM_COMMAND, MAKEWPARAM(102, CBN_SELCHANGE), reinterpret_cast<LPARAM>(domains));
      // RDW_UPDATENOW with RDW_ALLCHILDREN paints the grids before the call returns, so the time
      // covers the first screen.
      RedrawWindow(table, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    };
    // Choosing SMALL first makes choosing BIG (index 0, 9,990 computers) a real change of domain.
    pick(1);
    t0 = Clock::now();
    pick(0);
    t1 = Clock::now();
    std::printf("domain of %d computers chosen to first grid screen: %.1f ms\n",
                int(SendMessageW(computers, LVM_GETITEMCOUNT, 0, 0)), Ms(t0, t1));

    // Shares of a clicked computer, painted.
    const int clicks = 200;
    double select_ms = 0;
    t0 = Clock::now();
    for (int i = 0; i < clicks; ++i) {
      LVITEMW item{};
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = LVIS_SELECTED | LVIS_FOCUSED;
      // The time of the selection alone is summed apart from the redraw that follows it.
      const auto s0 = Clock::now();
      SendMessageW(computers, LVM_SETITEMSTATE, WPARAM(i * 37 % 9990), reinterpret_cast<LPARAM>(&item));
      select_ms += Ms(s0, Clock::now());
      RedrawWindow(table, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    t1 = Clock::now();
    std::printf("shares per computer click: %.2f ms (selection and share list %.2f ms)\n", Ms(t0, t1) / clicks,
                select_ms / clicks);

    // "All" through the search window (button to list filled).
    HWND search = reinterpret_cast<HWND>(lib.Call("StartSearch"));
    // Index 3 is the "All" entry of the kind box, as the printed label says.
    SendMessageW(GetDlgItem(search, 301), CB_SETCURSEL, 3, 0);
    SetWindowTextW(GetDlgItem(search, 302), L"nowhere");
    t0 = Clock::now();
    Click(PanelByText(search, L"Search"));
    UpdateWindow(search);
    t1 = Clock::now();
    std::printf("\"All\" search in the window, %d lines: %.1f ms\n",
                int(SendMessageW(GetDlgItem(search, 303), LB_GETCOUNT, 0, 0)), Ms(t0, t1));

    // The message window's computer box filled with every computer.
    HWND strip = nullptr;
    // The lower panel's strip is found by its 241 by 9 client size; the last such child wins.
    for (HWND c = GetWindow(table, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r;
      GetClientRect(c, &r);
      if (r.right == 241 && r.bottom == 9) strip = c;
    }
    Click(strip);
    t0 = Clock::now();
    // Only the click is timed, so the figure holds only if the box is filled before the click
    // returns.
    Click(PanelByText(table, L"send Message"));
    t1 = Clock::now();
    // StartMsend gives the message window; 201 is its computer box.
    HWND msend = reinterpret_cast<HWND>(lib.Call("StartMsend"));
    std::printf("message box filled with %d computers: %.1f ms\n",
                int(SendMessageW(GetDlgItem(msend, 201), CB_GETCOUNT, 0, 0)), Ms(t0, t1));

    // CloseModule while the walker sits in a listing call.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    block("SMALL", release);
    Click(refresh);
    // Waits until the walker sits in the blocked listing call under SMALL.
    PumpUntil([&] { return blocked() == 1; }, 60000);
    t0 = Clock::now();
    lib.CloseModule();
    t1 = Clock::now();
    std::printf("CloseModule mid-walk: %.1f ms\n", Ms(t0, t1));
    // Lets the walker leave its call, finish and give up the library; the 200 ms of pumping lets
    // that be handled.
    SetEvent(release);
    PumpFor(200);
    CloseHandle(release);
  }
  // The fake library may be freed only after the plug-in is gone, since its walker calls into it;
  // this waits up to 10 seconds for the unload.
  PumpUntil([] { return GetModuleHandleA("netsweep.dll") == nullptr; }, 10000);
  ClearSettingsModule("Net Sweep");
  SetEnvironmentVariableA(kNetworkVariable, nullptr);
  FreeLibrary(fake);
  return 0;
}
