/*
 * Runs a background thread that polls this process's top-level windows. It answers each watched
 * window that matches the next expected step, closes any other, and records what each one showed.
 * The constructor builds the set of watched classes and starts Run. Run enumerates windows every 5
 * ms, waits until a new window is idle, then either records it in seen_ and calls Answer, or
 * records it in unexpected_ and calls CloseUnexpected. seen_, unexpected_ and problems_ are shared
 * with the test thread under mutex_, while next_, closed_all_ and stop_ are atomics read without
 * it.
 */
#include "testing/dialog_answerer.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include "testing/pump.h"

namespace quarnel::testing {
namespace {

// Converts UTF-8 to UTF-16 in two calls: the first, with a null buffer, returns the needed length
// n, and the second fills a string of exactly n units. Empty input returns before the calls, which
// do not accept a zero length.
std::wstring Wide(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

// Same two-call sizing in the other direction; callers pass NUL-terminated buffers, which become a
// std::wstring up to the first NUL.
std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(std::size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// A window's text without waiting long on a thread that does not answer.
std::string TextOf(HWND w) {
  wchar_t buf[1024] = L"";
  DWORD_PTR length = 0;
  // SMTO_ABORTIFHUNG returns at once from a hung thread and 2000 ms caps any other wait; on
  // failure the window reads as having no text.
  if (!SendMessageTimeoutW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000, &length))
    return {};
  // Keeps the buffer terminated even when the reply filled all 1024 characters.
  buf[1023] = 0;
  return Utf8(buf);
}

std::string ClassOf(HWND w) {
  wchar_t buf[256] = L"";
  GetClassNameW(w, buf, 256);
  return Utf8(buf);
}

// Compares with every '&' dropped and case ignored, so "&Apply" matches "apply".
bool SameCaption(const std::string& shown, const std::string& wanted) {
  std::string plain;
  for (char c : shown)
    if (c != '&') plain += c;
  std::string w;
  for (char c : wanted)
    if (c != '&') w += c;
  return _stricmp(plain.c_str(), w.c_str()) == 0;
}

BOOL CALLBACK CollectChild(HWND c, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(c);
  return TRUE;
}

// EnumChildWindows visits descendants at every depth, not only direct children.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> out;
  EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&out));
  return out;
}

// Context for CollectWatched: the watched class set, borrowed from the answerer, and the matches
// in enumeration order.
struct Search {
  const std::set<std::string>* classes;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWatched(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  // Class lookup in the std::set is exact and case-sensitive.
  if (pid == GetCurrentProcessId() && IsWindowVisible(w) && IsWindowEnabled(w) && s->classes->count(ClassOf(w)))
    s->found.push_back(w);
  return TRUE;
}

// Snapshots class, title and the non-empty texts of Static children; SeenDialog::Text later picks
// the longest of them.
SeenDialog Describe(HWND w) {
  SeenDialog d;
  d.window_class = ClassOf(w);
  d.title = TextOf(w);
  for (HWND c : Children(w)) {
    if (_stricmp(ClassOf(c).c_str(), "Static") != 0) continue;
    std::string t = TextOf(c);
    if (!t.empty()) d.statics.push_back(std::move(t));
  }
  return d;
}

// Waits until the window's thread is back in its message loop, so its initialisation (the
// folder dialog's first selection, a form's show handler) is over before anything is set.
void WaitReady(HWND w) {
  DWORD_PTR r;
  // The reply is ignored; the 5 s timeout is the only bound if the thread never returns to its
  // loop.
  SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
}

bool SetText(HWND control, const std::string& text) {
  DWORD_PTR r;
  const std::wstring w = Wide(text);
  // Sent rather than posted, because the wide string is local and must stay valid until the
  // control has copied it; a timeout or failure gives false.
  return SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()), SMTO_NORMAL, 5000, &r) != 0;
}

void PressId(HWND w, int id) {
  // Posted, so this thread goes on while the dialog's thread handles the click; when no control
  // has that id, lParam is null.
  PostMessageW(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w, id)));
}

}  // namespace

