// The main window's favorites, side panel, options dialog and Help pages.
#include "fmMain.h"
#include "settings/Favorites.h"
#include "settings/WebPanels.h"
#include "settings/fmIOptions.h"
#include "web/WebView.h"

namespace tolva {

void TfmMain::WireSettings() {
  // Both helpers keep a reference to the form; WebPanels starts with the system URL history, which
  // tests replace.
  Favorites = std::make_unique<TFavorites>(*this);
  WebPanels = std::make_unique<TWebPanels>(*this, SystemUrlHistory());
  TExplorerMenus& m = menus;
  m.miFavoritesAdd->on_click = [this] { Favorites->AddToFavorites(); };
  // Items looked up by name may be absent, and each one is wired only if it is found.
  if (TMenuItem* organize = m.MainMenu.FindByName(L"miFavoritesOrganize"))
    organize->on_click = [this] { Favorites->OrganizeFavorites(); };
  if (TMenuItem* import = m.MainMenu.FindByName(L"miFileImport"))
    import->on_click = [this] { Favorites->ImportExport(true); };
  if (TMenuItem* exp = m.MainMenu.FindByName(L"miFileExport"))
    exp->on_click = [this] { Favorites->ImportExport(false); };
  // With the Mozilla engine the options are the explorer's own dialog.
  if (TMenuItem* options = m.MainMenu.FindByName(L"miToolsInternetOptions")) {
    // The handler already on the item is kept and is called when the Mozilla engine is not
    // checked.
    auto engine_dialog = options->on_click;
    options->on_click = [this, engine_dialog] {
      if (menus.miToolsMozilla->checked) TfmIOptions::Execute(*this);
      else if (engine_dialog) engine_dialog();
    };
  }
  // Help pages: addresses are settings values, only read.
  struct Page {
    const wchar_t *name, *caption, *hint, *key, *address;
  };
  static const Page pages[] = {
      {L"miHelpTolvaHome", L"Tolva Home Page", L"Opens the Tolva home page.", L"HelpHomeAddress",
       L"https://www.quarnel.org/tolva/"},
      {L"miHelpQuarnelHome", L"Quarnel Shell Home Page", L"Opens the Quarnel shell home page.",
       L"HelpShellAddress", L"https://www.quarnel.org/"},
  };
  m.miHelp->AddSeparator(kTagWebOnly);
  for (const Page& page : pages) {
    // A stored value under the page's key overrides the built-in address.
    const std::wstring address = store_->LoadText(page.key, page.address);
    m.miHelp->Add(page.name, page.caption, 0, page.hint)->on_click = [this, address] { OpenAddress(address); };
  }
  // Ids are assigned after every item is added, so the Help items get theirs too.
  m.MainMenu.AssignIds();
}

}  // namespace tolva
