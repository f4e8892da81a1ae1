/*
 * Checks DialogAnswerer against real system dialogs and one dialog built from an in-memory
 * template. Each test constructs the answerer before the code that opens the boxes, so its thread
 * is already watching. Modal calls such as MessageBoxW run their own message loops on the test
 * thread while the answerer's thread answers their windows. Results come from the modal call's
 * return value, the dialog's output structure and what the answerer recorded.
 */
#include "testing/dialog_answerer.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "core/handles.h"
#include "testing/paths.h"

namespace quarnel::testing {
namespace {

// UTF-8 never needs more UTF-16 units than it has bytes, so s.size() units are enough; the string
// is then shrunk to the count the conversion reports.
std::wstring Wide(const std::string& s) {
  std::wstring w(s.size(), L'\0');
  w.resize(std::size_t(MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), int(w.size()))));
  return w;
}

TEST(DialogAnswerer, AnswersAMessageBoxWithTheButtonAskedForAndKeepsItsText) {
  // The second step has no title, so it matches the next "#32770" window whatever its caption.
  DialogAnswerer answerer({Expect("Confirm").Press(IDNO), Expect().Press(IDOK)});
  EXPECT_EQ(MessageBoxW(nullptr, L"End \"zaptarget.exe\"?", L"Confirm", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, L"Done.", L"Any title", MB_OK), IDOK);
  EXPECT_TRUE(answerer.WaitAll());
  EXPECT_EQ(answerer.Seen(0).Text(), "End \"zaptarget.exe\"?");
  EXPECT_EQ(answerer.Seen(0).title, "Confirm");
  // Texts() lists both answered boxes in the order they were answered.
  EXPECT_EQ(answerer.Texts(), (std::vector<std::string>{"End \"zaptarget.exe\"?", "Done."}));
}

TEST(DialogAnswerer, AnUnexpectedBoxIsClosedAndReportedWithItsTextInsteadOfHangingTheTest) {
  // No window matches "Other title" until the last box, so both Surprise boxes are closed as
  // unexpected and each MessageBoxW returns.
  DialogAnswerer answerer({Expect("Other title").Press(IDOK)});
  // A Yes/No box has no Cancel: it is closed through its first button.
  MessageBoxW(nullptr, L"Nobody expects this.", L"Surprise", MB_YESNO);
  MessageBoxW(nullptr, L"Nor this.", L"Surprise", MB_OKCANCEL);
  // Taking them here keeps the destructor from failing the test over boxes it meant to provoke.
  const auto unexpected = answerer.TakeUnexpected();
  ASSERT_EQ(unexpected.size(), 2u);
  EXPECT_EQ(unexpected[0].Text(), "Nobody expects this.");
  EXPECT_EQ(unexpected[1].title, "Surprise");
  EXPECT_EQ(answerer.Answered(), 0u);
  // The step is still waiting at index 0 after the two unexpected boxes, so this box is answered
  // with IDOK and no step is left unreached.
  EXPECT_EQ(MessageBoxW(nullptr, L"Now.", L"Other title", MB_OKCANCEL), IDOK);
}

TEST(DialogAnswerer, SetsTheColourDialogsEditsAndPressesOk) {
  // CC_FULLOPEN opens the dialog with its custom-colour edits shown; the three texts are expected
  // back as RGB(10, 20, 30).
  DialogAnswerer answerer({Expect().Edit(706, "10").Edit(707, "20").Edit(708, "30").Press(IDOK)});
  COLORREF custom[16] = {};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  // A white start colour means RGB(10, 20, 30) can only come from the edits.
  cc.rgbResult = RGB(255, 255, 255);
  cc.lpCustColors = custom;
  cc.Flags = CC_FULLOPEN | CC_RGBINIT;
  ASSERT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
}

TEST(DialogAnswerer, SelectsAFolderInTheFolderDialog) {
  TempDir dir;
  const std::string wanted = dir / "Target";
  // Created before the dialog opens, so it exists to be selected.
  CreateDirectoryA(wanted.c_str(), nullptr);
  DialogAnswerer answerer({Expect().Folder(wanted).Press(IDOK)});
  CoInitialize(nullptr);
  BROWSEINFOW bi{};
  bi.lpszTitle = L"Pick the capture folder";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  quarnel::win::CoTaskMemPtr<ITEMIDLIST> pidl(SHBrowseForFolderW(&bi));
  ASSERT_TRUE(pidl);
  wchar_t path[MAX_PATH] = L"";
  SHGetPathFromIDListW(pidl.get(), path);
  // Released before COM is uninitialised.
  pidl.reset();
  CoUninitialize();
  // Compared ignoring case; the message narrows each wchar_t, which reads correctly for ASCII
  // paths.
  EXPECT_EQ(_wcsicmp(path, Wide(wanted).c_str()), 0) << "chosen: " << std::string(path, path + wcslen(path));
  EXPECT_EQ(answerer.Seen(0).statics.empty(), false) << "the dialog's title line is a static text";
}

