// The COM types that the XML document wrappers speak: results, GUIDs, the IUnknown/IDispatch
// interfaces and type information, BSTR (length-prefixed UTF-16), VARIANT, and an in-process
// class registry that CoCreateInstance, CLSIDFromProgID and LoadRegTypeLib consult.
// Thread safety: the registry functions may be called from any thread; a BSTR or VARIANT is
// used by one thread at a time.
#ifndef ZUD_BASE_COMPAT_COM_H_
#define ZUD_BASE_COMPAT_COM_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "zud_export.h"

typedef int32_t HRESULT;
typedef int32_t SCODE;
typedef int32_t DISPID;
typedef uint32_t ULONG;
typedef uint32_t LCID;
typedef char16_t OLECHAR;
typedef OLECHAR* BSTR;
typedef int16_t VARIANT_BOOL;
typedef uint16_t VARTYPE;

#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = static_cast<HRESULT>(0x8002801Du);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x8002802Bu);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);

// Class contexts; 23 asks for every kind of server.
constexpr unsigned long CLSCTX_INPROC_SERVER = 0x1;
constexpr unsigned long CLSCTX_INPROC_HANDLER = 0x2;
constexpr unsigned long CLSCTX_LOCAL_SERVER = 0x4;
constexpr unsigned long CLSCTX_REMOTE_SERVER = 0x10;
constexpr unsigned long CLSCTX_ALL = 23;

struct ZUD_BASE_EXPORT GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const GUID& REFIID;
typedef const GUID& REFCLSID;

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool operator<(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
  }
  return false;
}

extern ZUD_BASE_EXPORT const IID IID_IUnknown;
extern ZUD_BASE_EXPORT const IID IID_IDispatch;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
};

struct IUnknown;
struct IDispatch;

struct ZUD_BASE_EXPORT VARIANT {
  VARTYPE vt;
  uint16_t wReserved1;
  uint16_t wReserved2;
  uint16_t wReserved3;
  union {
    int64_t llVal;
    uint64_t ullVal;
    int32_t lVal;
    uint32_t ulVal;
    int32_t intVal;
    uint32_t uintVal;
    int16_t iVal;
    uint16_t uiVal;
    int8_t cVal;
    uint8_t bVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
  };
};
typedef VARIANT VARIANTARG;

struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  unsigned cArgs;
  unsigned cNamedArgs;
};

struct EXCEPINFO {
  uint16_t wCode;
  uint16_t wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  uint32_t dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

struct ZUD_BASE_EXPORT IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

// Type information of one interface: the part that dispatch sinks forward to.
struct ZUD_BASE_EXPORT ITypeInfo : IUnknown {
  virtual HRESULT GetIDsOfNames(OLECHAR** names, unsigned count, DISPID* ids) = 0;
  virtual HRESULT Invoke(void* instance, DISPID id, uint16_t flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* excepinfo, unsigned* argerr) = 0;

 protected:
  ~ITypeInfo() = default;
};

struct ZUD_BASE_EXPORT ITypeLib : IUnknown {
  virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** out) = 0;

 protected:
  ~ITypeLib() = default;
};

struct ZUD_BASE_EXPORT IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(unsigned* count) = 0;
  virtual HRESULT GetTypeInfo(unsigned index, LCID lcid, ITypeInfo** out) = 0;
  virtual HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, unsigned count, LCID lcid,
                                DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, uint16_t flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* excepinfo, unsigned* argerr) = 0;

 protected:
  ~IDispatch() = default;
};

// BSTR: a 32-bit byte length before the UTF-16 units and a 16-bit zero after them; null
// stands for the empty text.
ZUD_BASE_EXPORT BSTR SysAllocString(const OLECHAR* text);
ZUD_BASE_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, unsigned length);
ZUD_BASE_EXPORT void SysFreeString(BSTR text);
ZUD_BASE_EXPORT unsigned SysStringLen(BSTR text);

ZUD_BASE_EXPORT void VariantInit(VARIANT* v);
// Frees what `v` owns (its text or its reference) and makes it VT_EMPTY.
ZUD_BASE_EXPORT HRESULT VariantClear(VARIANT* v);
// Clears `dest` and makes it a deep copy of `src` (a new text, an added reference).
ZUD_BASE_EXPORT HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);

// Creates an object of a registered class; REGDB_E_CLASSNOTREG for a class nothing
// registered. `*out` is null after any failure.
ZUD_BASE_EXPORT HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, unsigned long context,
                                         REFIID iid, void** out);
// Looks up the class id registered for a program id; REGDB_E_CLASSNOTREG when none is.
ZUD_BASE_EXPORT HRESULT CLSIDFromProgID(const OLECHAR* prog_id, CLSID* clsid);
// Hands out a registered type library with one reference; TYPE_E_LIBNOTREGISTERED when none
// is registered under that id and version.
ZUD_BASE_EXPORT HRESULT LoadRegTypeLib(REFGUID libid, uint16_t major, uint16_t minor, LCID lcid,
                                       ITypeLib** out);

namespace zud_base {

// Creates an object of one class: the factory behind a class id.
typedef HRESULT (*ComClassFactory)(IUnknown* outer, REFIID iid, void** out);

// Registers `factory` under `clsid`, and `prog_id` (ASCII, may be null) as a name of it;
// replaces an earlier registration of the same id or name.
ZUD_BASE_EXPORT void ComRegisterClass(REFCLSID clsid, const char* prog_id, ComClassFactory factory);
// Forgets the class and every program id that names it.
ZUD_BASE_EXPORT void ComUnregisterClass(REFCLSID clsid);
// Registers a type library (the registry takes one reference) or, with null, forgets it.
ZUD_BASE_EXPORT void ComRegisterTypeLib(REFGUID libid, uint16_t major, uint16_t minor,
                                        ITypeLib* lib);

// Text conversions at the COM border: GBK and UTF-8 to and from UTF-16.
ZUD_BASE_EXPORT std::u16string Utf16FromGbk(const char* text, size_t length);
ZUD_BASE_EXPORT std::string GbkFromUtf16(const OLECHAR* text, size_t length);
ZUD_BASE_EXPORT std::u16string Utf16FromUtf8(const char* text, size_t length);
ZUD_BASE_EXPORT std::string Utf8FromUtf16(const OLECHAR* text, size_t length);

// Returns a new BSTR holding the GBK `text` (null for null); throws _com_error for
// E_OUTOFMEMORY when it cannot be allocated.
ZUD_BASE_EXPORT BSTR BstrFromGbk(const char* text);
// Returns the GBK form of `text` (empty for null).
ZUD_BASE_EXPORT std::string GbkFromBstr(BSTR text);

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_COM_H_
