#pragma once
// The yardstick for Tolva's file list: a virtual list view in a window of its own, showing the
// same items with the system's icons and the same four columns, and nothing else. It keeps the
// names read from the directory in memory; what it costs to read them is the enumeration floor,
// timed apart (ReadFolder).
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace tolva::bench {

class BareList {
 public:
  // A window whose list has a client area of `width` x `height`.
  BareList(int width, int height);
  ~BareList();
  BareList(const BareList&) = delete;
  BareList& operator=(const BareList&) = delete;

  // Reads the folder's names, sizes and dates (the enumeration floor): nothing is shown yet.
  void ReadFolder(const std::wstring& folder);
  // Hands the items read to the list and paints its first screen; again for a re-read.
  void Show();
  void SetView(DWORD lvs_style);
  // The frame's size changed by (dx, dy), painted.
  void Resize(int dx, int dy);
  HWND list() const { return list_; }
  HWND frame() const { return frame_; }
  int Count() const { return int(items_.size()); }

 private:
  struct Entry {
    std::wstring name;
    bool folder = false;
    ULONGLONG bytes = 0;
    FILETIME written{};
  };
  static LRESULT CALLBACK FrameProc(HWND, UINT, WPARAM, LPARAM);
  void OnGetDispInfo(NMLVDISPINFOW& di);
  int IconOf(const Entry& e);
  std::wstring TypeOf(const Entry& e);

  HWND frame_{}, list_{};
  std::vector<Entry> items_;
  std::unordered_map<std::wstring, int> icons_;
  std::unordered_map<std::wstring, std::wstring> types_;
  std::wstring text_;
};

}  // namespace tolva::bench
