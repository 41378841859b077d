/*
 * Supplies the ribbon's customUI XML and maps the callback names it uses (onLoad, onAction,
 * getLabel, getVisible) to DISPID constants. RibbonCallbackId turns a callback name into its id,
 * and RibbonXml gives the markup that names those callbacks. A name in the markup and its entry in
 * the table must agree, apart from case.
 */
#include "addin/ribbon.h"

#include <cwchar>

namespace tallyx::addin {
namespace {

struct NamedCallback {
  const wchar_t* name;
  DISPID id;
};
// Each name must match a callback attribute in RibbonXml. A name that is missing here maps to 0.
constexpr NamedCallback kCallbacks[] = {
    {L"TallyxRibbonLoad", kRibbonOnLoad},
    {L"TallyxAbout", kRibbonAbout},
    {L"TallyxVersionVisible", kRibbonVersionVisible},
    {L"TallyxVersionLabel", kRibbonVersionLabel},
    {L"TallyxMissingAccounts", kRibbonMissingAccounts},
    {L"TallyxRetrieveAccounts", kRibbonRetrieveAccounts},
    {L"TallyxViewDetails", kRibbonViewDetails},
    {L"TallyxViewTransactions", kRibbonViewTransactions},
};

}  // namespace

DISPID RibbonCallbackId(const wchar_t* name) {
  // Null and unknown names give 0. The match ignores case because it uses _wcsicmp, so
  // "tallyxabout" finds kRibbonAbout.
  if (!name) return 0;
  for (const NamedCallback& c : kCallbacks) {
    if (_wcsicmp(name, c.name) == 0) return c.id;
  }
  return 0;
}

std::wstring RibbonXml() {
  // The raw string literal keeps the XML's quotes and backslashes as written.
  return LR"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui" onLoad="TallyxRibbonLoad">
  <ribbon>
    <tabs>
      <tab id="adxOrvane" label="Orvane">
        <group id="TallyxGroup" label="Tallyx the Excel link from Orvane">
          <button id="TallyxAboutButton" label="About Tallyx..." imageMso="Info" size="large" onAction="TallyxAbout"/>
          <button id="TallyxMissingAccountsButton" label="Missing accounts..." screentip="Locate missing accounts within selected range" imageMso="FindDialog" size="large" onAction="TallyxMissingAccounts"/>
          <button id="TallyxRetrieveAccountsButton" label="Retrieve accounts..." screentip="Retrieve ledger accounts from Pastel" imageMso="ImportTextFile" size="large" onAction="TallyxRetrieveAccounts"/>
          <button id="TallyxViewDetailsButton" label="View Details..." screentip="View Account details" imageMso="ViewsModeMenu" size="large" onAction="TallyxViewDetails"/>
          <button id="TallyxViewTransactionsButton" label="View Transactions..." screentip="View transactions making up the selected balance" imageMso="TableInsert" size="large" onAction="TallyxViewTransactions"/>
          <labelControl id="TallyxVersionLabel" label="Current Version:" getLabel="TallyxVersionLabel" getVisible="TallyxVersionVisible"/>
        </group>
      </tab>
    </tabs>
  </ribbon>
</customUI>
)";
}

}  // namespace tallyx::addin
