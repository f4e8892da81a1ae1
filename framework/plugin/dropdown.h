#pragma once
// The start-up variant of the drop zone and the add-on menu: the form is parented once, when it
// is made, and later calls only show it again (no re-parenting, no log line).
#include <windows.h>

#include <functional>

#include "plugin/contract.h"

namespace quarnel::plugin {

// StartModuleEx of the variant. A failure answers 0 after `on_failure` (the drop zone tells the
// user; the add-on menu says nothing).
template <class T>
HWND StartDropDown(WindowRef<T>& form, HWND parent, const std::function<void()>& on_failure = nullptr) {
  try {
    win::AllowModals();  // a close before this start refused the module's boxes
    if (!form.get()) form.GetOrCreate().SetParentWindow(parent);
    form.get()->Show();
    return form.get()->hwnd();
  } catch (...) {
    if (on_failure) on_failure();
    return nullptr;
  }
}

}  // namespace quarnel::plugin
