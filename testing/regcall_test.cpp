// The host calls exports with EAX, EDX, ECX and one stack argument that the callee removes.
// This calls the probe export from assembly exactly that way, so the test cannot pass merely
// because compiler and macro agree with each other.
#include <windows.h>

#include <cstdint>

#include <gtest/gtest.h>

#include "core/regcall.h"
#include "win/module.h"
#include "testing/paths.h"

namespace {

#if defined(__i386__)
struct RegCallResult {
  std::uint32_t eax;
  std::uint32_t stack_left;  // bytes the callee failed to pop
};

RegCallResult CallRegister4(void* fn, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  std::uint32_t eax = a, edx = b, ecx = c, left;
  asm volatile(
      "movl %%esp, %%ebx\n\t"
      "pushl %[d]\n\t"
      "call *%[fn]\n\t"
      "subl %%esp, %%ebx\n\t"
      "addl %%ebx, %%esp\n\t"
      : "+a"(eax), "+d"(edx), "+c"(ecx), "=&b"(left)
      : [fn] "S"(fn), [d] "D"(d)
      : "memory", "cc");
  return {eax, left};
}

TEST(RegisterConvention, ThreeRegistersAndOneStackArgumentArrive) {
  HMODULE probe = LoadLibraryA(quarnel::testing::BinPath("regcall_probe.dll").c_str());
  ASSERT_NE(probe, nullptr);
  void* fn = reinterpret_cast<void*>(GetProcAddress(probe, "Probe4"));
  ASSERT_NE(fn, nullptr) << "export must carry its plain name";
  EXPECT_EQ(GetProcAddress(probe, "Probe4@16"), nullptr) << "decorated name must not be exported";

  RegCallResult r = CallRegister4(fn, 0x11111111, 0x22222222, 0x33333333, 0x44444444);
  EXPECT_EQ(r.eax, 0xC0FFEEu);
  EXPECT_EQ(r.stack_left, 0u) << "callee must pop its stack argument";

  using ProbeArgFn = std::uint32_t(QUARNEL_REGCALL*)(std::uint32_t);
  auto arg = quarnel::win::GetProc<ProbeArgFn>(probe, "ProbeArg");
  ASSERT_NE(arg, nullptr);
  EXPECT_EQ(arg(0), 0x11111111u);
  EXPECT_EQ(arg(1), 0x22222222u);
  EXPECT_EQ(arg(2), 0x33333333u);
  EXPECT_EQ(arg(3), 0x44444444u);
  FreeLibrary(probe);
}
#endif

// Both builds: exports carry plain names and every argument arrives through the declared
// convention (on 64-bit Windows the platform's only one).
TEST(RegisterConvention, PlainExportNamesAndAllArgumentsArrive) {
  HMODULE probe = LoadLibraryA(quarnel::testing::BinPath("regcall_probe.dll").c_str());
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(GetProcAddress(probe, "Probe4@16"), nullptr);
  using Probe4Fn = std::uint32_t(QUARNEL_REGCALL*)(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t);
  using ProbeArgFn = std::uint32_t(QUARNEL_REGCALL*)(std::uint32_t);
  auto probe4 = quarnel::win::GetProc<Probe4Fn>(probe, "Probe4");
  auto arg = quarnel::win::GetProc<ProbeArgFn>(probe, "ProbeArg");
  ASSERT_NE(probe4, nullptr);
  ASSERT_NE(arg, nullptr);
  EXPECT_EQ(probe4(0xA1, 0xB2, 0xC3, 0xD4), 0xC0FFEEu);
  EXPECT_EQ(arg(0), 0xA1u);
  EXPECT_EQ(arg(1), 0xB2u);
  EXPECT_EQ(arg(2), 0xC3u);
  EXPECT_EQ(arg(3), 0xD4u);
  FreeLibrary(probe);
}

}  // namespace
