/*
 * Answers echo requests and name lookups from a table of rules read from QUARNEL_PINGER_FAKE, and
 * appends each echo to the file QUARNEL_PINGER_RECORD names. ParseFakeRules turns the variable's
 * text into a map keyed by address or name. MakeFakeEcho and MakeFakeResolver wrap real
 * implementations around that map. FakeEcho answers a ruled address by arming one manual-reset
 * waitable timer and returning its handle, so the caller waits on it and then calls Reply. Unruled
 * loopback addresses go to the real Echo instead. Start cancels whatever was in flight first, so
 * one instance carries one request at a time.
 */
#include "fake_echo.h"

#include <windows.h>

#include <cstdlib>

#include "core/handles.h"

namespace pinger {

namespace {

// The variable's value, read from the process environment (not the C library's copy, which
// misses what the process set after it started).
std::optional<std::string> Variable(const char* name) {
  // A zero-size buffer only asks for the length needed, which counts the terminating NUL.
  char small[1];
  const DWORD n = GetEnvironmentVariableA(name, small, 0);
  // A zero answer means the variable is unset; any other error is taken as set but empty.
  if (n == 0) return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>("");
  std::string value(n, '\0');
  // The second call returns the length without the NUL, so resize trims that last byte off.
  value.resize(GetEnvironmentVariableA(name, value.data(), n));
  return value;
}

void Record(const std::string& ip, unsigned long timeout_ms) {
  // The variable is read on every echo, so the record file can be set or changed while the plug-in
  // runs.
  const auto path = Variable(kRecordVariable);
  if (!path || path->empty()) return;
  // FILE_APPEND_DATA puts each line at the end of the file, and OPEN_ALWAYS creates the file on
  // the first echo.
  const quarnel::win::FileHandle f(CreateFileA(path->c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return;
  const std::string line = ip + " " + std::to_string(timeout_ms) + "\r\n";
  DWORD written;
  WriteFile(f.get(), line.data(), DWORD(line.size()), &written, nullptr);
}

bool Loopback(const std::string& ip) {
  auto a = ParseDotted(ip);
  return a && (*a & 0xFF) == 127;
}

class FakeEcho : public Echo {
 public:
  FakeEcho(FakeRules rules, std::unique_ptr<Echo> real) : rules_(std::move(rules)), real_(std::move(real)) {
    // The timer is manual-reset, so once fired it stays signalled and Reply can test it again and
    // again until the next Fire rearms it.
    timer_ = CreateWaitableTimerA(nullptr, TRUE, nullptr);
  }
  ~FakeEcho() override {
    if (timer_) CloseHandle(timer_);
  }

  HANDLE Start(const std::string& ip, unsigned long timeout_ms) override {
    Cancel();
    Record(ip, timeout_ms);
    auto it = rules_.find(ip);
    // NoName and Name rules only concern lookups, so an address under such a key is handled as if
    // it had no rule.
    if (it == rules_.end() || it->second.kind == FakeRule::NoName || it->second.kind == FakeRule::Name) {
      if (Loopback(ip)) {
        using_real_ = true;
        return real_->Start(ip, timeout_ms);
      }
      // A non-loopback address without a rule fails with an Error reply that is ready at once.
      reply_ = EchoReply{ReplyType::Error, {}, 0};
      return Fire(0);
    }
    const FakeRule& rule = it->second;
    switch (rule.kind) {
      case FakeRule::Timeout:
        reply_ = EchoReply{ReplyType::TimedOut, {}, 0};
        // A timeout always waits the host's own timeout; any "@ms" is ignored.
        return Fire(timeout_ms);
      case FakeRule::Unreachable: reply_ = EchoReply{ReplyType::Unreachable, ip, 0}; break;
      case FakeRule::From: reply_ = EchoReply{ReplyType::EchoReply, rule.address, rule.delay_ms}; break;
      // Only Reply reaches default, since NoName and Name were sent away above; like Unreachable
      // and From, it fires after rule.delay_ms.
      default: reply_ = EchoReply{ReplyType::EchoReply, ip, rule.delay_ms}; break;
    }
    return Fire(rule.delay_ms);
  }

  // The zero wait only polls. Before the timer fires, Reply answers a default EchoReply.
  EchoReply Reply() override {
    if (using_real_) return real_->Reply();
    if (WaitForSingleObject(timer_, 0) != WAIT_OBJECT_0) return EchoReply{};
    return reply_;
  }

  void Cancel() override {
    // The real request is cancelled only while one is in flight; the timer is cancelled either
    // way.
    if (using_real_) real_->Cancel();
    using_real_ = false;
    CancelWaitableTimer(timer_);
  }

 private:
  HANDLE Fire(unsigned long after_ms) {
    LARGE_INTEGER due;
    // Relative time in 100 ns units; at least one unit, as zero would not be relative.
    due.QuadPart = -std::max<LONGLONG>(1, LONGLONG(after_ms) * 10000);
    // There is no period and no completion routine, so there is one signal per Start. For example,
    // after_ms 250 gives due -2,500,000, which is 250 ms from now.
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    return timer_;
  }

  FakeRules rules_;
  std::unique_ptr<Echo> real_;
  HANDLE timer_ = nullptr;
  EchoReply reply_;
  bool using_real_ = false;
};

class FakeResolver : public Resolver {
 public:
  FakeResolver(FakeRules rules, std::unique_ptr<Resolver> real) : rules_(std::move(rules)), real_(std::move(real)) {}
  std::string Resolve(const std::string& name) override {
    auto it = rules_.find(name);
    // A key holding an address-kind rule is no name rule, so that name goes on to the localhost
    // check.
    if (it != rules_.end() && it->second.kind == FakeRule::Name) return it->second.address;
    if (it != rules_.end() && it->second.kind == FakeRule::NoName) return {};
    // The comparison is case-insensitive in the invariant locale, so "LOCALHOST" is also looked up
    // for real.
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(), -1, "localhost", -1) == CSTR_EQUAL)
      return real_->Resolve(name);
    return {};
  }

 private:
  FakeRules rules_;
  std::unique_ptr<Resolver> real_;
};

}  // namespace

FakeRules ParseFakeRules(const std::string& text) {
  FakeRules rules;
  std::size_t at = 0;
  // The loop runs while at <= size, so an empty text or one ending in ';' yields one empty item,
  // which is skipped for lacking '='.
  while (at <= text.size()) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    at = end + 1;
    const auto eq = item.find('=');
    // An item without '=' or with an empty target is skipped.
    if (eq == std::string::npos || eq == 0) continue;
    std::string outcome = item.substr(eq + 1);
    FakeRule rule;
    if (auto atsign = outcome.find('@'); atsign != std::string::npos) {
      char* stop = nullptr;
      const std::string digits = outcome.substr(atsign + 1);
      const unsigned long ms = std::strtoul(digits.c_str(), &stop, 10);
      // Every character after '@' must be a digit, so "reply@5x" and "reply@" both drop the rule,
      // while "reply@50" sets 50 ms.
      if (digits.empty() || *stop) continue;
      rule.delay_ms = ms;
      outcome.resize(atsign);
    }
    // Outcomes match exactly and case-sensitively, so "Reply" skips the item.
    if (outcome == "timeout") rule.kind = FakeRule::Timeout;
    else if (outcome == "unreachable") rule.kind = FakeRule::Unreachable;
    else if (outcome == "reply") rule.kind = FakeRule::Reply;
    else if (outcome == "noname") rule.kind = FakeRule::NoName;
    else if (outcome.rfind("from:", 0) == 0) rule.kind = FakeRule::From, rule.address = outcome.substr(5);
    else if (outcome.rfind("name:", 0) == 0) rule.kind = FakeRule::Name, rule.address = outcome.substr(5);
    else continue;
    // A later rule for the same target replaces the earlier one.
    rules[item.substr(0, eq)] = rule;
  }
  return rules;
}

std::optional<FakeRules> FakeRulesFromEnvironment() {
  auto text = Variable(kFakeVariable);
  // An unset variable gives nullopt, while a set but empty one gives an empty map.
  if (!text) return std::nullopt;
  return ParseFakeRules(*text);
}

std::unique_ptr<Echo> MakeFakeEcho(FakeRules rules, std::unique_ptr<Echo> real) {
  return std::make_unique<FakeEcho>(std::move(rules), std::move(real));
}

std::unique_ptr<Resolver> MakeFakeResolver(FakeRules rules, std::unique_ptr<Resolver> real) {
  return std::make_unique<FakeResolver>(std::move(rules), std::move(real));
}

}  // namespace pinger
