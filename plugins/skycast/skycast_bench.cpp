// Parses a 2 MB source 0 page whose markers all sit at its end, beside one search of a marker
// that is not on the page at all (one full pass over the same bytes). The ratio says how many
// passes over the page a parse costs.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "page_text.h"
#include "weather_parse.h"

namespace {

std::string Page() {
  // Filler shaped like markup, so every marker's first character keeps turning up.
  std::string page;
  const std::string filler = "<tr><td class=\"x\">Some &nbsp; text 12% </td></tr>\r\n";
  while (page.size() < 2 * 1024 * 1024 - 4096) page += filler;
  page +=
      "Forecast for Berkeley Heights, NJ (07922)</td>&nbsp;Last Updated Wednesday, December 16, 2026, at 10:53 AM "
      "EST<td class=\"obsTempTextBlue\"><B>57&deg;F</B><td class=\"obsTextBlue\"><B>Partly Cloudy</B>"
      "<td>Wind:</td><td class=\"obsTextBlue\">From the North at 10 mph</td><td>Dew Point:</td>"
      "<td class=\"obsTextBlue\">40&deg;F</td><td>Humidity:</td><td class=\"obsTextBlue\">87%</td>"
      "<td>Pressure:</td><td class=\"obsTextBlue\">30.12 inches</td>";
  for (int i = 0; i < 10; ++i)
    page +=
        "<!-- insert date -->Thu<br><!-- insert forecast -->Rain</td><!-- insert high -->45&deg;F"
        "<!-- insert low -->30&deg;F</td>";
  return page;
}

template <class F>
double Best(F f, int runs) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best) best = s;
  }
  return best;
}

}  // namespace

int main() {
  const std::string page = Page();
  skycast::StringTable strings;
  for (int k = 1; k <= 35; ++k) strings.Set(skycast::WeatherTextId(0, k), "Word" + std::to_string(k));
  skycast::ParseOptions options;
  options.strings = &strings;
  options.use_icons = true;
  volatile std::size_t sink = 0;
  const double find = Best([&] { sink = sink + std::string_view(page).find("<!-- absent marker -->"); }, 50);
  bool ok = false;
  const double parse = Best([&] { ok = skycast::ParseSource0Page(page, options).ok; }, 20);
  std::printf("page %zu bytes, parsed %s\n", page.size(), ok ? "ok" : "NOT OK");
  std::printf("one find of an absent marker: %.3f ms\n", find * 1e3);
  std::printf("whole source 0 parse:         %.3f ms\n", parse * 1e3);
  std::printf("ratio: %.1f (target: within 60)\n", parse / find);
  return ok && parse / find <= 60 ? 0 : 1;
}
