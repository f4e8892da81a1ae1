// The skinned panel on real windows: what it paints, pixel by pixel, and how it follows the scheme.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "skin/color_panel.h"
#include "skin_fixture.h"
#include "testing/pixels.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace {

using namespace quarnel::skin;
using namespace quarnel::skin::test;
using quarnel::testing::PumpFor;
using quarnel::testing::PumpUntil;
using quarnel::testing::WindowPixels;

// Distinct pure colours, so each pixel check tells which part of the panel painted it.
constexpr COLORREF kTop = RGB(255, 0, 0), kBottom = RGB(0, 0, 255), kFill = RGB(0, 255, 0);
constexpr COLORREF kFrame = RGB(255, 255, 0), kHostBack = RGB(64, 64, 64), kInk = RGB(255, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Clears the stored ColorScheme settings before and after each test, so a scheme stored by one
// test never reaches another.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override { quarnel::testing::ClearSettingsModule("ColorScheme"); }
  void TearDown() override { quarnel::testing::ClearSettingsModule("ColorScheme"); }

  // The vector owns every panel, each created at once as a child of the host; the returned
  // reference survives the vector growing, since only the unique_ptrs move.
  TColorPanel& Add(PanelVariant v, int x, int y, int w, int h) {
    panels.push_back(std::make_unique<TColorPanel>(v));
    panels.back()->CreateIn(host.hwnd(), x, y, w, h);
    return *panels.back();
  }
  // Four distinct colours; a Basic panel ignores the outer-border colour.
  static void Colour(TColorPanel& p) {
    p.SetTopColor(kTop);
    p.SetBottomColor(kBottom);
    p.SetColor(kFill);
    p.SetOuterBColor(kFrame);
  }
  // Lets every pending paint happen.
  static void Settle() { PumpFor(60); }

  // 400 by 200 leaves room for the twelve-panel bevel grid and the stacked panels of the other
  // tests.
  HostForm host{400, 200, kHostBack};
  std::vector<std::unique_ptr<TColorPanel>> panels;
};

// Every pixel of a panel's edge rings: the expected colour of ring pixel (x, y) for a panel whose
// first bevel ring lies `offset` pixels in.
struct BevelCase {
  // Applied as the outer bevel only; the inner bevel stays at its default None.
  Bevel bevel;
  bool outer_border;
  int width;
};

TEST_F(PanelTest, BevelTable) {
  // Every combination of three bevels, with and without outer border, widths 1 and 2: twelve
  // cases.
  std::vector<BevelCase> cases;
  for (Bevel b : {Bevel::Raised, Bevel::Lowered, Bevel::Space})
    for (bool ob : {false, true})
      for (int w : {1, 2}) cases.push_back({b, ob, w});
  constexpr int W = 20, H = 14;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Six panels per row on a 30-pixel pitch: case 7 sits at (34, 34).
    TColorPanel& p = Add(PanelVariant::Full, 4 + int(i % 6) * 30, 4 + int(i / 6) * 30, W, H);
    Colour(p);
    p.SetBevelOuter(cases[i].bevel);
    p.SetBevelWidth(cases[i].width);
    p.SetOuterBorder(cases[i].outer_border);
  }
  Settle();
  for (size_t i = 0; i < cases.size(); ++i) {
    const BevelCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << "bevel " << int(c.bevel) << " border " << c.outer_border << " width "
                                    << c.width);
    WindowPixels px(panels[i]->hwnd());
    // Lowered swaps the colours, dark on top and left, light on bottom and right.
    const COLORREF tl = c.bevel == Bevel::Lowered ? kBottom : kTop;
    const COLORREF br = c.bevel == Bevel::Lowered ? kTop : kBottom;
    // An outer border takes the outermost ring of pixels and pushes the bevel rings one in.
    const int off = c.outer_border ? 1 : 0;
    if (c.outer_border) {
      for (int x = 0; x < W; ++x) {
        EXPECT_EQ(px.At(x, 0), kFrame) << x;
        EXPECT_EQ(px.At(x, H - 1), kFrame) << x;
      }
      for (int y = 0; y < H; ++y) {
        EXPECT_EQ(px.At(0, y), kFrame) << y;
        EXPECT_EQ(px.At(W - 1, y), kFrame) << y;
      }
    }
    // Ring k lies k pixels inside the first; the top row and left column stop one short because
    // the far corners take the bottom-right colour. Example W 20, off 1, k 0: top row x 1 to 17 in
    // tl, right column x 18 from y 1 down in br.
    for (int k = 0; k < c.width; ++k) {
      const int l = off + k, t = off + k, r = W - 1 - off - k, b = H - 1 - off - k;
      for (int x = l; x < r; ++x) EXPECT_EQ(px.At(x, t), tl) << "top row ring " << k << " x " << x;
      for (int y = t; y < b; ++y) EXPECT_EQ(px.At(l, y), tl) << "left column ring " << k << " y " << y;
      for (int y = t; y <= b; ++y) EXPECT_EQ(px.At(r, y), br) << "right column ring " << k << " y " << y;
      for (int x = l; x <= r; ++x) EXPECT_EQ(px.At(x, b), br) << "bottom row ring " << k << " x " << x;
    }
    const int in = off + c.width;
    // ASSERT ends the case at the first wrong interior pixel rather than reporting every one.
    for (int y = in; y < H - in; ++y)
      for (int x = in; x < W - in; ++x) ASSERT_EQ(px.At(x, y), kFill) << x << "," << y;
  }
}

