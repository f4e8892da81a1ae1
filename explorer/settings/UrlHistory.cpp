/*
 * Implements the history source over the system's URL history COM object, creating the object anew
 * on each call. Enumerate walks the object's URL enumerator one entry at a time, and Add stores an
 * address. ShownInHistory is the filter the panel applies to every address it receives.
 */
#include "settings/UrlHistory.h"

#include <windows.h>
#include <urlhist.h>

#include "core/handles.h"

namespace tolva {
namespace {

// The system's URL history object (the headers here name its interfaces but not its class).
constexpr CLSID kUrlHistoryClass = {0x3c374a40, 0xbae4, 0x11cf, {0xbf, 0x7d, 0x00, 0xaa, 0x00, 0x69, 0x46, 0xee}};

// Holds no object between calls; each method answers false when the object cannot be created.
class TSystemUrlHistory : public THistorySource {
 public:
  bool Enumerate(const std::wstring& filter, const std::function<void(const std::wstring&)>& each) override {
    quarnel::win::ComPtr<IUrlHistoryStg2> store;
    if (FAILED(CoCreateInstance(kUrlHistoryClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUrlHistoryStg2,
                                store.put_void())))
      return false;
    quarnel::win::ComPtr<IEnumSTATURL> urls;
    if (FAILED(store->EnumUrls(urls.put())) || !urls) return false;
    // The filter's result is ignored; the panel checks every address again with ShownInHistory.
    urls->SetFilter(filter.c_str(), 0);
    for (;;) {
      STATURL stat{};
      stat.cbSize = sizeof(stat);
      ULONG got = 0;
      // Any answer other than S_OK, errors included, ends the walk, and true is returned with the
      // entries passed so far.
      if (urls->Next(1, &stat, &got) != S_OK || got != 1) break;
      // The entry's strings belong to the caller, so both are wrapped and released each turn, the
      // unused title included.
      const quarnel::win::CoTaskMemPtr<wchar_t> url(stat.pwcsUrl), title(stat.pwcsTitle);
      if (url) each(url.get());
    }
    return true;
  }

  bool Add(const std::wstring& address) override {
    quarnel::win::ComPtr<IUrlHistoryStg2> store;
    if (FAILED(CoCreateInstance(kUrlHistoryClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUrlHistoryStg2,
                                store.put_void())))
      return false;
    return SUCCEEDED(store->AddUrl(address.c_str(), address.c_str(), 0));
  }
};

}  // namespace

std::unique_ptr<THistorySource> SystemUrlHistory() { return std::make_unique<TSystemUrlHistory>(); }

bool ShownInHistory(const std::wstring& address) {
  return address.size() >= 7 && CompareStringOrdinal(address.c_str(), 7, L"http://", 7, TRUE) == CSTR_EQUAL;
}

}  // namespace tolva
