// How long one LoadColorScheme takes: skinned panels call it on every paint.
#include <windows.h>

#include <cstdio>

#include "plugin/quarnapi.h"

int main(int argc, char** argv) {
  const int calls = argc > 1 ? atoi(argv[1]) : 1000000;
  ColorScheme s{};
  LoadColorScheme(&s);  // first call reads the store
  LARGE_INTEGER f, a, b;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&a);
  unsigned sink = 0;
  for (int i = 0; i < calls; ++i) {
    LoadColorScheme(&s);
    sink += s.WorkareaBack;
  }
  QueryPerformanceCounter(&b);
  double us = double(b.QuadPart - a.QuadPart) * 1e6 / double(f.QuadPart) / calls;
  std::printf("LoadColorScheme: %d calls, %.3f microseconds per call (checksum %u)\n", calls, us, sink);
  return 0;
}
