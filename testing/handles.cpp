#include "testing/handles.h"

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
  std::vector<char> buffer(1 << 20);
  ULONG length = 0;
  NTSTATUS status;
  while ((status = query(16 /* SystemHandleInformation */, buffer.data(), ULONG(buffer.size()), &length)) ==
         NTSTATUS(0xC0000004))
    buffer.resize(buffer.size() * 2);
  if (status != 0) return table;
  const ULONG n = *reinterpret_cast<const ULONG*>(buffer.data());
  const auto* e = reinterpret_cast<const Entry*>(buffer.data() + sizeof(ULONG_PTR));
  for (ULONG i = 0; i < n; ++i)
    if (e[i].pid == GetCurrentProcessId()) table[e[i].handle] = e[i].type;
  return table;
}

}  // namespace quarnel::testing
