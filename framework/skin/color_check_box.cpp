/*
 * The skinned check box. Every setter stores its value, then either only repaints or, for anything
 * that moves the text or the field, runs GeometryChanged: it resizes under AutoSize, rebuilds the
 * window region and repaints. ComputeLayout measures the lines on a screen DC, rotates the block,
 * sizes the field and places both. UpdateShape and Paint each call it afresh, so no layout is
 * kept. Radio boxes of one group under the same parent uncheck each other through ClearGroup.
 * Input reaches UserToggle, which fires OnChangeState (only on a change) and then OnClick.
 */
#include "skin/color_check_box.h"

#include <algorithm>

namespace quarnel::skin {

using namespace check_geometry;
using win::Selected;

namespace {

// CR, LF and CR LF each count as one break. A trailing break adds no empty line, but empty text
// gives one empty line. "a\r\nb\n" gives {"a","b"}; "a\n\nb" gives {"a","","b"}.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += ch;
    }
  }
  if (!cur.empty() || lines.empty()) lines.push_back(cur);
  return lines;
}

// Anti-aliased text from NT 4 and Windows 98 on; proof quality on the older systems.
BYTE FontQuality() {
  // Worked out once per process; the static keeps the answer for later calls.
  static const BYTE quality = [] {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&v);
#pragma GCC diagnostic pop
    const bool nt4 = v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion >= 4;
    // Windows 98 reports 4.10, so minor 10 and above counts; Windows 95 (4.0) gets proof quality.
    const bool w98 = v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && (v.dwMajorVersion > 4 || v.dwMinorVersion >= 10);
    return BYTE(nt4 || w98 ? ANTIALIASED_QUALITY : PROOF_QUALITY);
  }();
  return quality;
}

// Filled without an outline, exactly as the platform's shape calls fill: a shape without a pen
// leaves out its right column and bottom row.
void FillShape(HDC dc, bool ellipse, POINT at, RECT r, COLORREF c) {
  win::Brush brush(CreateSolidBrush(c));
  Selected b(dc, brush), p(dc, GetStockObject(NULL_PEN));
  if (ellipse)
    Ellipse(dc, at.x + r.left, at.y + r.top, at.x + r.right, at.y + r.bottom);
  else
    Rectangle(dc, at.x + r.left, at.y + r.top, at.x + r.right, at.y + r.bottom);
}

}  // namespace

TColorCheckBox::TColorCheckBox()
    : top_(ColorBlend(RGB(128, 128, 128), RGB(255, 255, 255), 100, 30)),
      bottom_(ColorBlend(RGB(128, 128, 128), RGB(0, 0, 0), 100, 30)) {}

void TColorCheckBox::CreateIn(HWND parent, int left, int top, int width, int height) {
  win::WindowSpec spec;
  spec.class_name = "QuarnelColorCheckBox";
  // The tab stop style comes from the stored flag here, so a SetTabStop made before creation takes
  // effect.
  spec.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (tab_stop_ ? WS_TABSTOP : 0);
  spec.parent = parent;
  spec.x = left, spec.y = top, spec.width = width, spec.height = height;
  spec.caption = "";
  Create(spec);
}

void TColorCheckBox::OnCreate() {
  // The region depends on the layout, so under AutoSize the window takes the measured size before
  // its shape is set.
  if (auto_size_) {
    const Layout l = ComputeLayout();
    SetWindowPos(hwnd(), nullptr, 0, 0, l.place.needed.cx, l.place.needed.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateShape();
}

std::string TColorCheckBox::Text() const {
  std::string t;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) t += "\r\n";
    t += lines_[i];
  }
  return t;
}

