/*
 * Hosts a web-browser control as an in-place OLE object in a child window of its own and serves
 * TWebEngine over its IWebBrowser2. CreateBrowserEngine makes the COM object, trying the Mozilla
 * class first when asked. TBrowserHost then installs a TSite as client site, activates the object
 * inside its window and advises the site as the DWebBrowserEvents2 sink. Reports reach
 * TSite::Invoke, which hands them to TBrowserHost::Report; that unpacks the DISPPARAMS and calls
 * TWebEvents. The site is counted apart from the host, so the host's destructor detaches it and
 * late calls from the control find no host.
 */
#include "web/WebBrowserHost.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>
#include <oleidl.h>
#include <shlguid.h>

#include <atomic>
#include <utility>

#include "core/handles.h"

namespace tolva::web {

namespace {

// The engine's own command group (find, view source, options).
const GUID kCGID_IWebBrowser = {0xED016940, 0xBD5B, 0x11CF, {0xBA, 0x4E, 0x00, 0xC0, 0x4F, 0xD7, 0x08, 0x16}};
// Registered once per process by the static in TBrowserHost's constructor; DefWindowProcW is
// enough because the window only parents the control.
constexpr wchar_t kHostClass[] = L"TolvaBrowserHost";

ATOM RegisterHostClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kHostClass;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  return RegisterClassW(&wc);
}

using quarnel::win::ComPtr;

// Owns one BSTR. put() frees the held string before handing out the slot, so reuse as an
// out-parameter does not leak; str() reads SysStringLen characters and gives an empty string for
// null.
struct Bstr {
  BSTR b = nullptr;
  Bstr() = default;
  explicit Bstr(const std::wstring& s) : b(SysAllocStringLen(s.data(), UINT(s.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b); }
  BSTR* put() {
    SysFreeString(b);
    b = nullptr;
    return &b;
  }
  std::wstring str() const { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }
};

// Event arguments may arrive wrapped as VT_BYREF|VT_VARIANT; one level is unwrapped, and a null
// inner pointer leaves the wrapper, whose type then matches no later check.
const VARIANT& Deref(const VARIANT& v) { return v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal ? *v.pvarVal : v; }

// Takes a BSTR held directly or by reference; any other type, or a null string, yields an empty
// string.
std::wstring TextOf(const VARIANT& raw) {
  const VARIANT& v = Deref(raw);
  if (v.vt == VT_BSTR && v.bstrVal) return std::wstring(v.bstrVal, SysStringLen(v.bstrVal));
  if (v.vt == (VT_BYREF | VT_BSTR) && v.pbstrVal && *v.pbstrVal) return std::wstring(*v.pbstrVal, SysStringLen(*v.pbstrVal));
  return {};
}

// Coerces any convertible type to VT_I4, so a VT_BSTR "12" gives 12; a failed conversion gives 0.
long LongOf(const VARIANT& raw) {
  VARIANT out;
  VariantInit(&out);
  if (FAILED(VariantChangeType(&out, const_cast<VARIANT*>(&Deref(raw)), 0, VT_I4))) return 0;
  return out.lVal;
}

// Writes only through a by-reference VT_BOOL, the form of the control's cancel parameters; other
// forms are left untouched.
void SetBool(const VARIANT& v, bool value) {
  if (v.vt == (VT_BYREF | VT_BOOL) && v.pboolVal) *v.pboolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

class TBrowserHost;

// The container's side of the OLE conversation, and the sink of the control's reports.
class TSite : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame, public IDispatch {
 public:
  explicit TSite(TBrowserHost* host) : host_(host) {}
  void Detach() { host_ = nullptr; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    // IUnknown maps to the IOleClientSite base so every query yields the same identity;
    // DWebBrowserEvents2 is answered with IDispatch so the connection point accepts the site as
    // its sink.
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleInPlaceSite || iid == IID_IOleWindow) *out = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IOleInPlaceFrame || iid == IID_IOleInPlaceUIWindow) *out = static_cast<IOleInPlaceFrame*>(this);
    else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) *out = static_cast<IDispatch*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  // The destructor is private, so Release reaching zero is the only way a TSite is destroyed.
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP GetContainer(IOleContainer** c) override {
    if (c) *c = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow
  STDMETHODIMP GetWindow(HWND* h) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override;
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow / IOleInPlaceFrame
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE tells the control the frame translated no key.
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDispatch: the control's reports
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    // No type information is offered; events are told apart only by the DISPID given to Invoke.
    if (n) *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

 private:
  virtual ~TSite() = default;
  // Starts at 1 for the reference that the host adopts into site_.
  std::atomic<ULONG> refs_{1};
  TBrowserHost* host_;
};

class TBrowserHost : public TWebEngine {
 public:
  // Steps run in order: window, client site, in-place activation into that window, then
  // IWebBrowser2 and the event connection. The window starts at 100×100 until SetBounds; if a
  // query fails, the engine lives on without the browser interface or without events.
  TBrowserHost(EngineKind kind, HWND parent, TWebEvents& events, ComPtr<IOleObject> object)
      : TWebEngine(kind), events_(events), site_(ComPtr<TSite>::Adopt(new TSite(this))), object_(std::move(object)) {
    static const ATOM atom = RegisterHostClass();
    (void)atom;
    window_ = CreateWindowExW(0, kHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, parent,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    object_->SetClientSite(static_cast<IOleClientSite*>(site_.get()));
    RECT r;
    GetClientRect(window_, &r);
    object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(site_.get()), 0, window_, &r);
    object_->QueryInterface(IID_IWebBrowser2, browser_.put_void());
    if (browser_) {
      browser_->put_RegisterAsBrowser(VARIANT_TRUE);
      // Only the system's control gets put_Resizable.
      if (kind == EngineKind::InternetExplorer) browser_->put_Resizable(VARIANT_TRUE);
    }
    ComPtr<IConnectionPointContainer> points;
    if (SUCCEEDED(object_->QueryInterface(IID_IConnectionPointContainer, points.put_void())) &&
        SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, point_.put())))
      point_->Advise(static_cast<IDispatch*>(site_.get()), &cookie_);
  }

