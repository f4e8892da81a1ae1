#pragma once
// What the screenshot side computes without a window: the automatic name, the remote names and
// the picture's address, the clamped picture settings, the port, and the pace of the progress
// lines. No window handles here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loupex {

struct DateTime {
  int year, month, day, hour, minute, second;
};

// The classic date-time pattern: quoted text ("..." or '...') is copied as it is; yyyy, yy,
// mm, m, dd, d, hh, h, nn, n, ss, s are replaced; an m right after an hour (hh or h, any text
// between) means minutes, otherwise the month; every other character is copied.
std::string FormatDateTimePattern(std::string_view pattern, const DateTime& t);
// The placeholder web address of the remote folder ("SCR_DefaultUrl").
inline constexpr const char* kDefaultUrl = "http://enter.address.here";
// The default of "SCR_AutoFileFormat".
inline constexpr std::string_view kDefaultAutoFileFormat = "\"SS\"[hhmmss-ddmmyy]";
// The automatic name: the pattern formatted, with "/" and "\" turned into "-" so the name
// never reaches into another remote folder.
std::string AutoName(std::string_view pattern, const DateTime& t);

// Remote names by plain concatenation: the remote directory must end with "/" or be empty.
struct RemoteNames {
  std::string picture, colour_thumb, grey_thumb;
};
RemoteNames RemoteNamesFor(std::string_view remote_dir, std::string_view name, std::string_view suffix);

// "SCR_DefaultUrl" cut to 255 characters, "/", the name percent-encoded, ".jpg".
inline constexpr std::size_t kMaxUrlLength = 255;
std::string PictureAddress(std::string_view default_url, std::string_view name);
// Blanks, "#", "%", "?", control characters and bytes above 127 become %XX.
std::string PercentEncode(std::string_view text);

// Thumbnail sides: a whole number held to 1..4096; unreadable text reads as 100.
int ThumbSideFromText(std::string_view text);
// "JPG_QUALITY": a whole number held to 1..100; unreadable text reads as 100.
int JpegQualityFromText(std::string_view text);
// "FTP_Port": empty is 21; a whole number 1..65535 is itself; anything else is no port.
std::optional<int> PortFromText(std::string_view text);

// The save dialog's choice by extension, without regard to case.
enum class PictureFormat { Jpeg, Bitmap, Png };
PictureFormat FormatForFileName(std::string_view file_name);

// The upload's progress lines: the first report, then at most one every third of a second, and
// always the one that completes the file; so never more than four within any second.
class ProgressLines {
 public:
  static constexpr std::uint64_t kGapMs = 334;
  bool Due(std::uint64_t done, std::uint64_t total, std::uint64_t now_ms);

 private:
  bool any_ = false;
  std::uint64_t last_ms_ = 0;
};

}  // namespace loupex
