#pragma once
// The player's playlist file as the playlist window lists it.
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::media {

// One name per entry of an m3u text: empty lines and lines starting with "#" are skipped,
// lines end with CR LF, LF or CR, a leading UTF-8 byte-order mark is dropped, and each entry is
// shown as its file name without folder and extension. The entries keep the player's order, so
// the n-th name is the player's playlist index n. No file is looked at.
std::vector<std::string> PlaylistNames(std::string_view m3u);

// "C:\Music\a.b\Song.mp3" -> "Song"; "http://host/x/stream" -> "stream".
std::string EntryName(std::string_view entry);

}  // namespace quarnel::media
