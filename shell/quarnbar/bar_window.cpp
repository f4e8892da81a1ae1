#include "bar_window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/handles.h"
#include "fault_guard.h"
#include "pe_exports.h"
#include "scheme_editor.h"
#include "win/file_text.h"
#include "win/gdi.h"

namespace quarnel::bar {
namespace {

// Posted to the bar to take a slot away once the slot's own menu has returned.
constexpr UINT kRemoveSlotMessage = WM_APP + 1;
// The system's notes to the desktop toolbar (another toolbar came or went, the screen changed).
constexpr UINT kAppBarMessage = WM_APP + 2;

void LogError(const std::string& text) { SendDebugMessage(kDebugName, text.c_str(), 2); }

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<std::string> FindPluginsIn(const std::string& folder) {
  std::vector<std::string> found;
  WIN32_FIND_DATAA fd;
  const quarnel::win::FindHandle h(FindFirstFileA((folder + "\\*.dll").c_str(), &fd));
  if (!h) return found;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string path = folder + "\\" + fd.cFileName;
    if (FileExports(path, "StartModuleEx"))
      found.push_back(path);
    else
      // The folder may hold the shell's own libraries too; say why each one stays out.
      SendDebugMessage(kDebugName, (std::string("Skipped ") + fd.cFileName + ": not a bar plug-in (no StartModuleEx)").c_str(), 1);
  } while (FindNextFileA(h.get(), &fd));
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  return found;
}

std::vector<std::string> PluginPaths(const std::string& bar_folder, const std::optional<std::string>& list_file) {
  std::string list = list_file ? *list_file : bar_folder + "\\" + kDefaultListName;
  const std::optional<std::string> text = win::ReadFileBytes(list);
  if (!text) {
    if (!list_file) return FindPluginsIn(bar_folder);
    LogError("Plug-in list " + list + " cannot be read; the bar starts empty");
    return {};
  }
  std::vector<std::string> paths;
  for (const std::string& name : ParseListText(*text)) {
    if (auto path = ResolveAgainst(bar_folder, name))
      paths.push_back(*path);
    else
      LogError("Plug-in list entry \"" + name + "\" names no full path or name in the bar's folder; skipped");
  }
  return paths;
}

TQuarnBar::TQuarnBar(Edge edge)
    : edge_(edge), update_message_(RegisterWindowMessageA(kBarUpdateMessageName)) {
  LoadColorScheme(&colors_);
  SetColor(colors_.WorkareaBack);
  // The plug-ins' windows sit inside the bar: their keys are theirs, not a dialog's.
  SetDialogKeys(false);
  win::WindowSpec spec;
  spec.class_name = kBarClass;
  spec.caption = "QuarnBar";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  spec.height = kBarHeight;
  Create(spec);
  menu_.Add("Colour scheme...", [this] { EditColorScheme(); });
  menu_.AddSeparator();
  menu_.Add("Exit", [this] { PostMessageA(hwnd(), WM_CLOSE, 0, 0); });
  SetPopupMenu(&menu_);
  APPBARDATA bar = AppBarData();
  bar.uCallbackMessage = kAppBarMessage;
  appbar_ = SHAppBarMessage(ABM_NEW, &bar) != 0;
  if (!appbar_) LogError("The bar could not register as a desktop toolbar; maximised windows may cover it");
  PlaceOnScreen();
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
}

TQuarnBar::~TQuarnBar() {
  CloseAll();
  LeaveAppBarList();
}

void TQuarnBar::PlaceOnScreen() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  RECT place{0, edge_ == Edge::Top ? 0 : height - kBarHeight, width, 0};
  place.bottom = place.top + kBarHeight;
  if (appbar_) {
    // The system moves the strip clear of toolbars already on the edge; the bar keeps its
    // height from the edge it was given.
    APPBARDATA bar = AppBarData();
    bar.uEdge = edge_ == Edge::Top ? ABE_TOP : ABE_BOTTOM;
    bar.rc = place;
    SHAppBarMessage(ABM_QUERYPOS, &bar);
    if (edge_ == Edge::Top)
      bar.rc.bottom = bar.rc.top + kBarHeight;
    else
      bar.rc.top = bar.rc.bottom - kBarHeight;
    SHAppBarMessage(ABM_SETPOS, &bar);
    place = bar.rc;
  }
  SetWindowPos(hwnd(), HWND_TOPMOST, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOACTIVATE);
}

