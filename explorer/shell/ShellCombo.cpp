#include "shell/ShellCombo.h"

namespace tolva::shell {
namespace {
// Clear of any timer the control keeps for itself on the same window.
constexpr UINT_PTR kBrowseTimer = 0x7A13;
}  // namespace

std::wstring AddressNotFoundText(const std::wstring& address) {
  return L"Cannot find \"" + address + L"\". Check the spelling and try again.";
}

TPTShellCombo::TPTShellCombo(HWND parent, UINT id, int width, TShellNavigation& nav) : nav_(nav) {
  Attach(CreateWindowExW(0, WC_COMBOBOXEXW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, 0,
                         0, width, 320, parent, reinterpret_cast<HMENU>(UINT_PTR(id)), GetModuleHandleW(nullptr),
                         nullptr));
  SendMessageW(hwnd(), CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(SystemImageList(true)));
  edit_.Attach(reinterpret_cast<HWND>(SendMessageW(hwnd(), CBEM_GETEDITCONTROL, 0, 0)));
}

TPTShellCombo::~TPTShellCombo() {
  // The edit box is the combo's own: it goes with the combo, before its object does.
  if (IsCreated()) DestroyWindow(hwnd());
}

void TPTShellCombo::Add(const Pidl& pidl, int indent) {
  std::wstring text = pidl.IsDesktop() ? DisplayName(pidl) : FileSystemPath(pidl);
  if (text.empty() || indent <= 2) text = DisplayName(pidl, pidl.IsDesktop() ? SHGDN_NORMAL : SHGDN_INFOLDER);
  COMBOBOXEXITEMW item{};
  item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
  item.iItem = -1;
  item.pszText = text.data();
  item.iImage = item.iSelectedImage = IconIndex(pidl, true);
  item.iIndent = indent;
  item.lParam = LPARAM(entries_.size());
  entries_.push_back(pidl);
  SendMessageW(hwnd(), CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void TPTShellCombo::ShowFolder(const Pidl& folder) {
  filling_ = true;
  SendMessageW(hwnd(), CB_RESETCONTENT, 0, 0);
  entries_.clear();
  const std::vector<Pidl> chain = Ancestry(folder);
  int current = 0;
  Pidl drives;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, drives.put());
  // The desktop, its folders, the drives, and the way down to the shown folder: the items an
  // address bar lists.
  Add(chain.front(), 0);
  for (const SubFolder& entry : SubFolders(chain.front())) {
    const Pidl& top = entry.absolute;
    Add(top, 1);
    const bool on_path = chain.size() > 1 && SamePidl(top, chain[1]);
    if (on_path && chain.size() == 2) current = int(entries_.size()) - 1;
    std::vector<Pidl> second;
    if (drives && SamePidl(top, drives))
      for (SubFolder& drive : SubFolders(top)) second.push_back(std::move(drive.absolute));
    else if (on_path && chain.size() > 2)
      second.push_back(chain[2]);
    for (const Pidl& sub : second) {
      Add(sub, 2);
      if (!on_path || chain.size() < 3 || !SamePidl(sub, chain[2])) continue;
      if (chain.size() == 3) current = int(entries_.size()) - 1;
      for (std::size_t depth = 3; depth < chain.size(); ++depth) {
        Add(chain[depth], int(depth));
        if (depth + 1 == chain.size()) current = int(entries_.size()) - 1;
      }
    }
  }
  SendMessageW(hwnd(), CB_SETCURSEL, current, 0);
  filling_ = false;
}

bool TPTShellCombo::OpenTyped() {
  wchar_t text[MAX_PATH * 2] = L"";
  GetWindowTextW(Edit() ? Edit() : hwnd(), text, MAX_PATH * 2);
  Pidl target = ParseAddress(text);
  if (target && nav_.Browse(target)) return true;
  if (target) {
    // An existing file: open it as the shell would.
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof(sei);
    sei.fMask = SEE_MASK_IDLIST;
    sei.hwnd = GetAncestor(hwnd(), GA_ROOT);
    sei.lpIDList = target.get();
    sei.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&sei)) return true;
  }
  MessageBoxW(GetAncestor(hwnd(), GA_ROOT), AddressNotFoundText(text).c_str(), L"Tolva", MB_OK | MB_ICONERROR);
  if (nav_.Current()) ShowFolder(nav_.Current());
  return false;
}

int TPTShellCombo::ItemCount() const { return int(SendMessageW(hwnd(), CB_GETCOUNT, 0, 0)); }

std::wstring TPTShellCombo::ItemText(int index) const {
  wchar_t text[MAX_PATH * 2] = L"";
  COMBOBOXEXITEMW item{};
  item.mask = CBEIF_TEXT;
  item.iItem = index;
  item.pszText = text;
  item.cchTextMax = MAX_PATH * 2;
  SendMessageW(hwnd(), CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return text;
}

int TPTShellCombo::Selected() const { return int(SendMessageW(hwnd(), CB_GETCURSEL, 0, 0)); }

void TPTShellCombo::DropDown() { SendMessageW(hwnd(), CB_SHOWDROPDOWN, TRUE, 0); }

bool TPTShellCombo::OnCommandReflect(UINT code, LRESULT&) {
  if (code != CBN_SELENDOK || filling_) return false;
  OnSelEndOk();
  return true;
}

void TPTShellCombo::OnSelEndOk() {
  const int sel = Selected();
  COMBOBOXEXITEMW item{};
  item.mask = CBEIF_LPARAM;
  item.iItem = sel;
  if (sel < 0 || !SendMessageW(hwnd(), CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return;
  const std::size_t k = std::size_t(item.lParam);
  if (k < entries_.size() && !(nav_.Current() && SamePidl(entries_[k], nav_.Current()))) {
    // Browsing refills the list this notification comes from; let the combo finish first.
    pending_ = entries_[k];
    SetTimer(hwnd(), kBrowseTimer, 0, nullptr);
  }
}

void TPTShellCombo::BrowseLater() {
  KillTimer(hwnd(), kBrowseTimer);
  if (!pending_) return;
  Pidl target = std::move(pending_);
  if (!nav_.Browse(target) && nav_.Current()) ShowFolder(nav_.Current());
}

LRESULT TPTShellCombo::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == kBrowseTimer) {
    BrowseLater();
    return 0;
  }
  return Window::HandleMessage(msg, wp, lp);
}

LRESULT TPTShellCombo::TAddressEdit::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN && wp == VK_RETURN) {
    combo_.OpenTyped();
    return 0;
  }
  if (msg == WM_CHAR && wp == L'\r') return 0;
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace tolva::shell
