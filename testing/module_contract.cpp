#include "testing/module_contract.h"

#include <gtest/gtest.h>

#include "testing/debug_log.h"

namespace quarnel::testing {

HWND ExpectModuleContract(const PluginLibrary& plugin, HWND first_slot, HWND second_slot,
                          const ContractChecks& checks) {
  DebugLog log;
  HWND w = plugin.StartModuleEx(first_slot);
  EXPECT_NE(w, nullptr) << "StartModuleEx answers the main window";
  if (!w) return nullptr;
  EXPECT_EQ(GetParent(w), first_slot);
  EXPECT_TRUE(IsWindowVisible(w));
  RECT r{};
  GetClientRect(w, &r);
  if (checks.client.cx) {
    EXPECT_EQ(r.right, checks.client.cx) << "client width";
  }
  if (checks.client.cy) {
    EXPECT_EQ(r.bottom, checks.client.cy) << "client height";
  }
  if (checks.after_first_start) checks.after_first_start(w);

  EXPECT_EQ(plugin.StartModuleEx(second_slot), w) << "a second start moves the same window";
  EXPECT_EQ(GetParent(w), second_slot);
  if (checks.before_recycle) checks.before_recycle(w);
  plugin.Recycle();
  if (checks.after_recycle) checks.after_recycle(w);
  plugin.CloseModule();
  EXPECT_FALSE(IsWindow(w)) << "CloseModule destroys the main window";

  if (checks.log_module) {
    std::vector<LogLine> lines;
    for (const LogLine& line : log.NewLines())
      if (!checks.other_lines_allowed || line.module == checks.log_module) lines.push_back(line);
    const char* expected[] = {"Window created.", "Window created.", "Plugin recycled", "Plugin closed"};
    EXPECT_EQ(lines.size(), 4u) << "only the routine lines";
    for (std::size_t i = 0; i < lines.size() && i < 4; ++i) {
      EXPECT_EQ(lines[i].text, expected[i]);
      EXPECT_EQ(lines[i].module, checks.log_module);
      EXPECT_EQ(lines[i].level, 1);
    }
  }
  return w;
}

}  // namespace quarnel::testing
