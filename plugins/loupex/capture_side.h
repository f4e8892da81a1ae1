#pragma once
// The screenshot side of the magnifier: the big window's Region, Fullscreen, Save, Upload and
// Copy buttons, the two screenshot hot keys, the capture files and the FTP upload.
//
// The windows live on the bar's thread. An upload's waits on the outside world (the host's name
// look-up, the login, each transfer, the goodbye) run one after the other on worker threads,
// each coming back to the bar's thread as the next step; the bar's thread never waits on them.
// The waits of Fullscreen and the prompts keep dispatching messages, so the host may call
// CloseModule under any of them: the windows are then freed, and every handler here finds that
// out after each wait (CaptureSideClosing counts the closings) and returns without touching
// them again.
#include <string>

#include "fx/dib.h"
#include "plugin/contract.h"

namespace loupex {

class TfrmZoom;
class TMainWnd;
class Tcaptform;
extern quarnel::plugin::WindowRef<Tcaptform> captform;

// Set by the windows' constructors.
void InstallCaptureButtons(TfrmZoom& big);
void InstallCaptureHotKeys(TMainWnd& tile);

// Called first by CloseModule: cancels a running upload (its blocked FTP call is freed at once;
// a look-up ends on its own in a thread that keeps the library loaded until then).
void CaptureSideClosing();
// How many times the module was closed; a handler compares it before and after a wait.
unsigned ModuleClosings();
// Whether a screenshot or an upload is under way (a second one is refused).
bool CaptureBusy();

// The handlers, by the names the big window and the tile know them.
void RegionClick();
void FullscreenClick();
void SaveClick();
void UploadClick();
void CopyClick();
void HotKeyScreenshot();
void HotKeyRegion();
// The upload with a filename prompt (the "Upload" button) and the hot keys' upload.
void UploadtoFTP1Click();
void UploadCapture();
// Writes the capture files of the current capture from the settings.
void MakeCaptureFiles();

// "SCR_AutoFileFormat" under HKCU\Software\Oxb\Quarnel\loupex, created with its default when
// missing.
std::string AutoFileFormat();
// The FTP password as stored: protected values are decrypted (a damaged one reads as empty),
// a plain value is accepted and stored again protected.
std::string LoadFtpPassword();
void SaveFtpPassword(const std::string& plain);

}  // namespace loupex
