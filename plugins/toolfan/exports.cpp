// The add-on menu's entry points: the reduced contract, without guards' log lines; failures
// are swallowed.
#include "MainWnd.h"
#include "plugin/contract.h"
#include "plugin/dropdown.h"
#include "win/failure_log.h"

namespace {
quarnel::plugin::WindowRef<toolfan::TForm1> Form1;
constexpr quarnel::plugin::Names kNames{nullptr, nullptr};
}  // namespace

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartDropDown(Form1, parent); }

QUARNEL_EXPORT(void) Recycle() {
  try {
    if (toolfan::TForm1* f = Form1.get()) f->LoadColors();
  } catch (...) {
    quarnel::win::LogCurrentFailure("toolfan Recycle");
  }
}

QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(kNames, [] { Form1.Free(); });
}
