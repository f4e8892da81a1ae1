/*
 * Gives the image preview its commands: a four-item view popup forwarded to run_view_command,
 * copying the shown picture to the clipboard, printing it, saving copies in other formats, making
 * the selected file the desktop wallpaper, and capturing the screen to a PNG. TImageTools hooks
 * the view's double-click and context-menu callbacks in its constructor, clears them in its
 * destructor, and reaches the window, the selection and the shell only through the host's
 * callbacks. TSystemPrinter keeps the chosen printer's DEVMODE and DEVNAMES between dialogs, so
 * Begin and Setup share the last choice, and each page from Begin must be passed to End. Capture
 * and close work together: DeferClose holds a close asked for during a capture, and the capture
 * posts it when done.
 */
#include "imaging/ImageTools.h"

#include <commdlg.h>

#include <cstring>
#include <cwctype>
#include <stdexcept>

#include "core/gdi_handles.h"
#include "core/handles.h"
#include "win/input_box.h"

namespace tolva::imaging {
namespace {

constexpr wchar_t kCaption[] = L"Tolva";

// True for files and folders alike; any failure to read the attributes counts as absent.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring FileNameOf(const std::wstring& path) {
  // Both separators count, and a path with neither is all name, so "a.png" stays "a.png".
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The dot and extension are taken from the name part only, upper-cased: "C:\x.d\pic" gives "" and
// "pic.ico" gives ".ICO".
std::wstring UpperExtension(const std::wstring& path) {
  const std::wstring name = FileNameOf(path);
  const auto dot = name.find_last_of(L'.');
  std::wstring ext = dot == std::wstring::npos ? L"" : name.substr(dot);
  for (wchar_t& c : ext) c = wchar_t(std::towupper(c));
  return ext;
}

// The print dialog and a print job on the printer it returns.
class TSystemPrinter : public TPrintTarget {
 public:
  // The global handles returned by the dialogs are owned here and freed with the printer.
  ~TSystemPrinter() override {
    if (dev_mode_) GlobalFree(dev_mode_);
    if (dev_names_) GlobalFree(dev_names_);
  }
  std::optional<TPrintPage> Begin(HWND owner) override {
    PRINTDLGW pd{};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = owner;
    pd.hDevMode = dev_mode_;
    pd.hDevNames = dev_names_;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
    const BOOL ok = PrintDlgW(&pd);
    // The dialog may replace the handles passed in, so the returned ones are kept even when it is
    // cancelled.
    dev_mode_ = pd.hDevMode, dev_names_ = pd.hDevNames;
    if (!ok || !pd.hDC) return std::nullopt;
    // page_dc_ owns the DC from here, so both failure paths below release it.
    page_dc_.reset(pd.hDC);
    DOCINFOW doc{};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = L"Tolva";
    if (StartDocW(pd.hDC, &doc) <= 0 || StartPage(pd.hDC) <= 0) {
      page_dc_.reset();
      return std::nullopt;
    }
    // The page size is in device pixels, and PrintImageToPage fits the picture into it.
    return TPrintPage{pd.hDC, GetDeviceCaps(pd.hDC, HORZRES), GetDeviceCaps(pd.hDC, VERTRES)};
  }
  // A job whose drawing failed or whose page would not end is aborted instead of finished; either
  // way the DC is released.
  void End(const TPrintPage& page, bool ok) override {
    if (ok && EndPage(page.dc) > 0) {
      EndDoc(page.dc);
    } else {
      AbortDoc(page.dc);
    }
    page_dc_.reset();
  }
  // Only the stored printer choice changes, and the next Begin opens the print dialog with it.
  void Setup(HWND owner) {
    PRINTDLGW pd{};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = owner;
    pd.hDevMode = dev_mode_;
    pd.hDevNames = dev_names_;
    pd.Flags = PD_PRINTSETUP;
    PrintDlgW(&pd);
    dev_mode_ = pd.hDevMode, dev_names_ = pd.hDevNames;
  }

