#pragma once
// One owning wrapper per kind of handle the suite holds, all in one shape: get(), put() to
// receive a new one, reset(), release(), explicit bool. Nothing is freed by hand elsewhere.
// Header only and free of the window layer, so every binary holds its handles in these (the
// service, the host services and the bar host as much as the plug-ins). GDI: core/gdi_handles.h.
#include <windows.h>
#include <objbase.h>

#include <utility>

namespace quarnel::win {

// Traits: `Handle` the type, `Invalid()` the empty value, `Close(h)` frees a valid one.
template <class Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;
  UniqueHandle() = default;
  explicit UniqueHandle(Handle h) : h_(h) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& o) noexcept : h_(o.release()) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != Traits::Invalid(); }
  void reset(Handle h = Traits::Invalid()) {
    if (h_ != Traits::Invalid()) Traits::Close(h_);
    h_ = h;
  }
  Handle release() { return std::exchange(h_, Traits::Invalid()); }
  // For APIs that hand a new handle back through a pointer.
  Handle* put() {
    reset();
    return &h_;
  }

 private:
  Handle h_ = Traits::Invalid();
};

namespace traits {
template <class H, auto CloseFn>
struct NullIsEmpty {
  using Handle = H;
  static constexpr H Invalid() { return nullptr; }
  static void Close(H h) { CloseFn(h); }
};
template <auto CloseFn>
struct InvalidIsEmpty {
  using Handle = HANDLE;
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseFn(h); }
};
}  // namespace traits

using RegKey = UniqueHandle<traits::NullIsEmpty<HKEY, &RegCloseKey>>;
using IconHandle = UniqueHandle<traits::NullIsEmpty<HICON, &DestroyIcon>>;
using MenuHandle = UniqueHandle<traits::NullIsEmpty<HMENU, &DestroyMenu>>;
using ModuleHandle = UniqueHandle<traits::NullIsEmpty<HMODULE, &FreeLibrary>>;
// Processes, threads, events, mappings: null when empty.
using KernelHandle = UniqueHandle<traits::NullIsEmpty<HANDLE, &CloseHandle>>;
// Files and snapshots answer INVALID_HANDLE_VALUE when they fail.
using FileHandle = UniqueHandle<traits::InvalidIsEmpty<&CloseHandle>>;
using FindHandle = UniqueHandle<traits::InvalidIsEmpty<&FindClose>>;
using ChangeNotification = UniqueHandle<traits::InvalidIsEmpty<&FindCloseChangeNotification>>;
// A device context made by its holder or handed over to it (CreateCompatibleDC, CreateDC, the
// print dialog's); a window's own DC is a ScreenDC (core/gdi_handles.h).
using DCHandle = UniqueHandle<traits::NullIsEmpty<HDC, &DeleteDC>>;
// Memory the callee allocated with the task allocator (an item ID list, a statistics record's
// texts); CoTaskMemString below for a text to read even when there is none.
template <class T>
using CoTaskMemPtr = UniqueHandle<traits::NullIsEmpty<T*, &CoTaskMemFree>>;

// A COM interface pointer: AddRef on copy, Release when the last copy goes.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  // Takes over a reference the caller already holds.
  static ComPtr Adopt(T* p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  // Hands the reference to the caller.
  T* release() { return std::exchange(p_, nullptr); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** put() {
    reset();
    return &p_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  // Asks for another interface of the same object; empty when it has none.
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> out;
    if (p_) p_->QueryInterface(__uuidof(U), out.put_void());
    return out;
  }

 private:
  T* p_ = nullptr;
};

// A string the callee allocated with the task allocator (SHGetKnownFolderPath, StrRetToStr...).
class CoTaskMemString {
 public:
  const wchar_t* get() const { return p_ ? p_.get() : L""; }
  explicit operator bool() const { return bool(p_); }
  wchar_t** put() { return p_.put(); }
  void reset() { p_.reset(); }
  wchar_t* release() { return p_.release(); }

 private:
  CoTaskMemPtr<wchar_t> p_;
};

}  // namespace quarnel::win
