/*
 * Checks what the user types or a list file holds, and builds the messages and pop-up menu texts
 * the ping monitor shows. ParseWholeNumber serves two callers that treat out-of-range timeouts
 * differently. CheckAddFields refuses such a timeout with a message. HoldTimeout clamps one read
 * from a file. EntryMenu passes every text field through DoubleAmpersands before it goes into the
 * menu.
 */
#include "entry_texts.h"

#include <algorithm>
#include <limits>

namespace pinger {

namespace {

// Each '&' becomes "&&", so "R&D" gives "R&&D". Only the input size is reserved, so the string may
// grow once more for each ampersand.
std::string DoubleAmpersands(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

}  // namespace

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Digits accumulate in 64 bits, so a value just past the 32-bit range cannot overflow before it
  // is checked.
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stops once the magnitude passes 2147483648, the largest a negative value may have. This
    // keeps a long digit string from overflowing value. "2147483648" passes here and is refused
    // below unless a minus sign was read.
    if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return std::int32_t(value);
}

// Only for file timeouts: -1 becomes 1 and 2147483647 becomes 60000, where the add window refuses
// such values instead.
std::int32_t HoldTimeout(std::int32_t ms) { return std::clamp(ms, kMinTimeout, kMaxTimeout); }

std::string InvalidIntegerText(std::string_view text) {
  std::string out = "'";
  out.append(text);
  out += "' is not a valid integer value";
  return out;
}

std::string IoErrorText(unsigned long code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    default: return "I/O error " + std::to_string(code);
  }
}

AddOutcome CheckAddFields(const std::string& name, const std::string& ip, const std::string& hostname,
                          const std::string& timeout) {
  // The checks run in this order, so fields with both an empty name and a bad timeout report only
  // the name.
  if (name.empty()) return {std::nullopt, kNameEmptyText};
  if (ip.empty() && hostname.empty()) return {std::nullopt, kAddressMissingText};
  auto ms = ParseWholeNumber(timeout);
  if (!ms) return {std::nullopt, InvalidIntegerText(timeout)};
  if (*ms < kMinTimeout || *ms > kMaxTimeout) return {std::nullopt, kTimeoutRangeText};
  TIP tip;
  tip.Name = name;
  tip.IP = ip;
  tip.Hostname = hostname;
  tip.Timeout = *ms;
  tip.State = kNotPinged;
  return {tip, {}};
}

EntryMenuTexts EntryMenu(const TIP& tip) {
  return {"<- " + DoubleAmpersands(tip.Name) + " ->", "IP : " + DoubleAmpersands(tip.IP),
          "Hostname : " + DoubleAmpersands(tip.Hostname), "Timeout : " + std::to_string(tip.Timeout) + " ms"};
}

}  // namespace pinger
