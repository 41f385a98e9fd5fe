/*
 * Gives BSTR and VARIANT owning wrappers, and raises COM failures as C++ exceptions. Constructors
 * copy or adopt a value, destructors free it through the functions of com.h, and Detach and Attach
 * move ownership without copying. Failed allocations and copies surface as a thrown _com_error.
 */
#include "compat/com_support.h"

#include <utility>

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

_bstr_t::_bstr_t(const char* text) : text_(zud_base::BstrFromGbk(text)) {}

_bstr_t::_bstr_t(const _bstr_t& other) : _bstr_t(other.text_, true) {}

// With copy false the object adopts `text` and will free it. The copy goes by stored length, so
// embedded zeros survive.
_bstr_t::_bstr_t(BSTR text, bool copy) {
  if (!copy || !text) {
    text_ = text;
    return;
  }
  text_ = SysAllocStringLen(text, SysStringLen(text));
  if (!text_) _com_issue_error(E_OUTOFMEMORY);
}

_bstr_t::~_bstr_t() { SysFreeString(text_); }

_bstr_t& _bstr_t::operator=(const _bstr_t& other) {
  if (this != &other) {
    // Copying before the swap leaves this object unchanged if allocation throws; the temporary
    // then frees the old text.
    _bstr_t copy(other);
    std::swap(text_, copy.text_);
  }
  return *this;
}

BSTR _bstr_t::Detach() {
  BSTR text = text_;
  text_ = nullptr;
  return text;
}

_variant_t::_variant_t() { VariantInit(this); }

_variant_t::_variant_t(const VARIANT& other) {
  // VariantCopy clears its destination first, so the fields must be valid before the call or it
  // would free a garbage pointer.
  VariantInit(this);
  HRESULT hr = VariantCopy(this, &other);
  if (FAILED(hr)) _com_issue_error(hr);
}

_variant_t::_variant_t(const _variant_t& other) : _variant_t(static_cast<const VARIANT&>(other)) {}

_variant_t::_variant_t(const char* text) {
  VariantInit(this);
  bstrVal = zud_base::BstrFromGbk(text);
  vt = VT_BSTR;
}

_variant_t::_variant_t(const _bstr_t& text) {
  VariantInit(this);
  // Detach hands the temporary's text to this variant, leaving the temporary nothing to free.
  bstrVal = _bstr_t(text).Detach();
  vt = VT_BSTR;
}

_variant_t::_variant_t(int16_t value) {
  VariantInit(this);
  vt = VT_I2;
  iVal = value;
}

_variant_t::_variant_t(int32_t value) {
  VariantInit(this);
  vt = VT_I4;
  lVal = value;
}

_variant_t::_variant_t(long value) : _variant_t(static_cast<int32_t>(value)) {}

_variant_t::_variant_t(double value) {
  VariantInit(this);
  vt = VT_R8;
  dblVal = value;
}

_variant_t::_variant_t(float value) {
  VariantInit(this);
  vt = VT_R4;
  fltVal = value;
}

_variant_t::_variant_t(bool value) {
  VariantInit(this);
  vt = VT_BOOL;
  boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The destructor releases the pointer either way; with add_ref false the caller gives up its own
// reference.
_variant_t::_variant_t(IDispatch* value, bool add_ref) {
  VariantInit(this);
  vt = VT_DISPATCH;
  pdispVal = value;
  if (value && add_ref) value->AddRef();
}

_variant_t::_variant_t(IUnknown* value, bool add_ref) {
  VariantInit(this);
  vt = VT_UNKNOWN;
  punkVal = value;
  if (value && add_ref) value->AddRef();
}

_variant_t::~_variant_t() { VariantClear(this); }

_variant_t& _variant_t::operator=(const _variant_t& other) {
  // The cast selects the VARIANT overload; without it this operator would call itself forever.
  return *this = static_cast<const VARIANT&>(other);
}

_variant_t& _variant_t::operator=(const VARIANT& other) {
  HRESULT hr = VariantCopy(this, &other);
  // The old value is already gone when a text copy fails, leaving this object VT_EMPTY.
  if (FAILED(hr)) _com_issue_error(hr);
  return *this;
}

void _variant_t::Clear() { VariantClear(this); }

// The caller takes over the text or reference and must clear the result.
VARIANT _variant_t::Detach() {
  VARIANT v = *this;
  VariantInit(this);
  return v;
}

void _variant_t::Attach(VARIANT& v) {
  VariantClear(this);
  *static_cast<VARIANT*>(this) = v;
  // Emptying the source leaves one owner, so the value is not freed twice.
  VariantInit(&v);
}

IMPLEMENT_DYNAMIC(COleException, CException)

COleException::~COleException() = default;

// Throws a pointer, as MFC does, so handlers must catch by pointer.
void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }
