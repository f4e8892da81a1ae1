#include "shell/ShellList.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "file_filter.h"

namespace tolva::shell {
namespace {
constexpr UINT_PTR kWatchTimer = 0x7A11;
constexpr UINT kWatchMs = 250;
constexpr UINT kSelectionChanged = WM_APP + 0x7A1;

std::wstring Lower(std::wstring s) {
  if (!s.empty()) CharLowerBuffW(s.data(), DWORD(s.size()));
  return s;
}

const wchar_t* const kCannotRead = L"The folder cannot be read.";

// True when `path` lies directly in one of `dirs`.
bool InDirs(const std::wstring& path, const std::vector<std::wstring>& dirs) {
  const auto slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) return false;
  std::wstring parent = path.substr(0, slash);
  for (std::wstring dir : dirs) {
    while (!dir.empty() && dir.back() == L'\\') dir.pop_back();
    if (lstrcmpiW(parent.c_str(), dir.c_str()) == 0) return true;
  }
  return false;
}
}  // namespace

void SetUpFileList(HWND list) {
  ListView_SetImageList(list, SystemImageList(false), LVSIL_NORMAL);
  ListView_SetImageList(list, SystemImageList(true), LVSIL_SMALL);
  const struct { const wchar_t* title; int width; int format; } columns[] = {
      {L"Name", 200, LVCFMT_LEFT}, {L"Size", 80, LVCFMT_RIGHT},
      {L"Type", 130, LVCFMT_LEFT}, {L"Modified", 130, LVCFMT_LEFT}};
  for (int i = 0; i < 4; ++i) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    col.pszText = const_cast<wchar_t*>(columns[i].title);
    col.cx = columns[i].width;
    col.fmt = columns[i].format;
    col.iSubItem = i;
    ListView_InsertColumn(list, i, &col);
  }
}

TPTShellList::TPTShellList(HWND parent, UINT id, TShellNavigation& nav) : nav_(nav) {
  Attach(CreateWindowExW(0, WC_LISTVIEWW, L"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_OWNERDATA | LVS_ICON | LVS_AUTOARRANGE |
                             LVS_EDITLABELS | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS,
                         0, 0, 10, 10, parent, reinterpret_cast<HMENU>(UINT_PTR(id)), GetModuleHandleW(nullptr),
                         nullptr));
  SetUpFileList(hwnd());
  SetTimer(hwnd(), kWatchTimer, kWatchMs, nullptr);
}

TPTShellList::~TPTShellList() {
  StopWatching();
  if (IsCreated()) KillTimer(hwnd(), kWatchTimer);
}

void TPTShellList::ShowFolder(const Pidl& folder) {
  folder_ = folder;
  path_ = FileSystemPath(folder_);
  Read({});
  WatchFolder();
}

POINT TPTShellList::ScrollPosition() const {
  auto position = [this](int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    return GetScrollInfo(hwnd(), bar, &info) ? info.nPos : 0;
  };
  return {position(SB_HORZ), position(SB_VERT)};
}

void TPTShellList::Refresh() {
  if (!folder_) return;
  std::vector<std::wstring> keep;
  for (int i : Selected()) keep.push_back(items_[i].name);
  // The folder is read again whenever something in it changes: the view stays where the user
  // has scrolled it. Icon views scroll by pixels; the list and details views by their first
  // visible item, which then goes back to the top (left) edge.
  const bool icons = InIconView();
  const POINT scrolled = ScrollPosition();
  const int top = icons ? -1 : ListView_GetTopIndex(hwnd());
  const std::wstring top_name = top > 0 && top < Count() ? items_[top].name : std::wstring();
  // The folder is listed again beside what is shown. When the same items come back in the
  // same order (a change of size or date, or none at all: the watch fires for writes too), the
  // control keeps its places, selection and scroll, and only changed items are drawn again; an
  // icon view would otherwise lay out every item anew.
  std::vector<Item> shown = std::move(items_);
  const std::wstring error_before = read_error_;
  Collect();
  if (read_error_ == error_before && KeepPlaces(shown)) {
    if (on_change) on_change();
    return;
  }
  // What was learnt of an item that is still there (its ID list, icon, type and date texts)
  // is kept: the shell is asked only about what is new or changed.
  CarryOver(shown);
  shown.clear();
  std::vector<Item> listed = std::move(items_);
  Present(std::move(listed), keep);
  if (icons) {
    const POINT now = ScrollPosition();
    if (scrolled.x != now.x || scrolled.y != now.y) ListView_Scroll(hwnd(), scrolled.x - now.x, scrolled.y - now.y);
  } else if (!top_name.empty() && Count() > 0) {
    const int found = Find(top_name);
    ListView_EnsureVisible(hwnd(), Count() - 1, FALSE);
    ListView_EnsureVisible(hwnd(), found >= 0 ? found : std::min(top, Count() - 1), FALSE);
  }
}

