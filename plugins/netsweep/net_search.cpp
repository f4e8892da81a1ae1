/*
 * Finds names in a collected NetTree by whole-name, ASCII case-insensitive comparison, producing
 * the lines the search window lists. Search calls one helper per requested kind, in the fixed
 * order domains, computers, shares. Each helper walks every network, domain and server in tree
 * order and appends one line per match. A helper that added nothing appends one "no results" line,
 * so an "All" search always yields at least three lines.
 */
#include "net_search.h"

namespace netsweep {

namespace {

// Only ASCII a to z are raised; other bytes, including those of non-ASCII letters, stay as they
// are and so must match exactly.
std::string Upper(const std::string& s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return u;
}

void SearchDomains(const NetTree& tree, const std::string& q, std::vector<std::string>& out) {
  const std::string uq = Upper(q);
  // Counting from the size on entry lets each kind report its own "no results" line, even when an
  // earlier kind of an "All" search already added lines.
  const std::size_t before = out.size();
  for (const TNetwork& net : tree.Networks)
    for (const TDomain& d : net.Domains)
      if (Upper(d.Name) == uq) out.push_back("Domain: " + q + " (Network : " + net.Name + ")");
  if (out.size() == before) out.push_back("no results for Domain <" + q + ">");
}

void SearchComputers(const NetTree& tree, const std::string& q, std::vector<std::string>& out) {
  // Server names are stored in UNC form, so the query gets the two backslashes first: "beta"
  // becomes "\\BETA" and matches "\\Beta". A query typed with its own backslashes gets a second
  // pair and never matches.
  const std::string uq = "\\\\" + Upper(q);
  const std::size_t before = out.size();
  for (const TNetwork& net : tree.Networks)
    for (const TDomain& d : net.Domains)
      for (const TServer& s : d.Servers)
        if (Upper(s.Name) == uq) out.push_back("Computer: " + q + " (Domain : " + d.Name + ")");
  if (out.size() == before) out.push_back("no results for Computer <" + q + ">");
}

void SearchShares(const NetTree& tree, const std::string& q, std::vector<std::string>& out) {
  const std::string uq = Upper(q);
  const std::size_t before = out.size();
  for (const TNetwork& net : tree.Networks)
    for (const TDomain& d : net.Domains)
      for (const TServer& s : d.Servers) {
        // Shares are stored as full remote names, so the wanted name is the server's name, a
        // backslash and the query. With "\\ALPHA" and "PUBLIC" it is "\\ALPHA\PUBLIC", which
        // matches "\\ALPHA\public". The size test skips upper-casing shares of any other length.
        const std::string want = Upper(s.Name) + "\\" + uq;
        for (const std::string& share : s.Shares)
          if (share.size() == want.size() && Upper(share) == want)
            out.push_back("Share: " + q + " (Computer:" + s.Name + " | Domain: " + d.Name + ")");
      }
  if (out.size() == before) out.push_back("no results for Share <" + q + ">");
}

}  // namespace

// The comparison is exact and case-sensitive, so "domain" or an empty text gives Computer.
SearchKind SearchKindOf(const std::string& text) {
  if (text == "Domain") return SearchKind::Domain;
  if (text == "Share") return SearchKind::Share;
  if (text == "All") return SearchKind::All;
  return SearchKind::Computer;
}

std::vector<std::string> Search(const NetTree& tree, SearchKind kind, const std::string& q) {
  std::vector<std::string> out;
  if (kind == SearchKind::Domain || kind == SearchKind::All) SearchDomains(tree, q, out);
  if (kind == SearchKind::Computer || kind == SearchKind::All) SearchComputers(tree, q, out);
  if (kind == SearchKind::Share || kind == SearchKind::All) SearchShares(tree, q, out);
  return out;
}

}  // namespace netsweep
