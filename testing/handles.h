#pragma once
// The kernel handles this process holds, as the system lists them. (GetProcessHandleCount does
// not follow them under Wine: it stayed put while a library leaked two a load.)
#include <windows.h>

#include <map>

namespace quarnel::testing {

// Handle value -> the system's number for the object's type.
using HandleTable = std::map<USHORT, BYTE>;
HandleTable OwnHandles();
inline int OwnHandleCount() { return int(OwnHandles().size()); }

}  // namespace quarnel::testing
