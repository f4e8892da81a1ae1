#pragma once
// Texts of the web view that are worked out without a window: addresses built from outside
// input, the default client's command, progress, captions and dialog titles.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/handles.h"

namespace tolva::web {

// UTF-8 percent-encoding of everything but the unreserved characters (A-Z a-z 0-9 - . _ ~).
std::wstring PercentEncode(const std::wstring& text);

std::wstring SearchAddress(const std::wstring& service, const std::wstring& query);
std::wstring SimilarPagesAddress(const std::wstring& service, const std::wstring& page);
// "mailto:?body=" with the title, a blank and the address as one encoded body: a title
// cannot add headers or recipients.
std::wstring MailLinkAddress(const std::wstring& title, const std::wstring& address);

// The progress bar's position, or nothing when the report carries no usable maximum.
std::optional<int> ProgressPercent(long progress, long maximum);

// A default client's open command split as the shell splits it: a quoted first token, else
// the longest leading run of words that names an existing file, else up to the first blank.
// Variables are expanded first.
struct ClientCommand {
  std::wstring program, parameters;
};
ClientCommand SplitClientCommand(const std::wstring& command);

// The address "Open File..." loads: an internet shortcut's URL, else the file's own URL.
std::wstring OpenFileAddress(const std::wstring& path);

// `text` cut to fit `width` pixels on one line in the font selected into `dc`, with an ending
// ellipsis when cut; empty for no context, no text or no width.
std::wstring ShortenToWidth(HDC dc, const std::wstring& text, int width);
// A memory context with the font of `like` selected, for measuring many texts in a row.
class TScratchDC {
 public:
  explicit TScratchDC(HDC like);
  ~TScratchDC();
  TScratchDC(const TScratchDC&) = delete;
  TScratchDC& operator=(const TScratchDC&) = delete;
  HDC get() const { return dc_.get(); }

 private:
  quarnel::win::DCHandle dc_;
  HGDIOBJ old_{};
};
// ShortenToWidth on a context that already has the font; nothing is drawn where it shows.
std::wstring ShortenOnScratch(HDC scratch, const std::wstring& text, int width);
// A page title as one line: line breaks and other control characters become blanks.
std::wstring OneLine(const std::wstring& text);

// The main window's title for a page: the page's title and " - Tolva", or "Tolva" for a page
// without a title.
std::wstring WindowTitleFor(const std::wstring& page_title);
// The hint of a tab: title, line break, address and two blanks.
std::wstring TabHint(const std::wstring& title, const std::wstring& address);
// The caption of a Links entry before it is shortened.
std::wstring LinkCaption(const std::wstring& text, const std::wstring& href);

// A dialog title of the engine's, renamed after this program: the first "Microsoft " goes and
// then the first "Internet Explorer" becomes "Tolva".
std::wstring RenameDialogTitle(const std::wstring& title);

// Keys the page keeps for itself: they are not given to the engine's accelerator translation.
bool KeyStaysWithPage(const MSG& msg);

// Starts with "JAVASCRIPT:", whatever the case.
bool IsScriptAddress(const std::wstring& address);
std::wstring Upper(std::wstring text);

}  // namespace tolva::web