// Only a strictly longer text replaces the current one, so the first of equally long texts wins;
// with no statics the result is empty.
std::string SeenDialog::Text() const {
  std::string longest;
  for (const auto& s : statics)
    if (s.size() > longest.size()) longest = s;
  return longest;
}

DialogAnswerer::DialogAnswerer(std::vector<DialogStep> steps, std::vector<std::string> more_classes)
    : steps_(std::move(steps)) {
  // Always watched; step classes and more_classes are added, and duplicates collapse in the set.
  classes_.insert("#32770");
  classes_.insert(kInputBoxClass);
  for (const auto& s : steps_)
    if (!s.window_class.empty()) classes_.insert(s.window_class);
  for (auto& c : more_classes) classes_.insert(std::move(c));
  // Started last, after steps_ and classes_ are filled, since Run reads both without the mutex.
  thread_ = std::thread([this] { Run(); });
}

DialogAnswerer::~DialogAnswerer() {
  // stop_ ends Run's loop and the short waits in CloseUnexpected; the join must finish before the
  // lists are read, so the thread no longer writes them.
  stop_ = true;
  thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& d : unexpected_)
    ADD_FAILURE() << "unexpected box \"" << d.title << "\" (" << d.window_class << "): " << d.Text();
  for (const auto& p : problems_) ADD_FAILURE() << p;
  // Every step from next_ onward was never matched, and each one fails separately.
  for (std::size_t i = next_; i < steps_.size(); ++i)
    ADD_FAILURE() << "expected box \"" << steps_[i].title << "\" (" << steps_[i].window_class << ") never appeared";
}

bool DialogAnswerer::WaitAll(int timeout_ms) {
  // With two steps, this is true only once the second box has been answered and destroyed; with no
  // steps, it is true after Run's first pass.
  return PumpUntil([this] { return next_ >= steps_.size() && closed_all_; }, timeout_ms);
}

std::size_t DialogAnswerer::Answered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_.size();
}

SeenDialog DialogAnswerer::Seen(std::size_t i) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return i < seen_.size() ? seen_[i] : SeenDialog{};
}

std::vector<std::string> DialogAnswerer::Texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& d : seen_) out.push_back(d.Text());
  return out;
}

std::vector<SeenDialog> DialogAnswerer::TakeUnexpected() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Swaps in an empty list, so the destructor no longer reports these boxes.
  return std::exchange(unexpected_, {});
}

// An empty class or title in the step matches anything; a set title must equal the whole window
// text, case-sensitively.
bool DialogAnswerer::Matches(const DialogStep& step, HWND w) const {
  if (!step.window_class.empty() && ClassOf(w) != step.window_class) return false;
  return step.title.empty() || TextOf(w) == step.title;
}

void DialogAnswerer::Run() {
  // handled stops a window that is still open after its answer from being acted on twice; last is
  // the most recently answered window.
  std::set<HWND> handled;
  HWND last = nullptr;
  while (!stop_) {
    // Windows already answered may take a moment to go; they are not seen twice.
    for (auto it = handled.begin(); it != handled.end();) it = IsWindow(*it) ? std::next(it) : handled.erase(it);
    // True before anything is answered, or once the last answered window is destroyed; recomputed
    // on every pass.
    closed_all_ = !last || !IsWindow(last);
    Search search{&classes_, {}};
    EnumWindows(&CollectWatched, reinterpret_cast<LPARAM>(&search));
    for (HWND w : search.found) {
      if (handled.count(w)) continue;
      handled.insert(w);
      WaitReady(w);
      // Only the step at next_ is tried, so a box matching a later step still counts as
      // unexpected.
      const std::size_t i = next_;
      if (i < steps_.size() && Matches(steps_[i], w)) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          seen_.push_back(Describe(w));
        }
        // closed_all_ is cleared before next_ advances, so WaitAll never sees the final count
        // together with a stale true from before this window.
        Answer(steps_[i], w);
        last = w;
        closed_all_ = false;
        ++next_;
      } else {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          unexpected_.push_back(Describe(w));
        }
        CloseUnexpected(w);
      }
      break;  // look again: answering may have opened or closed windows
    }
    // Each pass acts on at most one new window.
    Sleep(5);
  }
}

