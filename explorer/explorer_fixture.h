#pragma once
// A real main window over a prepared folder tree of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fmMain.h"
#include "testing/paths.h"

namespace tolva::test {

// Folder "tree" with two sub-folders and ten files: twelve items.
class ExplorerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Dispatches what is queued, including what it posts itself.
  static void Settle();
  // Presses and releases a key on `target` as a user would (posted, so WM_CHAR follows).
  void Press(HWND target, WORD key);
  void BrowseTo(const std::wstring& path);
  std::wstring ListFolder() const;
  int IndexOf(const std::wstring& name) const;
  void SelectOnly(std::initializer_list<int> items);
  bool Visible(const TDCPanel& panel) const { return panel.Visible(); }

  quarnel::testing::TempDir temp_;
  std::wstring root_;
  std::unique_ptr<TfmMain> form_;
};

std::wstring Widen(const std::string& s);
// The real Tolva.exe keeps its choices between runs: a test that starts it begins and ends with
// an empty store, so that no run inherits another's view or placement.
struct CleanTolvaStore {
  CleanTolvaStore();
  ~CleanTolvaStore();
};
// The Tolva main window of process `pid`, or of any process but `not_pid` when `pid` is 0.
HWND TolvaWindowOf(DWORD pid, DWORD not_pid = 0);
// The window below `top` (at any depth) with the control id `id`.
HWND DescendantById(HWND top, int id);

// Names and kinds (true for a folder) as the shell itself gives them for the children of
// `folder`, sorted: what the list must show when it reads a folder its own way.
std::vector<std::pair<std::wstring, bool>> ShellChildrenOf(IShellFolder* folder);

// Captions of the visible entries of a menu item's pop-up as the system shows them.
std::vector<std::wstring> BuiltCaptions(const TMenuItem& parent);

}  // namespace tolva::test
