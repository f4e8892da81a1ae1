#pragma once
// The texts the ping monitor shows: messages, the list's pop-up menu, timeouts as typed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ip_list.h"

namespace pinger {

inline constexpr const char* kNameEmptyText = "Error : name field is empty";
inline constexpr const char* kAddressMissingText = "Error : please enter IP or Hostname";
inline constexpr const char* kListFullText = "Error : the list is full, it holds at most 128 hosts";
inline constexpr const char* kTimeoutRangeText = "Error : the timeout must be 1 to 60000 ms";
inline constexpr const char* kListCutText = "The list holds at most 128 hosts: the rest of the file was not read";

inline constexpr std::int32_t kMinTimeout = 1;
inline constexpr std::int32_t kMaxTimeout = 60000;

// A whole number as typed: spaces around it, an optional sign, decimal digits, within 32 bits.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);
// Keeps a timeout read from a file within 1..60,000 ms.
std::int32_t HoldTimeout(std::int32_t ms);

// The conversion error for a text that is not a whole number.
std::string InvalidIntegerText(std::string_view text);
// The input/output error for a system error code met while reading a list.
std::string IoErrorText(unsigned long code);

// What the add window makes of its fields: the new entry, or the message that refuses it.
struct AddOutcome {
  std::optional<TIP> tip;
  std::string message;
};
AddOutcome CheckAddFields(const std::string& name, const std::string& ip, const std::string& hostname,
                          const std::string& timeout);

// The list's pop-up menu, first four items: "<- Name ->", "IP : ...", "Hostname : ...",
// "Timeout : N ms". Ampersands are doubled so the menu shows them as written.
struct EntryMenuTexts {
  std::string title, ip, hostname, timeout;
};
EntryMenuTexts EntryMenu(const TIP& tip);

}  // namespace pinger
