/*
 * Makes screen pictures and the files built from them. CaptureScreen copies a screen rectangle
 * into a 32-bit DibBitmap. RgbBytes and GreyBytes unpack its rows into packed 8-bit rows that the
 * JPEG writer and stb take. MakeCaptureFiles writes the picture and two thumbnails in order and
 * stops at the first failure. SavePicture picks the format from the file name, and
 * CopyPictureToClipboard hands the pixels to the clipboard as CF_DIB.
 */
#include "capture.h"

#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "capture_logic.h"
#include "core/gdi_handles.h"
#include "core/jpeg_write.h"

namespace loupex {

using quarnel::fx::DibBitmap;

DibBitmap CaptureScreen(int x, int y, int width, int height) {
  DibBitmap picture(width, height);
  if (picture.empty()) return picture;
  {
    const quarnel::win::ScreenDC screen;
    DibBitmap::Canvas canvas(picture);
    // On a palette display the picture takes the system palette, or its colours come out wrong.
    if (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) {
      PALETTEENTRY entries[256];
      // The count may be below 256, or 0 when nothing is read, in which case no table is set.
      const UINT n = GetSystemPaletteEntries(screen, 0, 256, entries);
      std::vector<RGBQUAD> table(n);
      for (UINT i = 0; i < n; ++i) table[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
      if (n) SetDIBColorTable(canvas.dc(), 0, n, table.data());
    }
    // Layered windows (the big window itself when it is translucent) are part of the picture.
    BitBlt(canvas.dc(), 0, 0, width, height, screen, x, y, SRCCOPY | CAPTUREBLT);
  }
  // Flushes the GDI drawing so that reading the pixel memory directly sees the finished copy.
  GdiFlush();
  return picture;
}

DibBitmap CaptureWholeScreen() {
  return CaptureScreen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

CaptureFilePaths CaptureFiles() {
  wchar_t temp[MAX_PATH + 1] = L"";
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  // GetTempPathW answers 0 on failure, and the current folder is used instead; a trailing
  // backslash is ensured before the names are added.
  std::wstring folder = n ? std::wstring(temp, n) : std::wstring(L".\\");
  if (folder.back() != L'\\') folder += L'\\';
  return {folder + L"temp.jpg", folder + L"temptc.jpg", folder + L"temptg.jpg"};
}

// Pixels lie in memory as blue, green, red and one unused byte, so the bytes are reordered and the
// fourth dropped; a 100 × 50 picture gives 15,000 bytes.
std::string RgbBytes(const DibBitmap& picture) {
  if (picture.empty()) return {};
  const auto px = picture.Pixels();
  std::string out(std::size_t(px.width) * px.height * 3, '\0');
  char* to = out.data();
  for (int y = 0; y < px.height; ++y) {
    const std::uint8_t* from = px.Row(y);
    for (int x = 0; x < px.width; ++x, from += 4) {
      *to++ = char(from[2]);
      *to++ = char(from[1]);
      *to++ = char(from[0]);
    }
  }
  return out;
}

// Integer weights of 0.299, 0.587 and 0.114 with rounding: pure red 255 gives (76245 + 500) / 1000
// = 76, and white stays 255.
std::string GreyBytes(const DibBitmap& picture) {
  if (picture.empty()) return {};
  const auto px = picture.Pixels();
  std::string out(std::size_t(px.width) * px.height, '\0');
  char* to = out.data();
  for (int y = 0; y < px.height; ++y) {
    const std::uint8_t* from = px.Row(y);
    for (int x = 0; x < px.width; ++x, from += 4)
      *to++ = char((299 * from[2] + 587 * from[1] + 114 * from[0] + 500) / 1000);
  }
  return out;
}

DibBitmap Stretched(const DibBitmap& picture, int width, int height) {
  DibBitmap out(width, height);
  if (out.empty() || picture.empty()) return out;
  {
    DibBitmap::Canvas to(out);
    const quarnel::win::MemoryDC from;
    const quarnel::win::Selected selected(from, picture.handle());
    // GDI needs the brush origin reset after HALFTONE is chosen.
    SetStretchBltMode(to.dc(), HALFTONE);
    SetBrushOrgEx(to.dc(), 0, 0, nullptr);
    StretchBlt(to.dc(), 0, 0, width, height, from, 0, 0, picture.width(), picture.height(), SRCCOPY);
  }
  GdiFlush();
  return out;
}

namespace {
// stb's write callback: each chunk it produces is appended to the std::string passed as context.
void Collect(void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), std::size_t(size)); }
}  // namespace

// Through the suite's JPEG writer: stb alone would write the grey thumbnail with three components.
std::string EncodeJpeg(const std::string& rows, int width, int height, int channels, int quality) {
  std::vector<std::uint8_t> bytes;
  if (rows.empty() || !quarnel::core::WriteJpeg(bytes, width, height, channels,
                                                reinterpret_cast<const std::uint8_t*>(rows.data()), quality))
    return {};
  return std::string(bytes.begin(), bytes.end());
}

// CREATE_ALWAYS replaces any older file. The write counts only when every byte went out, and
// otherwise the partial file is deleted.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(f);
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

std::wstring MakeCaptureFiles(const DibBitmap& picture, const CaptureFileOptions& options,
                              const CaptureFilePaths& paths) {
  // Removing all three files means a stale set cannot stand in for this capture.
  if (picture.empty()) {
    for (const std::wstring* p : {&paths.picture, &paths.colour_thumb, &paths.grey_thumb}) DeleteFileW(p->c_str());
    return {};
  }
  const std::string main =
      EncodeJpeg(RgbBytes(picture), picture.width(), picture.height(), 3, options.quality);
  // The files are written picture first, then the colour thumbnail, then the grey one, and the
  // first that fails names the result.
  if (main.empty() || !WriteWholeFile(paths.picture, main)) return paths.picture;
  const int tw = options.thumb_width, th = options.thumb_height;
  const DibBitmap thumb = Stretched(picture, tw, th);
  if (thumb.empty()) return paths.colour_thumb;
  const std::string colour = EncodeJpeg(RgbBytes(thumb), tw, th, 3, kThumbQuality);
  if (colour.empty() || !WriteWholeFile(paths.colour_thumb, colour)) return paths.colour_thumb;
  const std::string grey = EncodeJpeg(GreyBytes(thumb), tw, th, 1, kThumbQuality);
  if (grey.empty() || !WriteWholeFile(paths.grey_thumb, grey)) return paths.grey_thumb;
  return {};
}

bool SavePicture(const DibBitmap& picture, const std::wstring& path, int quality) {
  if (picture.empty()) return false;
  const std::string rows = RgbBytes(picture);
  const int w = picture.width(), h = picture.height();
  std::string bytes;
  int ok = 0;
  char narrow[MAX_PATH * 2] = "";
  // The wide path is narrowed to the ANSI code page only to choose the format from its extension.
  WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
  switch (FormatForFileName(narrow)) {
    case PictureFormat::Bitmap:
      ok = stbi_write_bmp_to_func(&Collect, &bytes, w, h, 3, rows.data());
      break;
    case PictureFormat::Png:
      // The row stride is w * 3 because RgbBytes packs three bytes per pixel with no padding.
      ok = stbi_write_png_to_func(&Collect, &bytes, w, h, 3, rows.data(), w * 3);
      break;
    case PictureFormat::Jpeg:
      ok = stbi_write_jpg_to_func(&Collect, &bytes, w, h, 3, rows.data(), quality);
      break;
  }
  // stb answers non-zero on success; nothing is written when encoding failed.
  return ok && WriteWholeFile(path, bytes);
}

bool CopyPictureToClipboard(HWND owner, const DibBitmap& picture) {
  if (picture.empty()) return false;
  const int w = picture.width(), h = picture.height();
  const std::size_t row = std::size_t(w) * 4;
  // The header and the pixel rows share one block, with the bits directly after the header.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + row * h);
  if (!mem) return false;
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(mem));
  if (!header) {
    GlobalFree(mem);
    return false;
  }
  *header = {sizeof(BITMAPINFOHEADER), w, h, 1, 32, BI_RGB, DWORD(row * h), 0, 0, 0, 0};
  auto* bits = reinterpret_cast<std::uint8_t*>(header + 1);
  const auto px = picture.Pixels();
  // A clipboard bitmap lies bottom-up; the fourth byte is cleared, as GDI's own pixels leave it.
  for (int y = 0; y < h; ++y) {
    std::uint8_t* to = bits + row * (h - 1 - y);
    std::memcpy(to, px.Row(y), row);
    for (int x = 0; x < w; ++x) to[4 * x + 3] = 0;
  }
  GlobalUnlock(mem);
  bool ok = false;
  if (OpenClipboard(owner)) {
    EmptyClipboard();
    ok = SetClipboardData(CF_DIB, mem) != nullptr;
    CloseClipboard();
  }
  // After a successful SetClipboardData the system owns the memory, so it is freed only on
  // failure.
  if (!ok) GlobalFree(mem);
  return ok;
}

}  // namespace loupex
