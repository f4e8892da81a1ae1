// Not shipped: libraries of the plug-ins' own runtime that hold nothing of their own, for
// wholebar_bench's loadloop. What a load and free of one of them leaves behind is the
// runtime's or Wine's, not a plug-in's.
#include <windows.h>
#include <mmsystem.h>
#include <pthread.h>

#include <mutex>
#include <string>

extern "C" {

// Nothing at all: only the runtime's own start-up and tear-down.
__declspec(dllexport) void Nothing() {}

// The thread runtime asked about the calling thread, as anything that locks or waits does.
__declspec(dllexport) void ThreadRuntime() {
  static std::mutex m;
  std::lock_guard<std::mutex> hold(m);
  volatile pthread_t self = pthread_self();
  (void)self;
}

// A C++ exception thrown and caught: the unwinder's first use.
__declspec(dllexport) void Exception() {
  try {
    throw std::string("probe");
  } catch (const std::string&) {
  }
}

// A function-local static with a constructor: the guard around its first use.
__declspec(dllexport) void GuardedStatic() {
  static const std::string text(40, 'x');
  volatile std::size_t size = text.size();
  (void)size;
}

#ifdef LOAD_PROBE_MIXER
// The first mixer opened and closed, as the player remote reads the master volume.
__declspec(dllexport) void Mixer() {
  HMIXER mixer = nullptr;
  if (mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER) == MMSYSERR_NOERROR) mixerClose(mixer);
}
#endif
}