// Each line is measured with the unrotated font. The block is as wide as the widest line and as
// tall as all the lines together: lines of 40×15 and 60×15 give 60×30.
TColorCheckBox::Layout TColorCheckBox::ComputeLayout() const {
  Layout l;
  {
    const win::ScreenDC dc;
    Selected f(dc, font_.handle());
    for (const std::string& line : lines_) {
      SIZE s{0, 0};
      GetTextExtentPoint32A(dc, line.c_str(), int(line.size()), &s);
      // An empty line measures zero height, so it takes the font's full height instead.
      if (line.empty()) {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        s.cy = tm.tmHeight;
      }
      l.widths.push_back(s.cx);
      l.heights.push_back(s.cy);
      l.block.cx = std::max(l.block.cx, s.cx);
      l.block.cy += s.cy;
    }
  }
  l.box = RotatedBox(l.block, angle_);
  l.origin = RotationOrigin(l.block, angle_);
  // The check field is 20×20 unless the bitmap style has an image list whose icon size can be
  // read.
  l.field = {20, 20};
  if (style_ == TColorCheckBoxStyle::iaccsBitmap && image_list_) {
    int cx = 0, cy = 0;
    if (ImageList_GetIconSize(image_list_, &cx, &cy)) l.field = {cx, cy};
  }
  l.place = Place(field_h_, field_v_, l.box, l.field, gap_);
  return l;
}

