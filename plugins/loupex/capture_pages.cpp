/*
 * Builds the controls of two settings pages inside the page windows Tsettingswnd provides, FTP
 * connection and screenshot/JPEG options, each control carrying an id. Item finds an id on either
 * page. Load fills the controls from stored settings through two default tables plus the password
 * and the quality slider. Save writes the same keys back. Clicked and Scrolled react to the ids
 * and trackbar handed to them, and UpdateEnabled greys controls whose checkbox is off. The
 * constructor has to create the controls before Load or Save, because both find controls only
 * through Item.
 */
#include "capture_pages.h"

#include <commctrl.h>

#include "SettingsWnd.h"
#include "capture_logic.h"
#include "capture_side.h"
#include "core/text.h"
#include "exports.h"
#include "loupex_logic.h"

namespace loupex {

namespace {
// Compares with BST_CHECKED, so an indeterminate box reads as unchecked.
bool Checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Check(HWND box, bool on) { SendMessageA(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
// The buffer has one extra char for the terminator.
std::string TextOf(HWND w) {
  std::string buf(size_t(GetWindowTextLengthA(w)) + 1, '\0');
  GetWindowTextA(w, buf.data(), int(buf.size()));
  // Converting through c_str() stops at the first NUL, dropping the unused padding if the text got
  // shorter between the two calls.
  return buf.c_str();
}
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kLabel = SS_LEFT;
constexpr DWORD kGroup = BS_GROUPBOX;

// Each key with the one default the window shows when it is missing.
struct TextKey {
  // The control id, found on either page through Item.
  int id;
  const char* key;
  // The text Load shows when the key is missing.
  const char* fallback;
};
// Load and Save both walk this table, so a text control added here is loaded and saved without
// further code.
const TextKey kTexts[] = {
    {TCapturePages::kAddress, "FTP_Address", "enter.address.here"},
    {TCapturePages::kPort, "FTP_Port", "21"},
    {TCapturePages::kRemoteDir, "FTP_RDir", ""},
    {TCapturePages::kUser, "FTP_User", ""},
    {TCapturePages::kProxyAddress, "FTP_ProxyAddress", ""},
    {TCapturePages::kProxyPort, "FTP_ProxyPort", ""},
    {TCapturePages::kSite, "SCR_DefaultUrl", kDefaultUrl},
    {TCapturePages::kThumbWidth, "SCR_TNWidth", "100"},
    {TCapturePages::kThumbHeight, "SCR_TNHeight", "100"},
    {TCapturePages::kSuffix, "SCR_TNSuffix", "_Thumb"},
};
struct BoolKey {
  int id;
  const char* key;
  // Load passes the fallback both as "-1"/"0" text and as the BoolFromText default.
  bool fallback;
};
const BoolKey kBools[] = {
    {TCapturePages::kAnonymous, "FTP_AnonLogin", false},   {TCapturePages::kUseProxy, "FTP_UseProxy", false},
    {TCapturePages::kPassive, "FTP_PassiveMode", false},   {TCapturePages::kCopyLocation, "SCR_CopyLocClip", true},
    {TCapturePages::kCreateThumbnail, "SCR_CreateThumbnail", true},
    {TCapturePages::kProgressive, "JPG_PROGRESSIVE", true}, {TCapturePages::kSmoothing, "JPG_SMOOTHING", false},
    {TCapturePages::kGreyscale, "SCR_TNGreyscale", false}, {TCapturePages::kColour, "SCR_TNColour", true},
};
}  // namespace

TCapturePages::TCapturePages(Tsettingswnd& window)
    : window_(window), ftp_(window.PageWindow(Tsettingswnd::kFtp)), capture_(window.PageWindow(Tsettingswnd::kCapture)) {
  //  page  class             text                            style                   x    y    w    h   id
  Add(ftp_, "BUTTON", "FTP Settings", kGroup,                                          6,   4, 278, 112);
  Add(ftp_, "STATIC", "Site Name", kLabel,                                            14,  22,  62,  14);
  Add(ftp_, "EDIT", "", kEdit | WS_GROUP,                                              80,  20, 196,  18, kSiteName);
  Add(ftp_, "STATIC", "IP Address", kLabel,                                           14,  42,  62,  14);
  Add(ftp_, "EDIT", "", kEdit,                                                        80,  40, 120,  18, kAddress);
  Add(ftp_, "STATIC", "Port", kLabel,                                                206,  42,  24,  14);
  Add(ftp_, "EDIT", "", kEdit,                                                       232,  40,  44,  18, kPort);
  Add(ftp_, "STATIC", "Remote Dir", kLabel,                                           14,  62,  62,  14);
  Add(ftp_, "EDIT", "", kEdit,                                                        80,  60, 196,  18, kRemoteDir);
  Add(ftp_, "STATIC", "User Name", kLabel,                                            14,  82,  62,  14);
  Add(ftp_, "EDIT", "", kEdit,                                                        80,  80, 100,  18, kUser);
  Add(ftp_, "BUTTON", "Anonymous", kCheck,                                           190,  80,  86,  18, kAnonymous);
  Add(ftp_, "STATIC", "Password", kLabel,                                             14, 100,  62,  14);
  Add(ftp_, "EDIT", "", kEdit | ES_PASSWORD,                                          80,  98, 100,  16, kPassword);
  Add(ftp_, "BUTTON", "Options", kGroup,                                               6, 120, 278,  66);
  Add(ftp_, "BUTTON", "Use Proxy Server", kCheck,                                     14, 136, 130,  18, kUseProxy);
  Add(ftp_, "BUTTON", "Passive Mode", kCheck,                                        160, 136, 116,  18, kPassive);
  Add(ftp_, "STATIC", "Address", kLabel,                                              14, 160,  44,  14);
  Add(ftp_, "EDIT", "", kEdit,                                                        60, 158, 130,  18, kProxyAddress);
  Add(ftp_, "STATIC", "Port", kLabel,                                                200, 160,  26,  14);
  Add(ftp_, "EDIT", "", kEdit,                                                       230, 158,  46,  18, kProxyPort);

  Add(capture_, "BUTTON", "Screenshot Options", kGroup,                                6,   4, 278,  66);
  Add(capture_, "BUTTON", "Copy location to clipboard?", kCheck | WS_GROUP,           14,  18, 170,  16, kCopyLocation);
  Add(capture_, "BUTTON", "Create thumbnail?", kCheck,                               186,  18,  94,  16, kCreateThumbnail);
  Add(capture_, "STATIC", "SS Site", kLabel,                                          14,  44,  40,  14);
  Add(capture_, "EDIT", "", kEdit,                                                    60,  42, 216,  18, kSite);
  // The group gets its own id so UpdateEnabled can grey it. It is also the upper end of the id
  // range Clicked accepts.
  Add(capture_, "BUTTON", "Jpeg Settings", kGroup,                                     6,  74, 278,  66, kJpegGroup);
  Add(capture_, "STATIC", "Preset", kLabel,                                           14,  92,  34,  14);
  // The preset names are added in this order, so their indices run 0 to 3.
  HWND preset = Add(capture_, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_TABSTOP,          50,  88,  74, 100, kPreset);
  for (const char* p : {"Low", "Medium", "High", "Maximum"}) SendMessageA(preset, CB_ADDSTRING, 0, LPARAM(p));
  Add(capture_, "STATIC", "Quality", kLabel,                                         130,  92,  38,  14);
  HWND quality = Add(capture_, TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, 168, 88, 82, 22, kQuality);
  // This label holds the snapped quality that Save stores as JPG_QUALITY.
  Add(capture_, "STATIC", "100", SS_RIGHT,                                           250,  92,  28,  14, kQualityValue);
  Add(capture_, "BUTTON", "Progressive display", kCheck,                              14, 116, 130,  18, kProgressive);
  Add(capture_, "BUTTON", "Smoothing", kCheck,                                       160, 116, 116,  18, kSmoothing);
  Add(capture_, "BUTTON", "Thumbnail", kGroup,                                         6, 144, 278,  66, kThumbGroup);
  Add(capture_, "STATIC", "X", kLabel,                                                14, 162,  10,  14);
  Add(capture_, "EDIT", "", kEdit | ES_NUMBER,                                        26, 160,  40,  18, kThumbWidth);
  Add(capture_, "STATIC", "Y", kLabel,                                                74, 162,  10,  14);
  Add(capture_, "EDIT", "", kEdit | ES_NUMBER,                                        86, 160,  40,  18, kThumbHeight);
  Add(capture_, "STATIC", "Suffix", kLabel,                                          136, 162,  32,  14);
  Add(capture_, "EDIT", "", kEdit,                                                   170, 160, 106,  18, kSuffix);
  Add(capture_, "BUTTON", "Greyscale (GS)", kCheck,                                   14, 184, 130,  18, kGreyscale);
  Add(capture_, "BUTTON", "Colour (C)", kCheck,                                      160, 184, 116,  18, kColour);
  // The range is 0..100 with arrow and page steps of 10. Drag positions in between are snapped by
  // Scrolled.
  SendMessageA(quality, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendMessageA(quality, TBM_SETLINESIZE, 0, 10);
  SendMessageA(quality, TBM_SETPAGESIZE, 0, 10);
}

// Every control is a visible child whose id travels in the HMENU slot, so GetDlgItem can find it
// later. The font is set without a redraw, and the handle is returned for extra setup such as the
// combo's items.
HWND TCapturePages::Add(HWND page, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
  HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, page,
                           reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  return c;
}

// The FTP page is searched first, so an id used on both pages would always resolve to the FTP
// control.
HWND TCapturePages::Item(int id) const {
  if (HWND h = GetDlgItem(ftp_, id)) return h;
  return GetDlgItem(capture_, id);
}

void TCapturePages::Load() {
  for (const auto& t : kTexts) SetWindowTextA(Item(t.id), LoadSettingA(kModule, t.key, t.fallback));
  for (const auto& b : kBools)
    Check(Item(b.id), BoolFromText(LoadSettingA(kModule, b.key, b.fallback ? "-1" : "0"), b.fallback));
  SetWindowTextA(Item(kPassword), LoadFtpPassword().c_str());
  // The stored quality is clamped to 1..100 and then snapped by Scrolled. A stored 25 shows as 30
  // on both the slider and the label.
  const int quality = JpegQualityFromText(LoadSettingA(kModule, "JPG_QUALITY", "100"));
  SendMessageA(Item(kQuality), TBM_SETPOS, TRUE, quality);
  Scrolled(Item(kQuality));
  // This runs after the checkboxes are set, so the enabled states follow the loaded values.
  UpdateEnabled();
}

void TCapturePages::Save() {
  for (const auto& t : kTexts) SaveSettingA(kModule, t.key, TextOf(Item(t.id)).c_str());
  for (const auto& b : kBools) SaveSettingA(kModule, b.key, quarnel::BoolToText(Checked(Item(b.id))).c_str());
  SaveFtpPassword(TextOf(Item(kPassword)));
  // The label text is stored rather than the slider position, because Scrolled always leaves the
  // snapped number in the label.
  SaveSettingA(kModule, "JPG_QUALITY", TextOf(Item(kQualityValue)).c_str());
}

bool TCapturePages::Clicked(int id) {
  // Any id from kSiteName to kJpegGroup counts as one of these pages' controls and only
  // re-evaluates the enabled states. Other ids return false.
  if (id < kSiteName || id > kJpegGroup) return false;
  UpdateEnabled();
  return true;
}

void TCapturePages::Scrolled(HWND track) {
  // Other trackbars are ignored.
  if (track != Item(kQuality)) return;
  // The quality moves in steps of ten.
  int pos = int(SendMessageA(track, TBM_GETPOS, 0, 0));
  // Rounds to the nearest ten: 44 becomes 40, 45 becomes 50, and 100 stays.
  const int snapped = (pos + 5) / 10 * 10;
  // The slider is moved only when snapping changed the value.
  if (snapped != pos) SendMessageA(track, TBM_SETPOS, TRUE, snapped);
  SetWindowTextA(Item(kQualityValue), std::to_string(snapped).c_str());
}

void TCapturePages::UpdateEnabled() {
  // The proxy fields follow Use Proxy, and the user and password fields are enabled only when not
  // anonymous.
  const bool proxy = Checked(Item(kUseProxy)), anonymous = Checked(Item(kAnonymous));
  const bool thumbs = Checked(Item(kCreateThumbnail));
  for (int id : {kProxyAddress, kProxyPort}) EnableWindow(Item(id), proxy);
  for (int id : {kUser, kPassword}) EnableWindow(Item(id), !anonymous);
  for (int id : {kThumbGroup, kThumbWidth, kThumbHeight, kSuffix, kGreyscale, kColour}) EnableWindow(Item(id), thumbs);
  // The JPEG controls, like the thumbnail ones, are enabled only while Create thumbnail is
  // checked.
  for (int id : {kJpegGroup, kPreset, kQuality, kQualityValue, kProgressive, kSmoothing}) EnableWindow(Item(id), thumbs);
}

}  // namespace loupex
