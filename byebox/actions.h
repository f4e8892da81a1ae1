#pragma once
// What byebox can do and how its command line picks it: pure logic, no windows.
#include <optional>
#include <string>
#include <vector>

namespace byebox {

class SessionCalls;

// Indexes of the action list, in the order the list shows them.
enum Action { kHibernate = 0, kLockdown = 1, kLogout = 2, kRestart = 3, kShutdown = 4, kSuspend = 5 };
inline constexpr int kActionCount = 6;
inline constexpr const char* kActionNames[kActionCount] = {"Hibernate", "Lockdown", "Logout",
                                                            "Restart",   "Shutdown", "Suspend"};
inline constexpr int kDefaultAction = kShutdown;

struct StartRequest {
  std::optional<int> action;  // empty: the first argument named no action (or there was none)
  bool quiet = false;         // run the action at once instead of showing the dialog
};

// The arguments after the program name. Switches compare without regard to case; "-quiet"
// counts only in second place, and only behind a switch that named an action: a mistyped action
// must not turn into a forced shut-down without the user seeing the dialog.
StartRequest ParseArguments(const std::vector<std::string>& args);

// The action switch for one argument ("-lock" -> kLockdown), or nothing.
std::optional<int> ActionForSwitch(const std::string& arg);

// Runs the action at `index` through `calls`; any other index does nothing. No result is
// looked at: a refused call ends the program as quietly as a successful one.
void RunAction(int index, SessionCalls& calls);

}  // namespace byebox