// Before creation nothing happens; OnCreate catches up. When AutoSize needs another client size,
// the WM_SIZE of that resize rebuilds the shape, so only a repaint follows.
void TColorCheckBox::GeometryChanged() {
  if (!IsCreated()) return;
  if (auto_size_) {
    const Layout l = ComputeLayout();
    RECT r;
    GetClientRect(hwnd(), &r);
    if (r.right != l.place.needed.cx || r.bottom != l.place.needed.cy) {
      // The resize recomputes the shape (WM_SIZE).
      SetWindowPos(hwnd(), nullptr, 0, 0, l.place.needed.cx, l.place.needed.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      Repaint();
      return;
    }
  }
  UpdateShape();
  Repaint();
}

void TColorCheckBox::Repaint() {
  if (IsCreated()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void TColorCheckBox::UpdateShape() {
  if (!IsCreated()) return;
  // Without Transparent the region is removed and the whole rectangle shows.
  if (!transparent_) {
    SetWindowRgn(hwnd(), nullptr, TRUE);
    return;
  }
  // The region joins the field's rectangle with the text block's rotated quadrilateral, so the
  // parent shows through, and gets the clicks, everywhere else.
  const Layout l = ComputeLayout();
  const POINT f = l.place.field;
  HRGN rgn = CreateRectRgn(f.x, f.y, f.x + l.field.cx, f.y + l.field.cy);
  // This is the same text origin Paint uses, so the region and the drawn text coincide.
  const POINT p0{l.place.text.x + l.origin.x, l.place.text.y + l.origin.y};
  const Quad q = RotatedRect(p0, l.block, angle_);
  win::Region text(CreatePolygonRgn(q.p, 4, WINDING));
  // The text region is freed by its wrapper; only the combined region is handed over.
  CombineRgn(rgn, rgn, text, RGN_OR);
  // Once handed over, the region belongs to the system and is never deleted here.
  if (!SetWindowRgn(hwnd(), rgn, TRUE)) DeleteObject(rgn);
}

HFONT TColorCheckBox::RotatedFont() const {
  // The rotated font is rebuilt only when it is missing or was made for another angle. SetFont and
  // Assign drop it so that a new face is used. Escapement and orientation take tenths of a degree.
  if (!rotated_ || rotated_angle_ != angle_) {
    LOGFONTA lf{};
    GetObjectA(font_.handle(), sizeof lf, &lf);
    lf.lfEscapement = angle_;
    lf.lfOrientation = angle_;
    lf.lfQuality = FontQuality();
    rotated_.reset(CreateFontIndirectA(&lf));
    rotated_angle_ = angle_;
  }
  return rotated_;
}

// Draws in order: background, text lines, focus frame, then the check field on top. Each line is
// drawn at its LineOffset from the rotated block's origin.
void TColorCheckBox::Paint(HDC dc, const RECT& client) {
  win::FillSolid(dc, client, color_);
  const COLORREF light = ColorBlend(color_, RGB(255, 255, 255), 100, 30);
  const COLORREF dark = ColorBlend(color_, RGB(0, 0, 0), 100, 30);
  const Layout l = ComputeLayout();
  const POINT tr{l.place.text.x + l.origin.x, l.place.text.y + l.origin.y};
  const COLORREF text_color = enabled_ ? font_color_ : ColorBlend(font_color_, color_, 100, 50);
  SetBkMode(dc, TRANSPARENT);
  {
    Selected f(dc, RotatedFont());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const POINT off = LineOffset(l.widths, l.heights, l.block.cx, int(i), text_align_, angle_);
      const POINT p{tr.x + off.x, tr.y + off.y};
      const std::string& s = lines_[i];
      auto out = [&](int dx, int dy, COLORREF c) {
        SetTextColor(dc, c);
        TextOutA(dc, p.x + dx, p.y + dy, s.c_str(), int(s.size()));
      };
      // The 3-D styles first draw two copies one pixel off diagonally: for Up, dark below-right
      // and light above-left; for Down, the two colours swapped. The plain text goes over them.
      if (text3d_ == TColorCheckBoxText3DStyle::iscct3dsUp) out(1, 1, dark), out(-1, -1, light);
      if (text3d_ == TColorCheckBoxText3DStyle::iscct3dsDown) out(1, 1, light), out(-1, -1, dark);
      out(0, 0, text_color);
    }
  }
  // The frame shows only while enabled, ShowFocus is set and this window has the focus.
  // WM_SETFOCUS and WM_KILLFOCUS repaint to add or remove it.
  if (show_focus_ && enabled_ && GetFocus() == hwnd()) {
    const Quad q = FocusFrame(tr, l.block, angle_);
    win::Pen pen(CreatePen(PS_SOLID, 1, dark));
    Selected p(dc, pen), b(dc, GetStockObject(NULL_BRUSH));
    Polygon(dc, q.p, 4);
  }
  PaintField(dc, l.place.field, l.field);
}

void TColorCheckBox::PaintField(HDC dc, POINT f, SIZE field_size) {
  if (style_ == TColorCheckBoxStyle::iaccsBitmap) {
    // The images must come in the order enabled unchecked, enabled checked, disabled unchecked,
    // disabled checked. A disabled, checked box takes index 2 + 1 = 3. With fewer than four images
    // nothing is drawn.
    if (image_list_ && ImageList_GetImageCount(image_list_) >= 4) {
      const int index = (enabled_ ? 0 : 2) + (checked_ ? 1 : 0);
      ImageList_Draw(image_list_, index, dc, f.x, f.y, ILD_NORMAL);
    }
    return;
  }
  auto shade = [&](COLORREF c) { return enabled_ ? c : ColorBlend(color_, c, 100, 30); };
  const COLORREF c1 = shade(field1_), c2 = shade(field2_), top = shade(top_), bottom = shade(bottom_);
  const bool radio = control_type_ == TColorCheckBoxType::iacctSelect;
  // The 16-pixel field sits 3 right and 2 down from its placed corner.
  const POINT at{f.x + 3, f.y + 2};
  auto fill = [&](int l, int t, int r, int b, COLORREF c) { FillShape(dc, radio, at, RECT{l, t, r, b}, c); };
  // Fills nested from the outside in: a black outer ring, then rings in top and bottom colours,
  // then the face in CheckFieldColor1 from 3 to 13. A radio draws the same rectangles as ellipses.
  fill(0, 0, 16, 16, RGB(0, 0, 0));
  fill(1, 1, 15, 15, top);
  fill(2, 2, 15, 15, bottom);
  fill(2, 2, 14, 14, bottom);
  fill(3, 3, 14, 14, top);
  fill(3, 3, 13, 13, c1);
  if (!checked_) return;
  // The mark's outline is black unless ColorsClose finds the mark colour near black; then the top
  // colour outlines it.
  const COLORREF outline = ColorsClose(c2, RGB(0, 0, 0), 384) ? top : RGB(0, 0, 0);
  win::Brush brush(CreateSolidBrush(c2));
  win::Pen pen(CreatePen(PS_SOLID, 1, outline));
  Selected b(dc, brush), p(dc, pen);
  if (radio) {
    Ellipse(dc, at.x + 4, at.y + 4, at.x + 11, at.y + 11);
  } else {
    // The tick is centred on the whole field, not on the offset origin `at` that the ring uses.
    const int x = f.x + field_size.cx / 2, y = f.y + field_size.cy / 2;
    const POINT tick[4] = {{x - 5, y - 5}, {x, y}, {x + 5, y - 9}, {x + 1, y + 7}};
    Polygon(dc, tick, 4);
  }
}

// Walks the parent's direct children and unchecks every other radio box of this class with the
// same group index. Plain check boxes and other windows are left alone. Each cleared box goes
// through SetChecked(false), so its OnChangeState fires.
void TColorCheckBox::ClearGroup() {
  HWND parent = IsCreated() ? GetParent(hwnd()) : nullptr;
  if (!parent) return;
  for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == hwnd()) continue;
    auto* other = dynamic_cast<TColorCheckBox*>(Window::FromHandle(w));
    if (other && other->control_type_ == TColorCheckBoxType::iacctSelect && other->group_index_ == group_index_)
      other->SetChecked(false);
  }
}

