#pragma once
// The host list: a fixed table of 128 hosts and the rows the list window shows of it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pinger {

inline constexpr int kMaxHosts = 128;

// What the last run learnt of a host.
enum HostState : std::uint8_t {
  kNoReply = 0,
  kReplied = 1,
  kNotPinged = 2,  // added or loaded since the last run
  kUnresolved = 3,
};

struct TIP {
  std::string IP;        // dotted address; refilled from Hostname before each echo
  std::string Hostname;  // empty when entered by address
  std::string Name;      // shown in the list; need not be unique
  std::int32_t Timeout = 100;  // milliseconds
  std::uint8_t State = kNotPinged;

  bool operator==(const TIP&) const = default;
};

struct TIPList {
  std::array<TIP, kMaxHosts> Items{};
  int Count = 0;

  bool Full() const { return Count >= kMaxHosts; }
  // Appends at Count; false (and nothing changed) when the table is full.
  bool Add(const TIP& tip);
  // Removes one entry, moving the later ones up; false for an index out of range.
  bool Delete(int index);
  // Exchanges two entries; false when either is out of range.
  bool Swap(int a, int b);
  void Clear();
};

// The entries the list box shows, as indices into Items in list order: every entry, or in
// online mode only those that answered or were not pinged yet.
std::vector<int> VisibleRows(const TIPList& list, bool online_mode);
// The row showing `entry`, -1 when it is not shown.
int RowOf(const std::vector<int>& rows, int entry);
// The picture of the four-image state strip for a state (unknown states show "no reply").
int StateImage(std::uint8_t state);

}  // namespace pinger
