// The pixel routines, bit for bit, on plain memory with guard bytes around every row.
#include "fx/pixel_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace quarnel::fx;

constexpr std::uint8_t kGuard = 0xA5;
constexpr std::uint8_t kFourth = 0xAB;

// Pixels with a padding of guard bytes after every row and after the last, so a write outside
// the picture shows up. Every fourth byte starts non-zero.
class Picture {
 public:
  Picture(int width, int height, Rgb fill)
      : width_(width), height_(height), stride_(width * 4 + 8), bytes_(std::size_t(stride_) * height + 16, kGuard) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) view().Set(x, y, fill, kFourth);
  }
  PixelView view() { return PixelView{bytes_.data(), width_, height_, stride_}; }
  Rgb At(int x, int y) { return view().At(x, y); }
  std::uint8_t Fourth(int x, int y) { return view().Row(y)[4 * x + 3]; }
  void Set(int x, int y, Rgb c) { view().Set(x, y, c, kFourth); }
  bool GuardsIntact() const {
    for (int y = 0; y < height_; ++y)
      for (int i = width_ * 4; i < stride_; ++i)
        if (bytes_[std::size_t(y) * stride_ + i] != kGuard) return false;
    for (std::size_t i = std::size_t(stride_) * height_; i < bytes_.size(); ++i)
      if (bytes_[i] != kGuard) return false;
    return true;
  }
  int CountFourth(std::uint8_t value) {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += Fourth(x, y) == value;
    return n;
  }

 private:
  int width_, height_, stride_;
  std::vector<std::uint8_t> bytes_;
};

struct MixCase {
  Rgb pixel, other;
  int amount;
  Rgb expected;
};

// Hand-computed: (pixel * amount + other * (255 - amount)) / 255 per channel, rounded.
const MixCase kMixCases[] = {
    {MakeRgb(10, 20, 30), MakeRgb(200, 100, 50), 255, MakeRgb(10, 20, 30)},     // keeps the pixel
    {MakeRgb(10, 20, 30), MakeRgb(200, 100, 50), 0, MakeRgb(200, 100, 50)},     // takes the other side
    {MakeRgb(10, 20, 30), MakeRgb(200, 100, 50), 300, MakeRgb(10, 20, 30)},     // clamped to 255
    {MakeRgb(10, 20, 30), MakeRgb(200, 100, 50), -5, MakeRgb(200, 100, 50)},    // clamped to 0
    {MakeRgb(1, 255, 0), MakeRgb(0, 0, 255), 128, MakeRgb(1, 128, 127)},        // 128/255 = 0.502 rounds up
    {MakeRgb(1, 255, 0), MakeRgb(0, 0, 255), 127, MakeRgb(0, 127, 128)},        // 127/255 = 0.498 rounds down
    {MakeRgb(100, 0, 0), MakeRgb(200, 255, 3), 64, MakeRgb(175, 191, 2)},       // 174.9, 191, 2.25
    {MakeRgb(255, 0, 100), MakeRgb(0, 255, 101), 128, MakeRgb(128, 127, 100)},  // 100.498 stays 100
};

TEST(BlendBitmaps, ChannelsTable) {
  for (const auto& c : kMixCases) {
    Picture target(3, 2, c.pixel), other(3, 2, c.other);
    BlendBitmaps(target.view(), other.view(), c.amount);
    EXPECT_EQ(target.At(2, 1), c.expected) << "amount " << c.amount << " pixel " << std::hex << c.pixel;
    EXPECT_EQ(other.At(2, 1), c.other) << "the other bitmap is only read";
    EXPECT_EQ(target.CountFourth(0), 6);
  }
}

TEST(BlendBitmaps, ChangesOnlyTheSharedTopLeftArea) {
  const Rgb a = MakeRgb(10, 20, 30), b = MakeRgb(200, 100, 50);
  {
    Picture target(5, 4, a), other(2, 3, b);
    BlendBitmaps(target.view(), other.view(), 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const bool shared = x < 2 && y < 3;
        EXPECT_EQ(target.At(x, y), shared ? b : a) << x << "," << y;
        EXPECT_EQ(target.Fourth(x, y), shared ? 0 : kFourth) << "only visited pixels lose the fourth byte";
      }
    EXPECT_TRUE(target.GuardsIntact());
  }
  {
    // A larger other bitmap: nothing is written past the target's rows or its end.
    Picture target(2, 2, a), other(6, 5, b);
    BlendBitmaps(target.view(), other.view(), 0);
    EXPECT_EQ(target.At(1, 1), b);
    EXPECT_TRUE(target.GuardsIntact());
    EXPECT_TRUE(other.GuardsIntact());
  }
}

