/*
 * Turns picture files into opaque 32-bit Rasters and turns Rasters back into file bytes. Reading
 * runs LoadPictureFile, then ReadWholeFile, then DecodePicture. DecodePicture refuses a
 * header-declared size that SizeAllowed rejects, sends PCX to its own decoder and headerless
 * metafiles to PlayPlainWmf, and hands everything else to GDI+, falling back to the metafile
 * player when GDI+ refuses a placeable metafile. Writing runs WritePictureFile, then
 * EncodePicture, which picks the JPEG writer, the PCX encoder or GDI+ by format at the depth
 * BitsFor gives, then WriteFileAtomically, which writes a temporary file beside the target and
 * renames it over the target. GDI+ is started on first use by EnsureGdiPlus.
 */
#include "imaging/image_codec.h"

#include <objidl.h>
#include <shlwapi.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstring>

#include "core/gdi_handles.h"
#include "core/handles.h"
#include "core/jpeg_write.h"
#include "imaging/pcx.h"
#include "imaging/quantize.h"

namespace tolva::imaging {
namespace {

using quarnel::win::ComPtr;

constexpr int kJpegQuality = 25;  // JPegSaveQuality

// Little-endian and big-endian readers; callers check that the bytes exist. Casting the top byte
// to uint32_t keeps a value of 128 or more out of the int sign bit.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint32_t U32Be(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
int U16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
int U16Be(const std::uint8_t* p) { return p[0] << 8 | p[1]; }

// Needs at least the 128-byte PCX header; DecodePicture tests this before any other format.
bool IsPcx(const std::uint8_t* d, std::size_t n) { return n >= 128 && d[0] == 0x0A && d[1] <= 5 && d[2] <= 1; }
bool IsPlaceableWmf(const std::uint8_t* d, std::size_t n) { return n >= 22 && U32(d) == 0x9AC6CDD7u; }
// The 18-byte standard metafile header, checked by its type, header size in 16-bit words (9 words
// is 18 bytes) and version fields.
bool IsPlainWmf(const std::uint8_t* d, std::size_t n) {
  return n >= 18 && (U16(d) == 1 || U16(d) == 2) && U16(d + 2) == 9 && (U16(d + 4) == 0x300 || U16(d + 4) == 0x100);
}

// The pixels the preview and the clipboard use: an opaque picture, so the alpha of a PNG or an
// icon is laid over white once here.
void Flatten(Raster& pic) {
  // Each channel is blended over white and rounded: alpha 0 gives 255, and alpha 128 over a
  // channel of 0 gives (0 + 255·127 + 127) / 255 = 127. Fully opaque pixels are left as they are.
  for (std::uint32_t& c : pic.px) {
    const std::uint32_t a = c >> 24;
    if (a == 255) continue;
    auto mix = [a](std::uint32_t v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    c = 0xFF000000u | mix(c >> 16 & 255) << 16 | mix(c >> 8 & 255) << 8 | mix(c & 255);
  }
}

// A top-down 32-bit DIB section selected into its own memory DC, so GDI can draw into it and
// `bits` exposes the pixels. When CreateDIBSection fails, `bitmap` is empty and nothing is
// selected; the destructor selects the previous object back before the members are destroyed.
struct DibSection {
  quarnel::win::MemoryDC dc;
  quarnel::win::Bitmap bitmap;
  void* bits = nullptr;
  HGDIOBJ old = nullptr;
  DibSection(int w, int h) {
    Raster shape;
    shape.width = w, shape.height = h;
    BITMAPINFO info = BitmapInfoFor(shape);
    bitmap.reset(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap) old = SelectObject(dc, bitmap);
  }
  ~DibSection() {
    if (bitmap) SelectObject(dc, old);
  }
  // Not copyable: a copy would select the old object back a second time.
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;
};

// A metafile without the placeable header carries no size of its own; its window extent (the
// first SetWindowExt record) gives the picture's proportions and, within limits, its size.
Decoded PlayPlainWmf(const std::uint8_t* data, std::size_t size) {
  Decoded out;
  int ext_w = 0, ext_h = 0;
  // Records follow the 18-byte header; each starts with its size in 16-bit words (4 bytes) and its
  // function (2 bytes). The scan stops at a record shorter than 3 words, one running past the
  // data, the end record (function 0), or the first SetWindowExt, whose parameters hold the height
  // before the width.
  for (std::size_t at = 18; at + 6 <= size;) {
    const std::uint32_t words = U32(data + at);
    const int function = U16(data + at + 4);
    if (words < 3 || words > (size - at) / 2) break;
    if (function == 0x020C && words >= 5) {
      ext_h = std::abs(short(U16(data + at + 6)));
      ext_w = std::abs(short(U16(data + at + 8)));
      break;
    }
    if (function == 0) break;
    at += std::size_t(words) * 2;
  }
  // No extent gives 256 x 256. Anything over 2048 on a side is scaled proportionally: 4096 x 1024
  // gives s = 0.5 and 2048 x 512.
  int w = ext_w > 0 ? ext_w : 256, h = ext_h > 0 ? ext_h : 256;
  const double limit = 2048;
  if (w > limit || h > limit) {
    const double s = std::min(limit / w, limit / h);
    w = std::max(1, int(w * s)), h = std::max(1, int(h * s));
  }
  // The size in hundredths of a millimetre at 96 pixels per inch: 256 pixels give MulDiv(256,
  // 2540, 96) = 6773.
  METAFILEPICT mfp{MM_ANISOTROPIC, MulDiv(w, 2540, 96), MulDiv(h, 2540, 96), nullptr};
  HENHMETAFILE emf = SetWinMetaFileBits(UINT(size), data, quarnel::win::ScreenDC(), &mfp);
  if (!emf) {
    out.error = "unreadable metafile";
    return out;
  }
  DibSection dib(w, h);
  if (!dib.bitmap) {
    DeleteEnhMetaFile(emf);
    out.error = "out of memory";
    return out;
  }
  RECT all{0, 0, w, h};
  // Drawn on white, the same background Flatten uses, with the whole picture stretched into the w
  // x h rectangle.
  FillRect(dib.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const BOOL played = PlayEnhMetaFile(dib.dc, emf, &all);
  DeleteEnhMetaFile(emf);
  // GDI may batch drawing; flushing before `bits` is read makes sure the pixels are complete.
  GdiFlush();
  if (!played) {
    out.error = "unreadable metafile";
    return out;
  }
  out.picture = Raster(w, h);
  std::memcpy(out.picture.px.data(), dib.bits, out.picture.px.size() * 4);
  // GDI does not keep the fourth byte as alpha, so every pixel is marked opaque.
  for (std::uint32_t& c : out.picture.px) c |= 0xFF000000u;
  return out;
}

ComPtr<IStream> MemoryStream(const std::uint8_t* data, std::size_t size) {
  return ComPtr<IStream>::Adopt(SHCreateMemStream(data, UINT(size)));
}

Decoded DecodeWithGdiPlus(const std::uint8_t* data, std::size_t size) {
  Decoded out;
  EnsureGdiPlus();
  ComPtr<IStream> stream = MemoryStream(data, size);
  if (!stream) {
    out.error = "out of memory";
    return out;
  }
  Gdiplus::Bitmap bitmap(stream.get());
  if (bitmap.GetLastStatus() != Gdiplus::Ok) {
    out.error = "not a picture this program can read";
    return out;
  }
  const int w = int(bitmap.GetWidth()), h = int(bitmap.GetHeight());
  // Checked again after decoding, for formats that DeclaredSize cannot read.
  if (!SizeAllowed(w, h)) {
    out.error = "picture size out of range";
    return out;
  }
  Raster pic(w, h);
  // With ImageLockModeUserInputBuf, GDI+ converts the pixels straight into `pic`'s buffer as
  // 32-bit ARGB, so no second copy is made. The stride is the 4 bytes per pixel of a Raster row.
  Gdiplus::BitmapData locked{};
  locked.Width = UINT(w);
  locked.Height = UINT(h);
  locked.Stride = w * 4;
  locked.PixelFormat = PixelFormat32bppARGB;
  locked.Scan0 = pic.px.data();
  Gdiplus::Rect all(0, 0, w, h);
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, PixelFormat32bppARGB,
                      &locked) != Gdiplus::Ok) {
    out.error = "not a picture this program can read";
    return out;
  }
  bitmap.UnlockBits(&locked);
  Flatten(pic);
  out.picture = std::move(pic);
  return out;
}

}  // namespace

void EnsureGdiPlus() {
  // A function-local static is initialised only once, so the startup lambda runs on the first call
  // only.
  static ULONG_PTR token = [] {
    ULONG_PTR t = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&t, &input, nullptr);
    return t;
  }();
  (void)token;
}

