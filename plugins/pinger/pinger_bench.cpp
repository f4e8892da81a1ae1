// How fast a ping run of 128 loopback hosts goes through the plug-in, against a bare blocking
// IcmpSendEcho loop over the same hosts; and how long the window thread ever goes without
// handling a message during the run. Prints its figures; run it in the test session:
//   scripts/wine-session --keeper <bin>/session_keeper.exe -- wine64 <bin>/pinger_bench.exe
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "control_ids.h"
#include "core/regcall.h"
#include "ip_list.h"
#include "list_file.h"
#include "plugin/quarnapi.h"
#include "win/module.h"

namespace {

constexpr int kHosts = 128;
constexpr const char* kModule = "Echo Watch";

double Now() {
  static LARGE_INTEGER f{};
  if (!f.QuadPart) QueryPerformanceFrequency(&f);
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

std::string Address(int i) { return i % 2 ? "127.0.0.2" : "127.0.0.1"; }

// The bare loop: one blocking echo after the other. Answers milliseconds, and how many replied.
double BareLoop(int& replied) {
  HANDLE icmp = IcmpCreateFile();
  char payload[32] = "Echo Watch";
  unsigned char reply[sizeof(ICMP_ECHO_REPLY) + 1024 + 8];
  replied = 0;
  const double start = Now();
  for (int i = 0; i < kHosts; ++i) {
    const IPAddr to = inet_addr(Address(i).c_str());
    if (IcmpSendEcho(icmp, to, payload, sizeof payload, nullptr, reply, sizeof reply, 1000) > 0 &&
        reinterpret_cast<ICMP_ECHO_REPLY*>(reply)->Status == IP_SUCCESS)
      ++replied;
  }
  const double ms = Now() - start;
  IcmpCloseHandle(icmp);
  return ms;
}

std::string Text(HWND h) {
  char buf[64] = "";
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {}

struct RunFigures {
  double ms = 0, longest_gap = 0;
  long messages = 0;
};

// One run through the plug-in's "Ping", pumping as the bar's loop does; the gap is measured
// between consecutive messages this thread takes from its queue, with a 10 ms timer of ours
// always due so that an idle thread is never mistaken for a blocked one.
RunFigures PluginRun(HWND table) {
  HWND ping = GetDlgItem(table, pinger::ids::kPing);
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, Tick);
  RunFigures f;
  const double start = Now();
  SendMessageA(ping, BM_CLICK, 0, 0);
  double last = Now();
  while (Text(ping) != "Ping" && Now() - start < 60000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      const double t = Now();
      f.longest_gap = std::max(f.longest_gap, t - last);
      last = t;
      ++f.messages;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  f.ms = Now() - start;
  KillTimer(nullptr, timer);
  return f;
}

}  // namespace

int main() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string list_path = std::string(temp) + "pinger_bench.ipl";
  pinger::TIPList list;
  for (int i = 0; i < kHosts; ++i) {
    pinger::TIP t;
    t.Name = "host " + std::to_string(i);
    t.IP = Address(i);
    t.Timeout = 1000;
    list.Add(t);
  }
  if (pinger::WriteListFile(list_path, list) != 0) return 1;
  SaveSettingA(kModule, "Current List", list_path.c_str());
  SaveSettingC(kModule, "Online Mode", 0);

  HMODULE dll = LoadLibraryA("pinger.dll");
  if (!dll) return 2;
  auto start_table = quarnel::win::GetProc<HWND(QUARNEL_REGCALL*)()>(dll, "Starttable");
  auto close = quarnel::win::GetProc<void(QUARNEL_REGCALL*)()>(dll, "CloseModule");
  HWND table = start_table();
  HWND lb = GetDlgItem(table, pinger::ids::kList);

  std::vector<double> bare, run;
  double worst_gap = 0;
  long messages = 0;
  for (int round = 0; round < 3; ++round) {
    int replied = 0;
    bare.push_back(BareLoop(replied));
    const RunFigures f = PluginRun(table);
    run.push_back(f.ms);
    worst_gap = std::max(worst_gap, f.longest_gap);
    messages += f.messages;
    std::printf("round %d: bare loop %.1f ms (%d replied), plug-in run %.1f ms, longest gap %.1f ms, %ld messages, %d rows\n",
                round + 1, bare.back(), replied, f.ms, f.longest_gap, f.messages, int(SendMessageA(lb, LB_GETCOUNT, 0, 0)));
  }
  std::sort(bare.begin(), bare.end());
  std::sort(run.begin(), run.end());
  std::printf("128 hosts on 127.0.0.1/127.0.0.2: bare IcmpSendEcho loop median %.1f ms, plug-in run median %.1f ms "
              "(%.2fx); longest gap between messages on the window thread %.1f ms\n",
              bare[1], run[1], run[1] / bare[1], worst_gap);

  close();
  FreeLibrary(dll);
  DeleteFileA(list_path.c_str());
  SaveSettingA(kModule, "Current List", "");
  return 0;
}
