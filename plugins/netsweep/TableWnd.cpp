/*
 * Runs the main browse window. It starts a network walk on a worker thread, polls the walk with a
 * timer, and shows the resulting tree: networks and domains in two combo boxes, computers and
 * shares in two virtual list views. The tree sits behind a shared_ptr and is replaced whole. The
 * shown_* pointers point into it, and ResetGrids clears them whenever the tree or the selection
 * changes. The grids hold no text of their own; LVN_GETDISPINFOW hands out cells from
 * computer_rows_ and share_rows_. IP look-ups run one name at a time, each completion starting the
 * next. The buttons toggle tool windows that share the alpha value kept by the settings window.
 */
#include "TableWnd.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cmath>

#include "HelpWnd.h"
#include "MsendWnd.h"
#include "SearchWnd.h"
#include "SettingsWnd.h"
#include "exports.h"
#include "net_api.h"
#include "win/text.h"

namespace netsweep {

using quarnel::win::Font;
using quarnel::win::Label;
using quarnel::win::Narrow;
using quarnel::win::Widen;

namespace {

// Control ids 101 to 105. OnCommand and OnNotify tell the controls apart by window handle, not by
// these ids.
enum : int { kNetworks = 101, kDomains, kComputers, kShares, kStatus };

constexpr const char* kNothingFound = "nothing found";
constexpr const char* kEmptyCell = "---";

// A single shared empty tree, made on first use. Resetting tree_ to it never allocates, and tree_
// can always be dereferenced.
const std::shared_ptr<const NetTree>& EmptyTree() {
  static const std::shared_ptr<const NetTree> empty = std::make_shared<const NetTree>();
  return empty;
}

HWND MakeGrid(HWND parent, int x, int y, int w, int h, int id) {
  // LVS_OWNERDATA makes the list virtual: it keeps only a row count and asks for each cell's text
  // through LVN_GETDISPINFOW, which OnNotify answers.
  HWND g = MakeControl(parent, WC_LISTVIEWW, "",
                       LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, x, y,
                       w, h, id);
  ListView_SetExtendedListViewStyle(g, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  return g;
}

void AddColumn(HWND grid, int index, const std::string& text, int width) {
  std::wstring w = Widen(text);
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.pszText = w.data();
  c.cx = width;
  SendMessageW(grid, LVM_INSERTCOLUMNW, WPARAM(index), reinterpret_cast<LPARAM>(&c));
}

void SetColumnWidth(HWND grid, int column, int width) { ListView_SetColumnWidth(grid, column, width); }

// Returns the index of the first item whose text equals text exactly and case-sensitively (unlike
// CB_FINDSTRINGEXACT), or -1 if there is none.
int FindExact(HWND box, const std::string& text) {
  const LRESULT n = SendMessageW(box, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    const LRESULT len = SendMessageW(box, CB_GETLBTEXTLEN, WPARAM(i), 0);
    std::wstring w(std::size_t(len) + 1, L'\0');
    SendMessageW(box, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(w.data()));
    w.resize(std::size_t(len));
    if (Narrow(w) == text) return int(i);
  }
  return -1;
}

// A negative index, or CB_ERR returned as the length, gives an empty string.
std::string ItemText(HWND box, int index) {
  if (index < 0) return {};
  const LRESULT len = SendMessageW(box, CB_GETLBTEXTLEN, WPARAM(index), 0);
  if (len < 0) return {};
  std::wstring w(std::size_t(len) + 1, L'\0');
  SendMessageW(box, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(w.data()));
  w.resize(std::size_t(len));
  return Narrow(w);
}

void FillBox(HWND box, const std::vector<std::string>& items) {
  SendMessageW(box, WM_SETREDRAW, FALSE, 0);
  // Storage is reserved ahead for every item, with 16 bytes of string memory per item as the
  // estimate.
  SendMessageW(box, CB_INITSTORAGE, items.size(), items.size() * 16);
  for (const std::string& s : items) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(s).c_str()));
  SendMessageW(box, WM_SETREDRAW, TRUE, 0);
}

std::string HostName() {
  char name[256] = "";
  DWORD size = sizeof name;
  GetComputerNameExA(ComputerNameDnsHostname, name, &size);
  return name;
}

}  // namespace

// The strip is repainted only when the arrow's direction actually changes.
void TFoldStrip::SetPointsUp(bool up) {
  if (up == up_) return;
  up_ = up;
  Invalidate();
}

