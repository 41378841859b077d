// The one reader of SAFEARRAYs: the bounds of each dimension and any element as a VARIANT, whatever the
// array's element type. Excel answers Range.Value and Range.Formula of several cells with a two-dimensional
// array, and passes a range argument of a worksheet function as one; all three read it here.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <optional>
#include <utility>
#include <vector>

namespace tallyx::addin {

// The array a VARIANT holds, directly or by reference; null when it holds none.
SAFEARRAY* ArrayOf(const VARIANT& value) noexcept;

struct SafeArrayBounds {
  std::vector<LONG> lower;     // the first index of each dimension
  std::vector<size_t> extent;  // the number of indices of each dimension
  size_t count() const;        // the number of elements (0 for an array of no dimensions)
};
// Nullopt when `array` is null or a bound cannot be read.
std::optional<SafeArrayBounds> ReadBounds(SAFEARRAY* array);

// Element `index` (one absolute index per dimension) into `out`, which must be empty: a VARIANT array's
// element as it is, a typed array's in the matching VARIANT member. Fails for element types no VARIANT holds
// by value (records, IUnknown pointers, decimals):
// DISP_E_TYPEMISMATCH.
HRESULT ReadElement(SAFEARRAY* array, const LONG* index, VARIANT* out);

// A two-dimensional array seen as rows and columns counted from 0.
class SafeArrayTable {
 public:
  // Nullopt when `array` is null, not two-dimensional or its bounds cannot be read.
  static std::optional<SafeArrayTable> Of(SAFEARRAY* array);

  size_t rows() const { return bounds_.extent[0]; }
  size_t columns() const { return bounds_.extent[1]; }
  HRESULT Element(size_t row, size_t column, VARIANT* out) const;

 private:
  SafeArrayTable(SAFEARRAY* array, SafeArrayBounds bounds) : array_(array), bounds_(std::move(bounds)) {}
  SAFEARRAY* array_;
  SafeArrayBounds bounds_;
};

}  // namespace tallyx::addin