TEST_F(PanelTest, TwoBevelsTouchInSkinnedPanelsButBasicPanelsKeepTheBorderWidth) {
  for (PanelVariant v : {PanelVariant::Full, PanelVariant::Basic}) {
    // Both panels are 24 by 20, so row 10 crosses both side edges of each.
    TColorPanel& p = Add(v, v == PanelVariant::Full ? 4 : 40, 4, 24, 20);
    Colour(p);
    p.SetBevelOuter(Bevel::Lowered);
    p.SetBevelInner(Bevel::Raised);
    // BorderWidth 3 only shows in the Basic panel.
    p.SetBorderWidth(3);
    p.SetOuterBorder(true);  // the basic panel has none
  }
  Settle();
  WindowPixels full(panels[0]->hwnd()), basic(panels[1]->hwnd());
  // Full: frame at 0 and 23, lowered outer bevel at 1 and 22, raised inner bevel right inside at 2
  // and 21, fill from 3.
  EXPECT_EQ(full.At(0, 10), kFrame);
  EXPECT_EQ(full.At(1, 10), kBottom) << "outer bevel lowered";
  EXPECT_EQ(full.At(2, 10), kTop) << "inner bevel right behind it";
  EXPECT_EQ(full.At(3, 10), kFill);
  EXPECT_EQ(full.At(21, 10), kBottom);
  EXPECT_EQ(full.At(22, 10), kTop);

  // Basic: outer bevel at 0 and 23, frame in kFill at 1 to 3 and 20 to 22, inner bevel at 4 and
  // 19.
  EXPECT_EQ(basic.At(0, 10), kBottom) << "no outer border, bevel at the edge";
  for (int x = 1; x <= 3; ++x) EXPECT_EQ(basic.At(x, 10), kFill) << "border-width frame in Color";
  EXPECT_EQ(basic.At(4, 10), kTop) << "inner bevel after the frame";
  EXPECT_EQ(basic.At(19, 10), kBottom);
  EXPECT_EQ(basic.At(23, 10), kTop);
}

TEST_F(PanelTest, NoBevelFillsEverything) {
  TColorPanel& p = Add(PanelVariant::NoNotification, 4, 4, 10, 6);
  Colour(p);
  p.SetBevelOuter(Bevel::None);
  Settle();
  // With no bevel and no caption, the whole 10 by 6 client area, 60 pixels, is fill.
  EXPECT_EQ(WindowPixels(p.hwnd()).Count(kFill), 60);
}

