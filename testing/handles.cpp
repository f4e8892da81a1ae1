/*
 * Lists the kernel handles this process holds by asking the system for its whole handle table and
 * keeping the entries whose process id is ours. It can also describe one handle by its object type
 * and name. NewHandles compares two such snapshots. A test takes OwnHandles before and after some
 * work, and NewHandles names what leaked, grouped and counted.
 */
#include "testing/handles.h"

#include <winternl.h>

#include <algorithm>
#include <vector>

namespace quarnel::testing {

HandleTable OwnHandles() {
  struct Entry {  // SYSTEM_HANDLE_TABLE_ENTRY_INFO
    ULONG pid;
    BYTE type, flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
  };
  using Query = NTSTATUS(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  static const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  HandleTable table;
  if (!query) return table;
  // Starts at 1 MiB, and the loop below doubles the buffer each time the call returns the status
  // that asks for a larger one; any other non-zero status gives an empty table.
  std::vector<char> buffer(1 << 20);
  ULONG length = 0;
  NTSTATUS status;
  while ((status = query(16 /* SystemHandleInformation */, buffer.data(), ULONG(buffer.size()), &length)) ==
         NTSTATUS(0xC0000004))
    buffer.resize(buffer.size() * 2);
  if (status != 0) return table;
  // The buffer starts with the entry count, and the entries begin one pointer-width in, so on
  // 64-bit they begin at offset 8, not 4.
  const ULONG n = *reinterpret_cast<const ULONG*>(buffer.data());
  const auto* e = reinterpret_cast<const Entry*>(buffer.data() + sizeof(ULONG_PTR));
  for (ULONG i = 0; i < n; ++i)
    if (e[i].pid == GetCurrentProcessId()) table[e[i].handle] = e[i].type;
  return table;
}

std::string DescribeHandle(USHORT value) {
  using QueryObject = NTSTATUS(WINAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);
  static const auto query =
      reinterpret_cast<QueryObject>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
  if (!query) return "?";
  const HANDLE h = reinterpret_cast<HANDLE>(ULONG_PTR(value));
  alignas(8) char buffer[2048];
  auto text = [](const UNICODE_STRING& u) {
    std::string out;
    // UNICODE_STRING.Length counts bytes, so it is halved to get characters; anything outside
    // ASCII becomes '?'.
    for (USHORT i = 0; i < u.Length / 2; ++i) out.push_back(u.Buffer[i] < 128 ? char(u.Buffer[i]) : '?');
    return out;
  };
  std::string what = "?";
  if (query(h, ObjectTypeInformation, buffer, sizeof buffer, nullptr) == 0)
    what = text(*reinterpret_cast<const UNICODE_STRING*>(buffer));
  // Handles without a name leave `what` as the type alone, for example "Event" rather than "Event
  // \\...".
  if (query(h, ObjectNameInformation, buffer, sizeof buffer, nullptr) == 0) {
    const std::string name = text(*reinterpret_cast<const UNICODE_STRING*>(buffer));
    if (!name.empty()) what += " " + name;
  }
  return what;
}

std::vector<std::pair<int, std::string>> NewHandles(const HandleTable& before, const HandleTable& after) {
  std::map<std::string, int> kinds;
  for (const auto& [value, type] : after)
    if (!before.count(value)) ++kinds[DescribeHandle(value)];
  std::vector<std::pair<int, std::string>> sorted;
  for (const auto& [what, n] : kinds) sorted.emplace_back(n, what);
  // Reverse iterators sort descending on (count, description): {3,"File"} comes before {1,"Key"},
  // and equal counts fall in reverse order of name.
  std::sort(sorted.rbegin(), sorted.rend());
  return sorted;
}

}  // namespace quarnel::testing
