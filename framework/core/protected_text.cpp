/*
 * Seals text with the platform's per-user data protection and stores the sealed bytes as the
 * marker plus two upper-case hex digits per byte; reading reverses both steps. Malformed hex or a
 * failed unsealing gives an empty string, while text without the marker passes through unchanged.
 */
#include "core/protected_text.h"

#include <windows.h>
#include <dpapi.h>

#include <stdexcept>

#include "core/text.h"

namespace quarnel {
namespace {

// Bytes the platform hands back belong to it until freed.
struct LocalBlob {
  DATA_BLOB blob{0, nullptr};
  // Zeroes the returned bytes before freeing them, because after unsealing they hold the plain
  // text.
  ~LocalBlob() {
    if (blob.pbData) {
      SecureZeroMemory(blob.pbData, blob.cbData);
      LocalFree(blob.pbData);
    }
  }
};

}  // namespace

bool IsProtectedText(std::string_view stored) { return stored.starts_with(kProtectedTextMarker); }

std::string ProtectText(std::string_view plain) {
  if (plain.empty()) return {};
  DATA_BLOB in{DWORD(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
  LocalBlob out;
  if (!CryptProtectData(&in, L"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
    throw std::runtime_error("the text could not be protected");
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string stored(kProtectedTextMarker);
  for (DWORD i = 0; i < out.blob.cbData; ++i) {
    stored += kHex[out.blob.pbData[i] >> 4];
    stored += kHex[out.blob.pbData[i] & 15];
  }
  return stored;
}

std::string UnprotectText(std::string_view stored) {
  if (!IsProtectedText(stored)) return std::string(stored);
  stored.remove_prefix(kProtectedTextMarker.size());
  // A marker with nothing after it, or an odd digit count, cannot be whole bytes, so "dpapi:"
  // alone reads as empty.
  if (stored.empty() || stored.size() % 2) return {};
  std::string bytes;
  for (std::size_t i = 0; i < stored.size(); i += 2) {
    const int hi = HexDigitValue(stored[i]), lo = HexDigitValue(stored[i + 1]);
    if (hi < 0 || lo < 0) return {};
    bytes += char(hi * 16 + lo);
  }
  DATA_BLOB in{DWORD(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
  LocalBlob out;
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob)) return {};
  return std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
}

}  // namespace quarnel