void TFoldStrip::Paint(HDC dc, const RECT& client) {
  TColorPanel::Paint(dc, client);
  // Draws a 7-pixel-wide triangle centred across the strip. For the 241x9 strip: cx 120, tips at y
  // 2 and y 6. When up_ is set, the base sits at the bottom and the point at the top.
  const int cx = (client.left + client.right) / 2, top = client.top + 2, bottom = client.bottom - 3;
  POINT arrow[3];
  if (up_)
    arrow[0] = {cx - 3, bottom}, arrow[1] = {cx + 3, bottom}, arrow[2] = {cx, top};
  else
    arrow[0] = {cx - 3, top}, arrow[1] = {cx + 3, top}, arrow[2] = {cx, bottom};
  // A brush and a pen in the font colour are selected into the DC only for the length of the
  // Polygon call.
  const quarnel::win::Brush fill(CreateSolidBrush(FontColor()));
  const quarnel::win::Pen edge(CreatePen(PS_SOLID, 1, FontColor()));
  const quarnel::win::Selected b(dc, fill), p(dc, edge);
  Polygon(dc, arrow, 3);
}

// tree_ starts as the empty tree, so the browsing code can read it before any scan has run.
TtableWnd::TtableWnd() : tree_(EmptyTree()) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  quarnel::win::WindowSpec spec;
  spec.class_name = "TtableWnd";
  spec.caption = "Net Sweep";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  spec.width = kWidth;
  spec.height = kUpperHeight;
  Create(spec);
  // Every later step uses hwnd(), so a failed Create stops construction here.
  if (!hwnd()) throw std::runtime_error("browse window not created");
  // Closing hides the window rather than destroying it.
  SetHideOnClose(true);
  HWND h = hwnd();
  const Font plain("Tahoma", -11), bold("Tahoma", -11, true), italic("Tahoma", -11, false, true);

  //                         bounds                  caption                   font    colour
  lblLocal = Label(RECT{4, 3, kWidth - 4, 17}, "", italic, RGB(0, 0, 0), quarnel::win::Align::Center);
  lblNetwork = Label(RECT{6, 22, 120, 36}, "Network", bold, RGB(0, 0, 0));
  lblNetworkDefault = Label(RECT{180, 22, 258, 36}, "set as default", plain, RGB(0, 0, 0));
  lblDomain = Label(RECT{6, 62, 170, 76}, "Domain / Workgroup ", bold, RGB(0, 0, 0));
  lblDomainDefault = Label(RECT{180, 62, 258, 76}, "set as default", plain, RGB(0, 0, 0));
  lblControl = Label(RECT{6, kUpperHeight + 2, 258, kUpperHeight + 16}, "Control Panel", bold, RGB(0, 0, 0));
  lblOptions = Label(RECT{6, kUpperHeight + 50, 258, kUpperHeight + 64}, "Options/Help", bold, RGB(0, 0, 0));
  for (Label* l : {&lblLocal, &lblNetwork, &lblNetworkDefault, &lblDomain, &lblDomainDefault, &lblControl, &lblOptions})
    AddGraphic(l);
  // These four headings paint their own background, which ApplyColors sets to ThrobberBack.
  for (Label* l : {&lblNetwork, &lblDomain, &lblControl, &lblOptions}) l->transparent = false;

  //              parent  class        text  style                                          x    y    w    h   id
  cobo_networks = MakeControl(h, WC_COMBOBOXW, "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 6, 37, 252, 200, kNetworks);
  // The height includes the drop-down list: 16*16+24 = 280 px.
  cobo_domains = MakeControl(h, WC_COMBOBOXW, "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 6, 77, 252, 16 * 16 + 24, kDomains);
  computerGrid = MakeGrid(h, 6, 104, 252, 124, kComputers);
  SharesGrid = MakeGrid(h, 6, 232, 252, 92, kShares);
  lblStatus = MakeControl(h, L"STATIC", "", SS_LEFT | SS_NOPREFIX, 6, kUpperHeight + 92, 252, 28, kStatus);
  AddColumn(computerGrid, 0, "Computer", 112);
  AddColumn(computerGrid, 1, "Shares", 42);
  AddColumn(computerGrid, 2, "IP", 94);
  AddColumn(SharesGrid, 0, "Shares( --- )", 248);
  // This strip below the grids shows and hides the lower panel of buttons and the status line.
  strip.CreateIn(h, 11, 328, 241, 9);
  strip.SetQuarnColors(true);
  strip.SetIsThrobber(true);
  strip.OnClick = [this](TColorPanel&) { stripClick(); };

  // y1 and y2 are the two button rows, placed just under the Control Panel and Options/Help
  // headings.
  const int y1 = kUpperHeight + 18, y2 = kUpperHeight + 66;
  MakeButton(btnRefresh, h, 6, y1, 60, 22, "Refresh");
  MakeButton(btnSendMessage, h, 69, y1, 66, 22, "send Message");
  MakeButton(btnGetIPs, h, 138, y1, 56, 22, "Get IP's");
  MakeButton(btnSearch, h, 197, y1, 61, 22, "Search");
  MakeButton(btnSettings, h, 6, y2, 100, 22, "Settings");
  MakeButton(btnHelp, h, 109, y2, 100, 22, "About/Help");
  btnRefresh.OnClick = [this](TColorPanel&) { btnRefreshClick(); };
  btnSendMessage.OnClick = [this](TColorPanel&) { btnSendMessageClick(); };
  btnGetIPs.OnClick = [this](TColorPanel&) { btnGetIPsClick(); };
  btnSearch.OnClick = [this](TColorPanel&) { btnSearchClick(); };
  btnSettings.OnClick = [this](TColorPanel&) { btnSettingsClick(); };
  btnHelp.OnClick = [this](TColorPanel&) { btnHelpClick(); };

  computerMenu.Add("Open", [this] { computerGridOpen(); });
  computerMenu.Add("Get IP", [this] { GetIPClick(); });
  computerMenu.Add("Send Message", [this] { SendMessageClick(); });
  shareMenu.Add("Open", [this] { SharesGridOpen(); });
  networkMenu.Add("set as Default", [this] { NetworkDefaultClick(); });
  domainMenu.Add("set as Default", [this] { DomainDefaultClick(); });

  // A single timer polls the scan. It runs only while a scan is going and is set to interval 0
  // otherwise.
  timer_ = AddTimer([this] { Timer1Timer(); });

  ResetGrids("Shares( --- )");
  // This call also gives the window its first height, upper part plus the lower panel when
  // MenuShown is set.
  ShowLowerPanel(MenuShown);
  // The settings window exists (hidden) from here on: it holds the alpha value.
  settingsWnd.GetOrCreate();
}

TtableWnd::~TtableWnd() {
  // ReleaseData may already have run, so released_ keeps it from running twice.
  if (!released_) ReleaseData();
}

void TtableWnd::ReleaseData() {
  released_ = true;
  // The tree and every pointer into it are dropped before the workers are waited on.
  tree_ = EmptyTree();
  shown_domain_ = nullptr;
  shown_servers_ = nullptr;
  shown_shares_of_ = nullptr;
  // Bounded waits: CloseModule must not hang on a network call that does not return. A walker
  // still inside one keeps its references and ends on its own.
  if (job_ && !job_->ScanFinished) job_->ScanState = kStopRequested;
  job_.reset();
  lookups_.Cancel();
  local_lookup_.Cancel();
  walker_.WaitIdle(100);
  lookups_.WaitIdle(50);
  local_lookup_.WaitIdle(20);
  // Window work happens only while the window exists. Stopping the timer keeps Timer1Timer from
  // touching a job that has been released.
  if (hwnd()) {
    SetTimerInterval(timer_, 0);
    // Long lists go faster emptied than destroyed full.
    computer_rows_.clear();
    share_rows_.clear();
    ListView_DeleteAllItems(computerGrid);
    ListView_DeleteAllItems(SharesGrid);
  }
}

// ---- grids ----------------------------------------------------------------------------------

void TtableWnd::SetHeader(HWND grid, int column, const std::string& text) {
  // The mask holds only LVCF_TEXT, so the column width stays as it is.
  std::wstring w = Widen(text);
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT;
  c.pszText = w.data();
  SendMessageW(grid, LVM_SETCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(&c));
}

void TtableWnd::SetComputerRows(std::vector<std::array<std::string, 3>> rows) {
  // The grid reads these rows back by index through LVN_GETDISPINFOW, so they must match the count
  // set below.
  computer_rows_ = std::move(rows);
  // Emptied first: a new count on a long list that still has a selection costs the list view
  // a walk over every item, an empty one takes the new count at once.
  ListView_DeleteAllItems(computerGrid);
  ListView_SetItemCountEx(computerGrid, int(computer_rows_.size()), 0);
  // The grid is repainted without erasing its background first.
  InvalidateRect(computerGrid, nullptr, FALSE);
}

void TtableWnd::SetShareRows(std::vector<std::string> rows, const std::string& header) {
  share_rows_ = std::move(rows);
  SetHeader(SharesGrid, 0, header);
  ListView_DeleteAllItems(SharesGrid);
  ListView_SetItemCountEx(SharesGrid, int(share_rows_.size()), 0);
  InvalidateRect(SharesGrid, nullptr, FALSE);
}

// IP look-ups are cancelled first, because their results are written into computer_rows_ by row
// number. If a bulk run was going, its button is given back.
void TtableWnd::ResetGrids(const std::string& share_header) {
  lookups_.Cancel();
  if (lookup_progress_) {
    lookup_progress_ = false;
    SetButtonCaption(btnGetIPs, "Get IP's");
    SetLowered(btnGetIPs, false);
  }
  // Every pointer into the shown rows is cleared, so nothing indexes rows that are about to be
  // replaced.
  shown_domain_ = nullptr;
  shown_servers_ = nullptr;
  shown_shares_of_ = nullptr;
  SetComputerRows({{kNothingFound, "", ""}});
  SetShareRows({kEmptyCell}, share_header);
}

int TtableWnd::CurrentRow(HWND grid) const {
  // Returns the first selected row, or -1 when nothing is selected; the grids allow only one
  // selection.
  return int(SendMessageW(grid, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

void TtableWnd::SelectRow(HWND grid, int row) {
  // Selected only: moving the focus as well costs Wine's list view several times as much.
  ListView_SetItemState(grid, row, LVIS_SELECTED, LVIS_SELECTED);
}

// Returns null unless a domain's servers are shown and the selected row is one of them. An empty
// domain's placeholder row leaves shown_servers_ null.
const TServer* TtableWnd::SelectedServer() const {
  if (!shown_servers_) return nullptr;
  const int row = CurrentRow(computerGrid);
  if (row < 0 || std::size_t(row) >= shown_servers_->size()) return nullptr;
  return &(*shown_servers_)[std::size_t(row)];
}

// ---- scanning -------------------------------------------------------------------------------

void TtableWnd::btnRefreshClick() {
  // The caption also holds the scan state: Refresh when idle, Stop Scan while running, stopping
  // while a stop is pending.
  const std::string caption = btnRefresh.Caption();
  if (caption == "Stop Scan") {
    SetButtonCaption(btnRefresh, "stopping");
    btnRefresh.Refresh();
    // This only sets the request. Timer1Timer completes the stop through FinishStop once the job
    // reports ScanFinished.
    if (job_) job_->ScanState = kStopRequested;
    SetStatus("Stopping the scan...");
    return;
  }
  if (caption != "Refresh") return;  // "stopping"
  // A new walk only once the old one has left.
  if ((job_ && !job_->ScanFinished) || walker_.Busy()) return;
  // The old tree, both combos and both grids are emptied before the walk starts, so none of them
  // shows the previous scan.
  tree_ = EmptyTree();
  SendMessageW(cobo_networks, CB_RESETCONTENT, 0, 0);
  SendMessageW(cobo_domains, CB_RESETCONTENT, 0, 0);
  net_index_ = -1;
  ResetGrids("Shares ()");
  job_ = TNetEnumThread::Start(walker_);
  // From here the timer polls the job; its first tick changes the caption to Stop Scan.
  SetTimerInterval(timer_, 200);
  SetLowered(btnRefresh, true);
  SetStatus("Scanning the network...");
}

void TtableWnd::Timer1Timer() {
  // A pending stopping caption is left as it is until the stop completes.
  if (btnRefresh.Caption() != "stopping") SetButtonCaption(btnRefresh, "Stop Scan");
  if (!job_ || !job_->ScanFinished) return;
  // The walker has left: its tree is ours now.
  if (job_->ScanState == kScanning)
    ShowScanResult();
  else
    FinishStop();
}

void TtableWnd::FinishStop() {
  // The status text comes from a Stopped result over an empty tree, whatever the walker had
  // collected.
  SetStatus(ScanStatusText(WalkResult{WalkEnd::Stopped, 0}, *EmptyTree()));
  job_.reset();
  SetTimerInterval(timer_, 0);
  SetButtonCaption(btnRefresh, "Refresh");
  SetLowered(btnRefresh, false);
}

void TtableWnd::ShowScanResult() {
  // The tree is moved out of the job, which is released a few lines below.
  tree_ = std::make_shared<const NetTree>(std::move(job_->Tree()));
  SetStatus(ScanStatusText(job_->Result(), *tree_));
  job_->ScanState = kIdle;
  job_.reset();
  SendMessageW(cobo_networks, CB_RESETCONTENT, 0, 0);
  SendMessageW(cobo_domains, CB_RESETCONTENT, 0, 0);
  ResetGrids("Shares ()");
  std::vector<std::string> names;
  for (const TNetwork& n : tree_->Networks) names.push_back(n.Name);
  FillBox(cobo_networks, names);
  const std::string wanted = LoadSettingA(kModule, "Network Default", "...");
  // A stored value of ..., which is also the default when nothing is stored, means no default
  // network. Example: a stored name found at index 2 is selected, and SelectNetwork(2) runs last.
  const int index = wanted == "..." ? -1 : FindExact(cobo_networks, wanted);
  if (index >= 0)
    SendMessageW(cobo_networks, CB_SETCURSEL, WPARAM(index), 0);
  else
    SetControlText(cobo_networks, "...");
  SetControlText(cobo_domains, "...");
  SetTimerInterval(timer_, 0);
  SetButtonCaption(btnRefresh, "Refresh");
  SetLowered(btnRefresh, false);
  // The network is selected only after the timer and the button are back at rest.
  if (index >= 0) SelectNetwork(index);
}

// ---- browsing -------------------------------------------------------------------------------

void TtableWnd::cobo_networksChange() {
  // Only a pick from the list selects: typed text has no place in the tree.
  const int index = int(SendMessageW(cobo_networks, CB_GETCURSEL, 0, 0));
  // The range check rejects any index beyond the tree's networks.
  if (index >= 0 && std::size_t(index) < tree_->Networks.size()) SelectNetwork(index);
}

void TtableWnd::cobo_domainsChange() {
  const int index = int(SendMessageW(cobo_domains, CB_GETCURSEL, 0, 0));
  // If no network is chosen, or nothing is selected in the domain box, there is nothing to show.
  if (net_index_ < 0 || index < 0) return;
  if (std::size_t(index) < tree_->Networks[std::size_t(net_index_)].Domains.size()) SelectDomain(index);
}

void TtableWnd::SelectNetwork(int index) {
  net_index_ = index;
  SendMessageW(cobo_domains, CB_RESETCONTENT, 0, 0);
  ResetGrids("Shares ()");
  // Replaces ResetGrids' placeholder row with one that shows --- in the other two columns.
  SetComputerRows({{kNothingFound, kEmptyCell, kEmptyCell}});
  const TNetwork& net = tree_->Networks[std::size_t(index)];
  std::vector<std::string> names;
  for (const TDomain& d : net.Domains) names.push_back(d.Name);
  FillBox(cobo_domains, names);
  // A network without domains shows nothing found as the box text and leaves the grids at their
  // placeholders.
  if (names.empty()) {
    SetControlText(cobo_domains, kNothingFound);
    return;
  }
  // The stored default domain is shown when this network has it; else the first one.
  int pick = FindExact(cobo_domains, LoadSettingA(kModule, "Domain Default", ""));
  if (pick < 0) pick = 0;
  SendMessageW(cobo_domains, CB_SETCURSEL, WPARAM(pick), 0);
  SelectDomain(pick);
}

void TtableWnd::SelectDomain(int index) {
  // The computer grid's headers and widths are set back on every domain change.
  ResetGrids("Shares ()");
  SetHeader(computerGrid, 0, "Computer");
  SetHeader(computerGrid, 1, "Shares");
  SetHeader(computerGrid, 2, "IP");
  SetColumnWidth(computerGrid, 0, 112);
  SetColumnWidth(computerGrid, 1, 42);
  SetColumnWidth(computerGrid, 2, 94);
  // net_index_ was set by SelectNetwork, and cobo_domainsChange checks it before calling here.
  const TDomain& d = tree_->Networks[std::size_t(net_index_)].Domains[std::size_t(index)];
  shown_domain_ = &d;
  // An empty domain keeps shown_servers_ null, so its placeholder row has no menu and no look-ups.
  if (d.Servers.empty()) {
    SetComputerRows({{kNothingFound, kEmptyCell, kEmptyCell}});
    return;
  }
  std::vector<std::array<std::string, 3>> rows;
  rows.reserve(d.Servers.size());
  // The IP column starts as --- and look-ups fill it in later.
  for (const TServer& s : d.Servers) rows.push_back({ComputerLabel(s.Name), std::to_string(s.ShareCount()), kEmptyCell});
  SetComputerRows(std::move(rows));
  // shown_servers_ is set only after the rows, so when it is non-null, each row matches a server
  // one to one.
  shown_servers_ = &d.Servers;
  // Selecting row 0 may itself raise LVN_ITEMCHANGED and call ListShares(0). The shown_shares_of_
  // check then turns the second call into a no-op.
  SelectRow(computerGrid, 0);
  ListShares(0);
}

void TtableWnd::ListShares(int row) {
  if (!shown_servers_ || row < 0 || std::size_t(row) >= shown_servers_->size()) return;
  const TServer& s = (*shown_servers_)[std::size_t(row)];
  // If this server's shares are already listed, nothing is redone.
  if (shown_shares_of_ == &s) return;
  shown_shares_of_ = &s;
  std::vector<std::string> rows;
  for (const std::string& share : s.Shares) rows.push_back(ShareLabel(s.Name, share));
  // A server without shares gets a single "no shares" row. SharesGridOpen checks Shares.empty(),
  // so that row opens nothing.
  if (rows.empty()) rows.push_back("no shares");
  SetShareRows(std::move(rows), "Shares (" + ComputerLabel(s.Name) + ")");
}

void TtableWnd::computerGridClick() { ListShares(CurrentRow(computerGrid)); }

void TtableWnd::computerGridOpen() {
  if (const TServer* s = SelectedServer()) OpenNetworkName(hwnd(), s->Name);
}

void TtableWnd::SharesGridOpen() {
  const TServer* s = SelectedServer();
  // The shares grid has to belong to the selected server before anything opens.
  if (!s || s != shown_shares_of_ || s->Shares.empty()) return;
  const int row = CurrentRow(SharesGrid);
  if (row < 0 || std::size_t(row) >= s->Shares.size()) return;
  // The path is the server name, a backslash, then the share label.
  OpenNetworkName(hwnd(), s->Name + "\\" + ShareLabel(s->Name, s->Shares[std::size_t(row)]));
}

// ---- look-ups -------------------------------------------------------------------------------

void TtableWnd::GetIPClick() {
  const TServer* s = SelectedServer();
  if (!s) return;
  lookup_progress_ = false;
  // The offset is the server's index in shown_servers_. Example: selected row 4 gives
  // lookup_first_row_ 4, and its single name writes into row 4+0.
  lookup_first_row_ = std::size_t(s - shown_servers_->data());
  lookup_names_ = {ComputerLabel(s->Name)};
  LookUp(0);
}

void TtableWnd::btnGetIPsClick() {
  // Ignored when no servers are shown or a bulk run is already going.
  if (!shown_servers_ || lookup_progress_) return;
  lookup_names_.clear();
  for (const TServer& s : *shown_servers_) lookup_names_.push_back(ComputerLabel(s.Name));
  lookup_progress_ = true;
  lookup_first_row_ = 0;
  SetLowered(btnGetIPs, true);
  LookUp(0);
}

// Resolves lookup_names_[i] on the lookups_ worker. The completion writes the address into its row
// and then calls LookUp(i+1), so the names resolve one at a time, in order.
void TtableWnd::LookUp(std::size_t i) {
  // Past the last name, a bulk run ends and its button is restored.
  if (i >= lookup_names_.size()) {
    if (lookup_progress_) {
      lookup_progress_ = false;
      SetButtonCaption(btnGetIPs, "Get IPs");
      SetLowered(btnGetIPs, false);
    }
    return;
  }
  if (lookup_progress_) {
    // Shows the share already done before this name. With 8 names and i = 3: 3/8*100 = 37.5, which
    // lround makes 38%.
    SetButtonCaption(btnGetIPs, std::to_string(std::lround(double(i) / double(lookup_names_.size()) * 100)) + "%");
    btnGetIPs.Refresh();
  }
  // The name is copied into the task, so later changes to lookup_names_ do not reach it.
  lookups_.Run([name = lookup_names_[i]](const quarnel::win::CancelToken&) { return ResolveAddress(name); },
               [this, i](std::string address) {
                 const std::size_t row = lookup_first_row_ + i;
                 // The row is checked again when the result arrives, since the grid may have been
                 // reset in the meantime.
                 if (shown_servers_ && row < computer_rows_.size()) {
                   computer_rows_[row][2] = address.empty() ? "no IP" : address;
                   ListView_RedrawItems(computerGrid, int(row), int(row));
                 }
                 LookUp(i + 1);
               });
}

// ---- tool windows ---------------------------------------------------------------------------

std::vector<std::string> TtableWnd::AllComputerLabels() const {
  std::vector<std::string> labels;
  labels.reserve(std::size_t(tree_->ComputerCount()));
  for (const TNetwork& n : tree_->Networks)
    for (const TDomain& d : n.Domains)
      for (const TServer& s : d.Servers) labels.push_back(ComputerLabel(s.Name));
  return labels;
}

// Creates the message window if needed and hands it every computer in the tree.
void TtableWnd::FillComputerBox() { msendWnd.GetOrCreate().FillComputers(AllComputerLabels()); }

namespace {
// The toggle of a tool window: hide a visible one, else show it (blended when alpha is below 255).
template <class W>
void Toggle(quarnel::plugin::WindowRef<W>& ref, TColorPanel& button, const std::function<void()>& before_show = {}) {
  // before_show runs after the button is lowered but before alpha and Show, so the window is
  // filled before it appears. At 255 no alpha is applied.
  W& w = ref.GetOrCreate();
  if (w.Visible()) {
    w.Hide();
    SetLowered(button, false);
    return;
  }
  SetLowered(button, true);
  if (before_show) before_show();
  const int alpha = settingsWnd.GetOrCreate().AlphaValue();
  if (alpha < 255) ApplyAlpha(w.hwnd(), alpha);
  w.Show();
}
}  // namespace

// The message window is given the full computer list each time it is opened.
void TtableWnd::btnSendMessageClick() { Toggle(msendWnd, btnSendMessage, [this] { FillComputerBox(); }); }
void TtableWnd::btnSearchClick() { Toggle(SearchWnd, btnSearch); }
void TtableWnd::btnSettingsClick() { Toggle(settingsWnd, btnSettings); }
void TtableWnd::btnHelpClick() { Toggle(helpWnd, btnHelp); }

// Unlike Toggle, this never hides the window. If the message window is already visible, it is only
// given the new target and brought to the front.
void TtableWnd::SendMessageClick() {
  const TServer* s = SelectedServer();
  if (!s) return;
  FillComputerBox();
  TmsendWnd& m = msendWnd.GetOrCreate();
  m.SetTarget(ComputerLabel(s->Name));
  SetLowered(btnSendMessage, true);
  if (m.Visible()) {
    SetForegroundWindow(m.hwnd());
    return;
  }
  const int alpha = settingsWnd.GetOrCreate().AlphaValue();
  if (alpha < 255) ApplyAlpha(m.hwnd(), alpha);
  m.Show();
}

void TtableWnd::RaiseToolButton(Tool which) {
  switch (which) {
    case Tool::Msend: SetLowered(btnSendMessage, false); break;
    case Tool::Search: SetLowered(btnSearch, false); break;
    case Tool::Help: SetLowered(btnHelp, false); break;
    case Tool::Settings: SetLowered(btnSettings, false); break;
  }
}

// Reaches this window and the message and search windows; TrackBar1Change reaches the help and
// settings windows as well.
void TtableWnd::ApplyAlphaAll(int value) {
  ApplyAlpha(hwnd(), value);
  if (msendWnd.get()) ApplyAlpha(msendWnd.get()->hwnd(), value);
  if (SearchWnd.get()) ApplyAlpha(SearchWnd.get()->hwnd(), value);
}

void TtableWnd::NetworkDefaultClick() {
  const int index = int(SendMessageW(cobo_networks, CB_GETCURSEL, 0, 0));
  if (index < 0) return;  // nothing picked: nothing is stored
  // The item's exact text is stored, because ShowScanResult and SelectNetwork later match it
  // exactly with FindExact.
  SaveSettingA(kModule, "Network Default", ItemText(cobo_networks, index).c_str());
}

void TtableWnd::DomainDefaultClick() {
  const int index = int(SendMessageW(cobo_domains, CB_GETCURSEL, 0, 0));
  if (index < 0) return;
  SaveSettingA(kModule, "Domain Default", ItemText(cobo_domains, index).c_str());
}

// ---- the window -----------------------------------------------------------------------------

void TtableWnd::ShowLowerPanel(bool shown) {
  // MenuShown records the state that stripClick flips.
  MenuShown = shown;
  for (TColorPanel* b : {&btnRefresh, &btnSendMessage, &btnGetIPs, &btnSearch, &btnSettings, &btnHelp})
    ShowWindow(b->hwnd(), shown ? SW_SHOW : SW_HIDE);
  lblControl.SetVisible(shown);
  lblOptions.SetVisible(shown);
  ShowWindow(lblStatus, shown ? SW_SHOW : SW_HIDE);
  SetLowered(strip, shown);
  strip.SetPointsUp(shown);
  SetWindowTextW(strip.hwnd(), shown ? L"Hide the buttons" : L"Show the buttons");
  // The window is kLowerHeight taller while the panel is shown.
  SetClientSize(kWidth, kUpperHeight + (shown ? kLowerHeight : 0));
}

void TtableWnd::stripClick() { ShowLowerPanel(!MenuShown); }

void TtableWnd::SetStatus(const std::string& text) { SetControlText(lblStatus, text); }

void TtableWnd::ApplyColors() {
  // scheme_ is also read by the WM_CTLCOLOR* handlers below.
  LoadColorScheme(&scheme_);
  SetColor(scheme_.WorkareaBack);
  for (Label* l : {&lblNetwork, &lblDomain, &lblControl, &lblOptions}) l->back_color = scheme_.ThrobberBack;
  lblNetworkDefault.SetFontColor(scheme_.ThrobberLight);
  lblDomainDefault.SetFontColor(scheme_.ThrobberLight);
  for (HWND g : {computerGrid, SharesGrid}) {
    ListView_SetBkColor(g, scheme_.WorkareaLight);
    ListView_SetTextBkColor(g, scheme_.WorkareaLight);
  }
  Invalidate();
}

void TtableWnd::FormShow() {
  ApplyColors();
  SetColumnWidth(computerGrid, 0, 112);
  SetColumnWidth(computerGrid, 1, 42);
  SetColumnWidth(computerGrid, 2, 94);
  SetHeader(SharesGrid, 0, "Shares( --- )");
  local_name_ = HostName();
  // The caption shows the name with empty brackets until the address arrives.
  lblLocal.SetCaption(local_name_ + "()");
  // The local name is resolved on its own worker, and the callback fills in the address.
  local_lookup_.Run([name = local_name_](const quarnel::win::CancelToken&) { return ResolveAddress(name); },
                    [this](std::string address) { lblLocal.SetCaption(local_name_ + "(" + address + ")"); });
  TsettingsWnd& settings = settingsWnd.GetOrCreate();
  // The stored alpha is put into the track bar and read back, so the value applied is the clamped
  // one.
  settings.SetAlphaValue(StoredAlpha());
  ApplyAlphaAll(settings.AlphaValue());
}

void TtableWnd::OnCommand(WPARAM wp, LPARAM lp) {
  const HWND from = reinterpret_cast<HWND>(lp);
  // Only a pick from the list (CBN_SELCHANGE) acts; typed text does not.
  if (from == cobo_networks && HIWORD(wp) == CBN_SELCHANGE) cobo_networksChange();
  if (from == cobo_domains && HIWORD(wp) == CBN_SELCHANGE) cobo_domainsChange();
  // Menu commands have no control handle and code 0. The first menu that owns the id handles it.
  if (!from && HIWORD(wp) == 0) {
    for (auto* m : {&computerMenu, &shareMenu, &networkMenu, &domainMenu})
      if (m->Click(LOWORD(wp))) break;
  }
}

bool TtableWnd::OnNotify(NMHDR* hdr, LRESULT& result) {
  // Notifications from any other control go on to the base handler.
  if (hdr->hwndFrom != computerGrid && hdr->hwndFrom != SharesGrid) return false;
  const bool computers = hdr->hwndFrom == computerGrid;
  switch (hdr->code) {
    case LVN_GETDISPINFOW: {
      auto* d = reinterpret_cast<NMLVDISPINFOW*>(hdr);
      // Requests that want no text, or give no buffer, are answered without filling anything.
      if (!(d->item.mask & LVIF_TEXT) || !d->item.pszText || d->item.cchTextMax <= 0) return true;
      const std::size_t row = std::size_t(d->item.iItem), col = std::size_t(d->item.iSubItem);
      std::string text;
      if (computers && row < computer_rows_.size() && col < 3) text = computer_rows_[row][col];
      if (!computers && row < share_rows_.size() && col == 0) text = share_rows_[row];
      // lstrcpynW cuts the text to the buffer size. A row or column outside the stored rows gets
      // an empty cell.
      lstrcpynW(d->item.pszText, Widen(text).c_str(), d->item.cchTextMax);
      return true;
    }
    case LVN_ITEMCHANGED: {
      auto* v = reinterpret_cast<NMLISTVIEW*>(hdr);
      // Whenever a computer row becomes selected, by mouse or keyboard, its shares are listed.
      if (computers && (v->uNewState & LVIS_SELECTED) && v->iItem >= 0) ListShares(v->iItem);
      return true;
    }
    case NM_DBLCLK:
      if (computers)
        computerGridOpen();
      else
        SharesGridOpen();
      return true;
    case NM_RCLICK: {
      POINT pt;
      GetCursorPos(&pt);
      if (computers) {
        // The placeholder row of an empty domain gets no menu.
        if (shown_servers_) computerMenu.Popup(hwnd(), pt.x, pt.y);
      } else {
        shareMenu.Popup(hwnd(), pt.x, pt.y);
      }
      // A nonzero result tells the list view the right click has been handled.
      result = 1;
      return true;
    }
  }
  return false;
}

LRESULT TtableWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(wp, lp);
      return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(reinterpret_cast<NMHDR*>(lp), result)) return result;
      break;
    }
    // The combos' edit parts and their drop-down lists get the light work-area colour.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      SetBkColor(reinterpret_cast<HDC>(wp), scheme_.WorkareaLight);
      return reinterpret_cast<LRESULT>(light_brush_.Get(scheme_.WorkareaLight));
    case WM_CTLCOLORSTATIC:  // the status line, on the window's own colour
      SetBkColor(reinterpret_cast<HDC>(wp), scheme_.WorkareaBack);
      return reinterpret_cast<LRESULT>(back_brush_.Get(scheme_.WorkareaBack));
    case WM_LBUTTONDOWN: {
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // The "set as default" labels have no window of their own, so clicks are hit-tested against
      // their bounds.
      if (PtInRect(&lblNetworkDefault.bounds, pt)) NetworkDefaultClick();
      if (PtInRect(&lblDomainDefault.bounds, pt)) DomainDefaultClick();
      return 0;
    }
    case WM_CONTEXTMENU: {
      HWND from = reinterpret_cast<HWND>(wp);
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (pt.x == -1 && pt.y == -1) GetCursorPos(&pt);
      // The GetParent test covers the edit inside a drop-down combo, which can be the window a
      // right click reports.
      if (from == cobo_networks || GetParent(from) == cobo_networks) {
        networkMenu.Popup(hwnd(), pt.x, pt.y);
        return 0;
      }
      if (from == cobo_domains || GetParent(from) == cobo_domains) {
        domainMenu.Popup(hwnd(), pt.x, pt.y);
        return 0;
      }
      break;
    }
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace netsweep
