#pragma once
// The test suite's stand-in for hosts that do not answer (see echo.h); only the test build's
// plug-in links it.
//
// QUARNEL_PINGER_FAKE holds rules separated by ";", each "target=outcome[@ms]":
//   <ip>=timeout          no reply; the event fires after the host's own timeout
//   <ip>=unreachable      "destination unreachable"
//   <ip>=reply            an echo reply from the address pinged
//   <ip>=from:<ip2>       an echo reply that comes from another address
//   <name>=noname         the lookup of a host name fails
//   <name>=name:<ip>      the lookup of a host name answers <ip>
// "@ms" delays the answer (default: at once; "timeout" always waits the host's timeout).
// Addresses without a rule are pinged for real only inside 127.0.0.0/8 and fail otherwise;
// names without a rule are looked up only when they are "localhost" and fail otherwise.
// QUARNEL_PINGER_RECORD, when set, names a file that gets one line "<ip> <timeout>" per echo
// sent, fake or real, so a test sees which hosts were pinged.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "echo.h"

namespace pinger {

inline constexpr const char* kFakeVariable = "QUARNEL_PINGER_FAKE";
inline constexpr const char* kRecordVariable = "QUARNEL_PINGER_RECORD";

struct FakeRule {
  enum Kind { Timeout, Unreachable, Reply, From, NoName, Name } kind = Reply;
  std::string address;  // From, Name
  unsigned long delay_ms = 0;
  bool operator==(const FakeRule&) const = default;
};
using FakeRules = std::map<std::string, FakeRule>;

// Rules from their text; a rule that cannot be read is skipped.
FakeRules ParseFakeRules(const std::string& text);
// The rules when the variable is set (even to nothing), else nothing.
std::optional<FakeRules> FakeRulesFromEnvironment();

std::unique_ptr<Echo> MakeFakeEcho(FakeRules rules, std::unique_ptr<Echo> real);
std::unique_ptr<Resolver> MakeFakeResolver(FakeRules rules, std::unique_ptr<Resolver> real);

}  // namespace pinger
