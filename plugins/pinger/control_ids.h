#pragma once
// Child control ids of the list and add windows (GetDlgItem finds them; tests use them too).
namespace pinger::ids {

// TtableWnd
inline constexpr int kMode = 101;
inline constexpr int kList = 102;
inline constexpr int kAdd = 103;
inline constexpr int kPing = 104;
inline constexpr int kStrip = 105;
inline constexpr int kSave = 106;
inline constexpr int kOpen = 107;
inline constexpr int kClear = 108;
inline constexpr int kAlpha = 109;
inline constexpr int kAnimate = 110;

// TaddWnd
inline constexpr int kName = 201;
inline constexpr int kIP = 202;
inline constexpr int kHostname = 203;
inline constexpr int kTimeout = 204;
inline constexpr int kAddHost = 205;
inline constexpr int kClose = 206;

}  // namespace pinger::ids
