/*
 * Wraps one tooltip control made for an owner window. Each hint is a tool named by the owner and
 * an id, so adding, retexting and moving a hint all reach it through that pair. Attach must come
 * first: until the control exists, every other call returns at once.
 */
#include "win/hints.h"

#include <commctrl.h>

#include "win/text.h"

namespace quarnel::win {

namespace {
TOOLINFOW Tool(HWND owner, UINT id) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_SUBCLASS lets the tooltip watch the owner's mouse messages itself, so the owner passes
  // nothing on.
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = id;
  return tool;
}
}  // namespace

Hints::~Hints() {
  if (tip_ && IsWindow(tip_)) DestroyWindow(tip_);
}

void Hints::Attach(HWND owner) {
  if (tip_) return;
  owner_ = owner;
  HMODULE self = nullptr;
  // The module holding this code, found from the address of Tool, becomes the control's instance;
  // its reference count is left as it is.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Tool), &self);
  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                         owner, nullptr, self, nullptr);
}

void Hints::Add(UINT id, const std::string& text, const RECT& area) {
  if (!tip_) return;
  std::wstring wide = Widen(text);
  TOOLINFOW tool = Tool(owner_, id);
  tool.rect = area;
  tool.lpszText = wide.data();
  SendMessageW(tip_, TTM_ADDTOOLW, 0, LPARAM(&tool));
}

void Hints::AddAsked(UINT id, const RECT& area) {
  if (!tip_) return;
  TOOLINFOW tool = Tool(owner_, id);
  tool.rect = area;
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip_, TTM_ADDTOOLW, 0, LPARAM(&tool));
}

void Hints::SetText(UINT id, const std::wstring& text) {
  if (!tip_) return;
  TOOLINFOW tool = Tool(owner_, id);
  tool.lpszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, LPARAM(&tool));
}

void Hints::SetMaxWidth(int pixels) {
  if (tip_) SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, pixels);
}

void Hints::Place(UINT id, const RECT& area) {
  if (!tip_) return;
  TOOLINFOW tool = Tool(owner_, id);
  tool.rect = area;
  SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, LPARAM(&tool));
}

}  // namespace quarnel::win
