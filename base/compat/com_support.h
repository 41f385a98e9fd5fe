// The compiler's COM support classes as the wrappers use them: _bstr_t and _variant_t own a
// BSTR or a VARIANT and free it when destroyed; _com_error is what the support classes throw
// (by value) when memory runs out; COleException is the MFC exception for a failed OLE call
// (thrown by pointer). Value types: one object is used by one thread at a time.
#ifndef ZUD_BASE_COMPAT_COM_SUPPORT_H_
#define ZUD_BASE_COMPAT_COM_SUPPORT_H_

#include <string>

#include "compat/com.h"
#include "compat/exception.h"
#include "zud_export.h"

class ZUD_BASE_EXPORT _com_error {
 public:
  explicit _com_error(HRESULT hr) : hr_(hr) {}
  HRESULT Error() const { return hr_; }

 private:
  HRESULT hr_;
};

// Throws _com_error for `hr`.
[[noreturn]] ZUD_BASE_EXPORT void _com_issue_error(HRESULT hr);

// A BSTR owned by value; copies hold texts of their own.
class ZUD_BASE_EXPORT _bstr_t {
 public:
  _bstr_t() = default;
  _bstr_t(const char* text);  // NOLINT: converts implicitly like the compiler's class
  _bstr_t(const _bstr_t& other);
  // Takes `text` over when `copy` is false, else copies it.
  _bstr_t(BSTR text, bool copy);
  ~_bstr_t();
  _bstr_t& operator=(const _bstr_t& other);

  BSTR GetBSTR() const { return text_; }
  unsigned length() const { return SysStringLen(text_); }
  // Returns the GBK form of the text.
  std::string ToGbk() const { return zud_base::GbkFromBstr(text_); }
  // Hands the BSTR to the caller and empties this object.
  BSTR Detach();

 private:
  BSTR text_ = nullptr;
};

// A VARIANT that clears itself; copies are deep (VariantCopy).
class ZUD_BASE_EXPORT _variant_t : public VARIANT {
 public:
  _variant_t();
  _variant_t(const VARIANT& other);  // NOLINT
  _variant_t(const _variant_t& other);
  _variant_t(const char* text);                       // NOLINT: VT_BSTR from GBK text
  _variant_t(const _bstr_t& text);                    // NOLINT: VT_BSTR
  _variant_t(int16_t value);                          // NOLINT: VT_I2
  _variant_t(int32_t value);                          // NOLINT: VT_I4
  _variant_t(long value);                             // NOLINT: VT_I4 (the value must fit)
  _variant_t(double value);                           // NOLINT: VT_R8
  _variant_t(float value);                            // NOLINT: VT_R4
  _variant_t(bool value);                             // NOLINT: VT_BOOL
  _variant_t(IDispatch* value, bool add_ref = true);  // NOLINT: VT_DISPATCH
  _variant_t(IUnknown* value, bool add_ref = true);   // NOLINT: VT_UNKNOWN
  ~_variant_t();
  _variant_t& operator=(const _variant_t& other);
  _variant_t& operator=(const VARIANT& other);

  void Clear();
  // Hands the VARIANT to the caller and leaves this object VT_EMPTY.
  VARIANT Detach();
  // Takes `v` over and leaves it VT_EMPTY.
  void Attach(VARIANT& v);
};

// MFC's exception for a failed OLE call; thrown by pointer, deleted by the catcher.
class ZUD_BASE_EXPORT COleException : public CException {
  DECLARE_DYNAMIC(COleException)

 public:
  explicit COleException(SCODE sc) : m_sc(sc) {}
  ~COleException() override;
  SCODE m_sc;
};

// Throws a new COleException carrying `sc`.
[[noreturn]] ZUD_BASE_EXPORT void AfxThrowOleException(SCODE sc);

#endif  // ZUD_BASE_COMPAT_COM_SUPPORT_H_
