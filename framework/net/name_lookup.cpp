// Winsock first: it must come before <windows.h>.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "net/name_lookup.h"

#include <cstdlib>
#include <cstring>

#include "core/handles.h"

namespace quarnel::net {

// Does nothing unless built with QUARNEL_TEST_SEAMS; otherwise it waits for the delay first and
// then for the stall event.
void LookUpDelayForTests() {
#ifdef QUARNEL_TEST_SEAMS
  char text[MAX_PATH] = "";
  DWORD n = GetEnvironmentVariableA("QUARNEL_RESOLVER_DELAY_MS", text, sizeof text);
  // n is 0 when the variable is unset and larger than the buffer when the value does not fit, so
  // only a value that fits is read; text that is not a number, or 0, means no sleep.
  if (n > 0 && n < sizeof text) {
    const unsigned long ms = std::strtoul(text, nullptr, 10);
    if (ms > 0) Sleep(DWORD(ms));
  }
  // A stall lasts until the test sets its event; a test that never does holds a worker a minute.
  n = GetEnvironmentVariableA(kResolverStallVariable, text, sizeof text);
  if (n > 0 && n < sizeof text) {
    const win::KernelHandle stall(OpenEventA(SYNCHRONIZE, FALSE, text));
    if (stall) WaitForSingleObject(stall.get(), 60000);
  }
#endif
}

std::vector<std::string> HostAddresses(const std::string& name) {
  LookUpDelayForTests();
  std::vector<std::string> addresses;
  WSADATA data;
  // Each call starts and ends Winsock around its own look-up; a failed start returns an empty
  // list.
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return addresses;
  // Only IPv4 entries of four bytes are listed; any other family yields none.
  if (const hostent* h = gethostbyname(name.c_str()); h && h->h_addrtype == AF_INET && h->h_length == 4) {
    for (char** a = h->h_addr_list; a && *a; ++a) {
      in_addr address;
      std::memcpy(&address, *a, sizeof address);
      addresses.emplace_back(inet_ntoa(address));
    }
  }
  WSACleanup();
  return addresses;
}

std::string LastHostAddress(const std::string& name) {
  const std::vector<std::string> all = HostAddresses(name);
  return all.empty() ? std::string() : all.back();
}

bool HostResolves(const std::string& host) {
  if (host.empty()) return false;
  LookUpDelayForTests();
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // Only success matters here; the list that was found is just freed.
  const bool ok = getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0;
  if (found) freeaddrinfo(found);
  WSACleanup();
  return ok;
}

}  // namespace quarnel::net
