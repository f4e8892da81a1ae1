// The add-on menu's entry points: the reduced contract, without guards' log lines; failures
// are swallowed.
#include "MainWnd.h"
#include "plugin/contract.h"
#include "win/failure_log.h"

namespace {
quarnel::plugin::WindowRef<toolfan::TForm1> Form1;
constexpr quarnel::plugin::Names kNames{nullptr, nullptr};
}  // namespace

// The form is parented once, when it is made; later calls only show it again.
QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) {
  try {
    if (!Form1.get()) Form1.GetOrCreate().SetParentWindow(parent);
    Form1.get()->Show();
    return Form1.get()->hwnd();
  } catch (...) {
    return nullptr;
  }
}

QUARNEL_EXPORT(void) Recycle() {
  try {
    if (toolfan::TForm1* f = Form1.get()) f->LoadColors();
  } catch (...) {
    quarnel::win::LogCurrentFailure("Recycle");
  }
}

QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(kNames, [] { Form1.Free(); });
}
