/*
 * Turns the program's arguments into a StartRequest by reading only the first argument, plus the
 * second after "/b".
 */
#include "command_line.h"

#include <cwctype>

namespace tolva {

StartRequest ParseStartArguments(const std::vector<std::wstring>& args) {
  StartRequest r;
  if (args.empty()) return r;
  std::wstring first = args[0];
  for (wchar_t& c : first) c = wchar_t(std::towlower(c));
  if (first == L"/b") {
    r.open_address = true;
    if (args.size() > 1) r.address = args[1];
  } else if (!first.empty() && first[0] != L'/') {
    r.folder = args[0];
  }
  return r;
}

}  // namespace tolva
