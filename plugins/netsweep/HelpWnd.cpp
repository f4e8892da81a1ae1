/*
 * Builds the fixed help window: four captions, each above a read-only, scrollable text box holding
 * one block of help text. The pairs form one column from top to bottom, placed by hand in client
 * pixels, and nothing changes after construction.
 */
#include "HelpWnd.h"

namespace netsweep {

namespace {
// The "\r\n" pairs are the line breaks a multi-line edit control shows.
constexpr const char* kDescription =
    "Net Sweep is a non IP based utility for scanning a network. It uses the same technique which Windows uses "
    "when browsing the network. The difference is that Net Sweep is much faster and that Net Sweep scans the whole "
    "network.\r\n"
    "After Scanning the whole network structure is stored in Net Sweep and the user is able to browse the network "
    "extremly fast because Net Sweep uses the informations from the last scan so that no rescan is needed while "
    "browsing.";
constexpr const char* kFeatures =
    "-search for domains,computers and shares\r\n"
    "-send Message Dialog (this provides an easy way to use\r\n"
    "net send under Win2k/XP)\r\n"
    "-get IP's from all computers in a Domain/Workgroup";
constexpr const char* kNotes =
    "-on huge networks the scanning time could be very long (5 to 30 minutes depending on the network size)\r\n"
    "-examples for the average scanning time\r\n"
    "5 to 10 computers : 1-10 seconds\r\n"
    "10 to 40 computers : 10-90 seconds\r\n"
    "5000+ : 15-30 minutes\r\n"
    "-stopping a scan needs some time";
constexpr const char* kVersion =
    "Net Sweep for the Quarnel shell\r\n"
    "Version 1.0";

HWND Panel(HWND parent, const char* text, int y, int h) {
  // Every box is 348 wide at x 6, matching the captions' span from 6 to 354, and all use control
  // id 0.
  return MakeControl(parent, L"EDIT", text, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 6, y, 348, h, 0);
}
}  // namespace

ThelpWnd::ThelpWnd()
    : TToolWnd("ThelpWnd", "Net Sweep - Help", "Net Sweep - Help", 360, 452, TtableWnd::Tool::Help) {
  // Each caption is 14 high with its box 2 below; the next caption starts 4 below the box, e.g. 40
  // + 104 = 144, then 148.
  AddCaption(lblDescription, RECT{6, 24, 354, 38}, "Plugin Description");
  txtDescription = Panel(hwnd(), kDescription, 40, 104);
  AddCaption(lblFeatures, RECT{6, 148, 354, 162}, "Other Features ");
  txtFeatures = Panel(hwnd(), kFeatures, 164, 66);
  AddCaption(lblNotes, RECT{6, 234, 354, 248}, "Notes");
  txtNotes = Panel(hwnd(), kNotes, 250, 104);
  AddCaption(lblVersion, RECT{6, 358, 354, 372}, "Version");
  txtVersion = Panel(hwnd(), kVersion, 374, 40);
}

}  // namespace netsweep
