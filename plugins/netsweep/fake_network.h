#pragma once
// The scripted network the tests load in-process and hand to the plug-in through
// QUARNEL_NETSWEEP_NETWORK. It exports the three enumeration calls and NetMessageBufferSend
// under their system names, a name lookup, and the script calls below.
//
// A script is a text table, one entry a line; leading spaces give the depth, a letter the kind
// (N network, D domain, S server, H share, G any other), then the remote name:
//   N Microsoft Windows Network
//    D WORKGROUP
//     S \\ALPHA
//      H \\ALPHA\docs
// Lines starting with "!" set faults and answers:
//   !fail <name> <code>   listing the children of <name> ("<root>" for the root) answers <code>
//   !more <name> <n>      listing them answers ERROR_MORE_DATA <n> times without asking for more
//   !ip <name> <address>  the lookup of <name> answers <address>
#include <windows.h>

#include <cstdint>

#define FAKE_NET_API extern "C" __declspec(dllexport)

FAKE_NET_API void WINAPI FakeNetScript(const char* table);
// Listing the children of <name> first waits for `event` (not owned).
FAKE_NET_API void WINAPI FakeNetBlock(const char* name, HANDLE event);
// Sending first waits for `event` (not owned; null: no wait).
FAKE_NET_API void WINAPI FakeNetBlockSend(HANDLE event);
// How many listing calls and sends are waiting on a block right now.
FAKE_NET_API int WINAPI FakeNetBlockedNow();
// Listing calls made with a count other than "as many as fit" (-1).
FAKE_NET_API int WINAPI FakeNetBadCounts();
FAKE_NET_API int WINAPI FakeNetOpenCalls();
// Enumerations opened and not yet closed.
FAKE_NET_API int WINAPI FakeNetLiveEnums();
FAKE_NET_API void WINAPI FakeNetSetSendResult(std::uint32_t code);
FAKE_NET_API int WINAPI FakeNetSendCount();
// The last send: target (with its terminator's place counted by the caller), byte length, text.
FAKE_NET_API void WINAPI FakeNetLastSend(wchar_t* target, int target_size, std::uint32_t* bytes, wchar_t* text,
                                         int text_size);
