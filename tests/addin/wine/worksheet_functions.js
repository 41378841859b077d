// Calls worksheet functions of the registered add-in as a script would, through its ProgID and late binding
// (IDispatch), as Excel does.  cscript //nologo worksheet_functions.js DATA_SET_DIR NOT_A_DATA_SET_DIR
// Prints PASS last when every check held; a script that stops early prints no PASS.
var args = WScript.Arguments;
var dataSet = args(0), notADataSet = args(1);
var failures = 0;

function check(what, actual, expected) {
  if (actual !== expected) {
    failures++;
    WScript.Echo("FAIL " + what + ": got " + actual + " (" + typeof actual + "), expected " + expected);
  }
}

// The call must fail (Excel would show #VALUE!); returns the error's description.
function fails(what, call) {
  try {
    var value = call();
    failures++;
    WScript.Echo("FAIL " + what + ": returned " + value + " instead of failing");
    return "";
  } catch (e) {
    return e.description;
  }
}

var tallyx = new ActiveXObject("Tallyx.Tallyx10");
var name = "Caf\u00e9 M\u00fcller (Pty) Ltd";

check("GetVersion", tallyx.GetVersion(dataSet), 20);
check("GetVersionName", tallyx.GetVersionName(dataSet), "Sage 50c Pastel Version 20");
check("GetVersion of a folder without a data set", tallyx.GetVersion(notADataSet), -1);
check("GetVersionName of a folder without a data set", tallyx.GetVersionName(notADataSet), "Version not known");

check("CompanyDetails NAME", tallyx.CompanyDetails(dataSet, "NAME"), name);
check("CompanyDetails with a trailing backslash", tallyx.CompanyDetails(dataSet + "\\", " name "), name);
check("CompanyDetails ADDR2 keeps its blanks", tallyx.CompanyDetails(dataSet, "ADDR2"), "Cape Town                     ");
check("CompanyDetails PERIOD is text", tallyx.CompanyDetails(dataSet, "PERIOD"), "10");
check("CompanyDetails PL", tallyx.CompanyDetails(dataSet, "PL"), "1234.50");
check("CompanyDetails FAX", tallyx.CompanyDetails(dataSet, "FAX"), "Keyword not recognised");
check("CompanyDetails of a folder without a data set", tallyx.CompanyDetails(notADataSet, "NAME"),
      "** Not a valid Pastel Directory **");
check("CompanyDetails with the company as a number", tallyx.CompanyDetails(1000000, "NAME"),
      "** Not a valid Pastel Directory **");

check("GLBalance of one account", tallyx.GLBalance(dataSet, "1000000", "YEAR TO DATE"), -3300.5);
check("GLBalance of a range and a number", tallyx.GLBalance(dataSet, "1000000..1000010", "year to date"), -3350.5);
check("GLBalance with the account as a number", tallyx.GLBalance(dataSet, 1000010, "YEAR TO DATE"), -50);
check("GLBalance of a folder without a data set", tallyx.GLBalance(notADataSet, "1000000", "YEAR TO DATE"),
      "** Not a valid Pastel Directory **");

// On hand at the end of period 2: 12 + 40 - 30 + 5 + 6 - 3 - 4.5.
check("ICStock year to date", tallyx.ICStock(dataSet, "KOFFIE01", "001", "YEAR TO DATE 2"), 25.5);
check("ICStock of an unknown item", tallyx.ICStock(dataSet, "NONE", "001", "MONTH 1"), 0);
check("ICItem PRICE1", tallyx.ICItem(dataSet, "koffie01", "001", "PRICE1"), "189.5000");
check("ICItem DESCRIPTION", tallyx.ICItem(dataSet, "KOFFIE01", "001", "DESCRIPTION"), "Kaffee Cr\u00e8me 1kg");
check("ICItem LASTSUPPLIER", tallyx.ICItem(dataSet, "KOFFIE01", "001", "LASTSUPPLIER"), "S001");
check("ICItem of an unknown item", tallyx.ICItem(dataSet, "NONE", "001", "DESCRIPTION"), "Product code not found");
check("SLBalance of a customer", tallyx.SLBalance(dataSet, "c001", "YEAR TO DATE 2", 0), 1150.5);
check("SLBalance of no customer", tallyx.SLBalance(dataSet, "C009", "YEAR TO DATE 2", 0), 0);
check("PLBalance changes the sign", tallyx.PLBalance(dataSet, "S001", "MONTH 1", 0), 200);
check("GetExchName", tallyx.GetExchName(dataSet, 2), "US Dollar");
check("GetExchName of a missing currency", tallyx.GetExchName(dataSet, 3), "Currency code not found");
fails("GetExchName with a currency that is no number", function () { return tallyx.GetExchName(dataSet, "abc"); });

check("SABalance year to date", tallyx.SABalance(dataSet, "ab", "YEAR TO DATE 2"), 1250.5);
check("SABalance of an unknown sales code", tallyx.SABalance(dataSet, "ZZ", "MONTH 1"), "Sales code does not exist");
check("GLJobCost of a range", tallyx.GLJobCost(dataSet, "1000000..4999999", "J0001", "YEAR TO DATE 10"), 200.25);
check("CCTrans this year", tallyx.CCTrans(dataSet, "J0001", "1000000..4999999", "YEAR TO DATE 10"), 120.25);
check("CCTrans earlier years", tallyx.CCTrans(dataSet, "J0001", "3000000", "PRIOR YEAR"), 40);

// C001 owes 1150.50: 1000 of 1 December and 150.50 of 20 December; its terms are 30 days. The dates go as
// the serial numbers a date cell holds (46387 is 31 December 2026): Wine's JScript has no getVarDate, and the
// C++ client passes true date values.
check("SLAge at a date serial", tallyx.SLAge(dataSet, "C001", 1, 46387), 150.5);
check("SLAge at a later date", tallyx.SLAge(dataSet, "C001", 2, 46397), 1000);
check("SLAgeDoc by months", tallyx.SLAgeDoc(dataSet, "C001", 1, 46387), 1150.5);

// A failed call leaves nothing behind: the next one works.
check("CompanyDetails after a failed call", tallyx.CompanyDetails(dataSet, "NAME"), name);

if (failures === 0) WScript.Echo("PASS");