// The caption box: height of "W", centred by integer division, two pixels in from each side.
TEST_F(PanelTest, CaptionBoxAlignmentAndInset) {
  // Measured on a screen DC with the same font to predict DrawCaption's box from the height of "W"
  // and the caption's width.
  const quarnel::win::Font font("MS Sans Serif", -11);
  SIZE w{}, text{};
  {
    const quarnel::win::ScreenDC screen;
    const quarnel::win::Selected selected(screen, font.handle());
    GetTextExtentPoint32A(screen, "W", 1, &w);
    GetTextExtentPoint32A(screen, "Wx", 2, &text);
  }

  const Align aligns[] = {Align::Left, Align::Right, Align::Center};
  constexpr int W = 60, H = 29;
  for (int i = 0; i < 3; ++i) {
    TColorPanel& p = Add(PanelVariant::Full, 4 + i * 70, 4, W, H);
    Colour(p);
    p.SetFont(font);
    p.SetFontColor(kInk);
    p.SetCaption("Wx");
    p.SetAlignment(aligns[i]);
  }
  TColorPanel& shorter = Add(PanelVariant::Full, 4, 40, W, 20);
  Colour(shorter);
  shorter.SetFont(font);
  shorter.SetCaption("Wx");
  Settle();

  // The default one-pixel raised bevel leaves the inner area from 1 to 59 across and 1 to 28 down;
  // the expected top follows DrawCaption's formula.
  const RECT inner{1, 1, W - 1, H - 1};
  const int top = (inner.top + inner.bottom - w.cy) / 2;
  RECT ink[3];
  for (int i = 0; i < 3; ++i) {
    // The bounding box of non-fill pixels inside the inner area, i.e. the caption's ink.
    ink[i] = InkBox(panels[i]->hwnd(), inner, kFill);
    ASSERT_LT(ink[i].left, ink[i].right) << "caption drawn";
    EXPECT_GE(ink[i].top, top);
    EXPECT_LE(ink[i].bottom, top + w.cy);
    EXPECT_GE(ink[i].left, inner.left + 2);
    EXPECT_LE(ink[i].right, inner.right - 2);
  }
  // The text box spans 3 to 57, 54 pixels, and room is what the caption leaves of that.
  const int room = (inner.right - 2) - (inner.left + 2) - text.cx;
  EXPECT_EQ(ink[1].left - ink[0].left, room) << "right alignment ends two pixels in";
  // Left alignment sits at the box's start, so right and centre shift the ink by all or half of
  // room.
  EXPECT_EQ(ink[2].left - ink[0].left, room / 2) << "centred in the inset box";
  // 20 pixels high: inner 1..19, so the box moves up by (29-20)/2 rounded as the division does.
  const int top20 = (1 + 19 - w.cy) / 2;
  EXPECT_EQ(InkBox(shorter.hwnd(), RECT{1, 1, W - 1, 19}, kFill).top - ink[0].top, top20 - top);
}

TEST_F(PanelTest, LongCaptionIsClippedTwoPixelsInButBasicPanelsUseTheWholeWidth) {
  const quarnel::win::Font font("MS Sans Serif", -11);
  for (PanelVariant v : {PanelVariant::Full, PanelVariant::Basic}) {
    // A caption far wider than the 40-pixel panel, so only clipping decides where the ink ends.
    TColorPanel& p = Add(v, 4, v == PanelVariant::Full ? 4 : 40, 40, 20);
    Colour(p);
    p.SetFont(font);
    p.SetAlignment(Align::Left);
    p.SetCaption("WWWWWWWWWWWW");
  }
  Settle();
  const RECT inner{1, 1, 39, 19};
  // Full clips to 3 to 37, two pixels in from the inner 1 to 39; Basic uses the whole inner width.
  EXPECT_EQ(InkBox(panels[0]->hwnd(), inner, kFill).left, 3);
  EXPECT_EQ(InkBox(panels[0]->hwnd(), inner, kFill).right, 37);
  EXPECT_EQ(InkBox(panels[1]->hwnd(), inner, kFill).left, 1);
  EXPECT_EQ(InkBox(panels[1]->hwnd(), inner, kFill).right, 39);
}