// A negative height makes the DIB top-down, so Raster row 0 is the top row, matching the Raster's
// 32-bit pixels row for row.
BITMAPINFO BitmapInfoFor(const Raster& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Reads the width and height from the header without decoding, so an oversized picture is refused
// before any allocation. Gives none for unknown formats and for a JPEG whose markers run out
// first.
std::optional<Size> DeclaredSize(const std::uint8_t* d, std::size_t n) {
  if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
    // A 12-byte BMP header holds 16-bit sizes. Larger headers hold signed 32-bit ones, where a
    // negative height means top-down, so absolute values are taken and clamped to int.
    if (U32(d + 14) == 12) return Size{U16(d + 18), U16(d + 20)};
    const std::int64_t w = std::int32_t(U32(d + 18)), h = std::int32_t(U32(d + 22));
    return Size{int(std::clamp<std::int64_t>(std::abs(w), 0, INT32_MAX)), int(std::clamp<std::int64_t>(std::abs(h), 0, INT32_MAX))};
  }
  // The PNG signature is followed by the IHDR chunk, whose big-endian width and height sit at
  // offsets 16 and 20.
  if (n >= 24 && U32Be(d) == 0x89504E47u && U32Be(d + 4) == 0x0D0A1A0Au)
    return Size{int(std::min<std::uint32_t>(U32Be(d + 16), INT32_MAX)), int(std::min<std::uint32_t>(U32Be(d + 20), INT32_MAX))};
  if (n >= 10 && std::memcmp(d, "GIF8", 4) == 0) return Size{U16(d + 6), U16(d + 8)};
  // PCX stores inclusive corners: xmin 0 and xmax 639 give a width of 640.
  if (IsPcx(d, n)) return Size{U16(d + 8) - U16(d + 4) + 1, U16(d + 10) - U16(d + 6) + 1};
  if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
    // Walks the JPEG segments. Fill bytes (0xFF) advance one byte; markers without a length (SOI,
    // RST0 to RST7, TEM) advance two; every other marker is skipped by its big-endian length.
    for (std::size_t at = 2; at + 4 <= n;) {
      if (d[at] != 0xFF) return std::nullopt;
      const int marker = d[at + 1];
      if (marker == 0xFF) {
        ++at;
        continue;
      }
      if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
        at += 2;
        continue;
      }
      const int length = U16Be(d + at + 2);
      // Start-of-frame markers, without DHT (C4), JPG (C8) and DAC (CC), which share the range.
      // The frame header holds the precision, then the height at +5 and the width at +7.
      const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        if (at + 9 > n) return std::nullopt;
        return Size{U16Be(d + at + 7), U16Be(d + at + 5)};
      }
      // Start of scan begins the entropy-coded data, where markers can no longer be walked; a
      // length under 2 would not advance.
      if (marker == 0xDA || length < 2) return std::nullopt;
      at += 2 + std::size_t(length);
    }
  }
  return std::nullopt;
}

