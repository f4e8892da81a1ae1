#pragma once
// The system's master volume on a 0 ... 65535 scale, behind a narrow seam: the real one speaks
// to the first mixer's speaker line; a machine without an audio device answers nothing and
// refuses changes, and the remote then leaves its volume slider where it is.
#include <memory>
#include <optional>

namespace ampdeck {

class MasterVolume {
 public:
  virtual ~MasterVolume() = default;
  virtual std::optional<int> Get() = 0;
  virtual bool Set(int volume) = 0;
};

std::unique_ptr<MasterVolume> SystemMasterVolume();

}  // namespace ampdeck
