#pragma once
// One drop's uploads, as they run on the worker thread: connect, change to the host directory,
// send each path in drop order, and say what failed. No window is touched here; the caller
// hears of each file and of progress through callbacks on this same thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fling_settings.h"
#include "net/ftp_client.h"

namespace flingbox {

struct DropOutcome {
  bool connect_failed = false;
  bool directory_failed = false;
  std::vector<std::wstring> failed;  // paths, in drop order
};

struct DropEvents {
  std::function<void(const std::wstring& path)> on_file;
  std::function<void(std::uint64_t done, std::uint64_t size)> on_progress;
  std::function<bool()> cancelled;
};

DropOutcome UploadDrop(quarnel::net::FtpConnection& ftp, const Settings& settings,
                       const std::vector<std::wstring>& paths, const DropEvents& events);

// The texts of the boxes that end a drop; empty when there is nothing to say.
std::wstring ConnectFailureText(const Settings& settings);
std::wstring DirectoryFailureText(const Settings& settings);
std::wstring FailedFilesText(const std::vector<std::wstring>& failed);

}  // namespace flingbox
