/*
 * Drives a plug-in through the bar's life cycle and checks every step with gtest expectations: the
 * "Ex" twins of the extras are probed before any start, then the main window starts twice and each
 * extra window is opened twice, and after Recycle and CloseModule every window must be gone. A
 * DebugLog made before the first call collects the plug-in's log lines, which are compared at the
 * end with the four routine lines. The hooks in ContractChecks run between steps.
 */
#include "testing/module_contract.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/debug_log.h"

namespace quarnel::testing {

HWND ExpectModuleContract(const PluginLibrary& plugin, HWND first_slot, HWND second_slot,
                          const ContractChecks& checks) {
  DebugLog log;
  // Each twin is checked twice, before the first start and again once its extra window is open, so
  // it must answer 0 in both states.
  auto twin_answers_zero = [&](const char* extra) {
    const std::string twin = std::string(extra) + "Ex";
    EXPECT_TRUE(plugin.Exports(twin.c_str())) << twin;
    if (plugin.Exports(twin.c_str())) {
      EXPECT_EQ(plugin.Call(twin.c_str()), 0) << twin;
    }
  };
  for (const char* extra : checks.extras) twin_answers_zero(extra);
  HWND w = plugin.StartModuleEx(first_slot);
  EXPECT_NE(w, nullptr) << "StartModuleEx answers the main window";
  // Without a main window the later steps have nothing to act on, so the check ends here and
  // answers null.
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
  std::vector<HWND> extra_windows;
  for (const char* extra : checks.extras) {
    const auto shown = reinterpret_cast<HWND>(plugin.Call(extra));
    EXPECT_TRUE(shown && IsWindow(shown) && IsWindowVisible(shown)) << extra << " answers its window, shown";
    // A second call must answer the handle it answered before, not open another window.
    EXPECT_EQ(reinterpret_cast<HWND>(plugin.Call(extra)), shown) << extra << " again: the same window";
    twin_answers_zero(extra);
    extra_windows.push_back(shown);
  }

  EXPECT_EQ(plugin.StartModuleEx(second_slot), w) << "a second start answers the same window";
  EXPECT_EQ(GetParent(w), checks.parented_once ? first_slot : second_slot);
  if (checks.before_recycle) checks.before_recycle(w);
  plugin.Recycle();
  if (checks.after_recycle) checks.after_recycle(w);
  plugin.CloseModule();
  EXPECT_FALSE(IsWindow(w)) << "CloseModule destroys the main window";
  for (std::size_t i = 0; i < extra_windows.size(); ++i)
    EXPECT_FALSE(IsWindow(extra_windows[i])) << "CloseModule destroys the window of " << checks.extras[i];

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