Decoded DecodePicture(const std::vector<std::uint8_t>& bytes) {
  Decoded out;
  const std::uint8_t* d = bytes.data();
  const std::size_t n = bytes.size();
  if (n == 0) {
    out.error = "the file is empty";
    return out;
  }
  if (auto size = DeclaredSize(d, n); size && !SizeAllowed(size->width, size->height)) {
    out.error = "picture size out of range";
    return out;
  }
  if (IsPcx(d, n)) {
    PcxResult pcx = DecodePcx(d, n);
    out.picture = std::move(pcx.picture);
    out.error = std::move(pcx.error);
    return out;
  }
  if (IsPlainWmf(d, n)) return PlayPlainWmf(d, n);
  out = DecodeWithGdiPlus(d, n);
  // Only after GDI+ fails: a placeable metafile whose plain metafile follows the 22-byte header is
  // played from there. Otherwise GDI+'s error stands.
  if (!out.error.empty() && IsPlaceableWmf(d, n) && IsPlainWmf(d + 22, n - 22)) return PlayPlainWmf(d + 22, n - 22);
  return out;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::wstring& path) {
  // Opened with every share mode, so a file another program has open for writing or deleting can
  // still be read. A missing file or one over 1 GiB gives none.
  quarnel::win::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 1024ll * 1024 * 1024) return std::nullopt;
  std::vector<std::uint8_t> bytes(std::size_t(size.QuadPart));
  std::size_t done = 0;
  // ReadFile takes a DWORD count, so reads go in 16 MiB pieces: a 40 MiB file is read as 16, 16
  // and 8. A file that shrinks meanwhile stops at the first empty read, and the result is cut to
  // what arrived.
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD want = DWORD(std::min<std::size_t>(bytes.size() - done, 16u << 20));
    if (!ReadFile(file.get(), bytes.data() + done, want, &got, nullptr) || got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

Decoded LoadPictureFile(const std::wstring& path) {
  auto bytes = ReadWholeFile(path);
  // Any failure to open or read becomes "file not found".
  if (!bytes) {
    Decoded out;
    out.error = "file not found";
    return out;
  }
  return DecodePicture(*bytes);
}

int ScreenBits() {
  const quarnel::win::ScreenDC screen;
  return GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
}

// JPEG is written only as 8-bit grey or 24-bit colour. Automatic follows the screen: 4 bits or
// fewer give 4, 5 to 8 give 8, and a 16- or 32-bit screen gives 24.
int BitsFor(WriteRes res, PictureFormat format) {
  if (format == PictureFormat::Jpeg) return res == WriteRes::GreyJpeg ? 8 : 24;
  switch (res) {
    case WriteRes::Colours16: return 4;
    case WriteRes::Colours256:
    case WriteRes::GreyJpeg: return 8;
    case WriteRes::TrueColour: return 24;
    case WriteRes::Automatic: {
      const int screen = ScreenBits();
      return screen <= 4 ? 4 : screen <= 8 ? 8 : 24;
    }
  }
  return 24;
}

namespace {

// GDI+ lists its encoders in two calls: one for the count and byte size, and one to fill a buffer
// holding the ImageCodecInfo array and the strings it points into. The MIME type is matched
// ignoring case.
bool EncoderClsid(const wchar_t* mime, CLSID& clsid) {
  UINT count = 0, bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
  std::vector<std::uint8_t> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i)
    if (lstrcmpiW(codecs[i].MimeType, mime) == 0) {
      clsid = codecs[i].Clsid;
      return true;
    }
  return false;
}

Indexed Reduce(const Raster& pic, WriteRes res, int bits) {
  // GreyJpeg reduces to greys in any format. Otherwise 4 bits give 16 colours and anything else
  // gives 256.
  if (res == WriteRes::GreyJpeg) return ToGreys(pic);
  return bits == 4 ? ToSixteenColours(pic) : ToTwoHundredFiftySixColours(pic);
}

std::vector<std::uint8_t> EncodeWithGdiPlus(const Raster& pic, PictureFormat format, WriteRes res) {
  EnsureGdiPlus();
  const int bits = BitsFor(res, format);
  const int w = pic.width, h = pic.height;
  // GDI+ rows are padded to whole 32-bit words: a width of 5 at 24 bits is 120 bits, (120 + 31) /
  // 32 = 4 words, a stride of 16 bytes.
  const int stride = ((w * bits + 31) / 32) * 4;
  std::vector<std::uint8_t> buffer(std::size_t(stride) * std::size_t(h), 0);
  Gdiplus::PixelFormat pixel_format = PixelFormat24bppRGB;
  std::vector<std::uint8_t> palette_bytes;
  if (bits == 24) {
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = buffer.data() + std::size_t(y) * stride;
      for (int x = 0; x < w; ++x) {
        const std::uint32_t c = pic.At(x, y);
        // The low byte goes first, giving the blue-green-red byte order that PixelFormat24bppRGB
        // keeps in memory.
        row[3 * x] = std::uint8_t(c & 255), row[3 * x + 1] = std::uint8_t(c >> 8 & 255), row[3 * x + 2] = std::uint8_t(c >> 16 & 255);
      }
    }
  } else {
    const Indexed ix = Reduce(pic, res, bits);
    pixel_format = bits == 4 ? PixelFormat4bppIndexed : PixelFormat8bppIndexed;
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = buffer.data() + std::size_t(y) * stride;
      const std::uint8_t* src = ix.index.data() + std::size_t(y) * w;
      if (bits == 8) {
        std::memcpy(row, src, std::size_t(w));
      } else {
        // Two pixels per byte, the even one in the high nibble; the buffer starts zeroed, so OR
        // fills each half.
        for (int x = 0; x < w; ++x) row[x >> 1] |= std::uint8_t(x & 1 ? src[x] & 15 : (src[x] & 15) << 4);
      }
    }
    const int entries = bits == 4 ? 16 : 256;
    // ColorPalette declares one entry, so room for `entries` more is allocated; entries the
    // reduction left unfilled are opaque black.
    palette_bytes.assign(sizeof(Gdiplus::ColorPalette) + sizeof(Gdiplus::ARGB) * entries, 0);
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(palette_bytes.data());
    palette->Flags = res == WriteRes::GreyJpeg ? Gdiplus::PaletteFlagsGrayScale : 0;
    palette->Count = UINT(entries);
    for (int i = 0; i < entries; ++i)
      palette->Entries[i] = i < int(ix.palette.size()) ? ix.palette[std::size_t(i)] : 0xFF000000u;
  }
  // The bitmap draws its pixels from `buffer`, which stays alive in this scope until Save is done.
  Gdiplus::Bitmap bitmap(w, h, stride, pixel_format, buffer.data());
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return {};
  if (!palette_bytes.empty()) bitmap.SetPalette(reinterpret_cast<Gdiplus::ColorPalette*>(palette_bytes.data()));
  // Only BMP, PNG and TIFF reach this point; any format that is neither BMP nor PNG is saved as
  // TIFF.
  const wchar_t* mime = format == PictureFormat::Bmp ? L"image/bmp" : format == PictureFormat::Png ? L"image/png" : L"image/tiff";
  CLSID clsid;
  if (!EncoderClsid(mime, clsid)) return {};
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return {};
  Gdiplus::Status status;
  if (format == PictureFormat::Tiff) {
    // Uncompressed, at the depth asked for.
    std::uint8_t storage[sizeof(Gdiplus::EncoderParameters) + sizeof(Gdiplus::EncoderParameter)] = {};
    // The storage leaves room for a second parameter, since EncoderParameters declares only one.
    auto* params = reinterpret_cast<Gdiplus::EncoderParameters*>(storage);
    ULONG compression = Gdiplus::EncoderValueCompressionNone, depth = ULONG(bits);
    params->Count = 2;
    params->Parameter[0] = {Gdiplus::EncoderCompression, 1, Gdiplus::EncoderParameterValueTypeLong, &compression};
    params->Parameter[1] = {Gdiplus::EncoderColorDepth, 1, Gdiplus::EncoderParameterValueTypeLong, &depth};
    status = bitmap.Save(stream.get(), &clsid, params);
  } else {
    status = bitmap.Save(stream.get(), &clsid, nullptr);
  }
  if (status != Gdiplus::Ok) return {};
  // Save leaves the stream at its end, so the size comes from Stat and the stream is rewound
  // before it is read back; a short read gives no bytes.
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return {};
  std::vector<std::uint8_t> out(std::size_t(stat.cbSize.QuadPart));
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG got = 0;
  if (!out.empty() && (FAILED(stream->Read(out.data(), ULONG(out.size()), &got)) || got != out.size())) return {};
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePicture(const Raster& pic, PictureFormat format, WriteRes res) {
  // An empty picture, like any encoder failure, gives no bytes.
  if (pic.empty()) return {};
  std::vector<std::uint8_t> out;
  switch (format) {
    case PictureFormat::Jpeg: {
      const bool grey = res == WriteRes::GreyJpeg;
      std::vector<std::uint8_t> samples;
      // Samples are interleaved red, green and blue for each pixel, or a single grey value per
      // pixel.
      samples.reserve(pic.px.size() * (grey ? 1 : 3));
      for (std::uint32_t c : pic.px) {
        if (grey) {
          samples.push_back(std::uint8_t(GreyOf(c)));
        } else {
          samples.push_back(std::uint8_t(RedOf(c)));
          samples.push_back(std::uint8_t(GreenOf(c)));
          samples.push_back(std::uint8_t(BlueOf(c)));
        }
      }
      quarnel::core::WriteJpeg(out, pic.width, pic.height, grey ? 1 : 3, samples.data(), kJpegQuality);
      return out;
    }
    case PictureFormat::Pcx: {
      const int bits = BitsFor(res, format);
      return bits == 24 ? EncodePcx24(pic) : EncodePcx(Reduce(pic, res, bits));
    }
    default:
      return EncodeWithGdiPlus(pic, format, res);
  }
}

