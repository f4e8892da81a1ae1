#pragma once
// The process killer's bar window. Two looks: a drop-down list of processes with a kill button
// beside it, or one icon whose pop-up menu lists the processes. Both carry "&Tasks", the
// top-level windows with their window commands.
#include <memory>
#include <string>
#include <vector>

#include "win/menu.h"
#include "plugin/contract.h"
#include "refresh.h"
#include "win/worker.h"
#include "win/form.h"
#include "win/gdi.h"
#include "core/handles.h"

namespace zapproc {

// A picture the form paints, sized to the picture and centred in its place.
class TImage : public quarnel::win::GraphicControl {
 public:
  void SetPicture(HICON icon);  // not owned
  int PictureWidth() const { return width_; }
  int PictureHeight() const { return height_; }
  void Paint(HDC dc) override;

 private:
  HICON icon_ = nullptr;
  int width_ = 32, height_ = 32;
};

// A rounded square with a fill colour and a black outline.
class TShape : public quarnel::win::GraphicControl {
 public:
  void SetFill(COLORREF c);
  COLORREF Fill() const { return fill_; }
  void Paint(HDC dc) override;

 private:
  COLORREF fill_ = RGB(255, 255, 255);
};

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  ~TMainWnd() override;
  void LoadSettings() override;
  void UpdateWidth() override;

  // Replaces the default picture of `icon` with an icon file; throws when it does not load.
  void LoadCustomIcon(const std::string& path);
  // Starts a refresh on a worker thread; the lists change when its result arrives.
  void StartThreadedRefresh();
  // Collects and applies at once, on this thread.
  void RefreshNow();

  bool DropDownLook() const { return dropdown_; }

  TImage icon;
  HWND cbProcesses = nullptr;
  TShape shpBtn1;
  quarnel::win::PopupMenu PopupMenu;


 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void ApplyDropDownLook();
  void ApplyIconLook();
  void SetWindowWidth(int width);
  void Apply(const Snapshot& snapshot);
  void RebuildTasks(const std::vector<TaskWindow>& tasks);
  void FillProcessList(const std::vector<std::string>& entries);
  // Sizes the drop-down list to its longest entry, so no entry is cut.
  void FitDroppedWidth(const std::vector<std::string>& entries);
  // Takes the windows that have gone since the last refresh out of the tasks sub-menu.
  void DropGoneTasks();
  void RebuildProcessesMenu();
  std::vector<std::string> ListEntries() const;

  bool OnCommand(WPARAM wp, LPARAM lp);
  void OnContextMenu(LPARAM lp);
  void OnLButtonDown(POINT pt);
  void OnLButtonUp(POINT pt);
  void OnCaptureChanged();

  void iconClick();
  void cbProcessesEnter();
  void shpBtn1MouseDown();
  void shpBtn1MouseUp(int x, int y, bool left_button);
  void miRefreshClick();
  void miSettingsClick();
  void miAboutClick();
  void miRunClick();
  void ProcessItemClick(UINT id, const std::string& entry);
  void TaskClose(UINT id, HWND window, const std::string& text);

  // Asks, ends the process; true when it was ended.
  bool KillEntry(const std::string& entry);
  int Ask(const std::string& text, UINT buttons);

  bool dropdown_ = true;
  int width_ = 180;
  bool pressing_kill_ = false;
  bool pressing_icon_ = false;
  HMENU miProcesses = nullptr;
  HMENU miTasks = nullptr;
  std::vector<quarnel::win::Bitmap> task_pictures_;
  std::vector<TaskWindow> tasks_;  // as the tasks sub-menu lists them
  quarnel::win::Brush list_brush_;
  quarnel::win::Font font_{"Small Fonts", -9};
  quarnel::win::IconHandle default_picture_;
  quarnel::win::IconHandle custom_picture_;
  // Collects refreshes off this thread; only the newest one started is applied.
  quarnel::win::Worker refresher_;
};

}  // namespace zapproc
