/*
 * Turns the text of an m3u playlist into one display name per entry. PlaylistNames splits the text
 * into lines, skips blank and "#" lines, and passes each remaining line to EntryName, which strips
 * the folders and the last extension.
 */
#include "media/m3u_list.h"

namespace quarnel::media {

std::string EntryName(std::string_view entry) {
  const auto slash = entry.find_last_of("\\/");
  if (slash != std::string_view::npos) entry.remove_prefix(slash + 1);
  const auto dot = entry.rfind('.');
  // The "dot > 0" check keeps a name that only starts with a dot whole, so ".hidden" stays
  // ".hidden" instead of becoming empty.
  if (dot != std::string_view::npos && dot > 0) entry = entry.substr(0, dot);
  return std::string(entry);
}

std::vector<std::string> PlaylistNames(std::string_view m3u) {
  if (m3u.substr(0, 3) == "\xEF\xBB\xBF") m3u.remove_prefix(3);
  std::vector<std::string> names;
  std::size_t i = 0;
  while (i < m3u.size()) {
    const auto end = m3u.find_first_of("\r\n", i);
    const std::string_view line = m3u.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    if (!line.empty() && line.front() != '#') names.push_back(EntryName(line));
    if (end == std::string_view::npos) break;
    i = end + 1;
    // Steps past the LF of a CR LF pair so the pair ends a single line; a lone CR or LF also ends
    // a line.
    if (m3u[end] == '\r' && i < m3u.size() && m3u[i] == '\n') ++i;
  }
  return names;
}

}  // namespace quarnel::media
