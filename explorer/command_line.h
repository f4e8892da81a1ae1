#pragma once
// What the program does with its command line.
#include <string>
#include <vector>

namespace tolva {

struct StartRequest {
  bool open_address = false;  // "/b" given: start at `address` in the web view
  std::wstring address;
  std::wstring folder;  // a first argument that is no switch: the folder to open, as the shell's explorer does
};

// Only the first argument is looked at; "/b" is compared lower-cased and takes the next
// argument (empty when missing) as the address; any other argument not starting with "/" names
// the folder to open.
StartRequest ParseStartArguments(const std::vector<std::wstring>& args);

}  // namespace tolva
