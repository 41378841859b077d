// The add-in's COM plumbing, in one place: ComPtr (interface lifetimes), ScopedVariant (an owned VARIANT),
// CallByName (a late-bound call, as VBA makes one), ReferenceCount (the count behind our own objects'
// IUnknown) and ComGuard (the wall that keeps exceptions inside a COM method).
//
// Every AddRef and Release of an interface we hold goes through ComPtr; code elsewhere never calls them by
// hand, so that no path (an early return, an exception) can leak a reference or drop one twice. Every COM
// method of ours runs its body inside ComGuard: an exception becomes a failed HRESULT, never a crash of the
// host application.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tallyx::addin {

// An owned reference to a COM interface. Adopt takes over a reference the caller already owns (a new
// object, an out-parameter); Retain takes a reference of its own.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}  // implicit, as a plain pointer takes nullptr
  static ComPtr Adopt(T* p) noexcept {
    ComPtr owned;
    owned.p_ = p;
    return owned;
  }
  static ComPtr Retain(T* p) noexcept {
    if (p) p->AddRef();
    return Adopt(p);
  }
  ComPtr(const ComPtr& other) noexcept : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  void Reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // For a function that hands back a new reference through an out-parameter: drops the one held first.
  T** Receive() noexcept {
    Reset();
    return &p_;
  }
  void** ReceiveVoid() noexcept { return reinterpret_cast<void**>(Receive()); }
  // Gives up the reference without releasing it: the caller owns it now.
  T* Detach() noexcept { return std::exchange(p_, nullptr); }
  // Hands a new reference to an out-parameter, as a COM method returns an interface.
  HRESULT CopyTo(T** out) const noexcept {
    if (!out) return E_POINTER;
    if (p_) p_->AddRef();
    *out = p_;
    return S_OK;
  }
  // QueryInterface: null when the object has no such interface.
  template <typename U>
  ComPtr<U> As(REFIID iid) const noexcept {
    ComPtr<U> other;
    if (p_) p_->QueryInterface(iid, other.ReceiveVoid());
    return other;
  }

 private:
  T* p_ = nullptr;
};

// A VARIANT owned for the length of a scope (VariantClear on the way out); movable, not copyable.
class ScopedVariant {
 public:
  ScopedVariant() noexcept { VariantInit(&v_); }
  ~ScopedVariant() { VariantClear(&v_); }
  ScopedVariant(ScopedVariant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
  ScopedVariant& operator=(ScopedVariant&& other) noexcept {
    if (this != &other) {
      VariantClear(&v_);
      v_ = other.v_;
      VariantInit(&other.v_);
    }
    return *this;
  }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;

  // A BSTR; throws std::bad_alloc when it cannot be made.
  static ScopedVariant Text(std::wstring_view text);
  static ScopedVariant Long(long n) noexcept;
  static ScopedVariant Bool(bool b) noexcept;
  // Holds its own reference to `object`.
  static ScopedVariant Object(IDispatch* object) noexcept;

  const VARIANT& get() const noexcept { return v_; }
  VARTYPE type() const noexcept { return v_.vt; }
  // For a function that fills a VARIANT: clears the value held first.
  VARIANT* Receive() noexcept {
    VariantClear(&v_);
    return &v_;
  }
  // Gives up the value without clearing it, as a COM method returns its result.
  VARIANT Detach() noexcept {
    const VARIANT out = v_;
    VariantInit(&v_);
    return out;
  }
  // The object the value holds (VT_DISPATCH, directly or by reference); null for anything else.
  ComPtr<IDispatch> Dispatch() const noexcept;

 private:
  VARIANT v_;
};

// Runs object.Invoke(id): arguments in their natural order (first argument first; copied, so that a callee
// that changes its arguments in place changes only the copies), the result into `result` (null: dropped).
// DISPATCH_PROPERTYPUT sends the last argument as the value put. An exception the object raises
// (DISP_E_EXCEPTION) returns its own code when it gives one, and `description` (may be null) gets its text.
// Never throws.
HRESULT CallById(IDispatch* object, DISPID id, WORD flags, std::initializer_list<VARIANT> args, VARIANT* result,
                 std::wstring* description = nullptr) noexcept;
// The same after looking the member up by name: DISP_E_UNKNOWNNAME when the object has no such member.
HRESULT CallByName(IDispatch* object, std::wstring_view name, WORD flags, std::initializer_list<VARIANT> args,
                   VARIANT* result, std::wstring* description = nullptr) noexcept;
// True when the object answers to `name`.
bool HasMember(IDispatch* object, std::wstring_view name) noexcept;

// The reference count of one of our own COM objects, which starts at one for whoever made the object.
// Release deletes the owner when the last reference goes.
class ReferenceCount {
 public:
  ULONG Add() noexcept { return ++count_; }
  template <typename Owner>
  ULONG Release(Owner* owner) noexcept {
    const ULONG left = --count_;
    if (left == 0) delete owner;
    return left;
  }

 private:
  std::atomic<ULONG> count_{1};
};

// The failure to return for the exception being handled (call it inside a catch block only):
// E_OUTOFMEMORY for std::bad_alloc, E_FAIL for any other. `message` (may be null) gets its text.
HRESULT FailureOfCurrentException(std::wstring* message = nullptr) noexcept;

// Runs the body of a COM method: its HRESULT (S_OK for a body that returns nothing), or the failure of any
// exception it throws. `message` (may be null) gets the exception's text.
template <typename Body>
HRESULT ComGuard(Body&& body, std::wstring* message = nullptr) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
      body();
      return S_OK;
    } else {
      return body();
    }
  } catch (...) {
    return FailureOfCurrentException(message);
  }
}

}  // namespace tallyx::addin