TEST_F(PanelTest, AmpersandMarksAMnemonic) {
  const quarnel::win::Font font("MS Sans Serif", -11);
  for (const char* caption : {"W", "&W", "&&"}) {
    TColorPanel& p = Add(PanelVariant::Full, 4, 4 + 30 * int(panels.size()), 40, 24);
    Colour(p);
    // No bevel, so every client pixel is either fill or caption ink.
    p.SetBevelOuter(Bevel::None);
    p.SetFont(font);
    p.SetCaption(caption);
  }
  Settle();
  const RECT all{0, 0, 40, 24};
  RECT plain = InkBox(panels[0]->hwnd(), all, kFill), marked = InkBox(panels[1]->hwnd(), all, kFill);
  EXPECT_EQ(plain.left, marked.left) << "the ampersand itself is not drawn";
  EXPECT_GT(marked.bottom, plain.bottom) << "the W is underlined";
  EXPECT_GT(InkCount(panels[2]->hwnd(), all, kFill), 0) << "a doubled ampersand draws one";
}

TEST_F(PanelTest, SettersInvalidateOnlyOnChangeAndRepaintFromTheLoop) {
  TColorPanel& p = Add(PanelVariant::Full, 4, 4, 20, 10);
  Colour(p);
  Settle();
  // Each setter is called first with the value it already holds, which must leave no update
  // region, then with a new one, which must. Entries run in order on shared state: Color's "same"
  // value is kInk, set just before the loop, and OuterBColor's holds kFrame from Colour.
  struct Setter {
    const char* name;
    std::function<void()> same, different;
  } setters[] = {
      {"TopColor", [&] { p.SetTopColor(kTop); }, [&] { p.SetTopColor(kInk); }},
      {"BottomColor", [&] { p.SetBottomColor(kBottom); }, [&] { p.SetBottomColor(kInk); }},
      {"Alignment", [&] { p.SetAlignment(Align::Left); }, [&] { p.SetAlignment(Align::Right); }},
      {"OuterBorder", [&] { p.SetOuterBorder(false); }, [&] { p.SetOuterBorder(true); }},
      {"OuterBColor", [&] { p.SetOuterBColor(kFrame); }, [&] { p.SetOuterBColor(kBlack); }},
      {"IsThrobber", [&] { p.SetIsThrobber(false); }, [&] { p.SetIsThrobber(true); }},
      {"Color", [&] { p.SetColor(kInk); }, [&] { p.SetColor(kFill); }},
  };
  p.SetColor(kInk);
  Settle();
  for (auto& s : setters) {
    // Clears the update region so GetUpdateRect reflects only this setter.
    ValidateRect(p.hwnd(), nullptr);
    s.same();
    EXPECT_FALSE(GetUpdateRect(p.hwnd(), nullptr, FALSE)) << s.name << " unchanged";
    s.different();
    EXPECT_TRUE(GetUpdateRect(p.hwnd(), nullptr, FALSE)) << s.name << " changed";
  }
  // Nothing painted yet: the fill is still the old colour until the loop runs.
  EXPECT_EQ(WindowPixels(p.hwnd()).At(10, 5), kInk);
  Settle();
  EXPECT_EQ(WindowPixels(p.hwnd()).At(10, 5), kFill);
}

