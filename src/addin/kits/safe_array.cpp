// The SAFEARRAY reader of safe_array.h.
#include "addin/kits/safe_array.h"

namespace tallyx::addin {

SAFEARRAY* ArrayOf(const VARIANT& value) noexcept {
  // Only VARIANTs with the VT_ARRAY flag hold an array; a by-reference VARIANT with a null pointer
  // gives null.
  if (!(value.vt & VT_ARRAY)) return nullptr;
  return (value.vt & VT_BYREF) ? (value.pparray ? *value.pparray : nullptr) : value.parray;
}

size_t SafeArrayBounds::count() const {
  if (extent.empty()) return 0;
  // The product of the extents, so any empty dimension gives 0; for example, extents 3 and 4 give
  // 12.
  size_t n = 1;
  for (const size_t e : extent) n *= e;
  return n;
}

std::optional<SafeArrayBounds> ReadBounds(SAFEARRAY* array) {
  if (!array) return std::nullopt;
  const UINT dimensions = SafeArrayGetDim(array);
  SafeArrayBounds bounds;
  for (UINT d = 1; d <= dimensions; ++d) {
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(array, d, &lower)) || FAILED(SafeArrayGetUBound(array, d, &upper))) {
      return std::nullopt;
    }
    bounds.lower.push_back(lower);
    // Bounds 1 to 3 give an extent of 3; an upper bound below the lower one means an empty
    // dimension, extent 0.
    bounds.extent.push_back(upper >= lower ? static_cast<size_t>(upper - lower + 1) : 0);
  }
  return bounds;
}

HRESULT ReadElement(SAFEARRAY* array, const LONG* index, VARIANT* out) {
  VARTYPE type = VT_EMPTY;
  const HRESULT hr = SafeArrayGetVartype(array, &type);
  if (FAILED(hr)) return hr;
  // SafeArrayGetElement takes the index without const; it only reads it.
  LONG* at = const_cast<LONG*>(index);
  // VARIANT elements are copied whole into out by SafeArrayGetElement.
  if (type == VT_VARIANT) return SafeArrayGetElement(array, at, out);
  if (type == VT_RECORD || type == VT_UNKNOWN || type == VT_DECIMAL) return DISP_E_TYPEMISMATCH;
  // A typed element is written at lVal, where every value member of the VARIANT union starts; vt
  // is set only on success, so out stays empty when the read fails.
  const HRESULT read = SafeArrayGetElement(array, at, &out->lVal);
  if (SUCCEEDED(read)) out->vt = type;
  return read;
}

std::optional<SafeArrayTable> SafeArrayTable::Of(SAFEARRAY* array) {
  auto bounds = ReadBounds(array);
  // One-dimensional and three-dimensional arrays are rejected; only two-dimensional arrays are
  // accepted.
  if (!bounds || bounds->extent.size() != 2) return std::nullopt;
  return SafeArrayTable(array, std::move(*bounds));
}

HRESULT SafeArrayTable::Element(size_t row, size_t column, VARIANT* out) const {
  // Zero-based row and column are shifted by each dimension's lower bound; for example, lower
  // bounds 1 and 1 turn row 0, column 2 into {1, 3}.
  const LONG index[2] = {bounds_.lower[0] + static_cast<LONG>(row), bounds_.lower[1] + static_cast<LONG>(column)};
  return ReadElement(array_, index, out);
}

}  // namespace tallyx::addin
