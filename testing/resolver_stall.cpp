/*
 * Creates a manual-reset event named by process id and tick count and publishes its name in the
 * environment variable that the look-up code reads; setting the event lets waiting look-ups go on.
 */
#include "testing/resolver_stall.h"

#include "net/name_lookup.h"

namespace quarnel::testing {

ResolverStall::ResolverStall() {
  const std::string name =
      "QuarnelResolverStall-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
  event_ = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  SetEnvironmentVariableA(net::kResolverStallVariable, name.c_str());
}

ResolverStall::~ResolverStall() {
  // Clearing the variable first means look-ups that start afterwards no longer wait.
  SetEnvironmentVariableA(net::kResolverStallVariable, nullptr);
  Release();
  CloseHandle(event_);
}

void ResolverStall::Release() { SetEvent(event_); }

}  // namespace quarnel::testing