TEST_F(PanelTest, SchemeColoursWorkareaOrThrobber) {
  const ColorScheme a = SchemeA();
  StoreScheme(a);
  TColorPanel& work = Add(PanelVariant::NoNotification, 4, 4, 20, 10);
  TColorPanel& throb = Add(PanelVariant::NoNotification, 40, 4, 20, 10);
  // IsThrobber goes first, so the first scheme application already picks the throbber colours.
  throb.SetIsThrobber(true);
  work.SetQuarnColors(true);
  throb.SetQuarnColors(true);
  // The getters change at once, before any paint; the pixels follow after Settle.
  EXPECT_EQ(work.Color(), a.WorkareaBack);
  EXPECT_EQ(work.TopColor(), a.WorkareaLight);
  EXPECT_EQ(work.BottomColor(), a.WorkareaDark);
  EXPECT_EQ(throb.Color(), a.ThrobberBack);
  EXPECT_EQ(throb.TopColor(), a.ThrobberLight);
  EXPECT_EQ(throb.BottomColor(), a.ThrobberDark);
  EXPECT_EQ(work.Scheme().ThrobberLight, a.ThrobberLight) << "the panel keeps all six";
  Settle();
  WindowPixels pw(work.hwnd()), pt(throb.hwnd());
  // No outer border, so (0, 0) is the bevel's light corner and (19, 9) its dark one.
  EXPECT_EQ(pw.At(0, 0), a.WorkareaLight);
  EXPECT_EQ(pw.At(19, 9), a.WorkareaDark);
  EXPECT_EQ(pw.At(10, 5), a.WorkareaBack);
  EXPECT_EQ(pt.At(0, 0), a.ThrobberLight);
  EXPECT_EQ(pt.At(19, 9), a.ThrobberDark);
  EXPECT_EQ(pt.At(10, 5), a.ThrobberBack);
}

TEST_F(PanelTest, SchemeIsReadAgainOnEveryPaint) {
  StoreScheme(SchemeA());
  TColorPanel& p = Add(PanelVariant::NoNotification, 4, 4, 20, 10);
  p.SetQuarnColors(true);
  Settle();
  const ColorScheme b = SchemeB();
  StoreScheme(b);
  // Storing a scheme announces nothing, so pumping alone leaves the old fill.
  PumpFor(50);
  EXPECT_EQ(WindowPixels(p.hwnd()).At(10, 5), SchemeA().WorkareaBack) << "no paint, no change";
  // The next paint reapplies the scheme and so reads scheme B.
  p.Invalidate();
  Settle();
  WindowPixels px(p.hwnd());
  EXPECT_EQ(px.At(10, 5), b.WorkareaBack);
  EXPECT_EQ(px.At(0, 0), b.WorkareaLight);
  EXPECT_EQ(px.At(19, 9), b.WorkareaDark);
}

TEST_F(PanelTest, SwitchingQuarnColorsOffResetsToBlackAndButtonFace) {
  StoreScheme(SchemeA());
  TColorPanel& p = Add(PanelVariant::Full, 4, 4, 20, 10);
  Colour(p);
  // The panel starts in the test colours, then moves to scheme colours and back.
  p.SetQuarnColors(true);
  ASSERT_EQ(p.Color(), SchemeA().WorkareaBack);
  p.SetQuarnColors(false);
  EXPECT_EQ(p.TopColor(), kBlack) << "not the red it had before";
  EXPECT_EQ(p.BottomColor(), kBlack);
  EXPECT_EQ(p.Color(), GetSysColor(COLOR_BTNFACE));
  Settle();
  WindowPixels px(p.hwnd());
  EXPECT_EQ(px.At(0, 0), kBlack);
  EXPECT_EQ(px.At(19, 9), kBlack);
  EXPECT_EQ(px.At(10, 5), GetSysColor(COLOR_BTNFACE));
}

TEST_F(PanelTest, AutoUpdateNeedsQuarnColors) {
  TColorPanel& p = Add(PanelVariant::Full, 4, 4, 20, 10);
  // Refused: with QuarnColors off the setter's comparison value is already true.
  p.SetAutoUpdate(true);
  EXPECT_FALSE(p.AutoUpdate()) << "cannot be switched on without the scheme";
  p.SetQuarnColors(true);
  p.SetAutoUpdate(true);
  EXPECT_TRUE(p.AutoUpdate());
  p.SetQuarnColors(false);
  EXPECT_TRUE(p.AutoUpdate()) << "switching the scheme off leaves it";
  p.SetAutoUpdate(false);
  EXPECT_FALSE(p.AutoUpdate()) << "but it can always be switched off";
}

