#pragma once
// The platform's own host-name look-up, for code that runs it on a worker thread: a look-up can
// take the resolver's whole time-out and nothing can cut it short.
//
// The test build can slow it down without replacing it (see LookUpDelayForTests): every look-up
// first waits QUARNEL_RESOLVER_DELAY_MS milliseconds when that is set, and, while
// QUARNEL_RESOLVER_STALL names an event (testing/resolver_stall.h), until that event is set; the
// real call follows all the same. What ships has no such variables.
#include <string>
#include <vector>

namespace quarnel::net {

inline constexpr const char* kResolverStallVariable = "QUARNEL_RESOLVER_STALL";

// Whether `host` names an address the system can reach (a name or a literal address).
bool HostResolves(const std::string& host);

// The IPv4 addresses of `name` in dotted form, in the order the resolver lists them (the socket
// library's gethostbyname, started for version 1.1 around the call); none when it does not resolve.
std::vector<std::string> HostAddresses(const std::string& name);
// The last of them (each address replaces the one before), "" when there is none.
std::string LastHostAddress(const std::string& name);

// The wait the tests ask for before each look-up (none unless they set a variable); for
// callers that make their own resolver call.
void LookUpDelayForTests();

}  // namespace quarnel::net
