#pragma once
// The real engine: the system's web-browser control (or the Mozilla control, when installed
// and asked for) hosted as an in-place OLE object, its DWebBrowserEvents2 reports passed on.
#include "web/WebEngine.h"

namespace tolva::web {

// Makes the control of `kind` in a window of its own inside `parent`; the Mozilla kind falls
// back to the system's control when its object cannot be created. Null when neither can.
std::unique_ptr<TWebEngine> CreateBrowserEngine(EngineKind kind, HWND parent, TWebEvents& events);
TWebEngineFactory BrowserEngineFactory();

}  // namespace tolva::web