APPBARDATA TQuarnBar::AppBarData() const {
  APPBARDATA bar{};
  bar.cbSize = sizeof(bar);
  bar.hWnd = hwnd();
  return bar;
}

void TQuarnBar::LeaveAppBarList() {
  if (!appbar_) return;
  appbar_ = false;
  APPBARDATA bar = AppBarData();
  SHAppBarMessage(ABM_REMOVE, &bar);
}

bool TQuarnBar::AddPlugin(const std::string& path) {
  const std::string name = FileNameOf(path);
  LARGE_INTEGER t0, t1, freq;
  QueryPerformanceCounter(&t0);

  // Looked at before loading, so a library that is no plug-in never runs.
  auto exports = ExportNamesOfFile(path);
  if (!exports) {
    bool exists = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    LogError("Plug-in " + name + (exists ? " is not a library: " : " not found: ") + path + "; skipped");
    return false;
  }
  if (std::find(exports->begin(), exports->end(), "StartModuleEx") == exports->end()) {
    LogError("Plug-in " + name + " has no StartModuleEx; skipped");
    return false;
  }
  std::string error;
  std::unique_ptr<PluginModule> plugin = PluginModule::Load(path, error);
  if (!plugin) {
    LogError("Plug-in " + name + " " + error + "; skipped");
    return false;
  }
  for (const auto& s : slots_) {
    if (s->plugin() && s->plugin()->module() == plugin->module()) {
      // Starting it again would move its one main window out of the other slot.
      LogError("Plug-in " + name + " is already in the bar; skipped");
      return false;
    }
  }

  auto slot = std::make_unique<TBarSlot>(hwnd(), name);
  TBarSlot* s = slot.get();
  slots_.push_back(std::move(slot));
  HWND window = plugin->StartModuleEx(s->hwnd());
  if (!plugin->failed() && window && IsWindow(window) &&
      (window == s->hwnd() || GetAncestor(window, GA_PARENT) != s->hwnd() ||
       GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())) {
    // The bar sizes, moves and destroys the window as its own child: one of another thread
    // would block the bar on that thread, and the slot itself would be destroyed twice.
    plugin->Refuse("returned a window from StartModuleEx that is not a child of its slot made by the bar's thread");
  }
  if (plugin->failed() || !window || !IsWindow(window)) {
    // Whatever the failed start created goes before its code does.
    const bool failed = plugin->failed();
    s->Attach(std::move(plugin), nullptr);
    slots_.pop_back();
    if (!failed) LogError("Plug-in " + name + ": StartModuleEx answered 0; skipped");
    Layout();
    return false;
  }
  s->Attach(std::move(plugin), window);
  HWND slot_hwnd = s->hwnd();
  BuildSlotMenu(
      s->menu(), *s->plugin(), [this] { Layout(); },
      [this, slot_hwnd] { PostMessageA(hwnd(), kRemoveSlotMessage, 0, reinterpret_cast<LPARAM>(slot_hwnd)); });
  Layout();

  QueryPerformanceCounter(&t1);
  QueryPerformanceFrequency(&freq);
  long long ms = (t1.QuadPart - t0.QuadPart) * 1000 / freq.QuadPart;
  SendDebugMessage(kDebugName, (name + " loaded and started in " + std::to_string(ms) + " ms").c_str(), 1);
  return true;
}

