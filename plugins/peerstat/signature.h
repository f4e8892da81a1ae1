#pragma once
// The online signature file eMule rewrites while it runs, and the number texts the eMule rates
// window shows and stores. Everything here is independent of the user's locale: eMule writes
// "." as its decimal point whatever the system says, and the stored statistics must read back
// the same on every machine.
#include <optional>
#include <string>
#include <string_view>

namespace peerstat {

// Cuts the text before the first "|" and removes it with the "|" from `rest`; with no "|"
// left, answers the whole rest and leaves it empty.
std::string NextField(std::string& rest);

struct Signature {
  // Line 1 is taken only when it is longer than 4 characters (eMule writes "0" and a few
  // separators while it is not connected).
  bool has_server = false;
  std::string status, server_name, server_address, server_port;
  std::string download, upload, queue;  // line 2 as written
  double download_kbs = 0, upload_kbs = 0;
};

enum class SignatureKind {
  Complete,   // both lines, speeds that are plain numbers
  Empty,      // nothing in the file yet (eMule truncates before it writes)
  Malformed,  // something is there but cannot be read (half-written, or not a signature)
};

struct SignatureRead {
  SignatureKind kind = SignatureKind::Empty;
  Signature signature;
};

// Reads the file's text: an optional byte-order mark, lines ended by CR LF, LF or CR alone.
SignatureRead ParseSignature(std::string_view text);

// A transfer speed in KB/s as eMule writes it: digits with an optional "." and fraction,
// blanks around allowed. Signs, exponents, commas, "NaN", and speeds above 10^7 KB/s (no link
// carries that; a file that says so is damaged) answer nothing.
std::optional<double> ParseSpeed(std::string_view text);

// `value` with "," between thousands and `decimals` digits after ".": 1234.56 -> "1,234.6".
std::string FormatThousands(double value, int decimals);

// A stored statistic: a plain non-negative decimal number; anything else ("abc", "-1", "1e308",
// a number too large to be a real total) reads as 0.
double ParseStoredStat(std::string_view text);
// A statistic as it is stored: one decimal, "." as the point, no thousands separator.
std::string FormatStoredStat(double value);

}  // namespace peerstat
