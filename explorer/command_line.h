#pragma once
// What the program does with its command line.
#include <string>
#include <vector>

namespace tolva {

struct StartRequest {
  bool open_address = false;  // "/b" given: start at `address` in the web view
  std::wstring address;
};

// Only the first argument is looked at; "/b" is compared lower-cased and takes the next
// argument (empty when missing) as the address.
StartRequest ParseStartArguments(const std::vector<std::wstring>& args);

}  // namespace tolva
