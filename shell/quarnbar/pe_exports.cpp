/*
 * Reads a PE image's export names from its bytes without loading it. ExportNamesOfFile maps a file
 * of at most 256 MiB read-only and hands the bytes to ExportNamesOfImage. That function goes from
 * the DOS header to the PE signature and COFF header, then the optional header's data directories,
 * then the section table (used to turn RVAs into file offsets), then the export directory and its
 * name pointer table. Every read goes through Reader's bounds checks. A malformed image gives
 * nullopt; an image with no export table gives an empty list, and FileExports searches that list.
 */
#include "pe_exports.h"

#include <windows.h>

#include <algorithm>

namespace quarnel::bar {
namespace {

constexpr std::uint64_t kMaxFileSize = 256u << 20;
// A name with no terminating zero within 1024 bytes is rejected.
constexpr std::size_t kMaxNameLength = 1024;

// Every read is checked against the end of the file: the bytes may be anything.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Has(std::uint64_t offset, std::uint64_t size) const {
    // Subtracting instead of adding cannot overflow; for a 100-byte file, Has(98, 4) compares 4 <=
    // 2 and fails.
    return offset <= bytes_.size() && size <= bytes_.size() - offset;
  }
  std::optional<std::uint32_t> U16(std::uint64_t at) const {
    if (!Has(at, 2)) return std::nullopt;
    // Little-endian, as all PE fields are stored.
    return std::uint32_t(bytes_[at]) | std::uint32_t(bytes_[at + 1]) << 8;
  }
  std::optional<std::uint32_t> U32(std::uint64_t at) const {
    if (!Has(at, 4)) return std::nullopt;
    return std::uint32_t(bytes_[at]) | std::uint32_t(bytes_[at + 1]) << 8 | std::uint32_t(bytes_[at + 2]) << 16 |
           std::uint32_t(bytes_[at + 3]) << 24;
  }
  std::optional<std::string> Text(std::uint64_t at) const {
    if (!Has(at, 1)) return std::nullopt;
    std::size_t limit = std::min<std::size_t>(bytes_.size() - at, kMaxNameLength);
    const auto* begin = bytes_.data() + at;
    const auto* end = std::find(begin, begin + limit, std::uint8_t(0));
    if (end == begin + limit) return std::nullopt;
    return std::string(begin, end);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

struct Section {
  std::uint32_t virtual_address, raw_size, raw_offset;
};

}  // namespace

std::optional<std::vector<std::string>> ExportNamesOfImage(std::span<const std::uint8_t> file) {
  Reader r(file);
  if (r.U16(0) != 0x5A4Du) return std::nullopt;  // "MZ"
  // The PE header's offset is stored at 0x3C in the DOS header.
  auto pe = r.U32(0x3C);
  if (!pe || r.U32(*pe) != 0x00004550u) return std::nullopt;  // "PE\0\0"
  // The COFF header follows the 4-byte signature; the section count sits at +2, the optional
  // header's size at +16, and the optional header itself begins at +20.
  const std::uint64_t coff = std::uint64_t(*pe) + 4;
  auto sections = r.U16(coff + 2);
  auto optional_size = r.U16(coff + 16);
  if (!sections || !optional_size) return std::nullopt;
  const std::uint64_t opt = coff + 20;
  auto magic = r.U16(opt);
  std::uint64_t count_at, directories_at;
  // The rva-count field sits at +92 in PE32 and at +108 in PE32+, with the directory array right
  // after it.
  if (magic == 0x10Bu) {  // PE32
    count_at = opt + 92, directories_at = opt + 96;
  } else if (magic == 0x20Bu) {  // PE32+
    count_at = opt + 108, directories_at = opt + 112;
  } else {
    return std::nullopt;
  }
  auto directory_count = r.U32(count_at);
  // The export entry, the first 8 bytes of the directory array, must lie within the optional
  // header's declared size.
  if (!directory_count || directories_at + 8 > opt + *optional_size) return std::nullopt;
  std::vector<std::string> names;
  // No data directories, or an export RVA of 0, means no exports: an empty list, not a failure.
  if (*directory_count == 0) return names;
  auto export_rva = r.U32(directories_at);
  if (!export_rva) return std::nullopt;
  if (*export_rva == 0) return names;

  std::vector<Section> table;
  // Section entries follow the optional header at 40 bytes each, with VirtualAddress at +12,
  // SizeOfRawData at +16 and PointerToRawData at +20.
  const std::uint64_t section_table = opt + *optional_size;
  for (std::uint32_t i = 0; i < *sections; ++i) {
    std::uint64_t at = section_table + std::uint64_t(i) * 40;
    auto va = r.U32(at + 12), size = r.U32(at + 16), offset = r.U32(at + 20);
    if (!va || !size || !offset) return std::nullopt;
    // A cut-off file cannot be loaded, however readable its export table is.
    if (*size != 0 && !r.Has(*offset, *size)) return std::nullopt;
    table.push_back({*va, *size, *offset});
  }
  // Only RVAs inside a section's raw data map: with VA 0x1000 at offset 0x400, RVA 0x1234 gives
  // 0x634, while an RVA past raw_size gives nothing.
  auto to_offset = [&](std::uint32_t rva) -> std::optional<std::uint64_t> {
    for (const Section& s : table)
      if (rva >= s.virtual_address && rva - s.virtual_address < s.raw_size)
        return std::uint64_t(s.raw_offset) + (rva - s.virtual_address);
    return std::nullopt;
  };

  auto directory = to_offset(*export_rva);
  if (!directory) return std::nullopt;
  // The export directory holds its name count at +24 and the RVA of the name pointer table at +32.
  auto name_count = r.U32(*directory + 24);
  auto names_rva = r.U32(*directory + 32);
  if (!name_count || !names_rva) return std::nullopt;
  if (*name_count == 0) return names;
  auto name_table = to_offset(*names_rva);
  // The whole table of 4-byte name RVAs must fit in the file, computed in 64 bits so a large count
  // cannot wrap.
  if (!name_table || !r.Has(*name_table, std::uint64_t(*name_count) * 4)) return std::nullopt;
  for (std::uint32_t i = 0; i < *name_count; ++i) {
    auto name_rva = r.U32(*name_table + std::uint64_t(i) * 4);
    auto at = name_rva ? to_offset(*name_rva) : std::nullopt;
    auto name = at ? r.Text(*at) : std::nullopt;
    // A single unreadable name fails the whole result.
    if (!name) return std::nullopt;
    names.push_back(std::move(*name));
  }
  return names;
}

std::optional<std::vector<std::string>> ExportNamesOfFile(const std::string& path) {
  // Mapped rather than read: only the headers and the export table are ever touched.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::vector<std::string>> names;
  LARGE_INTEGER size;
  // An empty file, or one over kMaxFileSize, gives nullopt without being mapped.
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && std::uint64_t(size.QuadPart) <= kMaxFileSize) {
    if (HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
      if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
        names = ExportNamesOfImage({static_cast<const std::uint8_t*>(view), std::size_t(size.QuadPart)});
        UnmapViewOfFile(view);
      }
      CloseHandle(mapping);
    }
  }
  CloseHandle(file);
  return names;
}

bool FileExports(const std::string& path, const std::string& name) {
  auto names = ExportNamesOfFile(path);
  // The name must match exactly, case included; an unreadable file counts as not exporting it.
  return names && std::find(names->begin(), names->end(), name) != names->end();
}

}  // namespace quarnel::bar