 private:
  HGLOBAL dev_mode_ = nullptr, dev_names_ = nullptr;
  // The printer's DC of the page begun, until it ends.
  quarnel::win::DCHandle page_dc_;
};

}  // namespace

std::unique_ptr<TPrintTarget> SystemPrinter() { return std::make_unique<TSystemPrinter>(); }

bool PrintImageToPage(const TPrintPage& page, const Raster& picture) {
  if (picture.empty() || !page.dc) return false;
  // PrintSize decides the printed size, and a side of zero or less means nothing is drawn.
  const Size size = PrintSize(picture.width, picture.height, page.width, page.height);
  if (size.width <= 0 || size.height <= 0) return false;
  BITMAPINFO info = BitmapInfoFor(picture);
  // After switching to HALFTONE the brush origin must be reset, which the next line does.
  SetStretchBltMode(page.dc, HALFTONE);
  SetBrushOrgEx(page.dc, 0, 0, nullptr);
  // Succeeds only when the stretch drew something and the batched GDI calls flushed without error.
  return StretchDIBits(page.dc, 0, 0, size.width, size.height, 0, 0, picture.width, picture.height, picture.px.data(),
                       &info, DIB_RGB_COLORS, SRCCOPY) != 0 &&
         GdiFlush();
}

// The popup items pass their index to run_view_command, so "Zoom In" sends 1; AssignIds runs after
// the items are added so that FindById in ShowPopup can find them.
TImageTools::TImageTools(TImageView& view, TImageHost host) : view_(view), host_(std::move(host)) {
  printer = SystemPrinter();
  quarnel::win::MenuItem& root = popImageWindow.Root();
  const wchar_t* captions[] = {L"Actual Pixels", L"Zoom In", L"Zoom Out", L"Normal View"};
  for (int k = 0; k < 4; ++k)
    root.Add(L"pim" + std::to_wstring(k), captions[k])->on_click = [this, k] {
      if (run_view_command) run_view_command(k);
    };
  popImageWindow.AssignIds();
  view_.on_double_click = [this] { PreviewClick(); };
  view_.on_context_menu = [this](POINT at) { ShowPopup(at); };
}

// The callbacks capture this, so they are cleared before the tools go away.
TImageTools::~TImageTools() {
  view_.on_double_click = nullptr;
  view_.on_context_menu = nullptr;
}

void TImageTools::ShowPopup(POINT at) {
  const quarnel::win::MenuHandle menu(quarnel::win::MenuTree::BuildPopup(popImageWindow.Root()));
  // With TPM_RETURNCMD the chosen id is returned rather than posted, and 0 means the menu was
  // dismissed.
  const UINT id = UINT(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0,
                                      host_.owner, nullptr));
  if (quarnel::win::MenuItem* item = id ? popImageWindow.FindById(id) : nullptr) item->Click();
}

int TImageTools::Ask(const std::wstring& text, UINT flags) { return MessageBoxW(host_.owner, text.c_str(), kCaption, flags); }

void TImageTools::PreviewClick() {
  // The name of the image shown wins; with none, the file selected in the host is opened.
  const std::wstring name = view_.ImageName().empty() ? host_.selected_path() : view_.ImageName();
  if (!name.empty()) host_.shell_open(name);
}

void TImageTools::CopyImageClick() {
  const Raster& pic = view_.Picture();
  if (pic.empty()) return;
  // A bottom-up 24-bit device-independent bitmap: what every program pastes.
  const int stride = ((pic.width * 3 + 3) / 4) * 4;
  // Rows are padded to 4 bytes: a width of 5 needs 15 bytes, rounded up to 16, and no colour table
  // follows the header.
  const std::size_t bytes = sizeof(BITMAPINFOHEADER) + std::size_t(stride) * std::size_t(pic.height);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!mem) return;
  auto* head = static_cast<BITMAPINFOHEADER*>(GlobalLock(mem));
  *head = BITMAPINFOHEADER{};
  head->biSize = sizeof(BITMAPINFOHEADER);
  head->biWidth = pic.width;
  head->biHeight = pic.height;
  head->biPlanes = 1;
  head->biBitCount = 24;
  head->biCompression = BI_RGB;
  head->biSizeImage = DWORD(std::size_t(stride) * std::size_t(pic.height));
  auto* bits = reinterpret_cast<std::uint8_t*>(head + 1);
  for (int y = 0; y < pic.height; ++y) {
    // A positive biHeight makes the first row in memory the bottom one, so image row y goes to row
    // height-1-y.
    std::uint8_t* row = bits + std::size_t(pic.height - 1 - y) * std::size_t(stride);
    for (int x = 0; x < pic.width; ++x) {
      const std::uint32_t c = pic.At(x, y);
      // The low byte is written first, which a DIB reads as blue, then green and red; the top byte
      // is dropped.
      row[3 * x] = std::uint8_t(c & 255), row[3 * x + 1] = std::uint8_t(c >> 8 & 255), row[3 * x + 2] = std::uint8_t(c >> 16 & 255);
    }
  }
  GlobalUnlock(mem);
  bool placed = false;
  if (OpenClipboard(host_.owner)) {
    EmptyClipboard();
    // Once SetClipboardData succeeds the clipboard owns the memory, so it is freed here only on
    // failure.
    placed = SetClipboardData(CF_DIB, mem) != nullptr;
    CloseClipboard();
  }
  if (!placed) GlobalFree(mem);
  if (host_.refresh) host_.refresh();
}