TEST(DialogAnswerer, NamesTheFileInASaveDialog) {
  TempDir dir;
  const std::string wanted = dir / "capture.png";
  // The full path goes into the file name box, so the starting folder does not decide where the
  // file is saved.
  DialogAnswerer answerer({Expect("Save capture").FileName(wanted).Press(IDOK)});
  wchar_t file[MAX_PATH] = L"";
  const std::wstring folder = Wide(dir.path());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrTitle = L"Save capture";
  ofn.lpstrInitialDir = folder.c_str();
  ofn.lpstrFilter = L"PNG pictures\0*.png\0";
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  // CommDlgExtendedError tells a cancel (0) from an error.
  ASSERT_TRUE(GetSaveFileNameW(&ofn)) << "error " << CommDlgExtendedError();
  EXPECT_EQ(_wcsicmp(file, Wide(wanted).c_str()), 0);
}

// A dialog of our own with an edit, a combo and two buttons, from an in-memory template.
class OwnDialog {
 public:
  // Lays out a DLGTEMPLATE and four DLGITEMTEMPLATE entries as 16-bit words, runs them modally
  // with this as the init parameter, and returns the id passed to EndDialog.
  INT_PTR Run() {
    std::vector<WORD> t;
    auto add_text = [&t](const wchar_t* s) {
      for (; *s; ++s) t.push_back(WORD(*s));
      t.push_back(0);
    };
    auto align = [&t] {
      if (t.size() % 2) t.push_back(0);  // items start on a DWORD
    };
    auto add_dword = [&t](DWORD d) {
      t.push_back(LOWORD(d));
      t.push_back(HIWORD(d));
    };
    // Header: style, extended style, item count, then x, y, cx and cy in dialog units.
    add_dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME);
    add_dword(0);
    t.push_back(4);                                      // items
    t.push_back(10), t.push_back(10), t.push_back(200), t.push_back(100);
    t.push_back(0), t.push_back(0);                      // no menu, default class
    add_text(L"Units");
    struct Item {
      DWORD style;
      short x, y, cx, cy;
      WORD id;
      WORD cls;
      const wchar_t* text;
    } items[] = {
        {WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 100, 12, 200, 0x0081, L""},
        {WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 5, 22, 100, 60, 201, 0x0085, L""},
        {WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 80, 50, 14, 202, 0x0080, L"&Apply"},
        {WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 60, 80, 50, 14, IDOK, 0x0080, L"OK"},
    };
    for (const auto& it : items) {
      align();
      add_dword(it.style);
      add_dword(0);
      t.push_back(WORD(it.x)), t.push_back(WORD(it.y)), t.push_back(WORD(it.cx)), t.push_back(WORD(it.cy));
      t.push_back(it.id);
      // 0xFFFF says the next word is a predefined class ordinal instead of a class name.
      t.push_back(0xFFFF), t.push_back(it.cls);
      add_text(it.text);
      t.push_back(0);  // no creation data
    }
    return DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr, &Proc,
                                   reinterpret_cast<LPARAM>(this));
  }
  std::wstring edit_text;
  int picked = -1;

 private:
  static INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    // Null until WM_INITDIALOG stores the pointer; earlier messages are not WM_COMMAND, so they
    // return FALSE without touching self.
    auto* self = reinterpret_cast<OwnDialog*>(GetWindowLongPtrW(dlg, DWLP_USER));
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrW(dlg, DWLP_USER, lp);
      for (const wchar_t* s : {L"Celsius", L"Fahrenheit"}) SendDlgItemMessageW(dlg, 201, CB_ADDSTRING, 0, LPARAM(s));
      return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    // The pick is recorded only on CBN_SELCHANGE, which the answerer sends itself after
    // CB_SETCURSEL.
    if (LOWORD(wp) == 201 && HIWORD(wp) == CBN_SELCHANGE)
      self->picked = int(SendDlgItemMessageW(dlg, 201, CB_GETCURSEL, 0, 0));
    // Apply, OK and Cancel each save the edit's text and end the dialog with the pressed id.
    if (LOWORD(wp) == 202 || LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
      wchar_t buf[100] = L"";
      GetDlgItemTextW(dlg, 200, buf, 100);
      self->edit_text = buf;
      EndDialog(dlg, LOWORD(wp));
    }
    return TRUE;
  }
};

TEST(DialogAnswerer, FillsAnEditPicksInACombo_TellingTheDialog_AndPressesAButtonByCaption) {
  // The caption "Apply" matches the button text "&Apply", so Run returns its id, 202.
  DialogAnswerer answerer({Expect("Units").Edit(200, "Bergen").Combo(201, "Fahrenheit").Press("Apply")});
  OwnDialog dialog;
  EXPECT_EQ(dialog.Run(), 202);
  EXPECT_EQ(dialog.edit_text, L"Bergen");
  // Index 1 is "Fahrenheit", added second; the list has no CBS_SORT, so it keeps insertion order.
  EXPECT_EQ(dialog.picked, 1);
}

}  // namespace
}  // namespace quarnel::testing
