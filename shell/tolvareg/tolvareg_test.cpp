// TolvaReg and QuarnAPI keep one store: the explorer's settings read back through either.
#include <windows.h>

#include <cstdint>

#include <gtest/gtest.h>

#include "core/regcall.h"
#include "testing/paths.h"
#include "testing/settings.h"
#include "win/module.h"

namespace {

TEST(TolvaReg, SixOperationsShareTheStore) {
  // Clearing the module before and after the test keeps values left by other runs from satisfying
  // the reads.
  quarnel::testing::ClearSettingsModule("Tolva");
  HMODULE lib = LoadLibraryA(quarnel::testing::BinPath("TolvaReg.dll").c_str());
  ASSERT_NE(lib, nullptr);
  using LoadA = const char*(QUARNEL_REGCALL*)(const char*, const char*, const char*);
  using LoadB = std::int32_t(QUARNEL_REGCALL*)(const char*, const char*, std::int32_t);
  using LoadC = std::uint32_t(QUARNEL_REGCALL*)(const char*, const char*, std::int32_t);
  using SaveA = void(QUARNEL_REGCALL*)(const char*, const char*, const char*);
  using SaveB = void(QUARNEL_REGCALL*)(const char*, const char*, std::int32_t);
  auto load_a = quarnel::win::GetProc<LoadA>(lib, "LoadSettingA");
  auto load_b = quarnel::win::GetProc<LoadB>(lib, "LoadSettingB");
  auto load_c = quarnel::win::GetProc<LoadC>(lib, "LoadSettingC");
  auto save_a = quarnel::win::GetProc<SaveA>(lib, "SaveSettingA");
  auto save_b = quarnel::win::GetProc<SaveB>(lib, "SaveSettingB");
  // SaveSettingC is fetched with the SaveB type, because both take a module, a key and a 32-bit
  // integer.
  auto save_c = quarnel::win::GetProc<SaveB>(lib, "SaveSettingC");
  ASSERT_TRUE(load_a && load_b && load_c && save_a && save_b && save_c);

  save_a("Tolva", "HomePage", "about:blank");
  save_b("Tolva", "Width", 800);
  save_c("tolva", "ShowStatusBar", -1);
  EXPECT_STREQ(load_a("TOLVA", "homepage", ""), "about:blank");
  EXPECT_EQ(load_b("Tolva", "Width", 0), 800);
  // LoadSettingC reads the stored -1 as 1, while the raw stored text stays "-1".
  EXPECT_EQ(load_c("Tolva", "ShowStatusBar", 0), 1u);
  EXPECT_EQ(quarnel::testing::RawSetting("Tolva", "ShowStatusBar"), "-1");
  // An absent key returns the default that was passed in.
  EXPECT_EQ(load_b("Tolva", "Missing", 17), 17);
  FreeLibrary(lib);
  quarnel::testing::ClearSettingsModule("Tolva");
}

}  // namespace
