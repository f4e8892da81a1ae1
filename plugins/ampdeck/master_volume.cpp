#include "master_volume.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>

namespace ampdeck {

namespace {

class MixerMasterVolume : public MasterVolume {
 public:
  std::optional<int> Get() override {
    MIXERCONTROLDETAILS_UNSIGNED value{};
    if (!Details(false, value)) return std::nullopt;
    return int(std::min<DWORD>(value.dwValue, 65535));
  }
  bool Set(int volume) override {
    MIXERCONTROLDETAILS_UNSIGNED value{DWORD(std::clamp(volume, 0, 65535))};
    return Details(true, value);
  }

 private:
  // Opens the first mixer for one call only: a device plugged in or out meanwhile is simply
  // found or missed next time.
  static bool Details(bool set, MIXERCONTROLDETAILS_UNSIGNED& value) {
    HMIXER mixer = nullptr;
    if (mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return false;
    bool ok = false;
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    if (mixerGetLineInfoA(reinterpret_cast<HMIXEROBJ>(mixer), &line, MIXER_GETLINEINFOF_COMPONENTTYPE) ==
        MMSYSERR_NOERROR) {
      MIXERCONTROLA control{};
      control.cbStruct = sizeof control;
      MIXERLINECONTROLSA controls{};
      controls.cbStruct = sizeof controls;
      controls.dwLineID = line.dwLineID;
      controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
      controls.cControls = 1;
      controls.cbmxctrl = sizeof control;
      controls.pamxctrl = &control;
      if (mixerGetLineControlsA(reinterpret_cast<HMIXEROBJ>(mixer), &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
          MMSYSERR_NOERROR) {
        MIXERCONTROLDETAILS details{};
        details.cbStruct = sizeof details;
        details.dwControlID = control.dwControlID;
        details.cChannels = 1;
        details.cbDetails = sizeof value;
        details.paDetails = &value;
        const MMRESULT r =
            set ? mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details, MIXER_SETCONTROLDETAILSF_VALUE)
                : mixerGetControlDetailsA(reinterpret_cast<HMIXEROBJ>(mixer), &details, MIXER_GETCONTROLDETAILSF_VALUE);
        ok = r == MMSYSERR_NOERROR;
      }
    }
    mixerClose(mixer);
    return ok;
  }
};

}  // namespace

std::unique_ptr<MasterVolume> SystemMasterVolume() {
  // The mixer's library stays loaded once the remote has used it: Wine's audio compression
  // manager, loaded with it, leaves six registry keys open each time it is unloaded, which
  // would be twelve handles lost at every close and reload of the remote.
  HMODULE winmm = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, "winmm.dll", &winmm);
  return std::make_unique<MixerMasterVolume>();
}

}  // namespace ampdeck