TEST(TintBitmap, ChannelsTable) {
  for (const auto& c : kMixCases) {
    Picture p(4, 3, c.pixel);
    TintBitmap(p.view(), c.other, c.amount);
    EXPECT_EQ(p.At(3, 2), c.expected) << "amount " << c.amount << " pixel " << std::hex << c.pixel;
    EXPECT_EQ(p.CountFourth(0), 12);
    EXPECT_TRUE(p.GuardsIntact());
  }
}

TEST(ReplaceColors, FirstMatchingPairWinsAndEachPixelChangesOnce) {
  const Rgb red = MakeRgb(255, 0, 0), green = MakeRgb(0, 255, 0), blue = MakeRgb(0, 0, 255);
  const Rgb grey = MakeRgb(128, 128, 128), white = MakeRgb(255, 255, 255), other = MakeRgb(1, 2, 3);
  Picture p(5, 1, other);
  p.Set(0, 0, red);
  p.Set(1, 0, green);
  p.Set(2, 0, blue);
  p.Set(3, 0, grey);
  ReplaceColors(p.view(), red, green, green, blue, grey, white);
  EXPECT_EQ(p.At(0, 0), green) << "red ends green, not blue";
  EXPECT_EQ(p.At(1, 0), blue);
  EXPECT_EQ(p.At(2, 0), blue) << "a colour no pair finds stays";
  EXPECT_EQ(p.At(3, 0), white) << "third pair";
  EXPECT_EQ(p.At(4, 0), other);
  EXPECT_EQ(p.CountFourth(0), 5) << "the fourth byte is no part of the match and is cleared";

  // Spare pairs passed as black to black do nothing, and black pixels stay black.
  Picture q(2, 1, MakeRgb(0, 0, 0));
  q.Set(1, 0, red);
  ReplaceColors(q.view(), red, blue, 0, 0, 0, 0);
  EXPECT_EQ(q.At(0, 0), 0u);
  EXPECT_EQ(q.At(1, 0), blue);
  EXPECT_TRUE(q.GuardsIntact());
}

TEST(ReplaceColors, MarkerColoursAreTheSixPureColours) {
  EXPECT_EQ(kMarkerMagenta, 0x00FF00FFu);
  EXPECT_EQ(kMarkerYellow, 0x0000FFFFu);
  EXPECT_EQ(kMarkerCyan, 0x00FFFF00u);
  EXPECT_EQ(kMarkerBlue, 0x00FF0000u);
  EXPECT_EQ(kMarkerGreen, 0x0000FF00u);
  EXPECT_EQ(kMarkerRed, 0x000000FFu);
}

TEST(ReplaceColors, PairsListReplacesEachPixelOnce) {
  const ColorPair pairs[] = {{kMarkerMagenta, kMarkerBlue}, {kMarkerBlue, kMarkerGreen}};
  Picture p(2, 1, kMarkerMagenta);
  p.Set(1, 0, kMarkerBlue);
  ReplaceColorPairs(p.view(), pairs, 2);
  EXPECT_EQ(p.At(0, 0), kMarkerBlue);
  EXPECT_EQ(p.At(1, 0), kMarkerGreen);
  EXPECT_EQ(p.CountFourth(0), 2);
}

const Rgb kWhite = MakeRgb(255, 255, 255);
Rgb Darker(Rgb c, int s) {
  auto ch = [s](int v) { return v > s ? v - s : v; };
  return MakeRgb(ch(c & 0xFF), ch((c >> 8) & 0xFF), ch((c >> 16) & 0xFF));
}

TEST(DropShadow, AllBackgroundKeepsEveryColourAndClearsTheFourthByte) {
  Picture p(20, 15, kWhite);
  DropShadow(p.view(), kWhite, 5, 5);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(p.At(x, y), kWhite) << x << "," << y;
  EXPECT_EQ(p.CountFourth(0), 20 * 15);
  EXPECT_TRUE(p.GuardsIntact());
}

TEST(DropShadow, SinglePixelDarkensItsNeighboursBy55) {
  // A background whose green is below the shadow value: that channel stays.
  const Rgb back = MakeRgb(100, 40, 200), ink = MakeRgb(0, 0, 0);
  Picture p(30, 30, back);
  p.Set(10, 10, ink);
  DropShadow(p.view(), back, 0, 0);
  EXPECT_EQ(p.At(10, 10), ink);
  EXPECT_EQ(p.At(11, 10), MakeRgb(45, 40, 145)) << "(140 + 0) / 2 - 15 = 55";
  EXPECT_EQ(p.At(10, 11), MakeRgb(45, 40, 145));
  EXPECT_EQ(p.At(11, 11), Darker(back, 40)) << "(55 + 55) / 2 - 15";
  EXPECT_EQ(p.At(12, 10), Darker(back, 13)) << "(55 + 0) / 2 = 27.5 -> 28, - 15";
  EXPECT_EQ(p.At(13, 10), back) << "(13 + 0) / 2 - 15 < 0";
  EXPECT_EQ(p.At(9, 10), back) << "nothing left of the picture";
  EXPECT_EQ(p.At(10, 9), back) << "nothing above it";
  EXPECT_TRUE(p.GuardsIntact());
}