void TQuarnBar::Dispatch(const MSG& msg) {
  DWORD code;
  if (msg.hwnd && win::Window::FromHandle(msg.hwnd)) {
    // The bar's own windows: they call into plug-ins only through the guarded entry points.
    code = guard::Guarded([&] { DispatchMessageA(&msg); });
  } else {
    // Plug-in code, which may open a box whose loop closes the bar or this plug-in's slot.
    const PluginModule::CallScope running;
    code = guard::Guarded([&] { DispatchMessageA(&msg); });
  }
  if (!code) return;
  // The plug-in whose window it was: one in a slot, or a top-level one of its library.
  TBarSlot* owner = msg.hwnd ? SlotHolding(msg.hwnd) : nullptr;
  for (std::size_t i = 0; !owner && msg.hwnd && i < slots_.size(); ++i) {
    HMODULE m = slots_[i]->plugin() ? slots_[i]->plugin()->module() : nullptr;
    if (m && (reinterpret_cast<HMODULE>(GetWindowLongPtrA(msg.hwnd, GWLP_HINSTANCE)) == m ||
              reinterpret_cast<HMODULE>(GetClassLongPtrA(msg.hwnd, GCLP_HMODULE)) == m))
      owner = slots_[i].get();
  }
  char number[16];
  std::snprintf(number, sizeof number, "0x%04X", msg.message);
  if (!owner || !owner->plugin()) {
    LogError("Handling message " + std::string(number) + " faulted (exception " + guard::CodeText(code) +
             "); the bar goes on");
    return;
  }
  owner->plugin()->Faulted("a message " + std::string(number) + " to its window", code);
  PostMessageA(hwnd(), kRemoveSlotMessage, 0, reinterpret_cast<LPARAM>(owner->hwnd()));
}

void TQuarnBar::Layout() {
  int x = kSlotGap;
  for (const auto& s : slots_) {
    s->Place(x, kBarEdge);
    x += kGripWidth + s->PluginWidth() + kSlotGap;
  }
}

void TQuarnBar::CloseAll() {
  while (!slots_.empty()) slots_.erase(slots_.begin());
}

void TQuarnBar::RemoveSlot(HWND slot) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [&](const auto& s) { return s->hwnd() == slot; });
  if (it == slots_.end()) return;
  slots_.erase(it);
  Layout();
  Invalidate();
}

TBarSlot* TQuarnBar::SlotHolding(HWND window) const {
  for (const auto& s : slots_)
    if (window == s->hwnd() || IsChild(s->hwnd(), window)) return s.get();
  return nullptr;
}

void TQuarnBar::ApplyScheme() {
  LoadColorScheme(&colors_);
  SetColor(colors_.WorkareaBack);
  for (const auto& s : slots_) s->SetColors(colors_);
  Invalidate();
}

void TQuarnBar::EditColorScheme() {
  ColorScheme scheme{};
  LoadColorScheme(&scheme);
  if (PickColorScheme(hwnd(), scheme)) StoreColorScheme(scheme);
}

void TQuarnBar::PaintContent(HDC dc, const RECT& client) {
  Form::PaintContent(dc, client);
  win::FillSolid(dc, RECT{0, 0, client.right, kBarEdge}, colors_.WorkareaLight);
  win::FillSolid(dc, RECT{0, client.bottom - kBarEdge, client.right, client.bottom}, colors_.WorkareaDark);
}

LRESULT TQuarnBar::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == update_message_) {
    // Any process can send this; it only ever makes the bar measure its own slots again.
    if (SlotHolding(reinterpret_cast<HWND>(wp))) Layout();
    return 0;
  }
  switch (msg) {
    case kSchemeChangedMessage:
      ApplyScheme();
      return 0;
    case kRemoveSlotMessage:
      RemoveSlot(reinterpret_cast<HWND>(lp));
      return 0;
    case WM_DISPLAYCHANGE:
      PlaceOnScreen();
      break;
    case kAppBarMessage:
      if (wp == ABN_POSCHANGED) PlaceOnScreen();
      return 0;
    case WM_ACTIVATE:
    case WM_WINDOWPOSCHANGED:
      if (appbar_) {
        APPBARDATA bar = AppBarData();
        SHAppBarMessage(msg == WM_ACTIVATE ? ABM_ACTIVATE : ABM_WINDOWPOSCHANGED, &bar);
      }
      break;
    case WM_CLOSE:
      CloseAll();
      DestroyWindow(hwnd());
      return 0;
    case WM_ENDSESSION:
      if (wp) CloseAll();
      return 0;
    case WM_DESTROY:
      LeaveAppBarList();
      if (quit_on_destroy) PostQuitMessage(0);
      break;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace quarnel::bar
