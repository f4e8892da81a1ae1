/*
 * Keeps one sink for failure lines for the whole module, guarded by a mutex. It turns the
 * exception being handled into one line and sends it to that sink, or to the debugger output when
 * there is no sink or the sink throws.
 */
#include "win/failure_log.h"

#include <windows.h>

#include <exception>
#include <mutex>

namespace quarnel::win {
namespace {
std::mutex& SinkLock() {
  static std::mutex lock;
  return lock;
}
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void SetFailureLog(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> hold(SinkLock());
  Sink() = std::move(sink);
}

void LogCurrentFailure(const char* where) {
  std::string what;
  try {
    // Rethrowing the current exception is how its message gets read; called outside a catch block
    // there is none.
    if (auto current = std::current_exception()) std::rethrow_exception(current);
    what = "no exception";
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an exception that is not a std::exception";
  }
  const std::string line = std::string(where ? where : "handler") + " failed: " + what;
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard<std::mutex> hold(SinkLock());
    // The sink is copied and run after the lock is released, so a sink that calls SetFailureLog
    // does not deadlock.
    sink = Sink();
  }
  try {
    if (sink) {
      sink(line);
      return;
    }
  } catch (...) {
    // A log that fails must not turn one failure into two; the debugger line below still says it.
  }
  OutputDebugStringA((line + "\n").c_str());
}

}  // namespace quarnel::win
