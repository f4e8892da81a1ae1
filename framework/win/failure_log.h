#pragma once
// Failures nobody above can hear of (a handler, a timer or a menu command that threw inside the
// message loop) still leave a line behind: in the host's debug log where a plug-in set one up,
// in the debugger output otherwise.
#include <functional>
#include <string>

namespace quarnel::win {

// Where failure lines go from now on, for this module; an empty function restores the default.
void SetFailureLog(std::function<void(const std::string&)> sink);

// Call inside a catch block: writes "<where> failed: <what the exception says>".
void LogCurrentFailure(const char* where);

}  // namespace quarnel::win
