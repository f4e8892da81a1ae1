#pragma once
// One of the tile's five global hot keys (HK1 ... HK5): registered from a stored hot-key text by
// the magnifier's rule, inactive when the system refuses the combination.
#include <windows.h>

#include <functional>
#include <memory>
#include <string_view>

namespace loupex {

class THotKey {
 public:
  explicit THotKey(std::function<void()> on_press);
  ~THotKey();
  THotKey(const THotKey&) = delete;
  THotKey& operator=(const THotKey&) = delete;

  // ApplyHotKey: "none", a text without a modifier word or with a dangling separator frees the
  // combination; anything else registers it (answers false when the system refuses it).
  bool Apply(std::string_view text);
  void Clear();
  bool Active() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace loupex
