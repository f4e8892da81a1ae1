#pragma once
// The platform's own host-name look-up, for code that runs it on a worker thread: a look-up can
// take the resolver's whole time-out and nothing can cut it short.
//
// The test build can slow it down without replacing it: QUARNEL_RESOLVER_DELAY_MS in the
// environment makes every look-up wait that many milliseconds before the real call (see
// LookUpDelayForTests); what ships has no such variable.
#include <string>

namespace quarnel::net {

// Whether `host` names an address the system can reach (a name or a literal address).
bool HostResolves(const std::string& host);

// The wait the tests ask for before each look-up (none unless they set the variable); for
// callers that make their own resolver call.
void LookUpDelayForTests();

}  // namespace quarnel::net
