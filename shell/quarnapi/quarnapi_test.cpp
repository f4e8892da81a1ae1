// The host services through the real QuarnAPI.dll, as plug-ins call them.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/handles.h"
#include "core/host_paths.h"
#include "plugin/quarnapi.h"
#include "testing/debug_log.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace {

using quarnel::testing::ClearSettingsModule;
using quarnel::testing::RawSetting;
using quarnel::testing::SetRawSetting;

// Empties the "StoreTest" module before and after each test, so no test sees values left by
// another.
class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override { ClearSettingsModule("StoreTest"); }
  void TearDown() override { ClearSettingsModule("StoreTest"); }
};

// Module and key names match regardless of case. Integers are stored as decimal text, and a true
// boolean is stored as "-1".
TEST_F(SettingsStore, NamesCompareWithoutCaseAndValuesAreStoredAsText) {
  SaveSettingA("StoreTest", "FTP_Address", "ftp.example.test");
  EXPECT_STREQ(LoadSettingA("storetest", "Ftp_Address", "none"), "ftp.example.test");
  SaveSettingB("StoreTest", "Count", 42);
  EXPECT_EQ(RawSetting("StoreTest", "Count"), "42");
  SaveSettingC("StoreTest", "Flag", -1);
  EXPECT_EQ(RawSetting("StoreTest", "Flag"), "-1");
  SaveSettingC("StoreTest", "Flag", 0);
  EXPECT_EQ(RawSetting("StoreTest", "Flag"), "0");
}

// Each stored text is read both as an integer (default 99) and as a boolean (default true). Empty,
// non-numeric or trailing-junk text falls back to the default, and only "0" reads as false. For
// example, "12x" gives 99 and 1.
TEST_F(SettingsStore, ThreeFormsShareOneValuePerKey) {
  const struct {
    const char* stored;
    std::int32_t as_int;     // default 99
    std::uint32_t as_bool;   // default true
  } cases[] = {
      {"42", 42, 1}, {"-7", -7, 1}, {"-1", -1, 1}, {"0", 0, 0}, {"abc", 99, 1}, {"", 99, 1}, {"12x", 99, 1},
  };
  for (const auto& c : cases) {
    SaveSettingA("StoreTest", "Value", c.stored);
    EXPECT_EQ(LoadSettingB("StoreTest", "Value", 99), c.as_int) << c.stored;
    EXPECT_EQ(LoadSettingC("StoreTest", "Value", -1), c.as_bool) << c.stored;
  }
  SaveSettingB("StoreTest", "Value", 1234);
  EXPECT_STREQ(LoadSettingA("StoreTest", "Value", ""), "1234");
}

// A null default text comes back as "", and a nonzero boolean default comes back as exactly 1.
TEST_F(SettingsStore, AbsentKeysGiveDefaultsAndBooleansAnswerOneOrZero) {
  EXPECT_STREQ(LoadSettingA("StoreTest", "Missing", "fallback"), "fallback");
  EXPECT_STREQ(LoadSettingA("StoreTest", "Missing", nullptr), "");
  EXPECT_EQ(LoadSettingB("StoreTest", "Missing", -5), -5);
  EXPECT_EQ(LoadSettingC("StoreTest", "Missing", -1), 1u);
  EXPECT_EQ(LoadSettingC("StoreTest", "Missing", 0), 0u);
}

// A backslash opens a sub-key that matches regardless of case. Its values are not visible through
// the parent module.
TEST_F(SettingsStore, BackslashMakesASubModule) {
  SaveSettingB("StoreTest\\stats", "Total", 5);
  EXPECT_EQ(RawSetting("StoreTest\\stats", "Total"), "5");
  EXPECT_EQ(LoadSettingB("STORETEST\\Stats", "total", 0), 5);
  EXPECT_EQ(LoadSettingB("StoreTest", "Total", 0), 0);
}

// Null pointers and a 70000-character name must only yield defaults. Such a key is refused by the
// length check, and such a module by the path-length check. A long value, by contrast, is stored
// and read back whole.
TEST_F(SettingsStore, BadInputNeverCrashesAndGivesDefaults) {
  const std::string huge(70000, 'k');
  SaveSettingA(nullptr, nullptr, nullptr);
  SaveSettingA("StoreTest", nullptr, "x");
  SaveSettingA("StoreTest", huge.c_str(), "x");
  SaveSettingA(huge.c_str(), "Key", "x");
  EXPECT_STREQ(LoadSettingA(nullptr, "Key", "d"), "d");
  EXPECT_STREQ(LoadSettingA("StoreTest", nullptr, "d"), "d");
  EXPECT_STREQ(LoadSettingA("StoreTest", huge.c_str(), "d"), "d");
  EXPECT_EQ(LoadSettingB(huge.c_str(), "Key", 3), 3);
  SaveSettingA("StoreTest", "Long", huge.c_str());
  EXPECT_EQ(std::string(LoadSettingA("StoreTest", "Long", "")).size(), huge.size());
  LoadColorScheme(nullptr);
  SendDebugMessage(nullptr, nullptr, 1);
  SendUpdateMessageToQuarnBar(nullptr);
  SendMessageTo(nullptr, 0, 0, 0);
  QuarnExecute(nullptr);
}

