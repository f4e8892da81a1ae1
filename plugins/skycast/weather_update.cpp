#include "weather_update.h"

#include "weather_urls.h"

namespace skycast {

namespace {
UpdateResult Failed(std::string error) {
  UpdateResult r;
  r.error = std::move(error);
  return r;
}
}  // namespace

UpdateResult RunUpdate(const UpdateSettings& s, const PageFetcher& fetch) {
  const int language = ValidLanguage(s.parse.language);
  const std::string_view letters = TranslatorLetters(language);
  UpdateResult r;
  if (s.source == 1) {
    FetchResult main = fetch(s.url);
    if (!main.ok) return Failed(main.error);
    ParseResult parsed = ParseSource1Page(main.body, s.parse);
    if (!parsed.ok) return Failed(parsed.error);
    r.report = std::move(parsed.report);
    std::string detail_page;
    if (language == 0) {
      // The page just read is already the English detail.
      detail_page = std::move(main.body);
    } else {
      FetchResult detail = fetch(letters.empty() ? s.url : TranslatedUrl(s.translator_base, letters, s.url));
      if (!detail.ok) return Failed(detail.error);
      detail_page = std::move(detail.body);
    }
    r.detail_lines = ParseSource1Detail(detail_page, r.report.LocationCaption());
  } else {
    FetchResult main = fetch(PortalMainUrl(s.portal_base, s.code));
    if (!main.ok) return Failed(main.error);
    ParseResult parsed = ParseSource0Page(main.body, s.parse);
    if (!parsed.ok) return Failed(parsed.error);
    r.report = std::move(parsed.report);
    main.body = std::string();
    const std::string narrative = PortalNarrativeUrl(s.portal_base, s.code);
    FetchResult detail = fetch(letters.empty() ? narrative : TranslatedUrl(s.translator_base, letters, narrative));
    if (!detail.ok) return Failed(detail.error);
    r.detail_lines = ParseNarrative(detail.body, r.report.LocationCaption());
  }
  r.ok = true;
  return r;
}

}  // namespace skycast
