#pragma once
// Answers the dialogs a test's own code opens, from a second thread, so a test never waits on a
// box by hand and never hangs on one it did not expect.
//
//   DialogAnswerer answerer({Expect("Confirm").Press(IDYES),
//                            Expect("Settings", kInputBoxClass).Edit(100, "Oslo").Press("OK")});
//   ... code that opens the boxes (and pumps, or sits in their modal loops) ...
//   EXPECT_TRUE(answerer.WaitAll());
//   EXPECT_EQ(answerer.Seen(0).Text(), "Really?");
//
// Watched are visible, enabled top-level windows of this process of class "#32770" (message
// boxes, dialogs, the common dialogs), of our own input box and of every class a step names.
// Steps are answered in order; a watched window that does not match the next step is an
// unexpected box: its text is kept, it is closed (Cancel, else its first button) and the
// destructor fails the test with that text. Steps never reached fail the test too. Texts are
// UTF-8.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quarnel::testing {

// Our own modal input box (framework/win/input_box.h) registers this window class.
inline constexpr const char* kInputBoxClass = "QuarnelInputBox";

// One expected window and what to do with it: edits, combos, the folder dialog's selection and
// the file dialogs' name are set in that order, then one button is pressed.
struct DialogStep {
  std::string window_class = "#32770";  // empty: any watched class
  std::string title;                    // empty: any title; otherwise the whole title
  std::vector<std::pair<int, std::string>> edits;   // control id, new text
  std::vector<std::pair<int, std::string>> combos;  // control id, item text to pick
  std::string folder;                   // the folder dialog: select this path
  std::string file_name;                // open and save dialogs: the file name box
  int button = IDOK;
  std::string button_caption;           // wins over `button` when set ("&" ignored)

  DialogStep& Edit(int id, std::string text) {
    edits.emplace_back(id, std::move(text));
    return *this;
  }
  DialogStep& Combo(int id, std::string item) {
    combos.emplace_back(id, std::move(item));
    return *this;
  }
  DialogStep& Folder(std::string path) {
    folder = std::move(path);
    return *this;
  }
  DialogStep& FileName(std::string name) {
    file_name = std::move(name);
    return *this;
  }
  DialogStep& Press(int id) {
    button = id;
    button_caption.clear();
    return *this;
  }
  DialogStep& Press(std::string caption) {
    button_caption = std::move(caption);
    return *this;
  }
};

// A step expecting a window with this title (empty: any) and class.
inline DialogStep Expect(std::string title = "", std::string window_class = "#32770") {
  DialogStep s;
  s.title = std::move(title);
  s.window_class = std::move(window_class);
  return s;
}

// What a window that was answered (or closed as unexpected) showed.
struct SeenDialog {
  std::string window_class;
  std::string title;
  std::vector<std::string> statics;  // the static texts, in the window's child order
  // The longest static text: a message box's message.
  std::string Text() const;
};

class DialogAnswerer {
 public:
  explicit DialogAnswerer(std::vector<DialogStep> steps, std::vector<std::string> more_classes = {});
  // Stops the thread; fails the test for each unexpected box and each step never answered.
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  // Pumps this thread's messages until every step is answered and its window has gone, at
  // most `timeout_ms`; answers whether that happened.
  bool WaitAll(int timeout_ms = 10000);
  std::size_t Answered() const;
  // The `i`-th answered window (empty when there is none).
  SeenDialog Seen(std::size_t i) const;
  // Text() of every answered window, in order.
  std::vector<std::string> Texts() const;
  // The unexpected boxes so far, which are then no longer reported as failures: for tests
  // that expect a box to be refused.
  std::vector<SeenDialog> TakeUnexpected();

 private:
  void Run();
  bool Matches(const DialogStep& step, HWND w) const;
  void Answer(const DialogStep& step, HWND w);
  void CloseUnexpected(HWND w);

  std::vector<DialogStep> steps_;
  std::set<std::string> classes_;
  mutable std::mutex mutex_;
  std::vector<SeenDialog> seen_;
  std::vector<SeenDialog> unexpected_;
  std::vector<std::string> problems_;  // actions that could not be carried out
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> closed_all_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace quarnel::testing
