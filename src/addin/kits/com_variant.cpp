// The VARIANT conversions of com_variant.h.
#include "addin/kits/com_variant.h"

#include <cstdint>
#include <limits>
#include <new>

#include "addin/kits/com.h"
#include "addin/kits/safe_array.h"

namespace tallyx::addin {
namespace {

using platform::ConversionError;
using platform::Variant;

// Excel's error values (#N/A, #VALUE!, ...) travel as VT_ERROR codes in this facility; the portable Variant
// keeps their number (2042 for #N/A), as Excel's own CVErr does.
constexpr uint32_t kExcelErrorBase = 0x800A0000u;

// A range holding a range is not something Excel passes; the limit only stops a hostile object's loop.
constexpr int kMaxDepth = 4;

// Declared ahead because FromObject and FromArray convert the value they read through it.
Variant Convert(const VARIANT& value, int depth);

// A value inside the 32-bit range stays an integer; 3000000000 from a VT_UI4 becomes the double
// 3e9.
Variant FromInteger(int64_t n) {
  if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
    return Variant::Integer(static_cast<int32_t>(n));
  }
  return Variant::Double(static_cast<double>(n));
}

// The value of a cell reference: the object's default property.
Variant FromObject(IDispatch* object, int depth) {
  if (!object) return Variant();
  ScopedVariant value;
  const HRESULT hr = CallById(object, DISPID_VALUE, DISPATCH_PROPERTYGET, {}, value.Receive());
  // Kept as std::bad_alloc rather than turned into a ConversionError, so a caller can tell running
  // out of memory from a value no function takes.
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(hr)) throw ConversionError("The value of a cell reference could not be read");
  // One step deeper, so a default property that returns another object counts against kMaxDepth.
  return Convert(value.get(), depth + 1);
}

Variant FromArray(SAFEARRAY* array, int depth) {
  if (!array) return Variant();
  const auto bounds = ReadBounds(array);
  if (!bounds) throw ConversionError("An array argument could not be read");
  // Only an array of exactly one element gets past these checks; its single element is read at the
  // lower bounds.
  if (bounds->count() == 0) throw ConversionError("An empty array cannot be used as an argument");
  if (bounds->count() > 1) throw ConversionError("A range of more than one cell cannot be used as an argument here");
  ScopedVariant element;
  const HRESULT hr = ReadElement(array, bounds->lower.data(), element.Receive());
  if (hr == DISP_E_TYPEMISMATCH) throw ConversionError("Unsupported array argument");
  if (FAILED(hr)) throw ConversionError("An array argument could not be read");
  return Convert(element.get(), depth + 1);
}

