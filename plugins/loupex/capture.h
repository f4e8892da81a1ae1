#pragma once
// Screen pictures and the files made of them: the grab from the screen (layered windows
// included), the JPEG picture with its colour and greyscale thumbnails, a picture saved in the
// format its name asks for, and the picture on the clipboard.
#include <windows.h>

#include <string>

#include "fx/dib.h"

namespace loupex {

// The screen rectangle (x, y, width, height) as a 32-bit picture; empty when a side is not
// positive.
quarnel::fx::DibBitmap CaptureScreen(int x, int y, int width, int height);
quarnel::fx::DibBitmap CaptureWholeScreen();

// The three capture files, in the user's temporary folder.
struct CaptureFilePaths {
  std::wstring picture, colour_thumb, grey_thumb;
};
CaptureFilePaths CaptureFiles();

struct CaptureFileOptions {
  int quality = 100;           // of the picture; the thumbnails take 90
  int thumb_width = 100, thumb_height = 100;
};
inline constexpr int kThumbQuality = 90;

// Rows of 8-bit channels: 3 (red, green, blue) or 1 (grey), top row first.
std::string RgbBytes(const quarnel::fx::DibBitmap& picture);
std::string GreyBytes(const quarnel::fx::DibBitmap& picture);
// The picture stretched to the size with the system's halftone filter (aspect not kept).
quarnel::fx::DibBitmap Stretched(const quarnel::fx::DibBitmap& picture, int width, int height);

// JPEG of 8-bit rows with `channels` 1 or 3; answers the file's bytes (empty on failure).
std::string EncodeJpeg(const std::string& rows, int width, int height, int channels, int quality);
// Writes all the bytes or answers false (the half-written file is removed).
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);

// Writes the picture and both thumbnails; answers the path of the first file that could not be
// written, empty when all were. An empty picture removes the three files, so an older capture
// is never sent in place of a newer one.
std::wstring MakeCaptureFiles(const quarnel::fx::DibBitmap& picture, const CaptureFileOptions& options,
                              const CaptureFilePaths& paths);

// Saves in the format of the file's extension: ".bmp" a bitmap, ".png" PNG, anything else JPEG
// at `quality`.
bool SavePicture(const quarnel::fx::DibBitmap& picture, const std::wstring& path, int quality);

// The picture on the clipboard as a device-independent bitmap.
bool CopyPictureToClipboard(HWND owner, const quarnel::fx::DibBitmap& picture);

}  // namespace loupex