void TImageTools::PrintClick() {
  if (!view_.HasPicture() || !printer) return;
  // Failures end the job quietly: nothing is printed and nothing is said.
  if (auto page = printer->Begin(host_.owner)) printer->End(*page, PrintImageToPage(*page, view_.Picture()));
}

void TImageTools::PrintSetupClick() {
  // Only the system printer has a setup dialog; any other print target makes this do nothing.
  if (auto* system = dynamic_cast<TSystemPrinter*>(printer.get())) system->Setup(host_.owner);
}

void TImageTools::CreateAsColourClick(int tag) {
  switch (tag) {
    // The chosen resolution stays in ImageWriteRes, and every later SaveCopy also writes with it;
    // an unknown tag changes nothing and saves nothing.
    case 100: ImageWriteRes = WriteRes::Colours16; break;
    case 200: ImageWriteRes = WriteRes::GreyJpeg; break;
    case 300: ImageWriteRes = WriteRes::Colours256; break;
    case 400: ImageWriteRes = WriteRes::TrueColour; break;
    default: return;
  }
  // Grey JPEG saves as .jpg, every other resolution as a bitmap.
  if (tag == 200) {
    SaveCopy(PictureFormat::Jpeg, L".jpg");
  } else {
    SaveCopy(PictureFormat::Bmp, L".bmp");
  }
}

void TImageTools::CreateAsFormatClick(int tag) {
  switch (tag) {
    case 100: SaveCopy(PictureFormat::Bmp, L".bmp"); break;
    case 200: SaveCopy(PictureFormat::Jpeg, L".jpg"); break;
    case 300: SaveCopy(PictureFormat::Pcx, L".pcx"); break;
    case 400: SaveCopy(PictureFormat::Png, L".png"); break;
    case 500: SaveCopy(PictureFormat::Tiff, L".tif"); break;
    default: break;
  }
}

void TImageTools::SaveCopy(PictureFormat format, const wchar_t* extension) {
  // Emptied first, so last_copy_ names a file only after this save succeeds.
  last_copy_.clear();
  if (!view_.HasPicture() || view_.ImageName().empty()) return;
  // CopyTarget builds the path from the image name and extension, with Exists passed in for its
  // checks.
  const std::wstring target = CopyTarget(view_.ImageName(), extension, Exists);
  // Another picture of that name is the user's to give up, not ours.
  if (Exists(target) &&
      Ask(L"\"" + FileNameOf(target) + L"\" already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (WritePictureFile(target, view_.Picture(), format, ImageWriteRes)) last_copy_ = target;
}

std::wstring TImageTools::WallpaperFile() const {
  const std::wstring program = host_.program_file ? host_.program_file() : L"";
  // When there is no separator, npos + 1 wraps to 0, so the result is the bare "tolva.bmp".
  return program.substr(0, program.find_last_of(L"\\/") + 1) + L"tolva.bmp";
}

void TImageTools::SetAsWallpaperClick(int tag) { Wallpaper(tag, false); }
// Clearing deletes the bitmap instead of writing it, and tag 101 picks the style.
void TImageTools::ClearWallpaperClick() { Wallpaper(101, true); }

void TImageTools::Wallpaper(int tag, bool clear) {
  const std::wstring file = WallpaperFile();
  const WallpaperStyle style = WallpaperStyleFor(tag, clear);
  if (clear) {
    DeleteFileW(file.c_str());
  } else {
    const std::wstring source = host_.selected_path();
    // Icons are previewed but never made into wallpaper.
    if (source.empty() || UpperExtension(source) == L".ICO") return;
    // The new bitmap replaces the old one only once it is whole; until then the desktop keeps
    // what it had, registry included.
    const Decoded d = LoadPictureFile(source);
    if (d.picture.empty() || !WritePictureFile(file, d.picture, PictureFormat::Bmp, WriteRes::Automatic)) {
      Ask(L"The wallpaper was not changed: \"" + FileNameOf(source) + L"\" could not be saved as \"" + file + L"\".",
          MB_OK | MB_ICONWARNING);
      return;
    }
  }
  quarnel::win::RegKey key;
  // After the first failing step written stays false, and the && skips the remaining values.
  bool written = RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                 key.put(), nullptr) == ERROR_SUCCESS;
  auto put = [&](const wchar_t* name, const std::wstring& value) {
    written = written && RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                        DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  };
  put(L"Wallpaper", file);
  put(L"TileWallpaper", style.tile);
  put(L"WallpaperStyle", style.style);
  put(L"WallpaperOriginX", L"0");
  put(L"WallpaperOriginY", L"0");
  key.reset();
  // SystemParametersInfoW takes a writable buffer, so a copy of the path is passed.
  std::wstring path = file;
  const bool told = SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_SENDCHANGE) != FALSE;
  // When clearing, a refused SPI call is not reported; only a failed registry write is.
  if (!written || (!told && !clear))
    Ask(L"The desktop settings could not be changed, so the wallpaper may not show \"" + file + L"\".",
        MB_OK | MB_ICONWARNING);
}