void DialogAnswerer::Answer(const DialogStep& step, HWND w) {
  // Records a failed action, prefixed with the step's title, for the destructor to report; the
  // step carries on regardless.
  auto problem = [this, &step](const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    problems_.push_back("box \"" + step.title + "\": " + what);
  };
  for (const auto& [id, text] : step.edits) {
    HWND c = GetDlgItem(w, id);
    if (!c || !SetText(c, text)) problem("no edit " + std::to_string(id));
  }
  for (const auto& [id, item] : step.combos) {
    HWND c = GetDlgItem(w, id);
    const std::wstring wide = Wide(item);
    // Starts at CB_ERR, so a missing control reads as "not found".
    DWORD_PTR index = DWORD_PTR(CB_ERR);
    // WPARAM -1 searches the whole list; the match is exact but ignores case.
    if (c) SendMessageTimeoutW(c, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(wide.c_str()), SMTO_NORMAL, 5000, &index);
    if (LRESULT(index) == CB_ERR) {
      problem("no item \"" + item + "\" in combo " + std::to_string(id));
      continue;
    }
    DWORD_PTR r;
    SendMessageTimeoutW(c, CB_SETCURSEL, index, 0, SMTO_NORMAL, 5000, &r);
    // A program hears of a pick only through the notification, which CB_SETCURSEL does not send.
    SendMessageTimeoutW(w, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(c), SMTO_NORMAL, 5000, &r);
  }
  if (!step.folder.empty()) {
    const std::wstring path = Wide(step.folder);
    DWORD_PTR r;
    // Wine's dialog may still select its root from messages it posted to itself while opening:
    // the selection is set again once those have run.
    for (int i = 0; i < 2; ++i) {
      // TRUE tells the dialog that lParam is a path string, not an item list.
      SendMessageTimeoutW(w, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()), SMTO_NORMAL, 5000, &r);
      Sleep(100);
      WaitReady(w);
    }
  }
  if (!step.file_name.empty()) {
    // The explorer-style dialogs name their file name box cmb13, the old style edt1.
    HWND box = GetDlgItem(w, 0x47c);
    if (!box) box = GetDlgItem(w, 0x480);
    if (!box || !SetText(box, step.file_name)) problem("no file name box");
  }
  if (!step.button_caption.empty()) {
    // The first Button child whose caption matches is pressed by its own control id; a match ends
    // the step.
    for (HWND c : Children(w)) {
      if (_stricmp(ClassOf(c).c_str(), "Button") == 0 && SameCaption(TextOf(c), step.button_caption)) {
        PressId(w, GetDlgCtrlID(c));
        return;
      }
    }
    problem("no button \"" + step.button_caption + "\"");
    // Without that button the box is cancelled, so it does not stay open and block the test.
    PressId(w, IDCANCEL);
    return;
  }
  // Without a caption, the numeric id is pressed: IDOK unless the step chose another.
  PressId(w, step.button);
}

void DialogAnswerer::CloseUnexpected(HWND w) {
  // Cancel first; a box without one (Yes/No) gets its first button, then a plain close.
  PressId(w, IDCANCEL);
  // Each attempt gets about 60 × 5 = 300 ms to close the window, cut short by stop_.
  for (int i = 0; i < 60 && IsWindow(w) && !stop_; ++i) Sleep(5);
  if (!IsWindow(w)) return;
  for (HWND c : Children(w)) {
    if (_stricmp(ClassOf(c).c_str(), "Button") == 0 && IsWindowVisible(c) && IsWindowEnabled(c)) {
      PressId(w, GetDlgCtrlID(c));
      break;
    }
  }
  for (int i = 0; i < 60 && IsWindow(w) && !stop_; ++i) Sleep(5);
  // Last resort, and nothing waits for it; Run drops the window from handled once it is destroyed.
  if (IsWindow(w)) PostMessageW(w, WM_CLOSE, 0, 0);
}

}  // namespace quarnel::testing
