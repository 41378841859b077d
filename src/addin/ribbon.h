// IRibbonExtensibility, through which Office asks a COM add-in for its ribbon XML. The mingw headers do not
// declare it; its layout and identifier are public and fixed. Office calls GetCustomUI through the vtable
// and the callbacks named in the XML through the add-in's IDispatch (GetIDsOfNames, then Invoke), handing
// each the IRibbonControl that fired it. IRibbonUI, given to the onLoad callback, is used late bound.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

namespace tallyx::addin {

// {000C0396-0000-0000-C000-000000000046}
inline constexpr IID kIidRibbonExtensibility = {
    0x000C0396, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IRibbonExtensibility : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE GetCustomUI(BSTR ribbon_id, BSTR* ribbon_xml) = 0;
};

// The callbacks the ribbon XML names, with the dispatch identifiers the add-in answers them under (far from
// those of the worksheet functions).
enum RibbonCallback : DISPID {
  kRibbonOnLoad = 0x60030001,
  kRibbonAbout,
  kRibbonVersionVisible,
  kRibbonVersionLabel,
  kRibbonMissingAccounts,
  kRibbonRetrieveAccounts,
  kRibbonViewDetails,
  kRibbonViewTransactions,
};
inline bool IsRibbonCallback(DISPID id) { return id >= kRibbonOnLoad && id <= kRibbonViewTransactions; }
// The callback named `name` (any case); 0 when there is none.
DISPID RibbonCallbackId(const wchar_t* name);

// The ribbon XML: the tab "Orvane" with the group of the add-in.
std::wstring RibbonXml();

}  // namespace tallyx::addin