TEST(DropShadow, BothNeighboursDrawnGives125AndHalvesRoundToEven) {
  // Limits 20 and 4: row 3 left of column 20 holds no shadow, so (11, 4) averages 125 and 0.
  Picture p(30, 8, kWhite);
  p.Set(10, 3, 0);
  p.Set(9, 4, 0);
  DropShadow(p.view(), kWhite, 20, 4);
  EXPECT_EQ(p.At(10, 4), Darker(kWhite, 125));
  EXPECT_EQ(p.At(11, 4), Darker(kWhite, 47)) << "62.5 -> 62 (even), - 15; rounding half up would give 48";
  EXPECT_EQ(p.At(11, 3), kWhite) << "inside the limits";
}

TEST(DropShadow, LimitsFirstRowsAndColumnsStayUnshadowed) {
  {
    Picture p(30, 30, kWhite);
    p.Set(10, 10, 0);  // right and below lie inside the 15 x 15 limit rectangle
    p.Set(10, 14, 0);  // below it lies the first row past the limit
    DropShadow(p.view(), kWhite, 15, 15);
    EXPECT_EQ(p.At(11, 10), kWhite);
    EXPECT_EQ(p.At(10, 11), kWhite);
    EXPECT_EQ(p.At(10, 15), Darker(kWhite, 55));
  }
  {
    // Near the corner the shadow values exist but nothing in the first three rows and
    // columns is darkened, and by (3, 3) the shadow has faded.
    Picture p(10, 10, kWhite);
    p.Set(1, 1, 0);
    DropShadow(p.view(), kWhite, 0, 0);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        if (x != 1 || y != 1) {
          EXPECT_EQ(p.At(x, y), kWhite) << x << "," << y;
        }
      }
  }
  {
    // A line reaching column 0: below it, columns 0 to 2 carry shadow values but stay light.
    Picture p(10, 10, kWhite);
    for (int x = 0; x < 5; ++x) p.Set(x, 4, 0);
    DropShadow(p.view(), kWhite, 0, 0);
    EXPECT_EQ(p.At(0, 5), kWhite);
    EXPECT_EQ(p.At(1, 5), kWhite);
    EXPECT_EQ(p.At(2, 5), kWhite);
    EXPECT_EQ(p.At(3, 5), Darker(kWhite, 97)) << "(1,5) 55, (2,5) 97.5 -> 98 - 15 = 83, (83 + 140) / 2 -> 112 - 15";
    EXPECT_EQ(p.At(5, 4), Darker(kWhite, 55));
  }
}

// Random pictures, odd sizes (so both the four-pixel path and the single pixels at each row's
// end run), checked against the formulas worked out in floating point: nearbyint rounds halves
// to even.
class RandomPicture : public Picture {
 public:
  RandomPicture(int width, int height, unsigned seed, int drawn_percent = 100, Rgb back = kWhiteBack)
      : Picture(width, height, back) {
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Drawn pixels come in runs, as shapes do, so whole groups of four are drawn or not.
        if (x % 6 == 0) drawn = int(random() % 100) < drawn_percent;
        if (drawn) view().Set(x, y, Rgb(random()) & 0x00FFFFFFu, std::uint8_t(random()));
      }
  }
  static constexpr Rgb kWhiteBack = 0x00FFFFFF;

 private:
  bool drawn = true;
};

int Channel(Rgb c, int i) { return int(c >> (8 * i)) & 0xFF; }
Rgb Mix(Rgb a, Rgb b, int amount) {
  Rgb out = 0;
  for (int i = 0; i < 3; ++i)
    out |= Rgb(std::nearbyint((Channel(a, i) * amount + Channel(b, i) * (255.0 - amount)) / 255.0)) << (8 * i);
  return out;
}

