#pragma once
// Stalls this process's host-name look-ups (framework/net/name_lookup.h) until released, the way
// a name server that does not answer would: each look-up waits, then asks the real resolver.
#include <windows.h>

#include <string>

namespace quarnel::testing {

class ResolverStall {
 public:
  ResolverStall();
  // Releases any look-up still waiting and ends the stall.
  ~ResolverStall();
  ResolverStall(const ResolverStall&) = delete;
  ResolverStall& operator=(const ResolverStall&) = delete;
  // Lets every waiting and later look-up through.
  void Release();

 private:
  HANDLE event_;
};

}  // namespace quarnel::testing
