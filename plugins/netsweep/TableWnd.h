#pragma once
// TtableWnd: the browse window. It walks the network on a TNetEnumThread, keeps the last
// finished tree (immutable, swapped in when a walk ends), and browses it: network and domain
// boxes, the computer and share grids (virtual report lists), the lower panel's buttons.
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "net_tree.h"
#include "net_walk.h"
#include "skin/color_panel.h"
#include "ui.h"
#include "win/form.h"
#include "win/menu.h"
#include "win/worker.h"

namespace netsweep {

// The thin strip that folds the lower panel away and brings it back, with an arrow that says
// which way a click goes.
class TFoldStrip : public TColorPanel {
 public:
  TFoldStrip() : TColorPanel(quarnel::skin::PanelVariant::NoNotification) {}
  void SetPointsUp(bool up);

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  bool up_ = true;
};

class TtableWnd : public quarnel::win::Form {
 public:
  TtableWnd();
  ~TtableWnd() override;

  // Discards the collected tree, asks a running walk to stop and drops pending look-ups,
  // waiting a bounded time for them; the walker keeps the library and its own tree.
  void ReleaseData();

  // The last finished tree (never null; empty before the first scan).
  std::shared_ptr<const NetTree> Tree() const { return tree_; }
  // Whether the computer grid lists computers (not its "nothing found" row).
  bool HasComputers() const { return shown_servers_ != nullptr; }
  // The labels of every computer of the tree, in tree order.
  std::vector<std::string> AllComputerLabels() const;
  // Raises the button of a tool window that closed.
  enum class Tool { Msend, Search, Help, Settings };
  void RaiseToolButton(Tool which);
  // Alpha for this window and the message and search windows.
  void ApplyAlphaAll(int value);

  static constexpr int kWidth = 264;
  static constexpr int kUpperHeight = 340;
  static constexpr int kLowerHeight = 124;

  // Controls, named as the form has them.
  quarnel::win::Label lblLocal, lblNetwork, lblNetworkDefault, lblDomain, lblDomainDefault, lblControl, lblOptions;
  HWND cobo_networks = nullptr, cobo_domains = nullptr, computerGrid = nullptr, SharesGrid = nullptr;
  // Under the buttons: what the last scan found, or why it found nothing.
  HWND lblStatus = nullptr;
  TFoldStrip strip;
  TColorPanel btnRefresh{quarnel::skin::PanelVariant::NoNotification};
  TColorPanel btnSendMessage{quarnel::skin::PanelVariant::NoNotification};
  TColorPanel btnGetIPs{quarnel::skin::PanelVariant::NoNotification};
  TColorPanel btnSearch{quarnel::skin::PanelVariant::NoNotification};
  TColorPanel btnSettings{quarnel::skin::PanelVariant::NoNotification};
  TColorPanel btnHelp{quarnel::skin::PanelVariant::NoNotification};
  quarnel::win::PopupMenu computerMenu, shareMenu, networkMenu, domainMenu;
  // The lower panel opens shown, so its buttons (Refresh first) are there at first sight.
  bool MenuShown = true;

  // Handlers.
  void btnRefreshClick();
  void Timer1Timer();
  void cobo_networksChange();
  void cobo_domainsChange();
  void computerGridClick();
  void computerGridOpen();
  void SharesGridOpen();
  void GetIPClick();
  void btnGetIPsClick();
  void SendMessageClick();
  void btnSendMessageClick();
  void btnSearchClick();
  void btnSettingsClick();
  void btnHelpClick();
  void stripClick();
  void NetworkDefaultClick();
  void DomainDefaultClick();

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void ResetGrids(const std::string& share_header);
  void SetComputerRows(std::vector<std::array<std::string, 3>> rows);
  void SetShareRows(std::vector<std::string> rows, const std::string& header);
  void SetHeader(HWND grid, int column, const std::string& text);
  void ShowScanResult();
  void FinishStop();
  void SelectNetwork(int index);
  void SelectDomain(int index);
  void ListShares(int row);
  int CurrentRow(HWND grid) const;
  void SelectRow(HWND grid, int row);
  const TServer* SelectedServer() const;
  void LookUp(std::size_t i);
  void FillComputerBox();
  bool OnNotify(NMHDR* hdr, LRESULT& result);
  void OnCommand(WPARAM wp, LPARAM lp);
  void ShowLowerPanel(bool shown);
  void ApplyColors();
  void SetStatus(const std::string& text);

  std::shared_ptr<const NetTree> tree_;
  std::shared_ptr<ScanJob> job_;
  bool released_ = false;
  UINT_PTR timer_ = 0;
  // What the grids show: rows as text, and the tree's computers behind them.
  std::vector<std::array<std::string, 3>> computer_rows_;
  std::vector<std::string> share_rows_;
  const TDomain* shown_domain_ = nullptr;
  const std::vector<TServer>* shown_servers_ = nullptr;
  const TServer* shown_shares_of_ = nullptr;
  int net_index_ = -1;
  // The walk, the grid's look-ups (one name per run, each result applied to its row before
  // the next starts) and the local computer's look-up, each on a worker of its own.
  quarnel::win::Worker walker_, lookups_, local_lookup_;
  std::vector<std::string> lookup_names_;
  std::size_t lookup_first_row_ = 0;
  bool lookup_progress_ = false;  // the running look-up is "Get IP's" (caption shows progress)
  std::string local_name_;
  ColorScheme scheme_{};
  ColorBrush light_brush_, back_brush_;
};

}  // namespace netsweep