  // Unadvise comes first so no event arrives mid-teardown; the object is deactivated, closed and
  // cut from its client site before the references drop. Detach precedes the site's release
  // because the control may still hold the site; the window goes last, once the control no longer
  // lives in it.
  ~TBrowserHost() override {
    if (point_ && cookie_) point_->Unadvise(cookie_);
    point_.reset();
    if (browser_) browser_->Stop();
    ComPtr<IOleInPlaceObject> inplace;
    if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, inplace.put_void())))
      inplace->InPlaceDeactivate();
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    browser_.reset();
    object_.reset();
    site_->Detach();
    site_.reset();
    DestroyWindow(window_);
  }

  HWND Window() const override { return window_; }
  // The control is placed relative to the host window's client area, so r={10,20,310,220} moves
  // the window and hands the control inner={0,0,300,200} as both position and clip.
  void SetBounds(const RECT& r) override {
    MoveWindow(window_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    RECT inner{0, 0, r.right - r.left, r.bottom - r.top};
    ComPtr<IOleInPlaceObject> inplace;
    if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, inplace.put_void())))
      inplace->SetObjectRects(&inner, &inner);
  }

  // The flags, target frame, post data and headers are all passed as VT_EMPTY variants.
  bool Navigate(const std::wstring& url) override {
    if (!browser_) return false;
    Bstr address(url);
    VARIANT empty;
    VariantInit(&empty);
    return SUCCEEDED(browser_->Navigate(address.b, &empty, &empty, &empty, &empty));
  }
  bool GoBack() override { return browser_ && SUCCEEDED(browser_->GoBack()); }
  bool GoForward() override { return browser_ && SUCCEEDED(browser_->GoForward()); }
  bool GoHome() override { return browser_ && SUCCEEDED(browser_->GoHome()); }
  bool GoSearch() override { return browser_ && SUCCEEDED(browser_->GoSearch()); }
  bool Stop() override { return browser_ && SUCCEEDED(browser_->Stop()); }
  bool Refresh() override { return browser_ && SUCCEEDED(browser_->Refresh()); }

  // Without a browser, or when the call fails, the Bstr stays null and the answer is an empty
  // string.
  std::wstring LocationURL() override {
    Bstr s;
    if (browser_) browser_->get_LocationURL(s.put());
    return s.str();
  }
  std::wstring LocationName() override {
    Bstr s;
    if (browser_) browser_->get_LocationName(s.put());
    return s.str();
  }
  // Answers READYSTATE_UNINITIALIZED (0) when there is no browser or the call fails.
  long ReadyState() override {
    READYSTATE state = READYSTATE_UNINITIALIZED;
    if (browser_) browser_->get_ReadyState(&state);
    return long(state);
  }
  bool Busy() override {
    VARIANT_BOOL busy = VARIANT_FALSE;
    if (browser_) browser_->get_Busy(&busy);
    return busy != VARIANT_FALSE;
  }
  bool PrintSupported() override {
    ComPtr<IHTMLDocument2> doc;
    if (!Document(doc)) return false;
    Bstr print(L"Print");
    VARIANT_BOOL yes = VARIANT_FALSE;
    return SUCCEEDED(doc->queryCommandSupported(print.b, &yes)) && yes != VARIANT_FALSE;
  }
  // Only the enabled bit counts; a command that is supported but disabled answers false.
  bool CommandAvailable(OLECMDID command) override {
    OLECMDF flags = OLECMDF(0);
    return browser_ && SUCCEEDED(browser_->QueryStatusWB(command, &flags)) && (flags & OLECMDF_ENABLED);
  }
  // An empty argument passes no input variant; otherwise the input is a fresh BSTR that
  // VariantClear frees after the call.
  bool Exec(OLECMDID command, OLECMDEXECOPT option, const std::wstring& argument) override {
    if (!browser_) return false;
    VARIANT in;
    VariantInit(&in);
    if (!argument.empty()) {
      in.vt = VT_BSTR;
      in.bstrVal = SysAllocStringLen(argument.data(), UINT(argument.size()));
    }
    const HRESULT hr = browser_->ExecWB(command, option, argument.empty() ? nullptr : &in, nullptr);
    VariantClear(&in);
    return SUCCEEDED(hr);
  }
  // Goes through the document's IOleCommandTarget in the engine's command group, using the
  // BrowserCommand value as the command id.
  bool ExecBrowserCommand(BrowserCommand command) override {
    ComPtr<IDispatch> disp;
    if (!browser_ || FAILED(browser_->get_Document(disp.put())) || !disp) return false;
    ComPtr<IOleCommandTarget> target;
    if (FAILED(disp->QueryInterface(IID_IOleCommandTarget, target.put_void()))) return false;
    return SUCCEEDED(target->Exec(&kCGID_IWebBrowser, command, 0, nullptr, nullptr));
  }
  bool SetOffline(bool offline) override {
    return browser_ && SUCCEEDED(browser_->put_Offline(offline ? VARIANT_TRUE : VARIANT_FALSE));
  }

  // Gathers the "A" elements of document.all by index; an item that cannot be fetched is skipped,
  // and text or href stays empty when the element lacks that interface.
  std::vector<TLink> Links() override {
    std::vector<TLink> out;
    ComPtr<IHTMLDocument2> doc;
    if (!Document(doc)) return out;
    ComPtr<IHTMLElementCollection> all;
    if (FAILED(doc->get_all(all.put())) || !all) return out;
    ComPtr<IDispatch> anchors_disp;
    VARIANT tag;
    VariantInit(&tag);
    tag.vt = VT_BSTR;
    tag.bstrVal = SysAllocString(L"A");
    const HRESULT hr = all->tags(tag, anchors_disp.put());
    VariantClear(&tag);
    if (FAILED(hr) || !anchors_disp) return out;
    ComPtr<IHTMLElementCollection> anchors;
    if (FAILED(anchors_disp->QueryInterface(IID_IHTMLElementCollection, anchors.put_void()))) return out;
    long count = 0;
    anchors->get_length(&count);
    for (long i = 0; i < count; ++i) {
      VARIANT index, none;
      VariantInit(&index);
      VariantInit(&none);
      index.vt = VT_I4;
      index.lVal = i;
      ComPtr<IDispatch> item;
      if (FAILED(anchors->item(index, none, item.put())) || !item) continue;
      TLink link;
      ComPtr<IHTMLElement> element;
      if (SUCCEEDED(item->QueryInterface(IID_IHTMLElement, element.put_void()))) {
        Bstr text;
        element->get_innerText(text.put());
        link.text = text.str();
      }
      ComPtr<IHTMLAnchorElement> anchor;
      if (SUCCEEDED(item->QueryInterface(IID_IHTMLAnchorElement, anchor.put_void()))) {
        Bstr href;
        anchor->get_href(href.put());
        link.href = href.str();
      }
      out.push_back(std::move(link));
    }
    return out;
  }

  // Each match is replaced in place by a span wrapping its own HTML. The loop ends at `limit`,
  // when nothing more is found, or when pasting fails, so a limit of 0 or less answers 0.
  int FindAndHighlight(const std::wstring& text, int limit) override {
    ComPtr<IHTMLDocument2> doc;
    if (!Document(doc)) return 0;
    ComPtr<IHTMLElement> body_element;
    if (FAILED(doc->get_body(body_element.put())) || !body_element) return 0;
    ComPtr<IHTMLBodyElement> body;
    if (FAILED(body_element->QueryInterface(IID_IHTMLBodyElement, body.put_void()))) return 0;
    ComPtr<IHTMLTxtRange> range;
    if (FAILED(body->createTextRange(range.put())) || !range) return 0;
    Bstr what(text);
    int hits = 0;
    while (hits < limit) {
      VARIANT_BOOL found = VARIANT_FALSE;
      if (FAILED(range->findText(what.b, 0, 0, &found)) || found == VARIANT_FALSE) break;
      Bstr html;
      range->get_htmlText(html.put());
      Bstr span(L"<span style=\"color:white; background-color: red;\">" + html.str() + L"</span>");
      if (FAILED(range->pasteHTML(span.b))) break;
      range->scrollIntoView(VARIANT_TRUE);
      // Go on after the span just written, or the next search finds it again.
      range->collapse(VARIANT_FALSE);
      long moved = 0;
      Bstr unit(L"textedit");
      // Stretches the collapsed range to the end of the editable text, so the next findText
      // searches only what follows.
      range->moveEnd(unit.b, 1, &moved);
      ++hits;
    }
    return hits;
  }

  // Messages for any other window answer false at once and are left to the caller.
  bool OfferDialogMessage(MSG& msg) override {
    if (msg.hwnd != window_ && !IsChild(window_, msg.hwnd)) return false;
    return IsDialogMessageW(window_, &msg) != FALSE;
  }
  // The in-place active object is queried for each key; true only when it answers S_OK, meaning
  // the key was consumed.
  bool TranslateKey(MSG& msg) override {
    ComPtr<IOleInPlaceActiveObject> active;
    if (!browser_ || FAILED(browser_->QueryInterface(IID_IOleInPlaceActiveObject, active.put_void())))
      return false;
    return active->TranslateAccelerator(&msg) == S_OK;
  }
  // get_Application hands over a new reference, which the caller owns; null when there is no
  // browser.
  IDispatch* Application() override {
    IDispatch* app = nullptr;
    if (browser_) browser_->get_Application(&app);
    return app;
  }

  // Reports from the site.
  void Report(DISPID id, DISPPARAMS& p) {
    VARIANT* a = p.rgvarg;
    const UINT n = p.cArgs;
    switch (id) {
      case DISPID_BEFORENAVIGATE2:
        if (n >= 7) events_.BeforeNavigate(*this, TextOf(a[5]), TextOf(a[3]));
        break;
      case DISPID_COMMANDSTATECHANGE:
        // CommandStateChange: a[1] is the command, a[0] the enable flag.
        if (n >= 2) events_.CommandStateChange(*this, LongOf(a[1]), LongOf(a[0]) != 0);
        break;
      case DISPID_DOCUMENTCOMPLETE:
        // DocumentComplete passes the finished frame's object in a[1]; it counts as top level only
        // when it is this browser itself.
        if (n >= 2) events_.DocumentComplete(*this, IsSelf(Deref(a[1])));
        break;
      // NewWindow2: a[1] is the by-reference slot for the new window's dispatch, a[0] the cancel
      // flag. When the handler offers an engine, that engine's Application reference is written
      // into the slot so the page opens there.
      case DISPID_NEWWINDOW2:
        if (n >= 2) {
          bool cancel = false;
          TWebEngine* taken = events_.NewWindow(*this, cancel);
          if (cancel) SetBool(a[0], true);
          if (taken && a[1].vt == (VT_BYREF | VT_DISPATCH) && a[1].ppdispVal) *a[1].ppdispVal = taken->Application();
        }
        break;
      case DISPID_PROGRESSCHANGE:
        // ProgressChange: a[1] is the progress, a[0] the maximum.
        if (n >= 2) events_.ProgressChange(*this, LongOf(a[1]), LongOf(a[0]));
        break;
      case DISPID_STATUSTEXTCHANGE:
        if (n >= 1) events_.StatusTextChange(*this, TextOf(a[0]));
        break;
      case DISPID_TITLECHANGE:
        if (n >= 1) events_.TitleChange(*this, TextOf(a[0]));
        break;
      case DISPID_DOWNLOADBEGIN:
        events_.DownloadBegin(*this);
        break;
      case DISPID_DOWNLOADCOMPLETE:
        events_.DownloadComplete(*this);
        break;
      case DISPID_WINDOWCLOSING:
        // Forwarded only for the system's control; a[0] is the cancel flag, set from the handler's
        // answer.
        if (n >= 2 && Kind() == EngineKind::InternetExplorer) {
          bool cancel = false;
          events_.WindowClosing(*this, cancel);
          SetBool(a[0], cancel);
        }
        break;
      case DISPID_NAVIGATEERROR:
        // NavigateError has five arguments: a[3] is the URL and a[1] the status code.
        if (n >= 5) events_.NavigateError(*this, TextOf(a[3]), LongOf(a[1]));
        break;
      default:
        break;
    }
  }

 private:
  // False when there is no browser, no document yet, or the document is not HTML.
  bool Document(ComPtr<IHTMLDocument2>& doc) {
    ComPtr<IDispatch> disp;
    if (!browser_ || FAILED(browser_->get_Document(disp.put())) || !disp) return false;
    return SUCCEEDED(disp->QueryInterface(IID_IHTMLDocument2, doc.put_void()));
  }
  // COM identity is compared through IUnknown, because two interface pointers of one object are
  // equal only there.
  bool IsSelf(const VARIANT& v) {
    if (v.vt != VT_DISPATCH || !v.pdispVal || !browser_) return false;
    ComPtr<IUnknown> a, b;
    v.pdispVal->QueryInterface(IID_IUnknown, a.put_void());
    browser_->QueryInterface(IID_IUnknown, b.put_void());
    return a && a.get() == b.get();
  }

  TWebEvents& events_;
  HWND window_{};
  ComPtr<TSite> site_;
  ComPtr<IOleObject> object_;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
};

