/*
 * Turns each tick's speeds into gauge positions and gauge maxima, and keeps the run's totals. A
 * speed becomes tenths of KB/s, and NextGaugeMax first lowers the old maximum by the chosen mode,
 * then raises it to the value if that is higher. RunAccumulators keeps the running totals in now_
 * and the point of the last save in saved_. CountActive and AddTick grow now_ on each tick,
 * AddTick reports when another 600 counted seconds have passed, and TakeUnsaved returns now_ minus
 * saved_ and then moves saved_ up, so every amount is handed out once.
 */
#include "run_stats.h"

#include <cmath>
#include <limits>

#include "signature.h"

namespace peerstat {

long long GaugeValue(double kbs) {
  const double v = std::nearbyint(kbs * 10);  // the default rounding mode: halves to even
  // Negative speeds and NaN, which fails every comparison, both give an empty gauge.
  if (!(v >= 0)) return 0;
  return v > double(std::numeric_limits<long long>::max() / 2) ? std::numeric_limits<long long>::max() / 2 : (long long)v;
}

long long NextGaugeMax(long long max, long long v, GaugeReduce mode) {
  switch (mode) {
    case GaugeReduce::Subtract5:
      if (max >= v) {
        // reduced is 95 % of max and replaces it only while it stays above v; for example, 1
        // showing 0 gives 0.95, which rounds back to 1.
        const double reduced = double(max) - double(max) * 0.05;
        if (reduced > double(v)) max = (long long)std::nearbyint(reduced);
      }
      break;
    case GaugeReduce::ResetAt50:
      // With no traffic this brings the maximum to 0: the gauge then shows an empty bar.
      if (max >= v && double(max) / 2 > double(v)) max = v;
      break;
    case GaugeReduce::None:
      break;
  }
  return max < v ? v : max;
}

void RunAccumulators::CountActive(double up_kbs, double down_kbs) {
  if (std::nearbyint(down_kbs) != 0) now_.seconds_down += kTickSeconds;
  if (std::nearbyint(up_kbs) != 0) now_.seconds_up += kTickSeconds;
}

bool RunAccumulators::AddTick(double up_kbs, double down_kbs) {
  now_.up_kb += up_kbs * kTickSeconds;
  now_.down_kb += down_kbs * kTickSeconds;
  now_.seconds += kTickSeconds;
  // Seconds grow by exact halves, so fmod is exactly 0 at 600, 1200 and so on, and the save falls
  // due once each time.
  return std::fmod(now_.seconds, kSaveEverySeconds) == 0;
}

RunTotals RunAccumulators::TakeUnsaved() {
  const RunTotals d{now_.up_kb - saved_.up_kb, now_.down_kb - saved_.down_kb, now_.seconds - saved_.seconds,
                    now_.seconds_up - saved_.seconds_up, now_.seconds_down - saved_.seconds_down};
  // Moving saved_ up to now_ is what makes a second call with nothing new return all zeros.
  saved_ = now_;
  return d;
}

std::string RunAccumulators::Hint(double total_kb, double active_seconds) {
  std::string hint = "Total: " + FormatThousands(total_kb, 1) + " KB\n\r";
  if (active_seconds > 0)
    hint += " Average: " + FormatThousands(total_kb / active_seconds, 2) + " KB/s";
  else
    hint += " Average: 0 KB/s";
  return hint;
}

std::string AddToStoredStat(const std::string& stored, double delta) {
  return FormatStoredStat(ParseStoredStat(stored) + delta);
}

}  // namespace peerstat