// None of these module names has a name part. Saves must not land at the settings root, and loads
// must not see a value planted directly there.
TEST_F(SettingsStore, ModuleWithoutANameIsRefusedNotTakenAsTheRoot) {
  auto root_value = [] {
    char buf[64];
    DWORD size = sizeof buf;
    return RegGetValueA(HKEY_CURRENT_USER, quarnel::kSettingsRoot, "StoreTestRootKey", RRF_RT_REG_SZ, nullptr, buf,
                        &size) == ERROR_SUCCESS;
  };
  const char* modules[] = {nullptr, "", "\\", "/"};
  for (const char* m : modules) {
    SaveSettingA(m, "StoreTestRootKey", "x");
    SaveSettingB(m, "StoreTestRootKey", 5);
    EXPECT_FALSE(root_value()) << (m ? m : "(null)");
  }
  quarnel::win::RegKey root;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, quarnel::kSettingsRoot, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            root.put(), nullptr),
            ERROR_SUCCESS);
  // The size 2 counts the terminating NUL of "7".
  RegSetValueExA(root.get(), "StoreTestRootKey", 0, REG_SZ, reinterpret_cast<const BYTE*>("7"), 2);
  for (const char* m : modules) {
    EXPECT_STREQ(LoadSettingA(m, "StoreTestRootKey", "d"), "d") << (m ? m : "(null)");
    EXPECT_EQ(LoadSettingB(m, "StoreTestRootKey", 3), 3);
  }
  RegDeleteValueA(root.get(), "StoreTestRootKey");
}

// A reader must never take a value that another writer is growing for an absent one.
TEST_F(SettingsStore, ReadWhileAnotherThreadRewritesALongerValueNeverAnswersTheDefault) {
  const std::string long_text(5000, 'L');
  const std::string short_text = "short";
  SaveSettingA("StoreTest", "Racing", short_text.c_str());
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    // Alternating lengths make the value grow between a reader's size query and its read.
    for (int i = 0; !stop && i < 200000; ++i)
      SaveSettingA("StoreTest", "Racing", (i % 2 ? long_text : short_text).c_str());
  });
  // A default would mean a read took the growing value as absent. A torn result would mean a read
  // returned neither of the two written texts.
  int defaults = 0, torn = 0, longs = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string got = LoadSettingA("StoreTest", "Racing", "DEFAULT");
    if (got == "DEFAULT") ++defaults;
    else if (got == long_text) ++longs;
    else if (got != short_text) ++torn;
  }
  stop = true;
  writer.join();
  EXPECT_EQ(defaults, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_GT(longs, 0);  // the reads really overlapped the long value
}

// LoadSettingA returns a thread_local buffer, so the other thread's call must leave mine pointing
// at "first".
TEST_F(SettingsStore, TextResultBelongsToTheCallingThread) {
  SaveSettingA("StoreTest", "A", "first");
  SaveSettingA("StoreTest", "B", "second");
  const char* mine = LoadSettingA("StoreTest", "A", "");
  std::thread other([] { LoadSettingA("StoreTest", "B", ""); });
  other.join();
  EXPECT_STREQ(mine, "first");
}

// The CR LF inside the text becomes two spaces, while a tab is kept because only text allows tabs.
// The 23-character time matches the stamp format.
TEST(DebugMessages, OneLinePerCallWithModuleAndLevel) {
  quarnel::testing::DebugLog log;
  SendDebugMessage("Plugin", "Window created.", 1);
  SendDebugMessageEx("zapproc", "two\r\nlines", 0, 2);
  SendDebugMessage("ShutDown", "tab\tinside", 0);
  auto lines = log.NewLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].module, "Plugin");
  EXPECT_EQ(lines[0].level, 1);
  EXPECT_EQ(lines[0].text, "Window created.");
  EXPECT_EQ(lines[1].text, "two  lines");
  EXPECT_EQ(lines[1].level, 2);
  EXPECT_EQ(lines[2].text, "tab\tinside");
  EXPECT_EQ(lines[0].time.size(), 23u);
}

// Same isolation as SettingsStore, but for the colour scheme module.
class ColorSchemeStore : public ::testing::Test {
 protected:
  void SetUp() override { ClearSettingsModule("ColorScheme"); }
  void TearDown() override { ClearSettingsModule("ColorScheme"); }
};

// Saving through SaveSettingA bumps the shared generation, so the very next LoadColorScheme
// re-reads the scheme. "clRed" gives COLORREF 0x0000FF, and an unreadable value falls back to the
// default colour.
TEST_F(ColorSchemeStore, FillsSixColoursAndFollowsSavesAtOnce) {
  ColorScheme defaults{};
  LoadColorScheme(&defaults);
  EXPECT_NE(defaults.WorkareaBack, defaults.ThrobberBack);

  SaveSettingA("ColorScheme", "WorkareaBack", "clRed");
  SaveSettingA("ColorScheme", "ThrobberLight", "$00123456");
  ColorScheme s{};
  LoadColorScheme(&s);
  EXPECT_EQ(s.WorkareaBack, 0x0000FFu);
  EXPECT_EQ(s.ThrobberLight, 0x123456u);
  EXPECT_EQ(s.ThrobberBack, defaults.ThrobberBack);

  SaveSettingA("ColorScheme", "WorkareaBack", "not a colour");
  LoadColorScheme(&s);
  EXPECT_EQ(s.WorkareaBack, defaults.WorkareaBack);
}

// The edit is made with SetRawSetting rather than SaveSettingA. The cache picks it up through the
// registry change notification, which is checked at most every 250 ms, so the loop keeps reloading
// for up to 3000 ms.
TEST_F(ColorSchemeStore, NoticesOutsideEditsOfTheRegistry) {
  ColorScheme s{};
  LoadColorScheme(&s);
  SetRawSetting("ColorScheme", "WorkareaDark", "clLime");
  EXPECT_TRUE(quarnel::testing::PumpUntil([&] {
    LoadColorScheme(&s);
    return s.WorkareaDark == 0x00FF00u;
  }, 3000));
}

}  // namespace
