/*
 * Reads and writes the sixteen custom colours as lines of six hex digits. Reading starts all white
 * and fills entries line by line, while writing builds the full text and moves a finished
 * temporary file over the old one.
 */
#include "custom_colors.h"

#include <cstdio>

#include "core/color_text.h"

namespace huegrab {

namespace {
// A line longer than this is not a colour; reading stops at it rather than holding it whole.
constexpr std::size_t kLongestLine = 64;
}  // namespace

CustomColors ReadCustomColors(const std::string& path) {
  CustomColors colors;
  colors.fill(kBlankCustomColor);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return colors;
  std::string line;
  bool too_long = false;
  std::size_t index = 0;
  // A trailing CR is dropped, and only an unclipped line of exactly six hex characters sets its
  // entry. Any other line still uses up its index, so "ZZZZZZ" on line three leaves entry 2 white.
  auto finish_line = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!too_long)
      if (auto c = quarnel::HexTextToColor(line); c && line.size() == 6) colors[index] = *c;
    ++index;
    line.clear();
    too_long = false;
  };
  // Reading stops after sixteen lines, however long the file is.
  for (int ch; index < colors.size() && (ch = std::fgetc(f)) != EOF;) {
    if (ch == '\n') {
      finish_line();
    } else if (line.size() < kLongestLine) {
      line += char(ch);
    } else {
      too_long = true;
    }
  }
  // A last line without a newline still counts; "FF0000\r00FF00\r" is one 13-character line and
  // sets nothing.
  if (index < colors.size() && (!line.empty() || too_long)) finish_line();
  std::fclose(f);
  return colors;
}

bool WriteCustomColors(const std::string& path, const CustomColors& colors) {
  std::string text;
  for (COLORREF c : colors) text += quarnel::ColorToHexText(c & 0x00FFFFFFu) + "\r\n";
  // A list the user marked read-only stays as it is.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // The check comes before the temporary file is made, so refusing leaves nothing behind.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  const std::string temporary = path + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  // The temporary file replaces the list only after a full write and close; otherwise it is
  // deleted.
  if (!written || !closed ||
      !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace huegrab