// After Detach there is no window, so the control gets E_FAIL.
STDMETHODIMP TSite::GetWindow(HWND* h) {
  if (!h) return E_POINTER;
  *h = host_ ? host_->Window() : nullptr;
  return *h ? S_OK : E_FAIL;
}

// The site serves as its own frame and takes a reference for the handed-out pointer. No document
// window is given, position and clip are the host's client rectangle, the frame window is the
// top-level ancestor, and no accelerator table is given.
STDMETHODIMP TSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                     LPOLEINPLACEFRAMEINFO info) {
  if (frame) {
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
  }
  if (doc) *doc = nullptr;
  HWND w = host_ ? host_->Window() : nullptr;
  if (pos) GetClientRect(w, pos);
  if (clip) GetClientRect(w, clip);
  if (info) {
    info->fMDIApp = FALSE;
    info->hwndFrame = w ? GetAncestor(w, GA_ROOT) : nullptr;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
  }
  return S_OK;
}

// Reports after Detach are dropped; S_OK is answered either way.
STDMETHODIMP TSite::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  if (host_ && params) host_->Report(id, *params);
  return S_OK;
}

}  // namespace

// hr starts as E_FAIL, so any kind other than Mozilla goes straight to CLSID_WebBrowser. A Mozilla
// class id that fails to parse or create also falls back, and kind is switched so the host treats
// the object as the system's control.
std::unique_ptr<TWebEngine> CreateBrowserEngine(EngineKind kind, HWND parent, TWebEvents& events) {
  ComPtr<IOleObject> object;
  HRESULT hr = E_FAIL;
  if (kind == EngineKind::Mozilla) {
    CLSID mozilla;
    if (SUCCEEDED(CLSIDFromString(const_cast<wchar_t*>(kMozillaClassId), &mozilla)))
      hr = CoCreateInstance(mozilla, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object.put_void());
    if (FAILED(hr)) kind = EngineKind::InternetExplorer;
  }
  if (FAILED(hr))
    hr = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object.put_void());
  if (FAILED(hr) || !object) return nullptr;
  return std::make_unique<TBrowserHost>(kind, parent, events, std::move(object));
}

// Wraps CreateBrowserEngine in the factory type that new tabs are made through.
TWebEngineFactory BrowserEngineFactory() {
  return [](EngineKind kind, HWND parent, TWebEvents& events) { return CreateBrowserEngine(kind, parent, events); };
}

}  // namespace tolva::web