bool TImageTools::DeferClose() {
  // During a capture, the close is remembered and true says it was deferred; CaptureDesktopClick
  // posts WM_CLOSE when it ends.
  if (!capturing_) return false;
  close_pending_ = true;
  return true;
}

void TImageTools::CaptureDesktopClick() {
  // One capture at a time: the first is still waiting for the screen to repaint.
  if (capturing_) return;
  const std::optional<std::wstring> folder = host_.shown_folder ? host_.shown_folder() : std::nullopt;
  if (!folder || folder->empty()) {
    Ask(L"Capture Desktop saves the picture in the folder the file list shows, and \"" +
            (host_.shown_folder_name ? host_.shown_folder_name() : std::wstring()) +
            L"\" is not a folder on disk.\nOpen a folder on disk and capture again.",
        MB_OK | MB_ICONINFORMATION);
    return;
  }
  std::optional<std::wstring> name = quarnel::win::InputBoxW(host_.owner, L"Tolva Dialog",
                                                             L"Screen Capture FileName (ie.. capture1):", L"");
  if (!name) return;
  // An empty answer saves as "tcapture.png", while cancelling saves nothing.
  if (name->empty()) *name = L"tcapture";
  std::wstring target = *folder;
  if (!target.empty() && target.back() != L'\\') target += L'\\';
  target += *name + L".png";

  // Set before the message pump below, because dispatched messages can start another capture or
  // ask to close.
  capturing_ = true;
  const bool was_visible = IsWindowVisible(host_.owner) != FALSE;
  ShowWindow(host_.owner, SW_HIDE);
  // Let every window the explorer covered repaint before the picture is taken.
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= capture_wait_ms) break;
    // Waits up to the rest of capture_wait_ms for input, then dispatches everything queued so
    // covered windows can repaint.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, capture_wait_ms - spent, QS_ALLINPUT);
    MSG m;
    bool quit = false;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        // WM_QUIT is posted again so the main loop still sees it, and the wait ends at once.
        PostQuitMessage(int(m.wParam));
        quit = true;
        break;
      }
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    if (quit) break;
  }
  // Only the primary screen is captured, from its origin.
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  Raster shot(w, h);
  {
    const quarnel::win::ScreenDC screen(GetDesktopWindow(), true);
    const quarnel::win::MemoryDC mem(screen);
    BITMAPINFO info = BitmapInfoFor(shot);
    void* bits = nullptr;
    // If the DIB section cannot be made, nothing is copied and the shot keeps what Raster's
    // constructor gave it.
    const quarnel::win::Bitmap dib(CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (dib) {
      const quarnel::win::Selected selected(mem, dib);
      // CAPTUREBLT includes layered windows in the copy.
      BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY | CAPTUREBLT);
      GdiFlush();
      std::memcpy(shot.px.data(), bits, shot.px.size() * 4);
    }
  }
  // Every pixel is made opaque, so the PNG has no transparency whatever the top byte held.
  for (std::uint32_t& c : shot.px) c |= 0xFF000000u;
  if (was_visible) ShowWindow(host_.owner, SW_SHOW);
  // The write result is not checked, and the capture ends either way.
  WritePictureFile(target, shot, PictureFormat::Png, WriteRes::Automatic);
  capturing_ = false;
  // The deferred close is posted only after capturing_ is false, so DeferClose lets it through.
  if (std::exchange(close_pending_, false)) PostMessageW(host_.owner, WM_CLOSE, 0, 0);
}

}  // namespace tolva::imaging
