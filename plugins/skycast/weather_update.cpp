/*
 * Runs one weather update through the given fetcher and returns the parsed report together with
 * its detail-window lines. Source 2 takes typed coordinates or looks up a place, then reads one
 * forecast answer. Source 1 reads a page address and, for languages other than English, fetches it
 * again through the translator. Any other source reads the portal's main page, then its narrative
 * page. A failed main fetch or parse fails the whole result, while a failed detail fetch keeps the
 * report and puts a note in the detail.
 */
#include "weather_update.h"

#include "open_meteo.h"
#include "weather_urls.h"

namespace skycast {

namespace {
UpdateResult Failed(std::string error) {
  UpdateResult r;
  r.error = std::move(error);
  return r;
}

// The main report stays when only its detail page failed; the detail says what is missing.
void DetailMissing(UpdateResult& r, const std::string& error) {
  r.detail_error = error;
  r.detail_lines = DetailHead(r.report.LocationCaption());
  r.detail_lines.push_back("The detailed forecast is missing: " + error);
}

UpdateResult RunOpenMeteo(const UpdateSettings& s, const PageFetcher& fetch) {
  std::string location = s.code;
  // A typed "latitude,longitude" skips the place search; anything else is looked up, and the found
  // place's name then replaces the typed code as the location.
  std::optional<Coordinates> point = ParseCoordinates(s.code);
  if (!point) {
    FetchResult answer = fetch(GeocodingUrl(s.geocoding_base, s.code, PlaceLanguageLetters(s.parse.language)));
    if (!answer.ok) return Failed(answer.error);
    PlaceResult place = ParsePlaceAnswer(answer.body, s.code, s.parse.use_abbrev);
    if (!place.ok) return Failed(place.error);
    point = Coordinates{place.place.latitude, place.place.longitude};
    location = std::move(place.place.name);
  }
  FetchResult answer = fetch(ForecastUrl(s.forecast_base, point->latitude, point->longitude, kOpenMeteoDays));
  if (!answer.ok) return Failed(answer.error);
  ParseResult parsed = ParseForecastAnswer(answer.body, location, s.parse);
  if (!parsed.ok) return Failed(parsed.error);
  UpdateResult r;
  r.report = std::move(parsed.report);
  // The service has no narrative: the detail window lists the days.
  r.detail_lines = DetailHead(r.report.LocationCaption());
  r.detail_lines.insert(r.detail_lines.end(), r.report.forecast.begin(), r.report.forecast.end());
  r.ok = true;
  return r;
}
}  // namespace

UpdateResult RunUpdate(const UpdateSettings& s, const PageFetcher& fetch) {
  // Source 2 branches off before the language check and the translator letters below are taken.
  if (s.source == 2) return RunOpenMeteo(s, fetch);
  const int language = ValidLanguage(s.parse.language);
  const std::string_view letters = TranslatorLetters(language);
  UpdateResult r;
  if (s.source == 1) {
    FetchResult main = fetch(s.url);
    if (!main.ok) return Failed(main.error);
    ParseResult parsed = ParseSource1Page(main.body, s.parse);
    if (!parsed.ok) return Failed(parsed.error);
    r.report = std::move(parsed.report);
    r.ok = true;
    if (language == 0) {
      // The page just read is already the English detail.
      r.detail_lines = ParseSource1Detail(main.body, r.report.LocationCaption());
      return r;
    }
    // Languages the translator does not serve have empty letters and fetch the same page again
    // untranslated.
    FetchResult detail = fetch(letters.empty() ? s.url : TranslatedUrl(s.translator_base, letters, s.url));
    if (!detail.ok)
      DetailMissing(r, detail.error);
    else
      r.detail_lines = ParseSource1Detail(detail.body, r.report.LocationCaption());
    return r;
  }
  FetchResult main = fetch(PortalMainUrl(s.portal_base, s.code));
  if (!main.ok) return Failed(main.error);
  ParseResult parsed = ParseSource0Page(main.body, s.parse);
  if (!parsed.ok) return Failed(parsed.error);
  r.report = std::move(parsed.report);
  r.ok = true;
  // The parsed main page is no longer needed, so its memory is freed before the narrative fetch.
  main.body = std::string();
  const std::string narrative = PortalNarrativeUrl(s.portal_base, s.code);
  FetchResult detail = fetch(letters.empty() ? narrative : TranslatedUrl(s.translator_base, letters, narrative));
  if (!detail.ok)
    DetailMissing(r, detail.error);
  else
    r.detail_lines = ParseNarrative(detail.body, r.report.LocationCaption());
  return r;
}

}  // namespace skycast
