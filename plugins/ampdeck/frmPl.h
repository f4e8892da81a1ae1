#pragma once
// The pop-up playlist: the player's "winamp.m3u" as a list of names, opened and closed by the
// "HKTOGGLEPL" hot key, handing the foreground back when it closes. A double click, Enter or
// Ctrl plays the chosen entry; F3 and "Refresh Playlist" read the list anew. The player is asked
// to write its list, and the list read, off the window thread: the list shows when they are done.
#include <string>
#include <vector>

#include "media/player_watch.h"
#include "win/form.h"
#include "win/menu.h"

namespace ampdeck {

class TfrmPl : public quarnel::win::Form {
 public:
  TfrmPl();
  ~TfrmPl() override;
  enum : int { kListId = 100 };

  HWND pl = nullptr;
  quarnel::win::PopupMenu PopupMenu1;

  void Toggle();
  void RefreshPlaylist();
  void PlaySelected();
  const std::vector<std::string>& Names() const { return names_; }
  bool Loaded() const { return loaded_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void PaintContent(HDC dc, const RECT& client) override;

 private:
  // Asks the player for its list (read afresh when `read` or never read yet), then shows it.
  void Open(bool read);
  void Select(int index);
  void ShowNearBar();
  void DrawItem(const DRAWITEMSTRUCT& d);
  static LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);

  std::vector<std::string> names_;
  bool loaded_ = false;
  HWND previous_foreground_ = nullptr;
  DWORD shown_at_ = 0;
  bool opening_ = false;  // asked, not shown yet
  // Writing a long playlist takes the player a moment; it is asked only when the user opens or
  // refreshes the list.
  quarnel::media::PlayerWatch watch_{1000, 1000};
};

}  // namespace ampdeck
