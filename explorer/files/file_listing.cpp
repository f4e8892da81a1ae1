/*
 * Builds the text of a folder listing and then the bytes of its file. FileListingLines writes a
 * header line with the folder, time and date, a line of file and subfolder counts, and an empty
 * line. It then adds one line per entry from ListingItemLine, which places time, folder mark, size
 * and name in fixed columns using KilobytesRoundedUp, GroupDigits and PadLeft. ListingFileBytes
 * turns those lines into UTF-8 through Utf8, with a byte-order mark first and CR LF after each
 * line. No function keeps state between calls.
 */
#include "files/file_listing.h"

namespace tolva::files {

// Divides and adds one for any remainder: 1024 gives 1, 1025 gives 2 and 0 gives 0. The largest
// 64-bit value gives 2^54 - 1 + 1 = 2^54, so the sum cannot overflow.
std::uint64_t KilobytesRoundedUp(std::uint64_t bytes) { return bytes / 1024 + (bytes % 1024 ? 1 : 0); }

std::wstring GroupDigits(std::uint64_t n, std::wstring_view separator) {
  const std::wstring digits = std::to_wstring(n);
  std::wstring out;
  out.reserve(digits.size() + digits.size() / 3 * separator.size());
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before digit i when the number of digits from i to the end is a multiple of
    // three. For "1234567" (size 7) that is before i = 1 and i = 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::uint64_t ListedStamp(std::uint64_t written, std::uint64_t created) { return written ? written : created; }

std::wstring PadLeft(std::wstring_view text, std::size_t width) {
  std::wstring out;
  if (text.size() < width) out.assign(width - text.size(), L' ');
  out += text;
  return out;
}

std::wstring ListingItemLine(const ListingEntry& entry, std::wstring_view thousands) {
  // A folder gets an empty size, so its size column stays blank even when `bytes` is not zero.
  const std::wstring size = entry.folder ? std::wstring() : GroupDigits(KilobytesRoundedUp(entry.bytes), thousands) + L"KB";
  // Zero-based layout: 6 blanks, the time padded to 19 (0-24), two blanks, "<DIR>" or 5 blanks
  // (27-31), two blanks, the size padded to 12 (34-45), two blanks, then the name from 48. A time
  // or size longer than its width shifts everything after it.
  std::wstring line(6, L' ');
  line += PadLeft(entry.modified, 19);
  line += L"  ";
  line += entry.folder ? L"<DIR>" : L"     ";
  line += L"  ";
  line += PadLeft(size, 12);
  line += L"  ";
  line += entry.name;
  return line;
}

std::vector<std::wstring> FileListingLines(const ListingHeader& header, const std::vector<ListingEntry>& entries,
                                           std::wstring_view thousands) {
  std::size_t folders = 0;
  for (const ListingEntry& e : entries) folders += e.folder ? 1 : 0;
  std::vector<std::wstring> lines;
  lines.reserve(entries.size() + 3);
  lines.push_back(L"Listing of " + header.path + L" " + header.time + L" on " + header.date);
  // The file count is the entries minus the folders. Folders were counted from the same entries,
  // so the subtraction cannot go below zero.
  lines.push_back(std::to_wstring(entries.size() - folders) + L" file(s)     " + std::to_wstring(folders) +
                  L" subfolder(s)");
  lines.emplace_back();
  for (const ListingEntry& e : entries) lines.push_back(ListingItemLine(e, thousands));
  return lines;
}

std::string Utf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    // A high surrogate followed by a low one becomes one code point and both units are consumed.
    // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which the last branch writes as
    // four bytes.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (std::uint32_t(text[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate with no partner, including a low one standing first, becomes U+FFFD and is
      // written as three bytes.
      c = 0xFFFD;
    }
    // Writes one to four bytes depending on the range. For U+00E9 the two-byte branch gives 0xC0 |
    // 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string ListingFileBytes(const std::vector<std::wstring>& lines) {
  std::string out = "\xEF\xBB\xBF";
  for (const std::wstring& line : lines) {
    out += Utf8(line);
    out += "\r\n";
  }
  return out;
}

}  // namespace tolva::files
