/*
 * Lays out the colour reference: two name labels, two empty transparent labels and six bevelled
 * swatches, in a borderless window created 244 by 29. FormShow loads the scheme colours into the
 * swatches, then narrows the window to 200 wide and tells the bar. HandleMessage keeps the height
 * at 63 pixels or less. Failures while loading colours or resizing are caught and reported under
 * kNames.
 */
#include "MainWnd.h"

#include "AboutWnd.h"
#include "exports.h"

namespace tintchart {

using quarnel::skin::PanelVariant;
using quarnel::skin::TColorlabel;
using quarnel::skin::TColorPanel;
using quarnel::win::Font;

namespace {
// The window is created at the designed size, and UpdateWidth later narrows it to kRunWidth.
constexpr int kDesignedWidth = 244, kDesignedHeight = 29;
constexpr int kRunWidth = 200;
constexpr int kHeightLimit = 63;
const char* const kFontFace = "Small Fonts";

// The size turns into a RECT, so (96, -1, 53, 30) gives {96, -1, 149, 29}.
TColorlabel MakeLabel(int left, int top, int width, int height, const char* text) {
  return TColorlabel(RECT{left, top, left + width, top + height}, text, Font(kFontFace, -8));
}
}  // namespace

TMainWnd::TMainWnd()
    : Label2(MakeLabel(0, 0, 52, 30, "ThrobberBack\nThrobberDark\nThrobberLight")),
      Label1(MakeLabel(96, -1, 53, 30, "WorkareaBack\nWorkareaDark\nWorkareaLight")),
      RamLabel(MakeLabel(148, 4, 1, 13, "")),
      swpLabel(MakeLabel(148, 15, 1, 13, "")),
      Panel1(PanelVariant::Basic), Panel2(PanelVariant::Basic), Panel3(PanelVariant::Basic),
      Panel4(PanelVariant::Basic), Panel5(PanelVariant::Basic), Panel6(PanelVariant::Basic) {
  CreateBorderless("TTintchartMainWnd", kDesignedWidth, kDesignedHeight);
  RamLabel.SetTransparent(true);
  swpLabel.SetTransparent(true);
  for (TColorlabel* l : {&Label2, &Label1, &RamLabel, &swpLabel}) AddGraphic(l);

  const struct {
    TColorPanel* panel;
    int left, top;
  } swatches[] = {{&Panel1, 64, 0},  {&Panel2, 64, 10},  {&Panel3, 64, 20},
                  {&Panel4, 160, 0}, {&Panel5, 160, 10}, {&Panel6, 160, 20}};
  // Each swatch is 25 by 8, in two columns at x 64 and 160 with rows 10 pixels apart.
  for (const auto& s : swatches) {
    // Plain platform panels: a raised bevel in the system's own 3-D colours.
    s.panel->SetTopColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    s.panel->SetBottomColor(GetSysColor(COLOR_BTNSHADOW));
    s.panel->SetFont(Font(kFontFace, -9));
    s.panel->CreateIn(hwnd(), s.left, s.top, 25, 8);
  }

  PopupMenu1.Add("About..", [this] { About1Click(); });
  SetPopupMenu(&PopupMenu1);
}

void TMainWnd::FormShow() {
  LoadSettings();
  UpdateWidth();
}

void TMainWnd::LoadSettings() {
  try {
    LoadScheme();
    const COLORREF colours[] = {scheme.ThrobberBack, scheme.ThrobberDark, scheme.ThrobberLight,
                                scheme.WorkareaBack, scheme.WorkareaDark, scheme.WorkareaLight};
    TColorPanel* panels[] = {&Panel1, &Panel2, &Panel3, &Panel4, &Panel5, &Panel6};
    // Both arrays follow ColorScheme order, so the Throbber colours fill the left column and the
    // Workarea colours the right.
    for (int i = 0; i < 6; ++i) panels[i]->SetColor(colours[i]);
  } catch (...) {
    quarnel::plugin::ReportError(kNames, "Problem Loading Colors.");
  }
}

void TMainWnd::UpdateWidth() {
  try {
    RECT client;
    // Only the width changes: the current client height is kept.
    GetClientRect(hwnd(), &client);
    SetClientSize(kRunWidth, client.bottom);
    // The bar is told after the resize, so it reads the new 200-pixel width when it lays out its
    // slots.
    SendUpdateMessageToQuarnBar(hwnd());
    Refresh();
  } catch (...) {
    quarnel::plugin::ReportError(kNames, "Problem updating width.");
  }
}

// The about box is made on the first pick, and later picks show that same hidden window again.
void TMainWnd::About1Click() { AboutWnd.GetOrCreate().Show(); }

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_WINDOWPOSCHANGING) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
    // This applies only to moves that resize: a requested height of 90 becomes 63, while 40 passes
    // unchanged.
    if (!(pos->flags & SWP_NOSIZE) && pos->cy > kHeightLimit) pos->cy = kHeightLimit;
  }
  return MainWindow::HandleMessage(msg, wp, lp);
}

}  // namespace tintchart
