// The socket headers must come before <windows.h>, which echo.h brings.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on

#include "echo.h"

#include <cstring>
#include <stdexcept>

#include "core/handles.h"
#include "net/name_lookup.h"
#ifdef QUARNEL_TEST_SEAMS
#include "fake_echo.h"
#endif

namespace pinger {

namespace {

// The echo's payload and the reply buffer's room for it, as the platform's ICMP client sizes it.
constexpr DWORD kBufferSize = 1024;
constexpr DWORD kPayloadSize = 32;

// One echo in flight. The system writes the reply into `buffer` after Start returns, so a
// request given up before its event fired is never freed: the write may still come.
struct Request {
  // A manual-reset event that starts unsignalled: once the reply or AtOnce signals it, it stays
  // signalled, so the zero-time waits in Reply and Cancel can test it as often as they need.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  alignas(8) unsigned char buffer[sizeof(ICMP_ECHO_REPLY) + kBufferSize + 8]{};
  bool done_at_once = false;
  ReplyType at_once = ReplyType::Error;
  ~Request() {
    if (event) CloseHandle(event);
  }
};

// Maps the status of a parsed reply, or the error code of a failed send or parse, onto the four
// outcomes; any code not listed counts as an error.
ReplyType TypeOf(ULONG status) {
  switch (status) {
    case IP_SUCCESS: return ReplyType::EchoReply;
    case IP_REQ_TIMED_OUT: return ReplyType::TimedOut;
    case IP_DEST_NET_UNREACHABLE:
    case IP_DEST_HOST_UNREACHABLE:
    case IP_DEST_PROT_UNREACHABLE:
    case IP_DEST_PORT_UNREACHABLE: return ReplyType::Unreachable;
    default: return ReplyType::Error;
  }
}

using IcmpHandle = quarnel::win::UniqueHandle<quarnel::win::traits::InvalidIsEmpty<&IcmpCloseHandle>>;

class IcmpEcho : public Echo {
 public:
  ~IcmpEcho() override { Cancel(); }

  HANDLE Start(const std::string& ip, unsigned long timeout_ms) override {
    // The previous request is freed, or left allocated if still in flight, before the new one
    // replaces it.
    Cancel();
    request_ = new Request;
    if (!request_->event) throw std::runtime_error("no event for the echo");
    auto address = ParseDotted(ip);
    // Made on first use, and made again after Cancel has closed it to end an unfinished echo.
    if (!icmp_) icmp_.reset(IcmpCreateFile());
    if (!address || !icmp_) return AtOnce(ReplyType::Error);
    static const char payload[kPayloadSize] = "Echo Watch                     ";
    const DWORD n = IcmpSendEcho2(icmp_.get(), request_->event, nullptr, nullptr, *address, const_cast<char*>(payload),
                                  kPayloadSize, nullptr, request_->buffer, sizeof request_->buffer, timeout_ms);
    // A zero count with ERROR_IO_PENDING means the echo is queued and the event fires later; any
    // other failure ends the echo at once with its error mapped by TypeOf.
    if (n == 0 && GetLastError() != ERROR_IO_PENDING) return AtOnce(TypeOf(GetLastError()));
    // A reply complete at once (n > 0) has signalled the event as well.
    return request_->event;
  }

  EchoReply Reply() override {
    EchoReply r;
    if (!request_) return r;
    if (request_->done_at_once) {
      r.type = request_->at_once;
      return r;
    }
    // Until the event fires, the default reply, an error, is returned rather than a half-written
    // buffer.
    if (WaitForSingleObject(request_->event, 0) != WAIT_OBJECT_0) return r;
    // A zero count means no reply could be read from the buffer, and the reason is taken from the
    // last error.
    const DWORD n = IcmpParseReplies(request_->buffer, sizeof request_->buffer);
    if (n == 0) {
      r.type = TypeOf(GetLastError());
      return r;
    }
    const auto* reply = reinterpret_cast<const ICMP_ECHO_REPLY*>(request_->buffer);
    r.type = TypeOf(reply->Status);
    r.source = DottedText(reply->Address);
    r.time_ms = reply->RoundTripTime;
    return r;
  }

  void Cancel() override {
    if (!request_) return;
    // A request may be freed only when nothing can still write into it: it finished at once, or
    // its event has fired.
    if (request_->done_at_once || WaitForSingleObject(request_->event, 0) == WAIT_OBJECT_0) {
      delete request_;
    } else {
      // Closing the ICMP handle ends the echo; its request stays allocated (see Request).
      icmp_.reset();
    }
    request_ = nullptr;
  }

 private:
  // Signals the event itself, so the caller waits the same way as for a sent echo and sees it fire
  // at once; Reply then answers `type` without parsing the buffer.
  HANDLE AtOnce(ReplyType type) {
    request_->done_at_once = true;
    request_->at_once = type;
    SetEvent(request_->event);
    return request_->event;
  }

  IcmpHandle icmp_;
  Request* request_ = nullptr;
};

class SocketResolver : public Resolver {
 public:
  std::string Resolve(const std::string& name) override { return quarnel::net::LastHostAddress(name); }
};

}  // namespace

std::unique_ptr<Echo> MakeIcmpEcho() { return std::make_unique<IcmpEcho>(); }
std::unique_ptr<Resolver> MakeSocketResolver() { return std::make_unique<SocketResolver>(); }

// In the test build, rules found in the environment wrap the real echo in the fake; otherwise, and
// in every shipped build, the real echo is used. ResolverForThisRun chooses the same way.
std::unique_ptr<Echo> EchoForThisRun() {
#ifdef QUARNEL_TEST_SEAMS
  if (auto rules = FakeRulesFromEnvironment()) return MakeFakeEcho(*rules, MakeIcmpEcho());
#endif
  return MakeIcmpEcho();
}

std::unique_ptr<Resolver> ResolverForThisRun() {
#ifdef QUARNEL_TEST_SEAMS
  if (auto rules = FakeRulesFromEnvironment()) return MakeFakeResolver(*rules, MakeSocketResolver());
#endif
  return MakeSocketResolver();
}

std::optional<std::uint32_t> ParseDotted(const std::string& ip) {
  unsigned char parts[4];
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (at >= ip.size() || ip[at] != '.') return std::nullopt;
      ++at;
    }
    int value = 0, digits = 0;
    while (at < ip.size() && ip[at] >= '0' && ip[at] <= '9' && digits < 4) {
      value = value * 10 + (ip[at++] - '0');
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
    parts[i] = static_cast<unsigned char>(value);
  }
  // Trailing text after the fourth part, such as the dot in "127.0.0.1.", rejects the address.
  if (at != ip.size()) return std::nullopt;
  std::uint32_t v;
  memcpy(&v, parts, 4);
  return v;
}

// The inverse of ParseDotted: the bytes are printed in memory order.
std::string DottedText(std::uint32_t network_order) {
  unsigned char p[4];
  memcpy(p, &network_order, 4);
  return std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]) + "." + std::to_string(p[3]);
}

}  // namespace pinger
