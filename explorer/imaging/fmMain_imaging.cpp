// The main window's side of the image tools: the preview control in the left pane, and the
// image commands' menu items wired to TImageTools.
#include "fmMain.h"
#include "imaging/ImageTools.h"
#include "shell/ShellItems.h"

namespace tolva {

// Builds the host that the image tools call back through, then binds the menu items to them. The
// lambdas capture `this` and `t` by reference, so they depend on the window and ImageTools
// outliving the menu items.
void TfmMain::WireImageCommands() {
  imaging::TImageHost host;
  host.owner = hwnd();
  host.selected_path = [this] {
    const int i = FirstSelectedIndex();
    return i < 0 ? std::wstring() : lv2->ItemPath(i);
  };
  // A folder with no file-system path, a virtual one, is reported as none.
  host.shown_folder = [this]() -> std::optional<std::wstring> {
    std::wstring path = shell::FileSystemPath(lv2->Folder());
    if (path.empty()) return std::nullopt;
    return path;
  };
  host.shown_folder_name = [this] { return shell::DisplayName(lv2->Folder()); };
  host.shell_open = [this](const std::wstring& file) { ShellOpen(file); };
  host.refresh = [this] { RefreshClick(); };
  host.program_file = [this] { return ProgramFile; };
  ImageTools = std::make_unique<imaging::TImageTools>(*image_window, std::move(host));

  TExplorerMenus& m = menus;
  imaging::TImageTools& t = *ImageTools;
  for (TMenuItem* open : {m.miFilePreview, m.miViewActualPixels}) open->on_click = [&t] { t.PreviewClick(); };
  m.miViewZoomIn->on_click = [&t] { t.ZoomInClick(); };
  m.miViewZoomOut->on_click = [&t] { t.ZoomOutClick(); };
  m.miViewNormalView->on_click = [&t] { t.NormalViewClick(); };
  // Pop-up commands go through the menu items, so a disabled item does nothing; indexes outside 0
  // to 3 are ignored.
  t.run_view_command = [this](int k) {
    TMenuItem* items[] = {menus.miViewActualPixels, menus.miViewZoomIn, menus.miViewZoomOut, menus.miViewNormalView};
    if (k >= 0 && k < 4 && items[k]->enabled) items[k]->Click();
  };
  m.miEditCopyImage->on_click = [&t] { t.CopyImageClick(); };
  // Print and Print Setup do nothing while the web view is shown.
  m.miFilePrint->on_click = [this, &t] {
    if (!IsWebView()) t.PrintClick();
  };
  m.miFilePrintSetup->on_click = [this, &t] {
    if (!IsWebView()) t.PrintSetupClick();
  };
  const int colours = 4;
  // Items at indexes 0 to 3 become colour copies and later ones format copies, with separators
  // counted in the index. Each item passes its own tag.
  for (int k = 0; k < int(m.miToolsCreateAs->items.size()); ++k) {
    TMenuItem* item = m.miToolsCreateAs->items[std::size_t(k)].get();
    if (item->IsSeparator()) continue;
    const int tag = item->tag;
    if (k < colours) {
      item->on_click = [&t, tag] { t.CreateAsColourClick(tag); };
    } else {
      item->on_click = [&t, tag] { t.CreateAsFormatClick(tag); };
    }
  }
  // Tags are assigned by position, so the first three submenu items become Center, Tile and Size
  // to Fit whatever tags they had before.
  const int wallpaper_tags[] = {101, 100, 102};  // Center, Tile, Size to Fit
  for (int k = 0; k < 3 && k < int(m.miToolsSetAsWallpaper->items.size()); ++k) {
    TMenuItem* item = m.miToolsSetAsWallpaper->items[std::size_t(k)].get();
    item->tag = wallpaper_tags[k];
    item->on_click = [&t, tag = wallpaper_tags[k]] { t.SetAsWallpaperClick(tag); };
  }
  // Found by its caption; when no item has that caption, nothing is bound.
  if (TMenuItem* clear = m.miTools->Child(L"Clear Desktop Wallpaper")) {
    clear->tag = 101;
    clear->on_click = [&t] { t.ClearWallpaperClick(); };
  }
  m.miToolsCaptureDesktop->on_click = [&t] { t.CaptureDesktopClick(); };
}

}  // namespace tolva
