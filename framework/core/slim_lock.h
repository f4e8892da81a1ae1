#pragma once
// Holds one of the system's slim reader-writer locks for a scope, and lets it go however the
// scope ends (an allocation may throw while it is held). The slim lock keeps no kernel object, so
// a library that is freed and loaded again while its host runs leaves nothing behind in it.
#include <windows.h>

namespace quarnel {

class SlimHold {
 public:
  enum Mode { kExclusive, kShared };
  explicit SlimHold(SRWLOCK& lock, Mode mode = kExclusive) : lock_(lock), mode_(mode) {
    if (mode_ == kShared) AcquireSRWLockShared(&lock_);
    else AcquireSRWLockExclusive(&lock_);
  }
  ~SlimHold() {
    if (mode_ == kShared) ReleaseSRWLockShared(&lock_);
    else ReleaseSRWLockExclusive(&lock_);
  }
  SlimHold(const SlimHold&) = delete;
  SlimHold& operator=(const SlimHold&) = delete;

 private:
  SRWLOCK& lock_;
  const Mode mode_;
};

}  // namespace quarnel
