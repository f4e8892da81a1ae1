/*
 * Moves two copies of the song title across a window of window_width pixels. NewTitle shifts the
 * old text into label2 and places both copies for the entry that suits the new width and style.
 * Each Step then advances one frame: it bounces or runs round a title that is too wide, and slides
 * a title that fits to rest at kRest. Settled tells the caller when a further Step would change
 * nothing.
 */
#include "scroll_motion.h"

#include <algorithm>
#include <cstdlib>

namespace songscroll {

namespace {
// Moves toward `target` by at most `step`, so a slide ends exactly there instead of hopping
// across it for ever.
int Toward(int from, int target, int step) {
  if (from < target) return std::min(from + step, target);
  if (from > target) return std::max(from - step, target);
  return from;
}
constexpr int kRest = 2;  // where a title that fits comes to rest
constexpr int kGap = 15;  // blank pixels between two copies
}  // namespace

void ScrollState::NewTitle(const std::string& title, int title_width) {
  bevel_visible = true;
  const TitleCopy old = label1;
  label1.text = title;
  label1.width = title_width;
  label1.visible = true;
  if (old.text.empty()) {
    label2 = label1;
    label2.visible = false;
  } else {
    label2.text = old.text;
    label2.width = old.width;
  }
  const int W = window_width, w1 = label1.width;
  // This is a ticker with a title that is too wide. The new title waits just right of the window,
  // and the old one rests at kRest if it fits or sits flush with the right edge. moving_left false
  // marks this entry phase for Step.
  if (style == kTicker && W < w1) {
    label2.visible = !label2.text.empty();
    label1.left = W;
    label2.left = label2.width <= W ? kRest : W - label2.width;
    moving_left = false;
  } else if (W > w1) {
    // The new title slides in from the left while the old one slides out to the right; with no
    // old title there is nothing to slide out.
    label2.visible = !old.text.empty();
    // A fitting title starts fully out at the left, with the old one kGap after it. For example, W
    // 150 and width 50 give -50 and 15.
    label1.left = -w1;
    label2.left = label1.left + w1 + kGap;
    moving_left = true;
  } else if (W == w1) {
    label1.left = kRest;
    label2.visible = false;
  }
}

void ScrollState::Step() {
  const int W = window_width, w1 = label1.width;
  const bool changed = style != prev_style;
  if (style == kBounce) {
    if (changed) {
      moving_left = second_moves = true;
      bevel_visible = true;
      // On a switch to bounce, the copy nearer the left edge becomes the first.
      if (std::abs(label1.left) > std::abs(label2.left) && W < w1) std::swap(label1.left, label2.left);
    }
    if (W < w1) {
      const int d = moving_left ? -1 : 1;
      label1.left += d;
      if (second_moves) {
        label2.left += d;
        if (label2.left < -w1 || label2.left > w1) {
          second_moves = false;
          label2.visible = false;
        }
      }
      // The title turns right once it passes the overhang plus 5; W 150 and width 250 turn at
      // -106. It turns back left at 2.
      if (label1.left < -(std::abs(w1 - W) + 5)) moving_left = false;
      if (label1.left > 1) moving_left = true;
    }
  } else {
    if (changed) {
      bevel_visible = true;
      label2.visible = true;
    }
    if (W < w1) {
      if (moving_left) {
        --label1.left;
        --label2.left;
        // A copy gone fully out at the left rejoins behind the other, kGap later.
        if (label1.left < -w1) label1.left = label2.left + label2.width + kGap;
        if (label2.left < -label2.width) label2.left = label1.left + label2.width + kGap;
      } else {
        --label1.left;
        // Entry phase: the new title moves 1 pixel per step while the old one leaves at 3 per
        // step. Once the new title's right end is inside the window, label2 becomes its follower
        // and running starts.
        if (label1.left + w1 > W) {
          label2.left -= 3;
        } else {
          moving_left = true;
          label2.text = label1.text;
          label2.width = w1;
          label2.left = label1.left + w1 + kGap;
          label2.visible = true;
        }
      }
    }
  }
  if (W > w1) {
    // Toward lands exactly on kRest even from odd starts; for example, -41 goes through -1 and 1
    // to 2.
    if (label1.left < kRest) label1.left = Toward(label1.left, kRest, 2);
    else if (label1.left > kRest) {
      label1.left = Toward(label1.left, kRest, 2);
      label2.visible = false;
    }
    if (label2.visible && !label2.text.empty()) {
      if (label2.left < W) label2.left += 3;
      if (label2.left >= W) {
        label2.text.clear();
        label2.visible = false;
      }
    }
  }
  // This is updated last, so changed is true on only one Step after a style change.
  prev_style = style;
}

bool ScrollState::Settled() const {
  if (style != prev_style) return false;
  const int W = window_width, w1 = label1.width;
  if (W < w1) return false;
  return label1.left == kRest || W == w1 ? !(label2.visible && !label2.text.empty()) : false;
}

int ClampWidth(int width) { return std::clamp(width, 10, 600); }
int ClampFontSize(int points) { return std::clamp(points, 4, 10); }
int ScrollPeriod(int stored) { return stored >= 0 && stored <= 99 ? stored : 20; }
std::string FontName(const std::string& stored) { return stored.empty() ? "Small Fonts" : stored; }

}  // namespace songscroll
