// QuarnAPI.dll: the host services the plug-ins and byebox import by name.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "color_scheme.h"
#include "debug_log.h"
#include "plugin/quarnapi.h"
#include "store.h"

namespace {

// Splits "file args" the way the shell's run box does: a quoted first part, else the longest
// prefix that names an existing file, else the first word.
void SplitCommand(const std::string& text, std::string& file, std::string& params) {
  if (!text.empty() && text[0] == '"') {
    std::size_t close = text.find('"', 1);
    file = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    params = close == std::string::npos ? "" : text.substr(close + 1);
  } else {
    file = text;
    params.clear();
    for (std::size_t sp = text.find(' '); sp != std::string::npos; sp = text.find(' ', sp + 1)) {
      std::string candidate = text.substr(0, sp);
      if (GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES ||
          GetFileAttributesA((candidate + ".exe").c_str()) != INVALID_FILE_ATTRIBUTES) {
        file = candidate;
        params = text.substr(sp + 1);
        break;
      }
    }
  }
  while (!params.empty() && params[0] == ' ') params.erase(0, 1);
}

bool ShellRun(const std::string& file, const std::string& params) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = nullptr;
  info.lpFile = file.c_str();
  info.lpParameters = params.empty() ? nullptr : params.c_str();
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExA(&info) != FALSE;
}

}  // namespace

QUARNEL_EXPORT(void) LoadColorScheme(ColorScheme* scheme) {
  if (scheme) quarnel::store::LoadCachedColorScheme(scheme);
}

QUARNEL_EXPORT(void) SendDebugMessage(const char* module, const char* text, std::int32_t level) {
  quarnel::store::AppendDebugLine(module, text, level);
}

QUARNEL_EXPORT(void) SendDebugMessageEx(const char* module, const char* text, std::int32_t /*value*/,
                                        std::int32_t level) {
  quarnel::store::AppendDebugLine(module, text, level);
}

QUARNEL_EXPORT(void) SendUpdateMessageToQuarnBar(HWND handle) {
  if (!handle || !IsWindow(handle)) return;
  static const UINT update = RegisterWindowMessageA(quarnel::kBarUpdateMessageName);
  // The bar is the top-level window that holds the plug-in's slot; a window that is not inside
  // a bar has nobody to tell.
  HWND root = GetAncestor(handle, GA_ROOT);
  if (!root || root == handle) return;
  DWORD_PTR result;
  SendMessageTimeoutA(root, update, reinterpret_cast<WPARAM>(handle), 0, SMTO_ABORTIFHUNG, 2000, &result);
}

QUARNEL_EXPORT(void) SendMessageTo(const char* name, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!name || !*name) return;
  HWND target = FindWindowA(name, nullptr);
  if (!target) target = FindWindowA(nullptr, name);
  if (!target) return;
  DWORD_PTR result;
  SendMessageTimeoutA(target, message, wparam, lparam, SMTO_ABORTIFHUNG, 5000, &result);
}

QUARNEL_EXPORT(void) QuarnExecute(const char* text) {
  if (!text || !*text) return;
  std::string file, params;
  SplitCommand(text, file, params);
  if (!ShellRun(file, params) && !params.empty()) ShellRun(text, "");
}