TEST(PixelKernels, RandomPicturesMatchTheFormulas) {
  for (int amount : {0, 1, 77, 128, 254, 255}) {
    RandomPicture target(37, 9, 1u + unsigned(amount)), other(41, 7, 100u + unsigned(amount)),
        before(37, 9, 1u + unsigned(amount));
    BlendBitmaps(target.view(), other.view(), amount);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 37; ++x) {
        const Rgb expected = y < 7 ? Mix(before.At(x, y), other.At(x, y), amount) : before.At(x, y);
        ASSERT_EQ(target.At(x, y), expected) << "blend " << amount << " at " << x << "," << y;
        if (y < 7) {
          ASSERT_EQ(target.Fourth(x, y), 0);
        }
      }
    EXPECT_TRUE(target.GuardsIntact());

    RandomPicture tinted(37, 9, 7u + unsigned(amount));
    const Rgb colour = MakeRgb(13, 200, 77);
    TintBitmap(tinted.view(), colour, amount);
    RandomPicture original(37, 9, 7u + unsigned(amount));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 37; ++x)
        ASSERT_EQ(tinted.At(x, y), Mix(original.At(x, y), colour, amount)) << "tint " << amount << " at " << x << "," << y;
    EXPECT_EQ(tinted.CountFourth(0), 37 * 9);
    EXPECT_TRUE(tinted.GuardsIntact());
  }

  // Colours from a small set, so that every pair finds pixels, at every position of a row.
  Picture p(37, 5, 0);
  std::mt19937 random(5);
  const Rgb palette[] = {kMarkerRed, kMarkerGreen, kMarkerBlue, kMarkerCyan, 0x123456};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 37; ++x) p.Set(x, y, palette[random() % 5]);
  Picture original = p;
  ReplaceColors(p.view(), kMarkerRed, kMarkerGreen, kMarkerGreen, kMarkerBlue, kMarkerCyan, 0x00010203);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 37; ++x) {
      const Rgb c = original.At(x, y);
      const Rgb expected = c == kMarkerRed ? kMarkerGreen : c == kMarkerGreen ? kMarkerBlue : c == kMarkerCyan ? 0x00010203 : c;
      ASSERT_EQ(p.At(x, y), expected) << x << "," << y;
    }
  EXPECT_EQ(p.CountFourth(0), 37 * 5);
  EXPECT_TRUE(p.GuardsIntact());
}

// The shadow worked out the long way: a whole table of S, every step as written.
std::vector<Rgb> ShadowTheLongWay(Picture& p, int width, int height, Rgb back, int x_limit, int y_limit) {
  std::vector<std::vector<int>> s(static_cast<std::size_t>(height), std::vector<int>(static_cast<std::size_t>(width)));
  std::vector<Rgb> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgb c = p.At(x, y);
      int& v = s[std::size_t(y)][std::size_t(x)];
      if (c != back) {
        v = 140;
      } else if ((x < x_limit && y < y_limit) || x == 0 || y == 0) {
        v = 0;
      } else {
        v = int(std::nearbyint((s[std::size_t(y)][std::size_t(x) - 1] + s[std::size_t(y) - 1][std::size_t(x)]) / 2.0)) - 15;
        v = std::clamp(v, 0, 139);
        if (x > 2 && y > 2 && v > 0) {
          Rgb d = 0;
          for (int i = 0; i < 3; ++i) {
            int ch = Channel(c, i);
            if (ch > v) ch -= v;
            d |= Rgb(std::min(ch, Channel(back, i))) << (8 * i);
          }
          c = d;
        }
      }
      out.push_back(c);
    }
  return out;
}

TEST(DropShadow, RandomPicturesMatchTheStepsOneByOne) {
  const Rgb back = MakeRgb(90, 200, 160);
  for (unsigned seed : {1u, 2u, 3u}) {
    for (int drawn : {5, 30, 70}) {
      RandomPicture p(45, 23, seed * 31 + unsigned(drawn), drawn, back);
      Picture copy = p;
      const auto expected = ShadowTheLongWay(copy, 45, 23, back, 5, 5);
      DropShadow(p.view(), back, 5, 5);
      for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 45; ++x)
          ASSERT_EQ(p.At(x, y), expected[std::size_t(y) * 45 + std::size_t(x)]) << "seed " << seed << " at " << x << "," << y;
      EXPECT_EQ(p.CountFourth(0), 45 * 23);
      EXPECT_TRUE(p.GuardsIntact());
    }
  }
}

TEST(PixelKernels, EmptyAndNullPicturesAreLeftAlone) {
  Picture p(3, 3, kWhite);
  const PixelView views[] = {
      {},                                    // null
      {p.view().bits, 0, 3, 12},             // no width
      {p.view().bits, 3, 0, 12},             // no height
      {p.view().bits, -4, -4, 12},           // nonsense size
      {nullptr, 100, 100, 400},              // size without pixels
  };
  for (const PixelView& v : views) {
    BlendBitmaps(v, p.view(), 0);
    BlendBitmaps(p.view(), v, 0);
    TintBitmap(v, 0, 0);
    ReplaceColors(v, kWhite, 0, 0, 0, 0, 0);
    ReplaceColorPairs(v, nullptr, 3);
    DropShadow(v, 0, 0, 0);
  }
  EXPECT_EQ(p.CountFourth(kFourth), 9) << "the real picture was never touched";
  EXPECT_TRUE(p.GuardsIntact());
}

}  // namespace
