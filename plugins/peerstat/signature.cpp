#include "signature.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace peerstat {

namespace {

// Longer fields are cut: a server name of kilobytes is no name a label or hint can show.
constexpr std::size_t kFieldLimit = 255;
constexpr double kSpeedLimit = 1e7;
// A total above this is no real count of kilobytes (it is over a zettabyte).
constexpr double kStatLimit = 1e18;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Digits with an optional "." and fraction; nothing else.
std::optional<double> PlainDecimal(std::string_view s) {
  if (s.empty()) return std::nullopt;
  bool digit = false, point = false;
  for (char c : s) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c == '.' && !point)
      point = true;
    else
      return std::nullopt;
  }
  if (!digit) return std::nullopt;
  // The digits as one whole number over a power of ten: one rounding, exact for the figures eMule
  // writes, and no locale's decimal sign involved. Digits past what a double holds only add zeros.
  double mantissa = 0;
  int scale = 0, significant = 0;
  bool after_point = false;
  for (char c : s) {
    if (c == '.') {
      after_point = true;
      continue;
    }
    if (significant < 17) {
      mantissa = mantissa * 10 + (c - '0');
      if (mantissa > 0) ++significant;
      if (after_point) ++scale;
    } else if (!after_point) {
      mantissa *= 10;
    }
  }
  double power = 1;  // exact: at most 10^17
  for (int i = 0; i < scale; ++i) power *= 10;
  const double v = mantissa / power;
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// A fixed-point text with "." as its decimal sign whatever the C locale says.
std::string Fixed(double value, int decimals) {
  char buf[400];
  const int n = __mingw_snprintf(buf, sizeof buf, "%.*f", decimals, value);
  if (n <= 0 || n >= int(sizeof buf)) return "0";
  std::string text(buf, std::size_t(n));
  for (char& c : text)
    if ((c < '0' || c > '9') && c != '-') c = '.';
  return text;
}

std::string Field(std::string& rest) {
  std::string f = NextField(rest);
  if (f.size() > kFieldLimit) f.resize(kFieldLimit);
  return f;
}

}  // namespace

std::string NextField(std::string& rest) {
  const std::size_t bar = rest.find('|');
  std::string field;
  if (bar == std::string::npos) {
    field.swap(rest);
  } else {
    field = rest.substr(0, bar);
    rest.erase(0, bar + 1);
  }
  return field;
}

SignatureRead ParseSignature(std::string_view text) {
  SignatureRead read;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return read;  // Empty
  read.kind = SignatureKind::Malformed;
  // eMule never writes a NUL: one means a file caught half-written or something else entirely.
  if (text.find('\0') != std::string_view::npos) return read;
  const std::vector<std::string_view> lines = SplitLines(text);
  if (lines.size() < 2) return read;

  Signature& s = read.signature;
  if (lines[0].size() > 4) {
    std::string rest(lines[0]);
    s.has_server = true;
    s.status = Field(rest);
    s.server_name = Field(rest);
    s.server_address = Field(rest);
    s.server_port = Field(rest);
  }
  std::string rest(lines[1]);
  s.download = Field(rest);
  s.upload = Field(rest);
  s.queue = Field(rest);
  const auto down = ParseSpeed(s.download), up = ParseSpeed(s.upload);
  if (!down || !up) return read;
  s.download_kbs = *down;
  s.upload_kbs = *up;
  read.kind = SignatureKind::Complete;
  return read;
}

std::optional<double> ParseSpeed(std::string_view text) {
  const auto v = PlainDecimal(Trim(text));
  if (!v || *v > kSpeedLimit) return std::nullopt;
  return v;
}

std::string FormatThousands(double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  const std::string digits = Fixed(std::fabs(value), decimals);
  const std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point), fraction = point == std::string::npos ? "" : digits.substr(point);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  const bool negative = value < 0 && digits.find_first_not_of("0.") != std::string::npos;
  return (negative ? "-" : "") + grouped + fraction;
}

double ParseStoredStat(std::string_view text) {
  const auto v = PlainDecimal(Trim(text));
  if (!v || *v > kStatLimit) return 0;
  return *v;
}

std::string FormatStoredStat(double value) {
  if (!std::isfinite(value) || value < 0) value = 0;
  return Fixed(value, 1);
}

}  // namespace peerstat
