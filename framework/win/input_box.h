#pragma once
// The modal input box: a caption, a prompt, one edit line with a default, OK and Cancel.
// Enter answers OK, Escape and the close box answer Cancel; the owner is disabled meanwhile.
#include <windows.h>

#include <optional>
#include <string>

namespace quarnel::win {

// The input box's window class and the ids of its controls, for tests that answer it.
inline constexpr const char* kInputBoxClass = "QuarnelInputBox";
inline constexpr int kInputBoxEditId = 100;
inline constexpr int kInputBoxPromptId = 101;

// OK answers the edited text; Cancel answers nothing (callers map that to what their window
// does on Cancel: keep the old value, answer the default...). `masked` hides what is typed
// (passwords). Texts are in the ANSI code page, as the host's settings are.
std::optional<std::string> InputBox(HWND owner, const std::string& caption, const std::string& prompt,
                                    const std::string& default_text, bool masked = false);
// The same for wide texts (shell names, paths).
std::optional<std::wstring> InputBoxW(HWND owner, const std::wstring& caption, const std::wstring& prompt,
                                      const std::wstring& default_text, bool masked = false);

}  // namespace quarnel::win
