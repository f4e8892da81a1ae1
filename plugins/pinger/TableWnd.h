#pragma once
// The host list window: the owner-drawn list of hosts with their state pictures, the progress
// strip, "Add" and "Ping", and the list panel with the list file commands.
//
// A ping run never blocks the thread: a host's name is looked up on a worker, and each echo is
// started and its event handed to the window's waiting thread, which posts kEchoDone back here
// when the reply is in or the time is up. The bar and this window keep painting and answering
// between hosts, and closing the plug-in mid-run only has to stop and join that one thread: a
// look-up still inside the resolver keeps the library loaded until it returns, and its answer is
// dropped. (The system's wait pool would do the waiting as well, but
// Wine's asserts when a handle it waited on is closed soon after the wait was withdrawn.)
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "echo.h"
#include "ip_list.h"
#include "table_layout.h"
#include "plugin/quarnapi.h"
#include "win/form.h"
#include "win/gdi.h"
#include "core/handles.h"
#include "win/menu.h"
#include "win/worker.h"

namespace pinger {

// The thin progress bar beside the list: a background with a fill rising from the bottom.
class TProgress : public quarnel::win::GraphicControl {
 public:
  void SetFill(int pixels);
  int Fill() const { return fill_; }
  void Paint(HDC dc) override;
  COLORREF back = RGB(255, 255, 255), fore = RGB(0, 0, 128);

 private:
  int fill_ = 0;
};

// What the waiting thread needs: the echo's event, how long, whom to tell; set before `arm` is
// signalled. `quit` ends the thread, and the wait in hand with it.
struct EchoWaitContext {
  HWND window;
  unsigned generation;
  HANDLE echo;
  DWORD timeout_ms;
  HANDLE arm, quit;
};

// Shows a message owned by `owner` under the plug-in's name.
void ShowMessage(HWND owner, const std::string& text, UINT icon = 0);

class TtableWnd : public quarnel::win::Form {
 public:
  TtableWnd();
  ~TtableWnd() override;

  // Places the window beside the bar, lays it out, starts the growing animation and shows it.
  void Open();
  void SetAddButtonDown(bool down);
  // The add window's "Add": appends, refills, saves, lays out. Answers false when the list is full.
  bool AddEntry(const TIP& tip);
  bool Running() const { return running_; }
  const std::string& ListName() const { return list_name_; }

  TIPList IPList;
  bool OnlineMode = true;

  HWND btnMode = nullptr, lbHosts = nullptr, btnAdd = nullptr, btnPing = nullptr, btnStrip = nullptr;
  HWND btnSave = nullptr, btnOpen = nullptr, btnClear = nullptr, tbAlpha = nullptr, cbAnimate = nullptr;
  TProgress progress;
  quarnel::win::Label lblCurrent, lblListName, lblAlpha, lblAlphaValue;
  quarnel::win::PopupMenu ListMenu;

  // Posted by the waiting thread: wParam the run's generation, lParam non-zero when the wait timed out.
  static constexpr UINT kEchoDone = WM_APP + 0x50;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND MakeControl(const char* cls, const char* caption, DWORD style, int id);
  void DoLayout();
  void FillList();
  void ShowListPanel(bool shown);
  void ApplyAlpha(int alpha);
  int SelectedEntry() const;

  void DrawRow(const DRAWITEMSTRUCT& d);
  void DrawModeButton(const DRAWITEMSTRUCT& d);
  void DrawStrip(const DRAWITEMSTRUCT& d);
  void OnCommand(int id, int code);
  void OnContextMenu(HWND from, int x, int y);

  void btnModeClick();
  void btnAddClick();
  void btnPingClick();
  void btnStripClick();
  void btnSaveClick();
  void btnOpenClick();
  void btnClearClick();
  void tbAlphaChange();
  void cbAnimateClick();
  void miDeleteClick(int entry);
  void miMoveClick(int entry, int by);
  void AnimationTimer();

  // List files: reading replaces the list only when the file opened; writing reports failures.
  bool ReadList(const std::string& name);
  bool WriteList(const std::string& name);
  void AutoSave();

  // The run, one host at a time.
  void NextHost();
  void LookUp(int entry);
  void HostResolved(unsigned generation, int entry, const std::string& name, const std::string& ip);
  // Hands the entry's echo to the waiting thread; false when it could not be waited for (its
  // outcome is then applied already).
  bool StartEcho(int entry);
  void EchoDone(unsigned generation, bool timed_out);
  void ApplyReply(int entry, const EchoReply& reply);
  void FinishRun();

  std::vector<int> shown_;  // the entries the list box shows, row by row
  std::string list_name_ = "New List";
  bool panel_shown_ = false;
  bool animating_ = false;
  int target_height_ = 0;
  UINT_PTR animation_timer_ = 0;
  TableLayout layout_{};
  quarnel::win::Font font_, row_font_{"Arial", -11, true};
  ColorScheme scheme_{};  // as loaded when the window last showed
  quarnel::win::Brush light_brush_, back_brush_;

  std::unique_ptr<Echo> echo_;
  std::shared_ptr<Resolver> resolver_;  // shared with a look-up that may outlive the window
  bool running_ = false;
  int current_ = -1;
  unsigned generation_ = 0;
  quarnel::win::KernelHandle waiter_;      // the waiting thread, started with the first run
  quarnel::win::KernelHandle arm_, quit_;  // the events of wait_context_
  bool waiting_ = false;                   // an echo is in its hands
  EchoWaitContext wait_context_{};
  quarnel::win::Worker lookup_;  // the current host's name, one at a time
};

}  // namespace pinger
