#pragma once
// The plug-in's data folder, "Plugins\Echo Watch\" beside the host program, and the two list
// names it holds.
#include <string>

namespace pinger {

// The folder with a trailing backslash; created, with an empty "clear.dat", when missing.
std::string DataFolder();
// The empty list that "clear list" reads.
std::string ClearListPath();
// Where an automatic save goes when no list is named.
std::string FallbackListPath();

}  // namespace pinger