void TColorCheckBox::SetChecked(bool v) {
  if (checked_ == v) return;
  checked_ = v;
  // The group is cleared before this box's OnChangeState, so the handler already sees the other
  // radios unchecked.
  if (v && control_type_ == TColorCheckBoxType::iacctSelect) ClearGroup();
  if (OnChangeState) OnChangeState(*this, v);
  GeometryChanged();
}

void TColorCheckBox::SetControlType(TColorCheckBoxType t) {
  if (control_type_ == t) return;
  control_type_ = t;
  // A box that is already checked when it becomes a radio unchecks the rest of its group, as a
  // fresh check would.
  if (t == TColorCheckBoxType::iacctSelect && checked_) ClearGroup();
  GeometryChanged();
}

// A click or Space on a radio only ever checks it; on a check box it flips the state. OnClick
// fires even when an already checked radio did not change.
void TColorCheckBox::UserToggle(bool take_focus) {
  if (!enabled_) return;
  if (take_focus && IsCreated()) SetFocus(hwnd());
  // A radio is only ever checked by the user; its group clears it.
  if (control_type_ == TColorCheckBoxType::iacctSelect)
    SetChecked(true);
  else
    SetChecked(!checked_);
  if (OnClick) OnClick(*this);
}

// Each generated setter ignores an unchanged value. Geometry setters rebuild size and shape; paint
// setters only invalidate.
#define QUARNEL_GEOMETRY_SETTER(Name, field, Type) \
  void TColorCheckBox::Name(Type v) {              \
    if (field == v) return;                        \
    field = v;                                     \
    GeometryChanged();                             \
  }
#define QUARNEL_PAINT_SETTER(Name, field, Type) \
  void TColorCheckBox::Name(Type v) {           \
    if (field == v) return;                     \
    field = v;                                  \
    Repaint();                                  \
  }

QUARNEL_GEOMETRY_SETTER(SetGroupIndex, group_index_, unsigned)
QUARNEL_GEOMETRY_SETTER(SetStyle, style_, TColorCheckBoxStyle)
QUARNEL_GEOMETRY_SETTER(SetTextAlign, text_align_, TColorCheckBoxTextHAlign)
QUARNEL_GEOMETRY_SETTER(SetTextFieldHorizontalAlign, field_h_, TColorCheckBoxTextHAlign)
QUARNEL_GEOMETRY_SETTER(SetTextFieldVerticalAlign, field_v_, TColorCheckBoxTextVAlign)
QUARNEL_GEOMETRY_SETTER(SetTransparent, transparent_, bool)
QUARNEL_PAINT_SETTER(SetCheckFieldColor1, field1_, COLORREF)
QUARNEL_PAINT_SETTER(SetCheckFieldColor2, field2_, COLORREF)
QUARNEL_PAINT_SETTER(SetTopColor, top_, COLORREF)
QUARNEL_PAINT_SETTER(SetBottomColor, bottom_, COLORREF)
QUARNEL_PAINT_SETTER(SetColor, color_, COLORREF)
QUARNEL_PAINT_SETTER(SetFontColor, font_color_, COLORREF)
QUARNEL_PAINT_SETTER(SetText3DStyle, text3d_, TColorCheckBoxText3DStyle)
QUARNEL_PAINT_SETTER(SetShowFocus, show_focus_, bool)

void TColorCheckBox::SetImageList(HIMAGELIST list) {
  // In bitmap style the list sets the field size, so this is a geometry change.
  if (image_list_ == list) return;
  image_list_ = list;
  GeometryChanged();
}

