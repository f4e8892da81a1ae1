#include "MainWnd.h"

#include <shellapi.h>

#include <stdexcept>

#include "addon_list.h"
#include "core/handles.h"
#include "fx/dib.h"

namespace toolfan {
namespace {

constexpr int kToolButton1 = 1;
constexpr int kIconSize = 16;
constexpr COLORREF kMask = RGB(255, 0, 255);

// The button's built-in picture: three program windows fanned out.
HBITMAP DrawButtonPicture(quarnel::fx::DibBitmap& picture) {
  picture = quarnel::fx::DibBitmap(kIconSize, kIconSize);
  picture.Fill(kMask);
  quarnel::fx::DibBitmap::Canvas canvas(picture);
  HDC dc = canvas.dc();
  const struct {
    RECT r;
    COLORREF fill;
  } windows[] = {{{1, 1, 10, 9}, RGB(0, 0, 160)}, {{4, 4, 13, 12}, RGB(0, 128, 0)}, {{7, 7, 16, 15}, RGB(192, 96, 0)}};
  const quarnel::win::Selected pen(dc, GetStockObject(BLACK_PEN));
  for (const auto& w : windows) {
    {
      quarnel::win::Brush brush(CreateSolidBrush(w.fill));
      quarnel::win::Selected selected(dc, brush);
      Rectangle(dc, w.r.left, w.r.top, w.r.right, w.r.bottom);
    }
    RECT title{w.r.left + 1, w.r.top + 1, w.r.right - 1, w.r.top + 3};
    FillRect(dc, &title, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  return picture.handle();
}

std::string HostProgram() {
  std::string path(32768, '\0');
  DWORD n = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
  path.resize(n < path.size() ? n : 0);
  return path;
}

// A path the shell's run command may split at a space is passed quoted, so that a program
// "my tool.exe" never runs a "my.exe" beside it.
std::string ExecuteText(const std::string& path) {
  return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace

TForm1::TForm1() {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TToolfanForm1";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOOLWINDOW;
  spec.x = 0, spec.y = 0, spec.width = 25, spec.height = 29;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("window not created");
  CreateToolBar();
  ImageList2 = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 8, 8);
  PopupMenu1.on_popup = [this] { PopupMenu1Popup(); };
  LoadColors();
}

TForm1::~TForm1() {
  if (ToolBar1) DestroyWindow(ToolBar1);
  ToolBar1 = nullptr;
  if (ImageList1) ImageList_Destroy(ImageList1);
  if (ImageList2) ImageList_Destroy(ImageList2);
}

void TForm1::CreateToolBar() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  // Flat, no edges, placed by us rather than docked; the form paints its background.
  ToolBar1 = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                             WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_CUSTOMERASE | CCS_NODIVIDER |
                                 CCS_NORESIZE | CCS_NOPARENTALIGN,
                             1, 3, 23, 22, hwnd(), nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!ToolBar1) throw std::runtime_error("tool bar not created");
  SendMessageA(ToolBar1, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ImageList1 = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 1, 0);
  quarnel::fx::DibBitmap picture;
  ImageList_AddMasked(ImageList1, DrawButtonPicture(picture), kMask);
  SendMessageA(ToolBar1, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ImageList1));
  SendMessageA(ToolBar1, TB_SETBUTTONSIZE, 0, MAKELPARAM(23, 22));
  // A drop-down button without a separate arrow: a press anywhere on it opens the menu.
  TBBUTTON button{};
  button.iBitmap = 0;
  button.idCommand = kToolButton1;
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = BTNS_BUTTON | BTNS_DROPDOWN;
  SendMessageA(ToolBar1, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
}

void TForm1::LoadColors() {
  ColorScheme scheme{};
  LoadColorScheme(&scheme);
  SetColor(scheme.WorkareaBack);
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TForm1::ToolButton1DropDown() {
  RECT r{};
  SendMessageA(ToolBar1, TB_GETRECT, kToolButton1, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(ToolBar1, nullptr, reinterpret_cast<POINT*>(&r), 2);
  // A menu closes on a click elsewhere only while its owner's top-level window is in front;
  // the form itself is a child of the bar.
  SetForegroundWindow(GetAncestor(hwnd(), GA_ROOT));
  PopupMenu1.Popup(hwnd(), r.left, r.bottom);
}

void TForm1::PopupMenu1Popup() {
  paths_.clear();
  ImageList_RemoveAll(ImageList2);
  PopupMenu1.Clear();

  const std::string folder = AddonFolder(HostProgram());
  WIN32_FIND_DATAA found;
  if (const quarnel::win::FindHandle search(FindFirstFileA((folder + "*.exe").c_str(), &found)); search) {
    do paths_.push_back(folder + found.cFileName);
    while (FindNextFileA(search.get(), &found));
  }

  // The system may write another icon number back; it is kept for the next file.
  WORD icon_number = 1;
  for (std::size_t tag = 0; tag < paths_.size(); ++tag) {
    const std::string& path = paths_[tag];
    int image = -1;
    if (path.size() < MAX_PATH) {
      char buffer[MAX_PATH];
      path.copy(buffer, path.size());
      buffer[path.size()] = '\0';
      quarnel::win::IconHandle icon(ExtractAssociatedIconA(GetModuleHandleA(nullptr), buffer, &icon_number));
      // A program without icons of its own gets the system's picture for its kind of file
      // rather than none.
      SHFILEINFOA info{};
      if (!icon && SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON))
        icon.reset(info.hIcon);
      // The list keeps its own copy of the picture.
      if (icon) image = ImageList_AddIcon(ImageList2, icon.get());
    }
    const std::string name = path.substr(folder.size());
    UINT id = PopupMenu1.Add(AddonCaption(name), [this, tag] { ItemClick(tag); });
    if (image >= 0) {
      // The menu asks the form to draw the picture, straight from the image list.
      MENUITEMINFOA item{};
      item.cbSize = sizeof item;
      item.fMask = MIIM_BITMAP | MIIM_DATA;
      item.hbmpItem = HBMMENU_CALLBACK;
      item.dwItemData = ULONG_PTR(image);
      SetMenuItemInfoA(PopupMenu1.handle(), id, FALSE, &item);
    }
  }
}

void TForm1::ItemClick(std::size_t tag) {
  if (tag < paths_.size()) QuarnExecute(ExecuteText(paths_[tag]).c_str());
}

bool TForm1::OnToolBarNotify(NMHDR* header, LRESULT& result) {
  if (header->code == TBN_DROPDOWN) {
    ToolButton1DropDown();
    result = TBDDRET_DEFAULT;
    return true;
  }
  if (header->code == NM_CUSTOMDRAW) {
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    if (draw->dwDrawStage == CDDS_PREERASE) {
      RECT r;
      GetClientRect(ToolBar1, &r);
      quarnel::win::FillSolid(draw->hdc, r, Color());
      result = CDRF_SKIPDEFAULT;
    } else {
      result = CDRF_DODEFAULT;
    }
    return true;
  }
  return false;
}

bool TForm1::OnMeasureMenuItem(MEASUREITEMSTRUCT& measure) {
  if (measure.CtlType != ODT_MENU) return false;
  measure.itemWidth = kIconSize;
  measure.itemHeight = kIconSize;
  return true;
}

bool TForm1::OnDrawMenuItem(const DRAWITEMSTRUCT& draw) {
  if (draw.CtlType != ODT_MENU) return false;
  const int top = draw.rcItem.top + (draw.rcItem.bottom - draw.rcItem.top - kIconSize) / 2;
  ImageList_Draw(ImageList2, int(draw.itemData), draw.hDC, draw.rcItem.left, top, ILD_TRANSPARENT);
  return true;
}

LRESULT TForm1::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // A failure inside a handler is logged by the window layer and the message gets its default.
  switch (msg) {
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lp);
      LRESULT result = 0;
      if (header->hwndFrom == ToolBar1 && OnToolBarNotify(header, result)) return result;
      break;
    }
    case WM_MEASUREITEM:
      if (OnMeasureMenuItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp))) return TRUE;
      break;
    case WM_DRAWITEM:
      if (OnDrawMenuItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lp))) return TRUE;
      break;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace toolfan
