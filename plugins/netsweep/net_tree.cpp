/*
 * Builds the network tree from entries in the order the network lists them, and names its entries
 * for display. AddEntry places each entry under the last network, last domain and last server
 * added so far, so a depth-first listing lands in the right place. The label helpers cut the UNC
 * prefixes off stored names.
 */
#include "net_tree.h"

namespace netsweep {

int NetTree::ComputerCount() const {
  int n = 0;
  for (const TNetwork& net : Networks)
    for (const TDomain& d : net.Domains) n += d.ServerCount();
  return n;
}

AddResult AddEntry(NetTree& tree, int display_type, const std::string& remote_name) {
  switch (display_type) {
    case kNetwork:
      tree.Networks.push_back({remote_name, {}});
      return AddResult::Recorded;
    case kDomain:
      // Only the last network is checked: once a second network is added, a domain or server lands
      // under it or is orphaned, whatever the earlier networks hold.
      if (tree.Networks.empty()) return AddResult::Orphan;
      tree.Networks.back().Domains.push_back({remote_name, {}});
      return AddResult::Recorded;
    case kServer: {
      if (tree.Networks.empty() || tree.Networks.back().Domains.empty()) return AddResult::Orphan;
      tree.Networks.back().Domains.back().Servers.push_back({remote_name, {}});
      return AddResult::Recorded;
    }
    case kShare: {
      if (tree.Networks.empty() || tree.Networks.back().Domains.empty() ||
          tree.Networks.back().Domains.back().Servers.empty())
        return AddResult::Orphan;
      tree.Networks.back().Domains.back().Servers.back().Shares.push_back(remote_name);
      return AddResult::Recorded;
    }
    // Any display type other than the four kept ones leaves the tree unchanged.
    default:
      return AddResult::NotRecorded;
  }
}

std::string ComputerLabel(const std::string& server_name) {
  return server_name.size() <= 2 ? std::string() : server_name.substr(2);
}

std::string ShareLabel(const std::string& server_name, const std::string& share_name) {
  // The one extra character is the backslash after the computer part. For "\\ALPHA" (7 characters)
  // the cut is 8, so "\\ALPHA\docs" gives "docs".
  const std::size_t cut = server_name.size() + 1;
  return share_name.size() <= cut ? std::string() : share_name.substr(cut);
}

}  // namespace netsweep
