// The drop zone's entry points, in the contract's drop-zone variant: the form is made and
// parented once; no debug lines; Recycle only re-applies the colours.
#include "Form1.h"
#include "plugin/contract.h"
#include "win/failure_log.h"
#include "win/modal.h"

namespace {
quarnel::plugin::WindowRef<flingbox::TForm1> Form1;
constexpr quarnel::plugin::Names kNames{nullptr, nullptr};
}  // namespace

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) {
  try {
    quarnel::win::AllowModals();  // a close before this start refused the module's boxes
    if (!Form1.get()) Form1.GetOrCreate().SetParentWindow(parent);
    Form1.get()->Show();
    return Form1.get()->hwnd();
  } catch (...) {
    quarnel::win::ShowMessageBox(nullptr, std::string("Error loading plugin, please restart QuarnBar"), "flingbox",
                                 MB_OK | MB_ICONERROR);
    return nullptr;
  }
}

QUARNEL_EXPORT(void) Recycle() {
  try {
    if (flingbox::TForm1* f = Form1.get()) f->ApplyDropColors();
  } catch (...) {
    quarnel::win::LogCurrentFailure("flingbox Recycle");
  }
}

// A running upload is cancelled before the form goes, so no thread of the library outlives
// its windows; the settings are written back on the way.
QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(kNames, [] {
    if (flingbox::TForm1* f = Form1.get()) f->Close();
    Form1.Free();
  });
}
