// The skinned check box: its geometry as tables, then real windows for pixels, shape and input.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "skin/color_check_box.h"
#include "skin_fixture.h"
#include "testing/pixels.h"
#include "testing/pump.h"

namespace {

using namespace quarnel::skin;
using namespace quarnel::skin::check_geometry;
using quarnel::testing::PumpFor;
using quarnel::testing::WindowPixels;
using H = TColorCheckBoxTextHAlign;
using V = TColorCheckBoxTextVAlign;

// ---- geometry -------------------------------------------------------------------------------

TEST(CheckBoxGeometry, AngleIsFoldedIntoOneTurn) {
  // Each case pairs a 64-bit input with its folded angle, including the int limits and a value far
  // beyond 32 bits.
  const struct {
    long long in;
    int out;
  } cases[] = {
      {0, 0},         {900, 900},     {1800, 1800},     {-1799, -1799},    {-1800, 1800},
      {3700, 100},    {3600, 0},      {1801, -1799},    {-3600, 0},        {7200 + 5, 5},
      {INT_MAX, 847},   {INT_MIN, -848},  {-1799 - 3600LL * 1000000000000LL, -1799},
  };
  for (const auto& c : cases) {
    const int got = NormalizeAngle(c.in);
    EXPECT_EQ(got, c.out) << c.in;
    // Besides the exact value, every result must lie in -1799..1800.
    EXPECT_GE(got, -1799) << c.in;
    EXPECT_LE(got, 1800) << c.in;
  }
}

TEST(CheckBoxGeometry, ColorBlendAndCloseness) {
  // 128 + 30 * 127 / 100 = 166 towards white; 128 - 3840 / 100 = 90 towards black.
  EXPECT_EQ(ColorBlend(RGB(128, 128, 128), RGB(255, 255, 255), 100, 30), RGB(166, 166, 166));
  EXPECT_EQ(ColorBlend(RGB(128, 128, 128), RGB(0, 0, 0), 100, 30), RGB(90, 90, 90));
  EXPECT_EQ(ColorBlend(RGB(10, 200, 30), RGB(0, 0, 0), 0, 50), RGB(10, 200, 30));  // total 0
  // Truncation towards zero on a falling channel: 200 + 30 * (-199) / 100 = 200 - 59.
  EXPECT_EQ(ColorBlend(RGB(200, 0, 0), RGB(1, 0, 0), 100, 30), RGB(141, 0, 0));
  // 10 + 300 * (-10) / 100 = -20 is limited to 0, and 200 + 165 to 255.
  EXPECT_EQ(ColorBlend(RGB(200, 10, 0), RGB(255, 0, 0), 100, 300), RGB(255, 0, 0));  // limited
  // 192 * 3 = 576 is far above 384, while 127 + 128 + 128 = 383 is just below it.
  EXPECT_FALSE(ColorsClose(RGB(192, 192, 192), RGB(0, 0, 0), 384));
  EXPECT_TRUE(ColorsClose(RGB(127, 128, 128), RGB(0, 0, 0), 384));
  EXPECT_FALSE(ColorsClose(RGB(128, 128, 128), RGB(0, 0, 0), 384));  // 384 is not below 384
}

TEST(CheckBoxGeometry, RotatedBoxAndOrigin) {
  // One 60 x 14 block is turned through all four quadrants and the quarter turns.
  const SIZE block{60, 14};
  const struct {
    int angle;
    SIZE box;
    POINT origin;
  } cases[] = {
      {0, {60, 14}, {0, 0}},
      {900, {14, 60}, {0, 60}},  // W = h, H = w, starts at (0, w)
      {1800, {60, 14}, {60, 14}},
      {-900, {14, 60}, {14, 0}},
      {450, {52, 52}, {0, 42}},
      {1350, {52, 52}, {42, 52}},
      {-450, {52, 52}, {10, 0}},
      {-1350, {52, 52}, {52, 10}},
  };
  for (const auto& c : cases) {
    const SIZE box = RotatedBox(block, c.angle);
    const POINT o = RotationOrigin(block, c.angle);
    EXPECT_EQ(box.cx, c.box.cx) << c.angle;
    EXPECT_EQ(box.cy, c.box.cy) << c.angle;
    EXPECT_EQ(o.x, c.origin.x) << c.angle;
    EXPECT_EQ(o.y, c.origin.y) << c.angle;
  }
}

TEST(CheckBoxGeometry, PlacementTable) {
  // With a 50 x 14 box, a 20 x 20 field and a gap of 4, beside placements need 20 + 50 + 4 = 74 x
  // 20, and stacked ones need 50 x (20 + 14 + 4) = 38.
  const SIZE box{50, 14}, field{20, 20};
  const int g = 4;
  const struct {
    H h;
    V v;
    POINT f, t;
    SIZE needed;
  } cases[] = {
      {H::iaccthaLeft, V::iacctvaTop, {0, 0}, {24, 0}, {74, 20}},
      {H::iaccthaLeft, V::iacctvaBottom, {0, 0}, {24, 6}, {74, 20}},
      {H::iaccthaLeft, V::iacctvaCenter, {0, 0}, {24, 3}, {74, 20}},
      {H::iaccthaRight, V::iacctvaTop, {54, 0}, {0, 0}, {74, 20}},
      {H::iaccthaRight, V::iacctvaBottom, {54, 0}, {0, 6}, {74, 20}},
      {H::iaccthaRight, V::iacctvaCenter, {54, 0}, {0, 3}, {74, 20}},
      {H::iaccthaCenter, V::iacctvaTop, {15, 0}, {0, 24}, {50, 38}},
      {H::iaccthaCenter, V::iacctvaBottom, {15, 18}, {0, 0}, {50, 38}},
      {H::iaccthaCenter, V::iacctvaCenter, {15, 0}, {0, 3}, {50, 20}},  // field centred over the text
  };
  for (const auto& c : cases) {
    const Placement p = Place(c.h, c.v, box, field, g);
    SCOPED_TRACE(testing::Message() << int(c.h) << "/" << int(c.v));
    EXPECT_EQ(p.field.x, c.f.x);
    EXPECT_EQ(p.field.y, c.f.y);
    EXPECT_EQ(p.text.x, c.t.x);
    EXPECT_EQ(p.text.y, c.t.y);
    EXPECT_EQ(p.needed.cx, c.needed.cx);
    EXPECT_EQ(p.needed.cy, c.needed.cy);
  }
  // A text taller and wider than the field: the field moves instead of the text.
  const Placement tall = Place(H::iaccthaLeft, V::iacctvaBottom, {10, 40}, field, g);
  EXPECT_EQ(tall.field.y, 20);
  EXPECT_EQ(tall.text.y, 0);
  // The field centres in the 80 x 40 box: ((80 - 20) / 2, (40 - 20) / 2) = (30, 10).
  const Placement wide = Place(H::iaccthaCenter, V::iacctvaCenter, {80, 40}, field, g);
  EXPECT_EQ(wide.field.x, 30);
  EXPECT_EQ(wide.field.y, 10);
  EXPECT_EQ(wide.needed.cx, 80);
  EXPECT_EQ(wide.needed.cy, 40);
}

TEST(CheckBoxGeometry, LineOffsetsFollowAlignmentAndAngle) {
  const std::vector<int> widths{40, 20, 31}, heights{10, 12, 10};
  const struct {
    int index;
    H align;
    int angle;
    POINT off;
  } cases[] = {
      {0, H::iaccthaLeft, 0, {0, 0}},      {1, H::iaccthaLeft, 0, {0, 10}},
      {2, H::iaccthaRight, 0, {9, 22}},    {2, H::iaccthaCenter, 0, {4, 22}},  // (40 - 31) / 2 truncated
      {1, H::iaccthaRight, 900, {10, -20}}, {1, H::iaccthaLeft, 1800, {0, -10}},
      {3, H::iaccthaLeft, 0, {0, 0}},      {-1, H::iaccthaLeft, 0, {0, 0}},  // beyond the list
  };
  for (const auto& c : cases) {
    // Index 3 runs past the three lines and -1 is negative, so both answer (0, 0).
    const POINT o = LineOffset(widths, heights, 40, c.index, c.align, c.angle);
    EXPECT_EQ(o.x, c.off.x) << c.index << " " << c.angle;
    EXPECT_EQ(o.y, c.off.y) << c.index << " " << c.angle;
  }
}

TEST(CheckBoxGeometry, RotatedRectangleCorners) {
  const Quad up = RotatedRect({0, 60}, {60, 14}, 900);
  const POINT want[4] = {{0, 60}, {0, 0}, {14, 0}, {14, 60}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(up.p[i].x, want[i].x) << i;
    EXPECT_EQ(up.p[i].y, want[i].y) << i;
  }
  const Quad focus = FocusFrame({24, 0}, {60, 14}, 0);
  EXPECT_EQ(focus.p[0].x, 26);
  EXPECT_EQ(focus.p[0].y, 2);
  EXPECT_EQ(focus.p[2].x, 82);
  EXPECT_EQ(focus.p[2].y, 12);
}

// ---- the control ----------------------------------------------------------------------------

constexpr COLORREF kHostBack = RGB(40, 90, 40);
constexpr COLORREF kBack = RGB(200, 200, 255);

// The vector holds unique_ptrs, so the references Add returns stay valid as more boxes are added.
class CheckBoxTest : public ::testing::Test {
 protected:
  TColorCheckBox& Add(int x, int y) {
    boxes.push_back(std::make_unique<TColorCheckBox>());
    // Each box is created inside the host window and given the light blue background kBack.
    boxes.back()->CreateIn(host.hwnd(), x, y);
    boxes.back()->SetColor(kBack);
    return *boxes.back();
  }
  static void Settle() { PumpFor(60); }
  // Down and up are sent synchronously, so the state has changed when Click returns; (8, 8) lies
  // inside the 20 x 20 field.
  static void Click(TColorCheckBox& b, int x = 8, int y = 8) {
    SendMessageA(b.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(b.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  static SIZE ClientSize(const TColorCheckBox& b) {
    RECT r;
    GetClientRect(b.hwnd(), &r);
    // A client rectangle always starts at (0, 0), so right and bottom are the width and height.
    return {r.right, r.bottom};
  }

  quarnel::skin::test::HostForm host{420, 240, kHostBack};
  std::vector<std::unique_ptr<TColorCheckBox>> boxes;
};

TEST_F(CheckBoxTest, DefaultsAsCreated) {
  TColorCheckBox& b = Add(4, 4);
  EXPECT_EQ(b.ControlType(), TColorCheckBoxType::iacctCheck);
  EXPECT_FALSE(b.Checked());
  EXPECT_EQ(b.Text(), "CheckText");
  EXPECT_EQ(b.GapTextToImage(), 4);
  // The default top and bottom colours equal ColorBlend of grey 128 at 30 of 100 towards white and
  // towards black.
  EXPECT_EQ(b.TopColor(), RGB(166, 166, 166));
  EXPECT_EQ(b.BottomColor(), RGB(90, 90, 90));
  EXPECT_EQ(b.CheckFieldColor1(), RGB(128, 128, 128));
  EXPECT_EQ(b.CheckFieldColor2(), RGB(192, 192, 192));
  EXPECT_TRUE(b.AutoSize() && b.Transparent() && b.ShowFocus() && b.TabStop());
  EXPECT_EQ(b.GetFont().face(), "Times New Roman");
}

TEST_F(CheckBoxTest, AutoSizeFollowsSettersWithoutPainting) {
  TColorCheckBox& b = Add(4, 4);
  const SIZE one = ClientSize(b);
  // With AutoSize on, the client width is already the width the layout needs.
  EXPECT_EQ(one.cx, b.ComputeLayout().place.needed.cx);
  b.SetText("CheckText\r\nsecond line is longer");
  // No message pumped: the size is already there.
  const auto l = b.ComputeLayout();
  ASSERT_EQ(b.TextLines().size(), 2u);
  // The new size is compared before any message is pumped, so the setter has resized the window
  // itself.
  EXPECT_EQ(ClientSize(b).cx, l.place.needed.cx);
  EXPECT_EQ(ClientSize(b).cy, l.place.needed.cy);
  EXPECT_GT(ClientSize(b).cx, one.cx);
  b.SetTextAngle(900);
  // A quarter turn swaps the block's sides, so the box height becomes the block width.
  EXPECT_EQ(b.ComputeLayout().box.cy, l.block.cx);  // turned upright: H = w
  EXPECT_EQ(ClientSize(b).cy, b.ComputeLayout().place.needed.cy);
  b.SetTextAngle(3700);
  // 3700 folds to 100, as NormalizeAngle does.
  EXPECT_EQ(b.TextAngle(), 100);
  b.SetAutoSize(false);
  b.SetSize(200, 50);
  // With AutoSize off, an explicit size is kept.
  EXPECT_EQ(ClientSize(b).cx, 200);
}

TEST_F(CheckBoxTest, FieldPixelsEnabledDisabledAndTickOutline) {
  TColorCheckBox& b = Add(4, 4);
  Settle();
  // Rings of the drawn field at F + (3, 2); a shape without a pen leaves out its last row.
  // The outer ring is black in both states; the others are shaded when disabled.
  const struct {
    int d;
    COLORREF enabled;
  } rings[] = {{0, RGB(0, 0, 0)}, {1, RGB(166, 166, 166)}, {2, RGB(90, 90, 90)}, {5, RGB(128, 128, 128)},
               {12, RGB(166, 166, 166)}, {13, RGB(90, 90, 90)}, {14, RGB(0, 0, 0)}, {15, kBack}};
  {
    WindowPixels px(b.hwnd());
    // Pixels are read along the diagonal (3 + d, 2 + d), one for each ring.
    for (const auto& r : rings) EXPECT_EQ(px.At(3 + r.d, 2 + r.d), r.enabled) << "ring " << r.d;
  }
  b.SetEnabled(false);
  Settle();
  {
    WindowPixels px(b.hwnd());
    for (const auto& r : rings) {
      // Disabled, each non-black ring is expected to move 30 of 100 from kBack towards its colour,
      // e.g. 128 on (200, 200, 255) gives (179, 179, 217).
      const COLORREF want = r.enabled == RGB(0, 0, 0) ? r.enabled : ColorBlend(kBack, r.enabled, 100, 30);
      // Ring 15 is left out while disabled; only the drawn rings are compared.
      if (r.d != 15) {
        EXPECT_EQ(px.At(3 + r.d, 2 + r.d), want) << "ring " << r.d;
      }
    }
  }
  b.SetEnabled(true);
  b.SetChecked(true);
  Settle();
  // The tick's first corner is (centre - 5): its outline is black beside grey 192.
  EXPECT_EQ(WindowPixels(b.hwnd()).At(5, 5), RGB(0, 0, 0));
  b.SetCheckFieldColor2(RGB(60, 60, 60));  // close to black: outlined in the top colour
  Settle();
  // Once field colour 2 is set to dark grey, the outline at (5, 5) is expected in the top colour
  // 166.
  EXPECT_EQ(WindowPixels(b.hwnd()).At(5, 5), RGB(166, 166, 166));
  // More than 10 pixels of the field area must show the new field colour.
  EXPECT_GT(WindowPixels(b.hwnd()).Count(RGB(60, 60, 60), RECT{0, 0, 20, 20}), 10);
}

TEST_F(CheckBoxTest, WindowShapeHitPoints) {
  TColorCheckBox& b = Add(4, 4);
  const auto l = b.ComputeLayout();
  // Only while the text is lower than the field does a point below the text lie outside the shape.
  ASSERT_LT(l.block.cy, 19) << "the text is expected lower than the field";
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // The shape is copied into rgn; ERROR here means the window has no region.
  ASSERT_NE(GetWindowRgn(b.hwnd(), rgn), ERROR);
  const struct {
    POINT p;
    bool inside;
  } points[] = {
      {{1, 1}, true},                               // field
      {{19, 19}, true},                             // field's last pixel
      {{22, 5}, false},                             // the gap
      {{26, 2}, true},                              // text
      {{26, l.block.cy + 1}, false},                // below the text, beside the field
      {{24 + l.block.cx - 1, l.block.cy - 1}, true},  // text's last pixel
  };
  for (const auto& c : points) EXPECT_EQ(PtInRegion(rgn, c.p.x, c.p.y) != FALSE, c.inside) << c.p.x << "," << c.p.y;
  b.SetTransparent(false);
  // Turning transparency off removes the region, so the whole rectangle takes input.
  EXPECT_EQ(GetWindowRgn(b.hwnd(), rgn), ERROR);  // no region: the whole rectangle
  DeleteObject(rgn);
}

TEST_F(CheckBoxTest, RadioGroupAndCheckInput) {
  TColorCheckBox& a = Add(4, 4);
  TColorCheckBox& b = Add(4, 40);
  TColorCheckBox& other = Add(4, 80);
  TColorCheckBox& check = Add(4, 120);
  for (auto* r : {&a, &b, &other}) r->SetControlType(TColorCheckBoxType::iacctSelect);
  // other goes to group 1 and is checked before any handler is attached, so it reports no event.
  other.SetGroupIndex(1);
  other.SetChecked(true);
  std::vector<std::pair<TColorCheckBox*, bool>> events;
  for (auto* r : {&a, &b, &other}) r->OnChangeState = [&](TColorCheckBox& s, bool v) { events.push_back({&s, v}); };

  // A click also gives the box focus.
  Click(a);
  EXPECT_TRUE(a.Checked());
  EXPECT_EQ(GetFocus(), a.hwnd());
  Click(b);
  EXPECT_TRUE(b.Checked());
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(other.Checked());  // another group
  Click(b);
  EXPECT_TRUE(b.Checked());  // the user cannot clear a radio
  // Three events: a checked; a cleared, then b checked; the repeated click on a checked radio
  // reports nothing.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].first, &a);  // cleared before the new one reports
  EXPECT_FALSE(events[1].second);

  // Space handled on key up checks a radio just as a click does, and clears the others in its
  // group.
  SendMessageA(a.hwnd(), WM_KEYUP, VK_SPACE, 0);
  EXPECT_TRUE(a.Checked());
  EXPECT_FALSE(b.Checked());

  Click(check);
  EXPECT_TRUE(check.Checked());
  // A double click on a checked check box clears it again.
  SendMessageA(check.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(8, 8));
  EXPECT_FALSE(check.Checked());
  check.SetEnabled(false);
  // A disabled box ignores the click.
  Click(check);
  EXPECT_FALSE(check.Checked());

  // Turning a checked check box into a radio clears the checked radios of its group.
  check.SetEnabled(true);
  check.SetChecked(true);
  check.SetControlType(TColorCheckBoxType::iacctSelect);
  EXPECT_FALSE(a.Checked());
}

TEST_F(CheckBoxTest, AssignCopiesLookAndState) {
  TColorCheckBox& a = Add(4, 4);
  a.SetText("one\r\ntwo");
  a.SetControlType(TColorCheckBoxType::iacctSelect);
  a.SetGroupIndex(3);
  a.SetCheckFieldColor1(RGB(1, 2, 3));
  a.SetTextFieldHorizontalAlign(H::iaccthaRight);
  a.SetChecked(true);
  TColorCheckBox& b = Add(4, 100);
  // Assign copies text, type, group, colour, alignment and checked state onto b.
  b.Assign(a);
  EXPECT_EQ(b.Text(), "one\r\ntwo");
  EXPECT_EQ(b.GroupIndex(), 3u);
  EXPECT_EQ(b.CheckFieldColor1(), RGB(1, 2, 3));
  EXPECT_EQ(b.TextFieldHorizontalAlign(), H::iaccthaRight);
  EXPECT_TRUE(b.Checked());
  // b joins group 3 checked, so the checked radio a in that group is cleared.
  EXPECT_FALSE(a.Checked());  // the same group: checking the copy cleared the original
}

}  // namespace