Variant Convert(const VARIANT& value, int depth) {
  // Depth starts at 0 and each reference, object or array step adds one, so at most four such
  // steps are followed and the fifth throws.
  if (depth > kMaxDepth) throw ConversionError("An argument refers to itself too deeply");
  const VARTYPE vt = value.vt;
  // Checked before VT_ARRAY, so an array passed by reference is first copied out and then handled
  // as an array.
  if (vt & VT_BYREF) {
    ScopedVariant target;
    // VariantCopyInd only reads its source; its declaration lacks the const.
    if (FAILED(VariantCopyInd(target.Receive(), const_cast<VARIANT*>(&value)))) {
      throw ConversionError("An argument passed by reference could not be read");
    }
    return Convert(target.get(), depth + 1);
  }
  // An array's type combines VT_ARRAY with its element type, which would match no case below.
  if (vt & VT_ARRAY) return FromArray(value.parray, depth);
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL: return Variant();
    case VT_ERROR:
      if (value.scode == DISP_E_PARAMNOTFOUND) return Variant();  // an optional argument left out
      // Excel's #N/A arrives as 0x800A07FA; masking the low 16 bits gives 0x07FA, the 2042 the
      // portable Variant keeps.
      if ((static_cast<uint32_t>(value.scode) & 0xFFFF0000u) == kExcelErrorBase) {
        return Variant::Error(static_cast<int32_t>(static_cast<uint32_t>(value.scode) & 0xFFFFu));
      }
      // Any other code is kept whole, so ToComVariant gives the same SCODE back.
      return Variant::Error(value.scode);
    // Any nonzero value counts as true, not only VARIANT_TRUE.
    case VT_BOOL: return Variant::Boolean(value.boolVal != VARIANT_FALSE);
    case VT_I1: return Variant::Integer(value.cVal);
    case VT_UI1: return Variant::Integer(value.bVal);
    case VT_I2: return Variant::Integer(value.iVal);
    case VT_UI2: return Variant::Integer(value.uiVal);
    case VT_I4: return Variant::Integer(value.lVal);
    case VT_INT: return Variant::Integer(value.intVal);
    // Unsigned 32-bit values may not fit an int32, so they go through the range check.
    case VT_UI4: return FromInteger(value.ulVal);
    case VT_UINT: return FromInteger(value.uintVal);
    case VT_I8: return FromInteger(value.llVal);
    case VT_UI8:
      // Above the int64 maximum the cast would not keep the value, so it goes straight to a
      // double.
      if (value.ullVal > static_cast<ULONGLONG>(std::numeric_limits<int64_t>::max())) {
        return Variant::Double(static_cast<double>(value.ullVal));
      }
      return FromInteger(static_cast<int64_t>(value.ullVal));
    case VT_R4: return Variant::Double(value.fltVal);
    case VT_R8: return Variant::Double(value.dblVal);
    // Passes CY's raw 64-bit count, which COM scales by 10,000 (1.5 is 15000).
    case VT_CY: return Variant::FromCurrency(value.cyVal.int64);
    case VT_DATE: return Variant::FromOleDate(value.date);
    case VT_DECIMAL: {
      // Copied because VarR8FromDec takes a non-const pointer.
      DECIMAL decimal = value.decVal;
      double d = 0;
      if (FAILED(VarR8FromDec(&decimal, &d))) throw ConversionError("A decimal argument is out of range");
      return Variant::Double(d);
    }
    case VT_BSTR:
      // A null BSTR counts as an empty text; SysStringLen gives 0 for null, and reading by length
      // keeps embedded nulls.
      return Variant::Text(Utf8(std::wstring_view(value.bstrVal ? value.bstrVal : L"", SysStringLen(value.bstrVal))));
    case VT_DISPATCH: return FromObject(value.pdispVal, depth);
    // Anything else, such as VT_UNKNOWN, fails the call rather than being guessed at.
    default: throw ConversionError("An argument of an unsupported type was passed");
  }
}

}  // namespace

Variant FromComVariant(const VARIANT& value) { return Convert(value, 0); }

void ToComVariant(const Variant& value, VARIANT* out) {
  // VariantInit frees nothing, so each case below only sets the type and its one field; kEmpty
  // leaves VT_EMPTY.
  VariantInit(out);
  switch (value.type()) {
    case platform::VariantType::kEmpty: break;
    case platform::VariantType::kBoolean:
      out->vt = VT_BOOL;
      out->boolVal = value.boolean() ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case platform::VariantType::kInteger:
      out->vt = VT_I4;
      out->lVal = value.integer();
      break;
    case platform::VariantType::kDouble:
      out->vt = VT_R8;
      out->dblVal = value.dbl();
      break;
    case platform::VariantType::kCurrency:
      out->vt = VT_CY;
      out->cyVal.int64 = value.currency();
      break;
    case platform::VariantType::kDate:
      out->vt = VT_DATE;
      out->date = value.date_serial();
      break;
    case platform::VariantType::kText: {
      const std::wstring text = Utf16(value.text());
      BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      // The type is still VT_EMPTY here, so a failed allocation leaves `out` holding nothing to
      // free.
      if (!b) throw std::bad_alloc();
      out->vt = VT_BSTR;
      out->bstrVal = b;
      break;
    }
    case platform::VariantType::kError: {
      const int32_t code = value.error();
      out->vt = VT_ERROR;
      // The reverse of Convert: 2042 becomes 0x800A07FA, and a negative or larger code is stored
      // unchanged as the SCODE.
      out->scode =
          code >= 0 && code <= 0xFFFF ? static_cast<SCODE>(kExcelErrorBase | static_cast<uint32_t>(code)) : code;
      break;
    }
  }
}

}  // namespace tallyx::addin