bool WriteFileAtomically(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  // Empty bytes, a folder longer than MAX_PATH − 14 characters (room for the temporary name), or
  // any failed step returns false and leaves the target as it was.
  if (bytes.empty()) return false;
  const auto slash = path.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
  wchar_t temp[MAX_PATH + 16] = L"";
  // The temporary file sits in the target's folder, so the final move is a rename on the same
  // volume. GetTempFileNameW creates it, and CREATE_ALWAYS reopens it for writing.
  if (folder.size() > MAX_PATH - 14 || !GetTempFileNameW(folder.c_str(), L"tlv", 0, temp)) return false;
  bool ok = false;
  {
    quarnel::win::FileHandle file(CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
      std::size_t done = 0;
      ok = true;
      while (ok && done < bytes.size()) {
        DWORD put = 0;
        const DWORD want = DWORD(std::min<std::size_t>(bytes.size() - done, 16u << 20));
        ok = WriteFile(file.get(), bytes.data() + done, want, &put, nullptr) && put == want;
        done += put;
      }
      // Flushed before the rename, so the target name only ever points at fully written data.
      ok = ok && FlushFileBuffers(file.get());
    }
  }
  // The finished file replaces any existing target; on any failure the temporary file is deleted.
  ok = ok && MoveFileExW(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileW(temp);
  return ok;
}

bool WritePictureFile(const std::wstring& path, const Raster& picture, PictureFormat format, WriteRes res) {
  return WriteFileAtomically(path, EncodePicture(picture, format, res));
}

}  // namespace tolva::imaging
