/*
 * UploadDrop stops with a flag when the connection or the change of directory fails. Otherwise it
 * puts each path as binary or ASCII according to IsBinary, under the name RemoteName gives it, and
 * collects the paths that failed. The helpers below build the error texts.
 */
#include "drop_upload.h"

namespace flingbox {

using quarnel::net::TransferType;

DropOutcome UploadDrop(quarnel::net::FtpConnection& ftp, const Settings& settings,
                       const std::vector<std::wstring>& paths, const DropEvents& events) {
  DropOutcome outcome;
  if (!ftp.Connect(settings.Host, settings.User, settings.Port, settings.Passive, L"", settings.Password)) {
    outcome.connect_failed = true;
    return outcome;
  }
  // Files sent anywhere but the chosen folder would be lost to the user: send nothing.
  if (!settings.HostDir.empty() && !ftp.SetDirectory(settings.HostDir)) {
    outcome.directory_failed = true;
    ftp.Disconnect();
    return outcome;
  }
  for (const std::wstring& path : paths) {
    // Cancellation is checked only between files; the remaining paths are not tried and are not
    // counted as failed.
    if (events.cancelled && events.cancelled()) break;
    if (events.on_file) events.on_file(path);
    const TransferType type = IsBinary(path, settings.Ascii) ? TransferType::Binary : TransferType::Ascii;
    if (!ftp.PutFile(path, RemoteName(path, settings.Lowercase), type, events.on_progress))
      outcome.failed.push_back(path);
    // Reports (0, 0) after each file, which empties the gauge before the next one starts.
    if (events.on_progress) events.on_progress(0, 0);
  }
  ftp.Disconnect();
  return outcome;
}

std::wstring ConnectFailureText(const Settings& settings) { return L"Unable to connect to " + settings.Host; }

std::wstring DirectoryFailureText(const Settings& settings) {
  return L"Unable to change to directory " + settings.HostDir;
}

std::wstring FailedFilesText(const std::vector<std::wstring>& failed) {
  if (failed.empty()) return {};
  std::wstring text = L"The following files could not be uploaded:\r\n";
  for (const std::wstring& path : failed) text += path + L"\r\n";
  return text;
}

}  // namespace flingbox