TEST_F(PanelTest, SchemeBroadcastRepaintsOnlyListeningPanelsWithBothFlags) {
  const ColorScheme a = SchemeA(), b = SchemeB();
  StoreScheme(a);
  const struct {
    PanelVariant variant;
    bool quarn, autoupdate, repaints;
  } cases[] = {
      {PanelVariant::Full, true, true, true},
      {PanelVariant::Full, true, false, false},
      {PanelVariant::NoNotification, true, true, false},  // stored, but nobody listens
      {PanelVariant::Full, false, false, false},
  };
  for (const auto& c : cases) {
    TColorPanel& p = Add(c.variant, 4 + 30 * int(panels.size()), 4, 20, 10);
    Colour(p);
    p.SetQuarnColors(c.quarn);
    p.SetAutoUpdate(c.autoupdate);
  }
  // Stored even though no notification window will ever call SchemeChanged on this panel.
  EXPECT_TRUE(panels[2]->AutoUpdate());
  Settle();
  StoreScheme(b);
  AnnounceSchemeChange(Delivery::Send);
  // At once: no message loop between the broadcast and the check.
  EXPECT_EQ(WindowPixels(panels[0]->hwnd()).At(10, 5), b.WorkareaBack);
  EXPECT_EQ(panels[0]->Color(), b.WorkareaBack);
  // Gives any queued work time to run before checking that the other panels kept their colours.
  PumpFor(150);
  EXPECT_EQ(WindowPixels(panels[1]->hwnd()).At(10, 5), a.WorkareaBack);
  EXPECT_EQ(WindowPixels(panels[2]->hwnd()).At(10, 5), a.WorkareaBack);
  // QuarnColors off, so the fill from Colour stays.
  EXPECT_EQ(WindowPixels(panels[3]->hwnd()).At(10, 5), kFill);
}

TEST_F(PanelTest, PostedAnnouncementReachesThePanelThroughTheLoop) {
  StoreScheme(SchemeA());
  TColorPanel& p = Add(PanelVariant::Full, 4, 4, 20, 10);
  p.SetQuarnColors(true);
  p.SetAutoUpdate(true);
  Settle();
  StoreScheme(SchemeB());
  AnnounceSchemeChange(Delivery::Post);
  // A posted announcement is handled only once the loop runs, hence the wait with a three-second
  // limit.
  EXPECT_TRUE(PumpUntil([&] { return WindowPixels(p.hwnd()).At(10, 5) == SchemeB().WorkareaBack; }, 3000));
}

TEST_F(PanelTest, OnlyTheFullPanelOwnsAHiddenTopLevelUtilityWindow) {
  auto full = std::make_unique<TColorPanel>(PanelVariant::Full);
  HWND util = full->UtilityWindow();
  ASSERT_TRUE(IsWindow(util)) << "made by the constructor, before the panel's own window";
  // Top-level under the desktop, hidden, and belonging to the test's own thread.
  EXPECT_EQ(GetAncestor(util, GA_PARENT), GetDesktopWindow());
  EXPECT_FALSE(IsWindowVisible(util));
  EXPECT_EQ(GetWindowThreadProcessId(util, nullptr), GetCurrentThreadId());
  // Destroying the panel destroys its utility window too.
  full.reset();
  EXPECT_FALSE(IsWindow(util));
  // Temporaries suffice, as these variants never make one.
  EXPECT_EQ(TColorPanel(PanelVariant::NoNotification).UtilityWindow(), nullptr);
  EXPECT_EQ(TColorPanel(PanelVariant::Basic).UtilityWindow(), nullptr);
}

void MoveMouseTo(int x, int y) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Absolute input spans 0 to 65535 across the screen; dividing by width minus one maps the last
  // pixel to 65535. On a 1920-pixel screen x 40 becomes 1366.
  in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}