void TPTShellList::Read(const std::vector<std::wstring>& keep_selected) {
  items_.clear();
  Collect();
  std::vector<Item> listed = std::move(items_);
  Present(std::move(listed), keep_selected);
}

void TPTShellList::Present(std::vector<Item> listed, const std::vector<std::wstring>& keep_selected) {
  {
    HeldDrawing hold(*this);
    quiet_selection_ = true;
    ListView_SetItemState(hwnd(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    quiet_selection_ = false;
  }
  ListView_SetItemCountEx(hwnd(), 0, 0);
  items_ = std::move(listed);
  {
    HeldDrawing hold(*this);
    ListView_SetItemCountEx(hwnd(), int(items_.size()), 0);
    if (InIconView()) ListView_Arrange(hwnd(), LVA_DEFAULT);
  }
  if (!keep_selected.empty()) RestoreSelection(keep_selected);
  InvalidateRect(hwnd(), nullptr, TRUE);
  if (on_change) on_change();
}

void TPTShellList::Collect() {
  items_.clear();
  name_rules_.clear();
  read_error_.clear();
  refresh_pending_ = false;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  folder_written_ = !path_.empty() && GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &data)
                        ? data.ftLastWriteTime : FILETIME{};
  shell_folder_ = BindFolder(folder_);
  dirs_.clear();
  const std::vector<std::wstring> masks = SplitMasks(filter_);
  if (!shell_folder_) {
    read_error_ = kCannotRead;
  } else if (folder_.IsDesktop()) {
    ReadDesktop(masks);
  } else if (!ReadFileSystem(masks)) {
    ReadNamespace(masks);
  }
  SortItems();
}

bool TPTShellList::SameEntry(const Item& a, const Item& b) {
  return a.dir == b.dir && a.folder == b.folder && a.file_system == b.file_system && a.file_name == b.file_name &&
         a.name == b.name;
}

bool TPTShellList::SameData(const Item& a, const Item& b) {
  return a.has_find_data == b.has_find_data && a.attributes == b.attributes && a.bytes == b.bytes &&
         CompareFileTime(&a.written, &b.written) == 0;
}

void TPTShellList::Keep(Item& listed, Item& shown) {
  // Items the shell lists for itself come with a new ID list and are looked up again.
  if (listed.file_name.empty()) return;
  if (!SameData(listed, shown)) {
    listed.child = std::move(shown.child);
    return;
  }
  listed = std::move(shown);
}

bool TPTShellList::KeepPlaces(std::vector<Item>& shown) {
  if (shown.size() != items_.size()) return false;
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (!SameEntry(items_[i], shown[i])) return false;
  int first = -1, last = -1;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const bool same = !items_[i].file_name.empty() && SameData(items_[i], shown[i]);
    Keep(items_[i], shown[i]);
    if (same) continue;
    if (first < 0) first = int(i);
    last = int(i);
  }
  if (first >= 0) ListView_RedrawItems(hwnd(), first, last);
  return true;
}

