/*
 * Maps command-line switches to action indexes and runs an index through SessionCalls.
 * ActionForSwitch lower-cases one argument and scans a table kept in Action order, so the position
 * found is the index. ParseArguments takes the action from the first argument and honours "-quiet"
 * only in second place, after a recognised action. RunAction enables the shutdown privilege before
 * every call except Lock.
 */
#include "actions.h"

#include <windows.h>

#include "session_calls.h"

namespace byebox {

namespace {
// ASCII-only lowering: bytes outside A to Z pass through unchanged and no locale is consulted.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}
}  // namespace

std::optional<int> ActionForSwitch(const std::string& arg) {
  // Kept in Action order: the loop returns the table position itself as the action index.
  static const char* const kSwitches[kActionCount] = {"-hibernate", "-lock",     "-logout",
                                                      "-restart",   "-shutdown", "-suspend"};
  const std::string lower = Lower(arg);
  for (int i = 0; i < kActionCount; ++i)
    if (lower == kSwitches[i]) return i;
  return std::nullopt;
}

StartRequest ParseArguments(const std::vector<std::string>& args) {
  StartRequest r;
  if (!args.empty()) r.action = ActionForSwitch(args[0]);
  r.quiet = r.action && args.size() >= 2 && Lower(args[1]) == "-quiet";
  return r;
}

void RunAction(int index, SessionCalls& calls) {
  switch (index) {
    case kHibernate:
      // The power calls need the same privilege as the session calls on NT systems.
      calls.EnableShutdownPrivilege();
      calls.SetPowerState(false, true);
      break;
    case kLockdown:
      calls.Lock();
      break;
    case kLogout:
      calls.EnableShutdownPrivilege();
      calls.ExitSession(EWX_FORCE);
      break;
    case kRestart:
      calls.EnableShutdownPrivilege();
      // EWX_FORCE | EWX_REBOOT is 4 | 2 = 6, the "ExitWindowsEx 6" the tests record.
      calls.ExitSession(EWX_FORCE | EWX_REBOOT);
      break;
    case kShutdown:
      calls.EnableShutdownPrivilege();
      calls.ExitSession(EWX_FORCE | EWX_SHUTDOWN);
      break;
    case kSuspend:
      calls.EnableShutdownPrivilege();
      calls.SetPowerState(true, true);
      break;
    default:
      break;
  }
}

}  // namespace byebox
