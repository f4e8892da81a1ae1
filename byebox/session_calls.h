#pragma once
// The seam between byebox and the calls that end, lock or suspend the session.
//
// Everything that could log the user off, restart, power off, hibernate or suspend the machine
// goes through SessionCalls. The shipped program uses SystemSessionCalls, which makes the real
// calls. In the test build, when the environment variable QUARNEL_BYEBOX_RECORD names a file, the
// program uses
// RecordingSessionCalls instead: it makes no session or power call at all and appends one line
// per call to that file ("ExitWindowsEx 6", "SetSystemPowerState suspend=1 force=1",
// "LockWorkStation", "EnableShutdownPrivilege"). Only the test suite sets that variable; it is
// how the tests see which call with which flags would run without ever ending their session.
#include <windows.h>

#include <memory>
#include <string>

namespace byebox {

inline constexpr const char* kRecordVariable = "QUARNEL_BYEBOX_RECORD";

class SessionCalls {
 public:
  virtual ~SessionCalls() = default;
  virtual void EnableShutdownPrivilege() = 0;
  // suspend: true stand-by, false hibernate.
  virtual void SetPowerState(bool suspend, bool force) = 0;
  virtual void Lock() = 0;
  virtual void ExitSession(UINT flags) = 0;
};

class SystemSessionCalls : public SessionCalls {
 public:
  void EnableShutdownPrivilege() override;
  void SetPowerState(bool suspend, bool force) override;
  void Lock() override;
  void ExitSession(UINT flags) override;
};

#ifdef QUARNEL_TEST_SEAMS
class RecordingSessionCalls : public SessionCalls {
 public:
  explicit RecordingSessionCalls(std::string path) : path_(std::move(path)) {}
  void EnableShutdownPrivilege() override;
  void SetPowerState(bool suspend, bool force) override;
  void Lock() override;
  void ExitSession(UINT flags) override;

 private:
  void Record(const std::string& line);
  std::string path_;
};
#endif

// The real calls; in the test build, the recorder when kRecordVariable is set.
std::unique_ptr<SessionCalls> SessionCallsForThisRun();

// Enables SeShutdownPrivilege in the process token; answers whether the token now holds it
// enabled. Failures are not reported further: the session call follows in any case.
bool EnableShutdownPrivilegeInToken();

}  // namespace byebox
