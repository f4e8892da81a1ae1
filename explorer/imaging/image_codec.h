#pragma once
// Reading and writing picture files for the preview and the image tools. Files are read whole
// into memory and closed before decoding, so the file being shown can be renamed or deleted.
// GDI+ decodes BMP, ICO, JPEG, PNG, TIFF and placeable WMF; a WMF without the placeable header
// goes through GDI's metafile player; PCX is ours. GDI+ writes BMP, PNG and TIFF, stb_image_write
// JPEG, and our codec PCX.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imaging/image_geometry.h"
#include "imaging/raster.h"

namespace tolva::imaging {

struct Decoded {
  Raster picture;     // opaque: transparent parts are laid over white
  std::string error;  // empty when decoded
};

// The size a picture's header claims (BMP, PNG, JPEG, GIF, PCX), or none when the header is not
// one of those or is cut short.
std::optional<Size> DeclaredSize(const std::uint8_t* data, std::size_t size);

Decoded DecodePicture(const std::vector<std::uint8_t>& bytes);
// The whole file, opened so that others may write, rename and delete it meanwhile.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::wstring& path);
Decoded LoadPictureFile(const std::wstring& path);

// The colour depth pictures are written at (`ImageWriteRes`).
enum class WriteRes { Automatic, Colours16, Colours256, TrueColour, GreyJpeg };
enum class PictureFormat { Bmp, Jpeg, Pcx, Png, Tiff };

// The screen's bits per pixel, which Automatic stands for.
int ScreenBits();
// Bits per pixel a format is written with at `res` (JPEG: 8 for grey, else 24).
int BitsFor(WriteRes res, PictureFormat format);

// The file's bytes; empty when the picture cannot be written.
std::vector<std::uint8_t> EncodePicture(const Raster& picture, PictureFormat format, WriteRes res);
// Writes under a temporary name beside `path` and renames it over `path` only once complete,
// so a failed write leaves no file and no half of one. Answers whether `path` now holds it.
bool WritePictureFile(const std::wstring& path, const Raster& picture, PictureFormat format, WriteRes res);
bool WriteFileAtomically(const std::wstring& path, const std::vector<std::uint8_t>& bytes);

// GDI+ runs for the process from the first use on.
void EnsureGdiPlus();

// A device-independent bitmap of the picture for drawing and the clipboard (32 bits, top-down).
BITMAPINFO BitmapInfoFor(const Raster& picture);

}  // namespace tolva::imaging
