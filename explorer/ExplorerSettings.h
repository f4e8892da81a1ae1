#pragma once
// Where the explorer's persisted choices are read from and written to: the program keeps them
// through the settings library (settings/TolvaRegSettings.h); TRunSettings keeps them in memory
// for one run (tests drive the main window with it).
#include <map>
#include <string>

namespace tolva {

class TSettingsStore {
 public:
  virtual ~TSettingsStore() = default;
  virtual bool LoadBool(const std::wstring& key, bool fallback) = 0;
  virtual int LoadInt(const std::wstring& key, int fallback) = 0;
  virtual std::wstring LoadText(const std::wstring& key, const std::wstring& fallback) = 0;
  virtual void SaveBool(const std::wstring& key, bool value) = 0;
  virtual void SaveInt(const std::wstring& key, int value) = 0;
  virtual void SaveText(const std::wstring& key, const std::wstring& value) = 0;
};

// Answers the defaults; what is saved is kept in memory and read back in the same process.
class TRunSettings : public TSettingsStore {
 public:
  bool LoadBool(const std::wstring& key, bool fallback) override;
  int LoadInt(const std::wstring& key, int fallback) override;
  std::wstring LoadText(const std::wstring& key, const std::wstring& fallback) override;
  void SaveBool(const std::wstring& key, bool value) override { values_[key] = value ? L"-1" : L"0"; }
  void SaveInt(const std::wstring& key, int value) override { values_[key] = std::to_wstring(value); }
  void SaveText(const std::wstring& key, const std::wstring& value) override { values_[key] = value; }
  const std::map<std::wstring, std::wstring>& Values() const { return values_; }

 private:
  std::map<std::wstring, std::wstring> values_;
};

// The window's designed placement and pane sizes, the defaults of the stored ones.
struct DesignedLayout {
  static constexpr int Left = 192, Top = 298, Width = 719, Height = 463;
  static constexpr int LeftPaneWidth = 193, LeftPaneTopHeight = 161;
};

}  // namespace tolva
