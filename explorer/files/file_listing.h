#pragma once
// The text of a folder's file listing ("Folder-Contents.txt"), made from what the window already
// knows about each item; the window supplies the texts that depend on the user's locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::files {

struct ListingEntry {
  std::wstring name;      // as the list shows it
  bool folder = false;
  std::uint64_t bytes = 0;
  std::wstring modified;  // date and time as the user writes them; empty when unknown
};

struct ListingHeader {
  std::wstring path;  // the folder's file-system path
  std::wstring time;  // now, in the long time format
  std::wstring date;  // today, in the short date format
};

// Kilobytes as listed: any remainder is one more kilobyte.
std::uint64_t KilobytesRoundedUp(std::uint64_t bytes);
// `n` in decimal with `separator` between groups of three digits.
std::wstring GroupDigits(std::uint64_t n, std::wstring_view separator);
// The time a listing shows for an item, as 100 ns ticks: the last write, or the creation when
// the last write is zero; 0 (no time) when both are.
std::uint64_t ListedStamp(std::uint64_t written, std::uint64_t created);
// `text` right-aligned in `width` characters; a longer text is kept whole.
std::wstring PadLeft(std::wstring_view text, std::size_t width);

// One item's line: time, "<DIR>" or blanks, size, name in their columns.
std::wstring ListingItemLine(const ListingEntry& entry, std::wstring_view thousands);
// Every line of the listing, in order, the items in the order given.
std::vector<std::wstring> FileListingLines(const ListingHeader& header, const std::vector<ListingEntry>& entries,
                                           std::wstring_view thousands);
// The file's bytes: UTF-8 with a byte-order mark (names in any script survive), every line
// ended by CR LF.
std::string ListingFileBytes(const std::vector<std::wstring>& lines);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view text);

// The name of the listing file inside the listed folder.
inline constexpr const wchar_t* kListingFileName = L"Folder-Contents.txt";

}  // namespace tolva::files
