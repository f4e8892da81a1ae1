#pragma once
// Looking a name up in the collected tree: whole names, case ignored, in the tree's order.
#include <string>
#include <vector>

#include "net_tree.h"

namespace netsweep {

enum class SearchKind { Domain, Computer, Share, All };

// The kind named by the search window's box ("Domain", "Computer", "Share", "All"); Computer
// for anything else.
SearchKind SearchKindOf(const std::string& text);
// The result lines, as the window lists them; `q` is shown as typed.
std::vector<std::string> Search(const NetTree& tree, SearchKind kind, const std::string& q);

}  // namespace netsweep