TEST_F(PanelTest, MouseEnterAndLeaveOnlyInTheFullPanel) {
  TColorPanel& full = Add(PanelVariant::Full, 20, 20, 40, 20);
  TColorPanel& deaf = Add(PanelVariant::NoNotification, 100, 20, 40, 20);
  std::vector<std::string> events;
  for (TColorPanel* p : {&full, &deaf}) {
    const std::string name = p == &full ? "full" : "deaf";
    p->OnMouseEnter = [&events, name](TColorPanel&) { events.push_back(name + " enter"); };
    p->OnMouseLeave = [&events, name](TColorPanel&) { events.push_back(name + " leave"); };
  }
  // Start outside both panels and drop whatever that first move produced.
  MoveMouseTo(300, 150);
  PumpFor(50);
  events.clear();
  MoveMouseTo(40, 30);
  ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }, 3000));
  MoveMouseTo(300, 150);
  ASSERT_TRUE(PumpUntil([&] { return events.size() >= 2; }, 3000));
  // Across the NoNotification panel, which must report nothing, so the test just pumps instead of
  // waiting for an event.
  MoveMouseTo(120, 30);
  PumpFor(100);
  MoveMouseTo(300, 150);
  PumpFor(200);
  EXPECT_EQ(events, (std::vector<std::string>{"full enter", "full leave"}));
}

// Injects a button event at the current cursor position.
void MouseButton(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}

TEST_F(PanelTest, FlatButtonClicksOnlyWhenReleasedOverThePanel) {
  TColorPanel& p = Add(PanelVariant::NoNotification, 20, 20, 40, 20);
  std::vector<std::string> events;
  p.OnMouseDown = [&](TColorPanel&, int x, int y) { events.push_back("down " + std::to_string(x) + "," + std::to_string(y)); };
  p.OnMouseUp = [&](TColorPanel&, int, int) { events.push_back("up"); };
  p.OnClick = [&](TColorPanel&) { events.push_back("click"); };
  // The cursor goes inside the panel first so the press lands on it.
  MoveMouseTo(30, 25);
  PumpFor(30);
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  MouseButton(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return events.size() >= 3; }, 3000));
  // Down carries client coordinates, and the click follows the up.
  EXPECT_EQ(events, (std::vector<std::string>{"down 10,5", "up", "click"}));

  events.clear();
  // Press on the panel, then leave with the button held; capture still delivers the release here.
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(PumpUntil([&] { return events.size() == 1; }, 3000));
  MoveMouseTo(300, 150);
  PumpFor(30);
  MouseButton(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }, 3000));
  PumpFor(50);
  EXPECT_EQ(events.back(), "up") << "pressed on the panel, released elsewhere: no click";
}

TEST_F(PanelTest, BasicPanelBevelColoursRepaintAtOnceEvenWhenUnchanged) {
  TColorPanel& p = Add(PanelVariant::Basic, 4, 4, 20, 10);
  Colour(p);
  Settle();
  ASSERT_EQ(WindowPixels(p.hwnd()).At(0, 0), kTop);
  // A Basic bevel colour repaints synchronously through Refresh.
  p.SetTopColor(kInk);
  EXPECT_EQ(WindowPixels(p.hwnd()).At(0, 0), kInk) << "no message loop in between";
  ValidateRect(p.hwnd(), nullptr);
  // Cover the bevel pixel with another colour behind the panel's back; an unchanged value still
  // repaints, so the bevel comes back at once.
  SetPixel(quarnel::win::ScreenDC(p.hwnd()), 0, 0, kFrame);
  p.SetTopColor(kInk);
  EXPECT_EQ(WindowPixels(p.hwnd()).At(0, 0), kInk);
  // The Basic panel has no scheme and no outer border.
  p.SetQuarnColors(true);
  p.SetOuterBorder(true);
  EXPECT_FALSE(p.QuarnColors());
  EXPECT_FALSE(p.OuterBorder());
}

}  // namespace
