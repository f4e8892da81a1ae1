/*
 * Opens the system's connect and disconnect dialogs for disk resources through the WNet API,
 * returning the dialog's result and, for connect, the device number the dialog filled in.
 */
#include "files/network_dialogs.h"

#include <winnetwk.h>

namespace tolva::files {

DWORD TSystemNetworkDialogs::Connect(HWND owner, DWORD& device) {
  NETRESOURCEW resource{};
  resource.dwType = RESOURCETYPE_DISK;
  CONNECTDLGSTRUCTW dialog{};
  dialog.cbStructure = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpConnRes = &resource;
  dialog.dwFlags = 0;
  const DWORD result = WNetConnectionDialog1W(&dialog);
  device = dialog.dwDevNum;
  return result;
}

DWORD TSystemNetworkDialogs::Disconnect(HWND owner) { return WNetDisconnectDialog(owner, RESOURCETYPE_DISK); }

}  // namespace tolva::files
