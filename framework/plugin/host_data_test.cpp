#include "plugin/host_data.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "testing/paths.h"

namespace {

TEST(HostDataFolder, IsMadeOnDemandBesideTheHostProgram) {
  // The test program stands in for the bar: its folder is the host's.
  const std::string expected = quarnel::testing::BinDir() + "\\Plugins\\pinger\\";
  RemoveDirectoryA(expected.c_str());
  EXPECT_EQ(quarnel::plugin::HostDataFolder("pinger"), expected);
  const DWORD attributes = GetFileAttributesA(expected.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(quarnel::plugin::HostDataFolder("pinger"), expected) << "a second call finds it again";
  RemoveDirectoryA(expected.c_str());
}

}  // namespace
