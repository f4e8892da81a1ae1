#pragma once
// The system's dialogs that connect and disconnect network drives. They sit behind this seam
// because there is no network to browse here (Wine answers both with "no network"); the
// shipped program always uses TSystemNetworkDialogs.
#include <windows.h>

namespace tolva::files {

class TNetworkDialogs {
 public:
  virtual ~TNetworkDialogs() = default;
  // The connect dialog for a disk resource, owned by `owner`. Answers the dialog's result
  // (NO_ERROR when a drive was connected, DWORD(-1) when cancelled) and sets `device` to the
  // drive chosen (1 for A: ... 26 for Z:; other values for a connection without a letter).
  virtual DWORD Connect(HWND owner, DWORD& device) = 0;
  // The disconnect dialog for disk resources.
  virtual DWORD Disconnect(HWND owner) = 0;
};

class TSystemNetworkDialogs : public TNetworkDialogs {
 public:
  DWORD Connect(HWND owner, DWORD& device) override;
  DWORD Disconnect(HWND owner) override;
};

}  // namespace tolva::files
