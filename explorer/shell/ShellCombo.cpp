/*
 * A ComboBoxEx address bar that lists the desktop, its top folders, the drives and the chain down
 * to the current folder. Each item's lParam indexes entries_, which holds the item's pidl. A
 * drop-down re-reads the top folders through ReadTops and then refills the list with ShowFolder.
 * Choosing an item stores its pidl in pending_, and a zero-delay timer browses to it through nav_.
 * Pressing Enter in the inner edit goes to OpenTyped, and filling_ silences reflected
 * notifications while the list is rebuilt.
 */
#include "shell/ShellCombo.h"

namespace tolva::shell {
namespace {
// Clear of any timer the control keeps for itself on the same window.
constexpr UINT_PTR kBrowseTimer = 0x7A13;
}  // namespace

std::wstring AddressNotFoundText(const std::wstring& address) {
  return L"Cannot find \"" + address + L"\". Check the spelling and try again.";
}

// The 320-pixel height sets the drop-down's extent, the image list from SystemImageList(true)
// supplies item icons, and the inner edit is wrapped so Enter can be caught.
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

TPTShellCombo::Row TPTShellCombo::MakeRow(const Pidl& pidl, int indent) {
  Row row;
  row.text = pidl.IsDesktop() ? DisplayName(pidl) : FileSystemPath(pidl);
  // Rows at indent 1 or 2, and any without a file-system path, show the display name; deeper rows
  // show the full path, e.g. a folder under a drive at depth 3 shows C:\x.
  if (row.text.empty() || indent <= 2) row.text = DisplayName(pidl, pidl.IsDesktop() ? SHGDN_NORMAL : SHGDN_INFOLDER);
  row.icon = IconIndex(pidl, true);
  row.indent = indent;
  row.pidl = pidl;
  return row;
}

void TPTShellCombo::Add(const Row& row) {
  COMBOBOXEXITEMW item{};
  item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
  item.iItem = -1;
  // pszText needs a writable buffer, hence the copy of the row text.
  std::wstring text = row.text;
  item.pszText = text.data();
  item.iImage = item.iSelectedImage = row.icon;
  item.iIndent = row.indent;
  // lParam is the pidl's index in entries_, taken before the push so it equals the new slot.
  item.lParam = LPARAM(entries_.size());
  entries_.push_back(row.pidl);
  SendMessageW(hwnd(), CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void TPTShellCombo::ReadTops() {
  tops_.clear();
  Pidl drives;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, drives.put());
  for (const SubFolder& entry : SubFolders(DesktopPidl())) {
    // Drives are listed only under the top folder matching CSIDL_DRIVES.
    Top top{MakeRow(entry.absolute, 1), {}};
    if (drives && SamePidl(entry.absolute, drives))
      for (const SubFolder& drive : SubFolders(entry.absolute)) top.drives.push_back(MakeRow(drive.absolute, 2));
    tops_.push_back(std::move(top));
  }
  tops_read_ = true;
}

void TPTShellCombo::ShowFolder(const Pidl& folder) {
  filling_ = true;
  SendMessageW(hwnd(), CB_RESETCONTENT, 0, 0);
  entries_.clear();
  const std::vector<Pidl> chain = Ancestry(folder);
  const auto last = [&] { return int(entries_.size()) - 1; };
  // The rest of the way down, from the given depth.
  const auto add_path = [&](std::size_t from) {
    for (std::size_t depth = from; depth < chain.size(); ++depth) Add(MakeRow(chain[depth], int(depth)));
  };
  Add(MakeRow(chain.front(), 0));
  int current = 0;
  // Before the first drop-down no tops are known, so the list is just the chain; a chain of four
  // gives indents 0 to 3 with the last one selected.
  if (!tops_read_) {
    add_path(1);
    current = last();
  }
  // The desktop, its folders, the drives, and the way down to the shown folder: the items an
  // address bar lists.
  for (const Top& top : tops_) {
    Add(top.row);
    const bool on_path = chain.size() > 1 && SamePidl(top.row.pidl, chain[1]);
    if (on_path && chain.size() == 2) current = last();
    for (const Row& drive : top.drives) {
      Add(drive);
      // Example: for the chain desktop, computer, C:, C:\x this matches C:, adds C:\x at indent 3
      // just below it and selects it.
      if (on_path && chain.size() > 2 && SamePidl(drive.pidl, chain[2])) {
        if (chain.size() == 3) current = last();
        add_path(3);
        if (chain.size() > 3) current = last();
      }
    }
    // A top folder with no drives under it, lying on a deeper chain, gets the rest of the path
    // straight below it.
    if (on_path && chain.size() > 2 && top.drives.empty()) {
      add_path(2);
      current = last();
    }
  }
  SendMessageW(hwnd(), CB_SETCURSEL, current, 0);
  filling_ = false;
}

bool TPTShellCombo::OpenTyped() {
  wchar_t text[MAX_PATH * 2] = L"";
  GetWindowTextW(Edit() ? Edit() : hwnd(), text, MAX_PATH * 2);
  Pidl target = ParseAddress(text);
  // An address that parses but cannot be browsed is tried next as a file to open.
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
  // After the error the edit and list go back to the current folder.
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
  // Notifications raised by the refill itself are ignored.
  if (filling_) return false;
  if (code == CBN_DROPDOWN) {
    // Tops are re-read on each drop-down, so drives added since the last one appear.
    ReadTops();
    if (nav_.Current()) ShowFolder(nav_.Current());
    return true;
  }
  if (code != CBN_SELENDOK) return false;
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
  // Choosing the folder already shown does nothing.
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
  // A failed browse restores the list to the folder still shown.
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
  // Return was already handled at key-down, so its character is dropped too.
  if (msg == WM_CHAR && wp == L'\r') return 0;
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace tolva::shell
