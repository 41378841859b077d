// Conversion between the VARIANTs Excel passes and returns and the portable Variant of the worksheet
// functions. Texts are UTF-16 BSTRs on the COM side and UTF-8 inside.
//
// A cell reference arrives as a Range object: its value is read through its default property (DISPID_VALUE).
// Arguments passed by reference are read through the reference. A range of more than one cell has an array
// as its value; a worksheet function works on one value, so such an argument fails the call (the cell shows
// #VALUE!) rather than quietly using one of its cells. An array of exactly one element counts as that
// element. A missing optional argument counts as empty.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>

#include "platform/variant.h"
#include "platform/win32/wide_text.h"

namespace tallyx::addin {

// Throws platform::ConversionError for a value no worksheet function can take.
platform::Variant FromComVariant(const VARIANT& value);
// Sets `out`, which the caller has initialised or cleared. Throws std::bad_alloc when a BSTR cannot be made.
void ToComVariant(const platform::Variant& value, VARIANT* out);

using platform::Utf16;
using platform::Utf8;

}  // namespace tallyx::addin
