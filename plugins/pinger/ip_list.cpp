/*
 * Keeps the host table as a fixed array whose first Count places are in use, and maps it to the
 * rows and state pictures the list window shows. Add, Delete and Swap answer false for input they
 * refuse and change nothing then. Delete and Clear reset freed places to a default TIP.
 */
#include "ip_list.h"

#include <algorithm>
#include <utility>

namespace pinger {

bool TIPList::Add(const TIP& tip) {
  if (Full()) return false;
  Items[Count++] = tip;
  return true;
}

bool TIPList::Delete(int index) {
  if (index < 0 || index >= Count) return false;
  // Later entries shift up one place. Deleting index 1 of [a, b, c] gives [a, c] and clears the
  // old third place.
  std::move(Items.begin() + index + 1, Items.begin() + Count, Items.begin() + index);
  Items[--Count] = TIP{};
  return true;
}

bool TIPList::Swap(int a, int b) {
  if (a < 0 || b < 0 || a >= Count || b >= Count) return false;
  std::swap(Items[a], Items[b]);
  return true;
}

void TIPList::Clear() {
  for (int i = 0; i < Count; ++i) Items[i] = TIP{};
  Count = 0;
}

std::vector<int> VisibleRows(const TIPList& list, bool online_mode) {
  std::vector<int> rows;
  for (int i = 0; i < list.Count; ++i) {
    const auto s = list.Items[i].State;
    // Outside online mode every entry is a row; in online mode no-reply and unresolved hosts are
    // left out.
    if (!online_mode || s == kReplied || s == kNotPinged) rows.push_back(i);
  }
  return rows;
}

int RowOf(const std::vector<int>& rows, int entry) {
  auto it = std::find(rows.begin(), rows.end(), entry);
  return it == rows.end() ? -1 : int(it - rows.begin());
}

int StateImage(std::uint8_t state) {
  switch (state) {
    case kReplied: return 1;
    case kNotPinged: return 0;
    case kUnresolved: return 3;
    default: return 2;
  }
}

}  // namespace pinger
