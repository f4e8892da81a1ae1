#pragma once
// The kernel handles this process holds, as the system lists them. (GetProcessHandleCount does
// not follow them under Wine: it stayed put while a library leaked two a load.)
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quarnel::testing {

// Handle value -> the system's number for the object's type.
using HandleTable = std::map<USHORT, BYTE>;
HandleTable OwnHandles();
inline int OwnHandleCount() { return int(OwnHandles().size()); }
// What a handle of this process is: its object type and, where it has one, its name.
std::string DescribeHandle(USHORT value);
// The handles in `after` that `before` did not have, counted by what they are, most first.
std::vector<std::pair<int, std::string>> NewHandles(const HandleTable& before, const HandleTable& after);

}  // namespace quarnel::testing
