#pragma once
// The collected network tree and the rules that build it and name its entries. Pure C++: the
// walker feeds it entries as the network lists them, the windows read it.
#include <string>
#include <vector>

namespace netsweep {

struct TServer {
  std::string Name;  // UNC form, with the two leading backslashes
  std::vector<std::string> Shares;  // remote names: computer name, backslash, share name
  int ShareCount() const { return int(Shares.size()); }
};

struct TDomain {
  std::string Name;
  std::vector<TServer> Servers;
  int ServerCount() const { return int(Servers.size()); }
};

struct TNetwork {
  std::string Name;
  std::vector<TDomain> Domains;
  int DomainCount() const { return int(Domains.size()); }
};

struct NetTree {
  std::vector<TNetwork> Networks;
  int NetworkCount() const { return int(Networks.size()); }
  int ComputerCount() const;
};

// Display types of the network's entries that the tree records.
enum DisplayType : int { kDomain = 1, kServer = 2, kShare = 3, kNetwork = 6 };

enum class AddResult {
  Recorded,    // appended under the last entry of the level above
  NotRecorded, // a kind the tree does not keep; its children still land where they belong
  Orphan,      // listed before any entry of the level above: skipped, and so are its children
};

// Appends one entry, depth first, under the last element of each level.
AddResult AddEntry(NetTree& tree, int display_type, const std::string& remote_name);

// The computer's name without its two leading backslashes ("" for two characters or fewer).
std::string ComputerLabel(const std::string& server_name);
// The share's name without the computer part and the backslash after it.
std::string ShareLabel(const std::string& server_name, const std::string& share_name);

}  // namespace netsweep
