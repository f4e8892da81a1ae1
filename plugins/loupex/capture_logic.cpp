/*
 * Pure rules of the screenshot side, with no windows involved. A date-time pattern formatter feeds
 * AutoName. Remote names and the picture's web address are built by concatenation and
 * percent-encoding. Parsers clamp the thumbnail sides, the JPEG quality and the FTP port. The save
 * format is picked from the file extension. ProgressLines keeps one timestamp between calls to
 * thin the upload's progress lines; every other function holds no state.
 */
#include "capture_logic.h"

#include <algorithm>
#include <cstdio>

#include "core/text.h"

namespace loupex {
namespace {

// Zero-pads to at least width digits: Padded(7, 2) is "07" and Padded(2026, 4) is "2026".
std::string Padded(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

bool IsLetter(char c, char lower) { return quarnel::AsciiLower(c) == lower; }

}  // namespace

std::string FormatDateTimePattern(std::string_view p, const DateTime& t) {
  std::string out;
  // An h run sets this, and any other d, m, n or s run clears it. Quoted text and other characters
  // leave it alone, so the m in "h:m" still means minutes.
  bool after_hour = false;
  std::size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '"' || c == '\'') {
      // With no closing quote, the rest of the pattern is copied as text.
      const std::size_t end = p.find(c, i + 1);
      const std::size_t stop = end == std::string_view::npos ? p.size() : end;
      out.append(p.substr(i + 1, stop - i - 1));
      i = end == std::string_view::npos ? p.size() : end + 1;
      continue;
    }
    const char lower = quarnel::AsciiLower(c);
    std::size_t run = 1;
    while (i + run < p.size() && IsLetter(p[i + run], lower)) ++run;
    switch (lower) {
      case 'y':
        if (run >= 3) {
          out += Padded(t.year, 4);
          // Only four letters are used up. In "yyyyy" the fifth y starts a new run and adds a
          // two-digit year.
          run = std::min<std::size_t>(run, 4);
        } else {
          out += Padded(t.year % 100, 2);
          run = std::min<std::size_t>(run, 2);
        }
        break;
      case 'm': {
        run = std::min<std::size_t>(run, 2);
        // For "h:m d.m" at 7:05 on 4 March, the first m gives 5 and the second gives 3.
        const int v = after_hour ? t.minute : t.month;
        out += run == 2 ? Padded(v, 2) : std::to_string(v);
        after_hour = false;
        break;
      }
      case 'd':
      case 'h':
      case 'n':
      case 's': {
        run = std::min<std::size_t>(run, 2);
        const int v = lower == 'd' ? t.day : lower == 'h' ? t.hour : lower == 'n' ? t.minute : t.second;
        out += run == 2 ? Padded(v, 2) : std::to_string(v);
        after_hour = lower == 'h';
        break;
      }
      default:
        out.append(p.substr(i, run));
        break;
    }
    i += run;
  }
  return out;
}

std::string AutoName(std::string_view pattern, const DateTime& t) {
  std::string name = FormatDateTimePattern(pattern, t);
  std::replace(name.begin(), name.end(), '/', '-');
  std::replace(name.begin(), name.end(), '\\', '-');
  return name;
}

RemoteNames RemoteNamesFor(std::string_view remote_dir, std::string_view name, std::string_view suffix) {
  const std::string base = std::string(remote_dir) + std::string(name);
  return {base + ".jpg", base + std::string(suffix) + "C.jpg", base + std::string(suffix) + "G.jpg"};
}

std::string PercentEncode(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // A blank falls in the control range here. Brackets and slashes pass through, so "my shot #2"
    // becomes "my%20shot%20%232".
    if (c <= 0x20 || c >= 0x7F || c == '#' || c == '%' || c == '?') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string PictureAddress(std::string_view default_url, std::string_view name) {
  // substr caps the address at kMaxUrlLength and copes with shorter text; an empty address gives
  // "/a.jpg".
  return std::string(default_url.substr(0, kMaxUrlLength)) + "/" + PercentEncode(name) + ".jpg";
}

int ThumbSideFromText(std::string_view text) {
  const auto v = quarnel::ParseInt(text);
  // Text made only of digits that still fails to parse, such as "99999999999", reads as the
  // largest side. Other unreadable text, including empty text, reads as 100.
  if (!v) return text.find_first_not_of("0123456789") == std::string_view::npos && !text.empty() ? 4096 : 100;
  return std::clamp<int>(*v, 1, 4096);
}

int JpegQualityFromText(std::string_view text) {
  const auto v = quarnel::ParseInt(text);
  if (!v) return 100;
  return std::clamp<int>(*v, 1, 100);
}

std::optional<int> PortFromText(std::string_view text) {
  if (text.empty()) return 21;
  const auto v = quarnel::ParseInt(text);
  if (!v || *v < 1 || *v > 65535) return std::nullopt;
  return *v;
}

PictureFormat FormatForFileName(std::string_view file_name) {
  const std::size_t dot = file_name.find_last_of('.');
  const std::size_t slash = file_name.find_last_of("\\/");
  // A dot before the last slash belongs to a folder, as in "c:\x.bmp\shot", so such a name counts
  // as having no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return PictureFormat::Jpeg;
  // The extension keeps its dot and is lower-cased, so ".BMP" matches. ".jpeg" and any unknown
  // extension fall through to JPEG.
  const std::string ext = quarnel::LowerCase(file_name.substr(dot));
  if (ext == ".bmp") return PictureFormat::Bitmap;
  if (ext == ".png") return PictureFormat::Png;
  return PictureFormat::Jpeg;
}

bool ProgressLines::Due(std::uint64_t done, std::uint64_t total, std::uint64_t now_ms) {
  const bool last = done >= total;
  // Shown lines stay at least kGapMs apart. After a line at 0, a report at 250 is refused and one
  // at 334 is shown.
  if (any_ && !last && now_ms - last_ms_ < kGapMs) return false;
  any_ = true;
  last_ms_ = now_ms;
  return true;
}

}  // namespace loupex