void TColorCheckBox::SetGapTextToImage(unsigned char g) {
  if (gap_ == g) return;
  gap_ = g;
  GeometryChanged();
}

void TColorCheckBox::SetTextAngle(long long tenths) {
  // NormalizeAngle brings the tenths into the stored range; a value that lands on the current
  // angle changes nothing.
  const int a = NormalizeAngle(tenths);
  if (a == angle_) return;
  angle_ = a;
  GeometryChanged();
}

void TColorCheckBox::SetText(const std::string& text) { SetTextLines(SplitLines(text)); }

void TColorCheckBox::SetTextLines(const std::vector<std::string>& lines) {
  if (lines == lines_) return;
  lines_ = lines;
  GeometryChanged();
}

void TColorCheckBox::SetFont(const win::Font& f) {
  // Fonts are not compared, so every call drops the rotated copy and redoes the layout.
  font_ = f;
  rotated_.reset();
  GeometryChanged();
}

void TColorCheckBox::SetAutoSize(bool v) {
  if (auto_size_ == v) return;
  auto_size_ = v;
  GeometryChanged();
}

void TColorCheckBox::SetTabStop(bool v) {
  tab_stop_ = v;
  // The flag is always kept for CreateIn; after creation the live style bit is edited as well.
  if (!IsCreated()) return;
  LONG_PTR style = GetWindowLongPtrA(hwnd(), GWL_STYLE);
  style = v ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP));
  SetWindowLongPtrA(hwnd(), GWL_STYLE, style);
}

bool TColorCheckBox::Enabled() const { return enabled_; }

void TColorCheckBox::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  // The window is enabled along with the flag; GeometryChanged then repaints the dimmed or normal
  // colours.
  if (IsCreated()) EnableWindow(hwnd(), v);
  GeometryChanged();
}

void TColorCheckBox::SetSize(int width, int height) {
  // Ignored before creation.
  if (!IsCreated()) return;
  SetWindowPos(hwnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // AutoSize wins over a size given by hand, as it would at the next paint.
  GeometryChanged();
}

void TColorCheckBox::Assign(const TColorCheckBox& o) {
  // The client size is copied first. Most fields are then set directly, so no geometry pass runs
  // for each one. Tab stop and checked go through their setters, so the style bit and the group
  // stay in step. Checked comes after control type and group index, so ClearGroup works on the
  // copied group. Enabled and angle are not copied.
  if (o.IsCreated() && IsCreated()) {
    RECT r;
    GetClientRect(o.hwnd(), &r);
    SetWindowPos(hwnd(), nullptr, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  color_ = o.color_;
  auto_size_ = o.auto_size_;
  font_ = o.font_;
  font_color_ = o.font_color_;
  rotated_.reset();
  lines_ = o.lines_;
  control_type_ = o.control_type_;
  group_index_ = o.group_index_;
  field1_ = o.field1_, field2_ = o.field2_, top_ = o.top_, bottom_ = o.bottom_;
  style_ = o.style_;
  text_align_ = o.text_align_, field_h_ = o.field_h_, field_v_ = o.field_v_;
  image_list_ = o.image_list_;
  gap_ = o.gap_;
  transparent_ = o.transparent_;
  SetTabStop(o.tab_stop_);
  show_focus_ = o.show_focus_;
  text3d_ = o.text3d_;
  SetChecked(o.checked_);
  GeometryChanged();
}

LRESULT TColorCheckBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result;
  // Painting goes through HandlePaint before any other message is looked at.
  if (HandlePaint(msg, wp, [this](HDC dc, const RECT& client) { Paint(dc, client); }, result)) return result;
  switch (msg) {
    case WM_LBUTTONDOWN:
    // A double-click toggles as well, so a quick second click counts as one more toggle.
    case WM_LBUTTONDBLCLK:
      UserToggle(true);
      return 0;
    case WM_KEYUP:
      // Space toggles on release and leaves the focus where it is.
      if (wp == VK_SPACE) UserToggle(false);
      return 0;
    case WM_GETDLGCODE:
      // Asks the dialog to pass character keys on to the box.
      return DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Repaint();
      return 0;
    case WM_SIZE:
      // Any resize, including the one AutoSize makes in GeometryChanged, rebuilds the region here.
      UpdateShape();
      return 0;
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace quarnel::skin
