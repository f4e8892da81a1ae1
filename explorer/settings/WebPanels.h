#pragma once
// The web side panel left of the tab pages: a header naming the mode with a close button, the
// shell tree `tv3` (Folders from the desktop, or the History or Favorites folder with their
// files) and the history tree `tv` (the URL history's plain-web addresses). Clicking an entry
// of History or Favorites opens it in the active tab.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>

#include "Panels.h"
#include "menu_model.h"
#include "settings/UrlHistory.h"
#include "shell/ShellItems.h"
#include "win/window.h"

namespace tolva {

class TfmMain;

// Ids of the panel's controls, for finding them from outside.
enum WebPanelId : UINT { iddcWebPanels = 500, iddcWebHeader, idWebHeaderClose, idtv3, idtv, idsplWebPanels };

// The header strip: a caption and, at its right, the button that hides the panel.
class TPanelHeader : public quarnel::win::Window {
 public:
  TPanelHeader(HWND parent, UINT id);
  void SetCaption(const std::wstring& caption);
  const std::wstring& Caption() const { return caption_; }
  HWND CloseButton() const { return close_; }
  std::function<void()> on_close;
  static constexpr int kHeight = 20;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void OnPaint();
  std::wstring caption_;
  HWND close_{};
};

// A tree of the shell namespace below one root, read only; folders only or with their files.
class TWebShellTree : public quarnel::win::Window {
 public:
  TWebShellTree(HWND parent, UINT id);
  ~TWebShellTree() override;
  // Shows `root` (expanded) and below it its folders, and its other items when `files`.
  void SetRoot(const shell::Pidl& root, bool files);
  // The file-system path of a node, empty for virtual items.
  std::wstring NodePath(HTREEITEM node) const;
  // The node has no children and cannot get any (a file, or a folder found empty).
  bool IsLeaf(HTREEITEM node) const;
  std::function<void(POINT)> on_mouse_down;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  bool OnNotifyReflect(NMHDR* hdr, LRESULT& result) override;

 private:
  struct Node {
    shell::Pidl pidl;  // absolute
    bool folder;
  };
  HTREEITEM AddNode(HTREEITEM parent, shell::Pidl absolute, std::wstring name, bool folder);
  void FillChildren(HTREEITEM node);
  Node* NodeOf(HTREEITEM node) const;
  bool files_ = false;
};

// The plain history tree: hot-tracking, no root lines, sorted, never edited.
class THistoryTree : public quarnel::win::Window {
 public:
  THistoryTree(HWND parent, UINT id);
  std::function<void(POINT)> on_mouse_down;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  bool OnNotifyReflect(NMHDR* hdr, LRESULT& result) override;
};

class TWebPanels {
 public:
  // Modes: 0 hidden, 1 Folders, 2 History, 3 Favorites.
  enum Mode { kHidden = 0, kFolders = 1, kHistory = 2, kFavorites = 3 };
  TWebPanels(TfmMain& fm, std::unique_ptr<THistorySource> history);
  ~TWebPanels();

  // Runs the mode's item (kHidden hides the panel): choosing the shown mode again closes it.
  void ModeClick(int mode);
  int ShownMode() const;
  bool PanelVisible() const;
  std::wstring HeaderCaption() const { return dcWebHeader->Caption(); }

  // Where the history list comes from (the system's URL history unless replaced).
  void SetHistorySource(std::unique_ptr<THistorySource> source) { history_ = std::move(source); }
  // The history list read again from the store (only while History is shown).
  void UrlHistoryRebuild();
  void UrlHistoryAdd(const std::wstring& address);
  // The application became active, or a page completed (`mozilla_address`: the completed
  // top-level page of the Mozilla engine, stored in the history).
  void ApplicationActivated();
  void PageCompleted(const std::wstring& mozilla_address);
  // Mouse-down handling of both trees, at a point in the tree's client coordinates.
  void TreeMouseDown(HWND tree, POINT at);

  std::unique_ptr<TDCPanel> dcWebPanels;
  std::unique_ptr<TPanelHeader> dcWebHeader;
  std::unique_ptr<TWebShellTree> tv3;
  std::unique_ptr<THistoryTree> tv;
  std::unique_ptr<TSplitter> splWebPanels;
  // Rebuilds of the history list so far (tests and the benchmark look at it).
  int HistoryRebuilds = 0;

 private:
  TMenuItem* Item(int mode) const;
  void Layout();
  void LayoutPanel();
  TfmMain& fm_;
  std::unique_ptr<THistorySource> history_;
  HIMAGELIST images_{};
};

// The images of the history tree: the root's and an address's.
inline constexpr int kHistoryRootImage = 0, kHistoryPageImage = 1;

}  // namespace tolva