void TPTShellList::CarryOver(std::vector<Item>& shown) {
  std::unordered_map<std::wstring, std::size_t> by_name;
  by_name.reserve(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (!shown[i].file_name.empty()) by_name.emplace(std::to_wstring(shown[i].dir) + L"|" + shown[i].file_name, i);
  for (Item& item : items_) {
    if (item.file_name.empty()) continue;
    const auto it = by_name.find(std::to_wstring(item.dir) + L"|" + item.file_name);
    if (it != by_name.end() && SameEntry(item, shown[it->second])) Keep(item, shown[it->second]);
  }
}

void TPTShellList::SortItems() {
  // Folders first, then by name as CompareString orders them without case. A sort key compares
  // as CompareString does, and making one per item costs far less than the comparisons a sort
  // of many thousand items makes.
  std::vector<std::pair<std::string, std::size_t>> keys(items_.size());
  std::string key;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::wstring& name = items_[i].name;
    key.assign(1, items_[i].folder ? '\0' : '\1');
    const std::size_t at = key.size();
    for (int room = int(name.size()) * 8 + 16;;) {
      key.resize(at + std::size_t(room));
      const int made = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, name.c_str(), -1,
                                    reinterpret_cast<LPWSTR>(key.data() + at), room);
      if (made > 0) {
        key.resize(at + std::size_t(made - 1));  // without its closing zero
        break;
      }
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        key.resize(at);
        break;
      }
      room *= 2;
    }
    keys[i] = {key, i};
  }
  std::sort(keys.begin(), keys.end());
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (auto& k : keys) sorted.push_back(std::move(items_[k.second]));
  items_ = std::move(sorted);
}

bool TPTShellList::ReadFileSystem(const std::vector<std::wstring>& masks) {
  // Plain file-system folders are listed straight from the directory: asking the shell for the
  // attributes and display name of each child costs a round trip per item, seconds for a
  // large folder. Item ID lists are made only for the items that need one.
  if (path_.empty() || folder_.IsDesktop() || !IsPlainFileSystemFolder(shell_folder_.get())) return false;
  dirs_ = {path_};
  if (!ReadDirectory(0, masks)) read_error_ = kCannotRead;
  return true;
}

void TPTShellList::ReadDesktop(const std::vector<std::wstring>& masks) {
  // The shell would be asked for each file's attributes, name and icon one by one, seconds for a
  // desktop of many files; its files are read from the user's and the common desktop folders
  // like any directory, and only the shell's own items (the computer, the recycle bin...) come
  // from the shell. The user's folder is the one the desktop names its children in.
  if (!path_.empty()) dirs_.push_back(path_);
  wchar_t common[MAX_PATH] = L"";
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, common)) &&
      *common && (path_.empty() || lstrcmpiW(common, path_.c_str()) != 0))
    dirs_.push_back(common);
  for (std::size_t d = 0; d < dirs_.size(); ++d) ReadDirectory(d, masks);
  ReadNamespace(masks, true);
}

