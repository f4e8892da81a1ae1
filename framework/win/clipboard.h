#pragma once
// Text onto the clipboard, as the plug-ins' copy commands put it there.
#include <windows.h>

#include <cstring>
#include <string>

namespace quarnel::win {

// Replaces the clipboard's content with `text` (CF_TEXT); answers whether it is there.
inline bool CopyTextToClipboard(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return false;
  bool ok = false;
  EmptyClipboard();
  if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (void* p = GlobalLock(mem)) {
      std::memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(mem);
      ok = SetClipboardData(CF_TEXT, mem) != nullptr;
    }
    if (!ok) GlobalFree(mem);
  }
  CloseClipboard();
  return ok;
}

}  // namespace quarnel::win
