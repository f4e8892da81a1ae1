/*
 * Drives real input boxes from the outside. DialogAnswerer answers a box matched by caption and
 * window class, while helper threads poll FindBox every 5 ms, up to 2000 times, then inspect or
 * post messages to it. The tests cover OK with the owner disabled only while the box is up, Cancel
 * and WM_CLOSE discarding what was typed, Enter and Escape from the keyboard with the masked
 * style, and wide texts passing through InputBoxW.
 */
#include "win/input_box.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "testing/dialog_answerer.h"
#include "testing/pump.h"

using quarnel::testing::DialogAnswerer;
using quarnel::testing::Expect;
namespace win = quarnel::win;

namespace {

// The answerer finds the box by class, so the two class constants must stay equal.
static_assert(std::string_view(win::kInputBoxClass) == quarnel::testing::kInputBoxClass,
              "the answerer watches the input box by its class");

// A visible owner window, as the settings windows that open the box are.
struct Owner {
  Owner() {
    hwnd = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
  }
  ~Owner() { DestroyWindow(hwnd); }
  HWND hwnd;
};

// The box once it is up (shown, its controls made), or null.
HWND FindBox() {
  HWND box = FindWindowW(L"QuarnelInputBox", nullptr);
  // The class window exists before its controls do; requiring visibility waits until ShowModal has
  // shown it.
  return box && IsWindowVisible(box) ? box : nullptr;
}

TEST(InputBox, OkAnswersTheEditedTextAndTheOwnerIsDisabledOnlyMeanwhile) {
  Owner owner;
  std::atomic<bool> owner_disabled{false};
  DialogAnswerer answerer(
      {Expect("Location", win::kInputBoxClass).Edit(win::kInputBoxEditId, "Bergen, Norway").Press(IDOK)});
  std::thread watch([&] {
    // The owner is sampled from this thread while the modal loop runs on the main thread.
    for (int i = 0; i < 2000 && !FindBox(); ++i) Sleep(5);
    owner_disabled = !IsWindowEnabled(owner.hwnd);
  });
  const auto answer = win::InputBox(owner.hwnd, "Location", "Enter the town:", "Oslo");
  watch.join();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, "Bergen, Norway");
  EXPECT_TRUE(owner_disabled);
  // Checked after return: ShowModal enables the owner again before hiding the box.
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd));
  EXPECT_EQ(answerer.Seen(0).Text(), "Enter the town:");
  // Hide runs before InputBox returns, so the box can no longer be found as visible.
  EXPECT_EQ(FindBox(), nullptr) << "the box outlives its answer";
}

TEST(InputBox, CancelAndTheCloseBoxAnswerNothingWhateverWasTyped) {
  {
    DialogAnswerer answerer(
        {Expect("Password", win::kInputBoxClass).Edit(win::kInputBoxEditId, "typed").Press("Cancel")});
    EXPECT_FALSE(win::InputBox(nullptr, "Password", "Password:", "old").has_value());
  }
  // The close box and Alt+F4 arrive as WM_CLOSE.
  std::thread close([] {
    HWND box = nullptr;
    for (int i = 0; i < 2000 && !(box = FindBox()); ++i) Sleep(5);
    SetDlgItemTextW(box, win::kInputBoxEditId, L"typed");
    // Posted rather than sent, so the box handles it inside its own modal loop.
    PostMessageW(box, WM_CLOSE, 0, 0);
  });
  EXPECT_FALSE(win::InputBox(nullptr, "Password", "Password:", "old").has_value());
  close.join();
}

// Posts keys to the box's edit the way typing does, once the box is up.
void TypeIntoBox(const std::wstring& chars, WPARAM last_key, std::atomic<bool>& masked) {
  HWND box = nullptr;
  for (int i = 0; i < 2000 && !(box = FindBox()); ++i) Sleep(5);
  if (!box) return;
  HWND edit = GetDlgItem(box, win::kInputBoxEditId);
  // The style is read while the box is up, proving `masked` reached the edit as ES_PASSWORD.
  masked = (GetWindowLongPtrW(edit, GWL_STYLE) & ES_PASSWORD) != 0;
  // A WM_CHAR lParam of 1 is a repeat count of one.
  for (wchar_t c : chars) PostMessageW(edit, WM_CHAR, c, 1);
  PostMessageW(edit, WM_KEYDOWN, last_key, 1);
  // 0xC0000001 sets the previous-state and transition bits that a real key-up carries, with a
  // repeat count of one.
  PostMessageW(edit, WM_KEYUP, last_key, 0xC0000001);
}

TEST(InputBox, EnterAnswersOkAndEscapeCancelsFromTheKeyboard) {
  std::atomic<bool> masked{false};
  {
    // The thread types while the main thread sits in the box's modal loop.
    std::thread keys(TypeIntoBox, L"abc", VK_RETURN, std::ref(masked));
    // The default is selected when the box opens: typing replaces it.
    const auto answer = win::InputBox(nullptr, "FTP", "Password:", "secret", true);
    keys.join();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "abc");
    EXPECT_TRUE(masked) << "a password box shows what is typed";
  }
  {
    std::thread keys(TypeIntoBox, L"xyz", VK_ESCAPE, std::ref(masked));
    const auto answer = win::InputBox(nullptr, "Name", "Name:", "kept");
    keys.join();
    EXPECT_FALSE(answer.has_value());
    EXPECT_FALSE(masked);
  }
}

TEST(InputBox, WideTextsPassUnharmed) {
  DialogAnswerer answerer({Expect("Mappe", win::kInputBoxClass).Press(IDOK)});
  // These characters reach the edit only through the wide path, and come back unchanged.
  const auto answer = win::InputBoxW(nullptr, L"Mappe", L"Navn:", L"Bl\u00e5b\u00e6r \u4e2d\u6587");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, L"Bl\u00e5b\u00e6r \u4e2d\u6587");
}

}  // namespace
