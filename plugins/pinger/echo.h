#pragma once
// The seam between the ping run and the network: one ICMP echo at a time, started without
// blocking and finished when an event fires; and the host-name lookup.
//
// The shipped plug-in uses IcmpEcho (IcmpSendEcho2 with an event) and SocketResolver (the socket
// library's host lookup). When the environment variable QUARNEL_PINGER_FAKE holds rules (see
// fake_echo.h), echoes and lookups named there are answered by the fake instead, and nothing
// else leaves the machine: real echoes go to 127.x.x.x only and only "localhost" is really
// looked up. Only the test suite sets the variable.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pinger {

enum class ReplyType { EchoReply, TimedOut, Unreachable, Error };

struct EchoReply {
  ReplyType type = ReplyType::Error;
  std::string source;         // dotted address the reply came from (empty when none)
  unsigned long time_ms = 0;  // round trip
};

class Echo {
 public:
  virtual ~Echo() = default;
  // Sends one echo to the dotted address `ip`; answers an event that is signalled once the
  // reply is in or the timeout has passed. The event belongs to the echo and stays valid until
  // the next Start or Cancel. An echo that cannot be sent signals at once with an error reply.
  virtual HANDLE Start(const std::string& ip, unsigned long timeout_ms) = 0;
  // The outcome of the last echo, once its event fired.
  virtual EchoReply Reply() = 0;
  // Gives up the echo in flight: its event may never fire and Reply answers an error.
  virtual void Cancel() = 0;
};

class Resolver {
 public:
  virtual ~Resolver() = default;
  // The host's address in dotted form (the last one the lookup lists), empty when it fails.
  // Blocks as long as the resolver takes: called on a worker, and from several at once.
  virtual std::string Resolve(const std::string& name) = 0;
};

// The system's ICMP echo, asynchronous with an event.
std::unique_ptr<Echo> MakeIcmpEcho();
// The platform's lookup (net/name_lookup.h).
std::unique_ptr<Resolver> MakeSocketResolver();

// What this process uses: the real ones; in the test build, the fake when its variable is set
// (fake_echo.h).
std::unique_ptr<Echo> EchoForThisRun();
std::unique_ptr<Resolver> ResolverForThisRun();

// A dotted IPv4 address: four decimal parts 0..255, nothing else. In network byte order.
std::optional<std::uint32_t> ParseDotted(const std::string& ip);
std::string DottedText(std::uint32_t network_order);

}  // namespace pinger