bool TPTShellList::ReadDirectory(std::size_t dir, const std::vector<std::wstring>& masks) {
  std::unordered_set<std::wstring> matching;
  const bool everything = ShowsEverything(masks);
  if (!everything) {
    // The file system decides which names a mask matches (as a directory listing would), so
    // the list agrees with what a "dir" of the same masks shows.
    for (const std::wstring& mask : masks) {
      WIN32_FIND_DATAW fd;
      quarnel::win::FindHandle find(
          FindFirstFileExW(PathOf(mask, dir).c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0));
      if (!find) continue;
      do matching.insert(Lower(fd.cFileName));
      while (FindNextFileW(find.get(), &fd));
    }
  }
  WIN32_FIND_DATAW fd;
  quarnel::win::FindHandle find(FindFirstFileExW(PathOf(L"*", dir).c_str(), FindExInfoBasic, &fd,
                                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::wstring file = fd.cFileName;
    if (file == L"." || file == L".." || (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
    Item item;
    item.folder = fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    if (!everything && !item.folder && !matching.count(Lower(file))) continue;
    item.file_system = true;
    item.file_name = file;
    item.dir = dir;
    item.attributes = fd.dwFileAttributes;
    item.bytes = (ULONGLONG(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    item.written = fd.ftLastWriteTime;
    item.has_find_data = true;
    item.name = ShownName(item);
    items_.push_back(std::move(item));
  } while (FindNextFileW(find.get(), &fd));
  return true;
}

void TPTShellList::ReadNamespace(const std::vector<std::wstring>& masks, bool skip_dirs) {
  ComPtr<IEnumIDList> children;
  const SHCONTF kinds = skip_dirs ? SHCONTF_FOLDERS : SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;
  const HRESULT hr = shell_folder_->EnumObjects(hwnd(), kinds, children.put());
  if (FAILED(hr)) {
    read_error_ = kCannotRead;
    return;
  }
  if (hr != S_OK || !children) return;
  const bool everything = ShowsEverything(masks);
  LPITEMIDLIST batch[128];
  ULONG got = 0;
  while (children->Next(128, batch, &got) == S_OK || got > 0) {
    for (ULONG k = 0; k < got; ++k) {
      Item item;
      item.child = Pidl(batch[k]);
      LPCITEMIDLIST id = item.child.get();
      if (skip_dirs && InDirs(ChildName(shell_folder_.get(), id, SHGDN_FORPARSING), dirs_)) continue;
      SFGAOF attrs = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_STREAM;
      if (FAILED(shell_folder_->GetAttributesOf(1, &id, &attrs))) attrs = 0;
      // Archives that the shell also opens as folders are files here.
      item.folder = (attrs & SFGAO_FOLDER) && !(attrs & SFGAO_STREAM);
      item.file_system = attrs & SFGAO_FILESYSTEM;
      item.name = ChildName(shell_folder_.get(), id, SHGDN_INFOLDER);
      if (!everything && !item.folder) {
        bool hit = false;
        for (const std::wstring& mask : masks) hit = hit || PathMatchSpecW(item.name.c_str(), mask.c_str());
        if (!hit) continue;
      }
      items_.push_back(std::move(item));
    }
    got = 0;
  }
}

std::wstring TPTShellList::PathOf(const std::wstring& name, std::size_t dir) const {
  const std::wstring& in = dir < dirs_.size() ? dirs_[dir] : path_;
  return in + (!in.empty() && in.back() == L'\\' ? L"" : L"\\") + name;
}

std::wstring TPTShellList::AskName(const Item& item) const {
  const Pidl& child = Child(item);
  if (!child) return {};
  // Items of the desktop's second folder carry the whole list from the desktop down.
  return item.dir == 0 ? ChildName(shell_folder_.get(), child.get(), SHGDN_INFOLDER)
                       : DisplayName(folder_.Append(child.get()), SHGDN_INFOLDER);
}

std::wstring TPTShellList::TypeKey(const Item& item, bool keep_case) {
  if (item.folder) return L"<folder>";
  const std::wstring& name = item.file_name.empty() ? item.name : item.file_name;
  const auto dot = name.find_last_of(L'.');
  if (dot == std::wstring::npos) return L"<none>";
  return keep_case ? name.substr(dot) : Lower(name.substr(dot));
}

std::wstring TPTShellList::ShownName(Item& item) {
  // The shell shows a file under its name with or without the extension, by type (and a
  // customised folder under a name of its own); one question per type gives the rule.
  enum Rule { kAsIs, kWithoutExtension, kAsked };
  const bool customised = item.Customised();
  const std::wstring key = TypeKey(item);
  auto known = name_rules_.find(key);
  if (customised || known == name_rules_.end() || known->second == kAsked) {
    std::wstring shown = AskName(item);
    if (shown.empty()) shown = item.file_name;
    if (!customised && known == name_rules_.end()) {
      const auto dot = item.file_name.find_last_of(L'.');
      name_rules_[key] = shown == item.file_name ? kAsIs
                       : dot != std::wstring::npos && shown == item.file_name.substr(0, dot) ? kWithoutExtension
                       : kAsked;
    }
    return shown;
  }
  if (known->second == kAsIs) return item.file_name;
  return item.file_name.substr(0, item.file_name.find_last_of(L'.'));
}

const Pidl& TPTShellList::Child(const Item& item) const {
  if (!item.child && !item.file_name.empty() && shell_folder_) {
    // A name in the folder's own directory parses as its child; the desktop's second folder
    // is reached from the desktop by its whole path.
    std::wstring name = item.dir == 0 ? item.file_name : PathOf(item.file_name, item.dir);
    ULONG eaten = 0;
    if (FAILED(shell_folder_->ParseDisplayName(hwnd(), nullptr, name.data(), &eaten, item.child.put(), nullptr)))
      item.child = Pidl();
  }
  return item.child;
}

void TPTShellList::RestoreSelection(const std::vector<std::wstring>& names) {
  // The control tells its owner of every item it changes one by one (a fifth of a millisecond
  // each here), but selects all at once without a word; so a selection of more than half is
  // made by selecting all and taking back the rest. The owner hears of it once, afterwards.
  const std::unordered_set<std::wstring> kept(names.begin(), names.end());
  std::vector<int> in, out;
  for (int i = 0; i < Count(); ++i) (kept.count(items_[i].name) ? in : out).push_back(i);
  if (in.empty()) return;
  HeldDrawing hold(*this);
  quiet_selection_ = true;
  if (in.size() > out.size()) {
    ListView_SetItemState(hwnd(), -1, LVIS_SELECTED, LVIS_SELECTED);
    for (int i : out) Select(i, false);
  } else {
    for (int i : in) Select(i, true);
  }
  ListView_SetItemState(hwnd(), in.front(), LVIS_FOCUSED, LVIS_FOCUSED);
  quiet_selection_ = false;
}

void TPTShellList::ReadDetails(Item& item) {
  item.details_read = true;
  if (!item.file_name.empty()) {
    // Type names go by extension (the shell words unknown ones with the extension as written),
    // so one question per extension is enough.
    const std::wstring key = TypeKey(item, true);
    auto known = type_names_.find(key);
    if (known == type_names_.end()) {
      SHFILEINFOW fi{};
      SHGetFileInfoW(PathOf(item.file_name, item.dir).c_str(), 0, &fi, sizeof(fi), SHGFI_TYPENAME);
      known = type_names_.emplace(key, fi.szTypeName).first;
    }
    item.type = known->second;
  } else if (const Pidl& child = Child(item)) {
    Pidl absolute = folder_.Append(child.get());
    SHFILEINFOW fi{};
    if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute.get()), 0, &fi, sizeof(fi), SHGFI_PIDL | SHGFI_TYPENAME))
      item.type = fi.szTypeName;
  }
  if (!item.has_find_data) {
    WIN32_FIND_DATAW fd{};
    const Pidl& child = Child(item);
    if (!item.file_system || !child ||
        FAILED(SHGetDataFromIDListW(shell_folder_.get(), child.get(), SHGDFIL_FINDDATA, &fd, sizeof(fd))))
      return;
    item.bytes = (ULONGLONG(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    item.written = fd.ftLastWriteTime;
    item.has_find_data = true;
  }
  if (!item.folder) {
    wchar_t size[64];
    if (StrFormatKBSizeW(LONGLONG(item.bytes), size, 64)) item.size = size;
  }
  FILETIME local;
  SYSTEMTIME st;
  if (FileTimeToLocalFileTime(&item.written, &local) && FileTimeToSystemTime(&local, &st)) {
    wchar_t date[64] = L"", time[64] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 64);
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 64);
    item.modified = std::wstring(date) + L" " + time;
  }
}

void TPTShellList::WatchFolder() {
  StopWatching();
  if (path_.empty()) return;
  change_.reset(FindFirstChangeNotificationW(path_.c_str(), FALSE,
                                             FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                                 FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE));
}

void TPTShellList::StopWatching() { change_.reset(); }

void TPTShellList::SetWatching(bool on) {
  if (on == watching_) return;
  watching_ = on;
  if (!on) {
    KillTimer(hwnd(), kWatchTimer);
    return;
  }
  SetTimer(hwnd(), kWatchTimer, kWatchMs, nullptr);
  CheckFolder();
}

void TPTShellList::CheckFolder() {
  if (path_.empty()) return;
  const bool changed = change_ && WaitForSingleObject(change_.get(), 0) == WAIT_OBJECT_0;
  // The watch is a handle on the folder, and a folder deleted while a handle is open only goes
  // once the last one is closed (until then it even looks present). So the watch is let go at
  // every look and taken again after; the folder's own time stamp covers the moment between.
  StopWatching();
  WIN32_FILE_ATTRIBUTE_DATA now{};
  if (!GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &now) ||
      !(now.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // The shown folder is gone: move to the nearest folder that still exists.
    Pidl up = folder_.Parent();
    while (!up.IsDesktop()) {
      std::wstring p = FileSystemPath(up);
      if (p.empty() || GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES) break;
      up = up.Parent();
    }
    if (!nav_.Vanished(up)) {
      path_.clear();
      Read({});
    }
    return;
  }
  WatchFolder();
  const bool touched = CompareFileTime(&now.ftLastWriteTime, &folder_written_) != 0;
  folder_written_ = now.ftLastWriteTime;
  refresh_pending_ = refresh_pending_ || changed || touched;
  // A folder that keeps changing (a download, a log) would keep a large list reading all the
  // time: after a read that took T, the next waits at least 3T, so the window stays usable.
  if (!refresh_pending_ || GetTickCount64() < next_refresh_) return;
  const ULONGLONG started = GetTickCount64();
  Refresh();
  refresh_pending_ = false;
  next_refresh_ = GetTickCount64() + 3 * (GetTickCount64() - started);
}

void TPTShellList::SetViewStyle(DWORD view) {
  const DWORD type = view == LV_VIEW_ICON ? LVS_ICON : view == LV_VIEW_SMALLICON ? LVS_SMALLICON
                   : view == LV_VIEW_LIST ? LVS_LIST : LVS_REPORT;
  const LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
  if ((style & LVS_TYPEMASK) == LONG_PTR(type)) return;
  // The style change alone switches the view.
  HeldDrawing hold(*this);
  SetWindowLongPtrW(hwnd(), GWL_STYLE, (style & ~LONG_PTR(LVS_TYPEMASK)) | type);
  if (InIconView()) ListView_Arrange(hwnd(), LVA_DEFAULT);
}

DWORD TPTShellList::ViewStyle() const {
  switch (GetWindowLongPtrW(hwnd(), GWL_STYLE) & LVS_TYPEMASK) {
    case LVS_SMALLICON: return LV_VIEW_SMALLICON;
    case LVS_LIST: return LV_VIEW_LIST;
    case LVS_REPORT: return LV_VIEW_DETAILS;
    default: return LV_VIEW_ICON;
  }
}

void TPTShellList::SetHotTracking(bool on) {
  const DWORD styles = LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_UNDERLINEHOT;
  ListView_SetExtendedListViewStyleEx(hwnd(), styles, on ? DWORD(LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE) : 0);
}

int TPTShellList::SelectedCount() const { return int(ListView_GetSelectedCount(hwnd())); }

int TPTShellList::FirstSelected() const { return ListView_GetNextItem(hwnd(), -1, LVNI_SELECTED); }

std::vector<int> TPTShellList::Selected() const {
  // Walking a large selection item by item with the control's "next selected" search costs
  // more than asking each item once.
  std::vector<int> out;
  const int selected = SelectedCount();
  if (selected <= 0) return out;
  out.reserve(std::size_t(selected));
  if (selected >= Count()) {
    for (int i = 0; i < Count(); ++i) out.push_back(i);
  } else if (selected <= 64) {
    for (int i = ListView_GetNextItem(hwnd(), -1, LVNI_SELECTED); i >= 0 && i < Count();
         i = ListView_GetNextItem(hwnd(), i, LVNI_SELECTED))
      out.push_back(i);
  } else {
    for (int i = 0; i < Count(); ++i)
      if (ListView_GetItemState(hwnd(), i, LVIS_SELECTED) & LVIS_SELECTED) out.push_back(i);
  }
  return out;
}

void TPTShellList::SelectAll(bool selected) {
  HeldDrawing hold(*this);
  ListView_SetItemState(hwnd(), -1, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void TPTShellList::InvertSelection() {
  HeldDrawing hold(*this);
  for (int i = 0; i < Count(); ++i)
    Select(i, !(ListView_GetItemState(hwnd(), i, LVIS_SELECTED) & LVIS_SELECTED));
}

void TPTShellList::Select(int index, bool selected) {
  ListView_SetItemState(hwnd(), index, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void TPTShellList::Focus(int index) {
  ListView_SetItemState(hwnd(), index, LVIS_FOCUSED, LVIS_FOCUSED);
  ListView_EnsureVisible(hwnd(), index, FALSE);
}

std::wstring TPTShellList::ItemName(int index) const {
  return index >= 0 && index < Count() ? items_[index].name : std::wstring();
}

Pidl TPTShellList::ItemPidl(int index) const {
  if (index < 0 || index >= Count()) return Pidl();
  const Pidl& child = Child(items_[index]);
  return child ? folder_.Append(child.get()) : Pidl();
}

std::wstring TPTShellList::ItemPath(int index) const { return FileSystemPath(ItemPidl(index)); }

std::wstring TPTShellList::ItemFileName(int index) const {
  // Only names in the shown folder's own directory: callers join them to its path.
  return index >= 0 && index < Count() && items_[index].dir == 0 ? items_[index].file_name : std::wstring();
}

bool TPTShellList::ItemIsFolder(int index) const { return index >= 0 && index < Count() && items_[index].folder; }

bool TPTShellList::ItemIsFileSystem(int index) const {
  return index >= 0 && index < Count() && items_[index].file_system;
}

int TPTShellList::ItemIcon(int index) {
  if (index < 0 || index >= Count()) return 0;
  Item& item = items_[index];
  // The system lists keep one index for both sizes. Icon views lay out every item, so asking the
  // shell per file would read each of them from disk; in a directory, files of one type share
  // their icon, only programs, icons, links and customised folders carry their own. Items of
  // the shell's own folders (the desktop, the computer) are few and are asked for one by one.
  if (item.icon_small < 0) {
    const std::wstring key = TypeKey(item);
    static const std::unordered_set<std::wstring> own = {L".exe", L".ico", L".lnk", L".cur", L".ani", L".url", L".dll"};
    if (item.file_name.empty() || item.Customised() || own.count(key)) {
      const Pidl& child = Child(item);
      item.icon_small = child ? IconIndex(folder_.Append(child.get()), true) : 0;
    } else if (auto it = icon_by_type_.find(key); it != icon_by_type_.end()) {
      item.icon_small = it->second;
    } else {
      SHFILEINFOW fi{};
      const std::wstring probe = item.folder ? L"folder" : L"file" + (key[0] == L'.' ? key : L"");
      SHGetFileInfoW(probe.c_str(), item.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &fi, sizeof(fi),
                     SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
      item.icon_small = icon_by_type_[key] = fi.iIcon;
    }
    item.icon_large = item.icon_small;
  }
  return item.icon_small;
}

int TPTShellList::Find(const std::wstring& name) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].name == name) return i;
  return -1;
}

bool TPTShellList::RenameSelected() {
  const int i = ListView_GetNextItem(hwnd(), -1, LVNI_SELECTED);
  if (i < 0) return false;
  SetFocus(hwnd());
  return ListView_EditLabel(hwnd(), i) != nullptr;
}

bool TPTShellList::InvokeVerbOnSelection(const std::string& verb) {
  std::vector<Pidl> children;
  for (int i : Selected())
    if (const Pidl& child = Child(items_[i])) children.push_back(child);
  return InvokeVerb(GetAncestor(hwnd(), GA_ROOT), folder_, children, verb);
}

void TPTShellList::Activate(int index) {
  if (index < 0 || index >= Count()) return;
  if (items_[index].folder) {
    nav_.Browse(ItemPidl(index));
    return;
  }
  const Pidl& child = Child(items_[index]);
  if (!child) return;
  if (!InvokeVerb(GetAncestor(hwnd(), GA_ROOT), folder_, {child}, "")) {
    Pidl absolute = ItemPidl(index);
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof(sei);
    sei.fMask = SEE_MASK_IDLIST;
    sei.hwnd = GetAncestor(hwnd(), GA_ROOT);
    sei.lpIDList = absolute.get();
    sei.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&sei);
  }
}

void TPTShellList::OnGetDispInfo(NMLVDISPINFOW& di) {
  const int i = di.item.iItem;
  if (i < 0 || i >= Count()) return;
  Item& item = items_[i];
  if (di.item.mask & LVIF_TEXT) {
    const std::wstring* text = &item.name;
    if (di.item.iSubItem > 0) {
      if (!item.details_read) ReadDetails(item);
      text = di.item.iSubItem == 1 ? &item.size : di.item.iSubItem == 2 ? &item.type : &item.modified;
    }
    if (di.item.pszText && di.item.cchTextMax > 0) lstrcpynW(di.item.pszText, text->c_str(), di.item.cchTextMax);
  }
  if (di.item.mask & LVIF_IMAGE) di.item.iImage = ItemIcon(i);
}

LRESULT TPTShellList::OnFindItem(const NMLVFINDITEMW& find) {
  if (!(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.lvfi.psz) return -1;
  const int n = Count();
  const std::size_t len = wcslen(find.lvfi.psz);
  for (int k = 0; k < n; ++k) {
    const int i = (find.iStart + k) % n;
    if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, items_[i].name.c_str(),
                       int(std::min(len, items_[i].name.size())), find.lvfi.psz, int(len)) == CSTR_EQUAL)
      return i;
  }
  return -1;
}

void TPTShellList::OnItemChanged(const NMLISTVIEW& nm) {
  if ((nm.uChanged & LVIF_STATE) && ((nm.uNewState ^ nm.uOldState) & LVIS_SELECTED)) SelectionChanged();
}

LRESULT TPTShellList::OnBeginLabelEdit(const NMLVDISPINFOW& di) {
  const int i = di.item.iItem;
  return !(i >= 0 && i < Count() && (Attributes(ItemPidl(i), SFGAO_CANRENAME) & SFGAO_CANRENAME));
}

LRESULT TPTShellList::OnEndLabelEdit(const NMLVDISPINFOW& di) {
  const int i = di.item.iItem;
  if (i < 0 || i >= Count() || !di.item.pszText || !*di.item.pszText || !shell_folder_) return FALSE;
  const Pidl& child = Child(items_[i]);
  Pidl renamed;
  if (child && SUCCEEDED(shell_folder_->SetNameOf(GetAncestor(hwnd(), GA_ROOT), child.get(), di.item.pszText,
                                                  SHGDN_INFOLDER, renamed.put())) && renamed) {
    Item& item = items_[i];
    item.child = renamed;
    item.name = ChildName(shell_folder_.get(), renamed.get(), SHGDN_INFOLDER);
    if (!item.file_name.empty())
      item.file_name = ChildName(shell_folder_.get(), renamed.get(), SHGDN_INFOLDER | SHGDN_FORPARSING);
    item.details_read = false;
    item.icon_small = item.icon_large = -1;
    ListView_RedrawItems(hwnd(), i, i);
    if (on_change) on_change();
  }
  return FALSE;
}

bool TPTShellList::OnNotifyReflect(NMHDR* hdr, LRESULT& result) {
  switch (hdr->code) {
    case LVN_GETDISPINFOW:
      OnGetDispInfo(*reinterpret_cast<NMLVDISPINFOW*>(hdr));
      return true;
    case LVN_ODFINDITEMW:
      result = OnFindItem(*reinterpret_cast<NMLVFINDITEMW*>(hdr));
      return true;
    case LVN_ITEMCHANGED:
      OnItemChanged(*reinterpret_cast<NMLISTVIEW*>(hdr));
      return true;
    case LVN_ODSTATECHANGED:
      SelectionChanged();
      return true;
    case LVN_ITEMACTIVATE:
      Activate(reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem);
      return true;
    case LVN_BEGINLABELEDITW:
      result = OnBeginLabelEdit(*reinterpret_cast<NMLVDISPINFOW*>(hdr));
      return true;
    case LVN_ENDLABELEDITW:
      result = OnEndLabelEdit(*reinterpret_cast<NMLVDISPINFOW*>(hdr));
      return true;
    default:
      return false;
  }
}

void TPTShellList::SelectionChanged() {
  // A drag over many items changes them one by one; the owner looks at the whole selection
  // once, when the change is over.
  if (quiet_selection_ || !on_selection || selection_posted_) return;
  selection_posted_ = PostMessageW(hwnd(), kSelectionChanged, 0, 0) != FALSE;
}

void TPTShellList::OnSelectionPosted() {
  selection_posted_ = false;
  if (on_selection) on_selection();
}

LRESULT TPTShellList::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kSelectionChanged:
      OnSelectionPosted();
      return 0;
    case WM_TIMER:
      if (wp != kWatchTimer) break;
      CheckFolder();
      return 0;
    case WM_SIZE:
      if (InIconView()) {
        // A new size places every item again.
        HeldDrawing hold(*this);
        return Default(msg, wp, lp);
      }
      break;
    default:
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace tolva::shell
