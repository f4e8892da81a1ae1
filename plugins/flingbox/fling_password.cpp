#include "fling_password.h"

#include <windows.h>

#include <stdexcept>

#include "core/protected_text.h"

namespace flingbox {
namespace {

// The password's bytes as they are protected: UTF-8, so any character survives.
std::string Utf8(const std::wstring& s) {
  if (s.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring out(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n);
  return out;
}

}  // namespace

bool IsProtected(const std::wstring& stored) { return quarnel::IsProtectedText(Utf8(stored)); }

std::wstring ProtectPassword(const std::wstring& plain) {
  try {
    return FromUtf8(quarnel::ProtectText(Utf8(plain)));
  } catch (const std::exception&) {
    // Never fall back to storing the plain text: an empty value is the safe failure.
    return {};
  }
}

std::wstring UnprotectPassword(const std::wstring& stored) {
  if (!IsProtected(stored)) return stored;
  return FromUtf8(quarnel::UnprotectText(Utf8(stored)));
}

}  // namespace flingbox
