#pragma once
// The Internet Options dialog of the Mozilla engine: edits the home page that engine uses.
#include <windows.h>

#include <string>

namespace tolva {

class TfmMain;

class TfmIOptions {
 public:
  // Control ids (the buttons' Tags are kept beside them).
  enum : int { idedURL = 101, idbtnUseCurrent, idbtnUseDefault, idbtnUseBlank, idcmdApply, idPageControl1,
               idGroupBox1, idimgHome, idlblIntro, idlblAddress };

  // Shows the dialog modally over the main window; returns once it has closed.
  static void Execute(TfmMain& fm);
  // The dialog while it exists (one per process).
  static TfmIOptions* fmIOptions;

  HWND hwnd() const { return hwnd_; }
  HWND edURL{}, cmdOk{}, cmdCancel{}, cmdApply{};

 private:
  explicit TfmIOptions(TfmMain& fm) : fm_(fm) {}
  static INT_PTR CALLBACK DialogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  void FormCreate(HWND h);
  void CreateControls();
  // The three Use buttons and Ok, Cancel, Apply, each told apart by its Tag.
  void btnUseClick(int tag);
  void cmdButtonClick(int tag);
  void edURLChange();
  void SaveHome();
  std::wstring URLText() const;

  TfmMain& fm_;
  HWND hwnd_{};
};

}  // namespace tolva
