// Winsock first: it must come before <windows.h>.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "net/name_lookup.h"

#include <cstdlib>  // strtoul (test build)

namespace quarnel::net {

void LookUpDelayForTests() {
#ifdef QUARNEL_TEST_SEAMS
  char text[16] = "";
  const DWORD n = GetEnvironmentVariableA("QUARNEL_RESOLVER_DELAY_MS", text, sizeof text);
  if (n == 0 || n >= sizeof text) return;
  const unsigned long ms = std::strtoul(text, nullptr, 10);
  if (ms > 0) Sleep(DWORD(ms));
#endif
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
  const bool ok = getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0;
  if (found) freeaddrinfo(found);
  WSACleanup();
  return ok;
}

}  // namespace quarnel::net
