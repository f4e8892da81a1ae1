#pragma once
// The suite's windows speak UTF-16; the host API, the settings store and the plug-in exports
// speak the system's ANSI code page. Texts cross between the two here, at that edge.
#include <windows.h>

#include <string>
#include <string_view>

namespace quarnel::win {

std::wstring Widen(std::string_view ansi);
std::string Narrow(std::wstring_view wide);

// A text given as either kind of string, held as UTF-16: what window specs take, so callers
// pass the literal they have ("TMainWnd" or L"TfmMain").
class WideText {
 public:
  WideText() = default;
  WideText(const char* ansi) : text_(ansi ? Widen(ansi) : std::wstring()) {}
  WideText(const std::string& ansi) : text_(Widen(ansi)) {}
  WideText(const wchar_t* wide) : text_(wide ? wide : L"") {}
  WideText(std::wstring wide) : text_(std::move(wide)) {}
  const wchar_t* c_str() const { return text_.c_str(); }
  const std::wstring& wide() const { return text_; }
  std::string ansi() const { return Narrow(text_); }
  bool empty() const { return text_.empty(); }

 private:
  std::wstring text_;
};

}  // namespace quarnel::win
