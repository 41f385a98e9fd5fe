// CInterfaceCallingWrapper: the holder of one COM interface pointer that owns one reference
// of it. Every wrapper of the XML document services derives from it; clients may also use it
// directly, for instance to create an object by its program id.
// A wrapper is not locked: one wrapper is used by one thread at a time.
#ifndef ZUD_BASE_XML_COM_CALLING_WRAPPER_H_
#define ZUD_BASE_XML_COM_CALLING_WRAPPER_H_

#include <cstring>
#include <string>

#include "compat/com.h"
#include "compat/com_support.h"
#include "compat/msxml.h"
#include "zud_export.h"

namespace zud_base {

template <class I>
class ZUD_BASE_EXPORT CInterfaceCallingWrapper {
 public:
  typedef I InterfaceType;

  // An empty wrapper.
  CInterfaceCallingWrapper();
  // Holds `p`; adds a reference when `add_ref` is non-zero and `p` is not null.
  CInterfaceCallingWrapper(I* p, int add_ref);
  CInterfaceCallingWrapper(const CInterfaceCallingWrapper& other);
  virtual ~CInterfaceCallingWrapper();

  CInterfaceCallingWrapper& operator=(const CInterfaceCallingWrapper& other);
  // Only on an empty wrapper: holds `p` with an added reference. Returns the held pointer.
  I* operator=(I* p);

  // Only on an empty wrapper: holds `p` (adding a reference when asked); returns 1, or 0
  // when a pointer is already held (which is kept).
  int Attach(I* p, int add_ref);
  // Empties the wrapper and returns the pointer it held, released first when `release`.
  I* Detach(int release);
  // Returns the held pointer with a reference added that the caller owns.
  I* CopyTo();

  // Returns true iff the wrapper is empty.
  bool operator!() const;
  operator I*() const;  // NOLINT: the wrapper stands for its pointer
  I* operator->() const;
  I* GetP() const;
  I* P();
  // The address of the held pointer, for an out-argument; a held pointer is overwritten.
  I** operator&();
  // The interface; an empty wrapper raises COleException carrying E_FAIL.
  I& operator*() const;

  // Creates the object named by `prog_id` into the (empty) wrapper. Returns the failing
  // step's result or the creation's.
  long CoCreateInstance(const char* prog_id, IUnknown* outer, unsigned long context);
  long CoCreateInstance(const GUID& clsid, IUnknown* outer, unsigned long context);

 protected:
  I* p;  // the held interface, null when empty
};

template <class I>
CInterfaceCallingWrapper<I>::CInterfaceCallingWrapper() : p(nullptr) {}

template <class I>
CInterfaceCallingWrapper<I>::CInterfaceCallingWrapper(I* ptr, int add_ref) : p(ptr) {
  if (add_ref && p) p->AddRef();
}

template <class I>
CInterfaceCallingWrapper<I>::CInterfaceCallingWrapper(const CInterfaceCallingWrapper& other)
    : p(other.p) {
  if (p) p->AddRef();
}

template <class I>
CInterfaceCallingWrapper<I>::~CInterfaceCallingWrapper() {
  if (p) p->Release();
}

template <class I>
CInterfaceCallingWrapper<I>& CInterfaceCallingWrapper<I>::operator=(
    const CInterfaceCallingWrapper& other) {
  if (p == other.p) return *this;
  if (other.p) other.p->AddRef();
  if (p) p->Release();
  p = other.p;
  return *this;
}

template <class I>
I* CInterfaceCallingWrapper<I>::operator=(I* ptr) {
  if (!p) {
    p = ptr;
    if (p) p->AddRef();
  }
  return p;
}

template <class I>
int CInterfaceCallingWrapper<I>::Attach(I* ptr, int add_ref) {
  if (p) return 0;
  p = ptr;
  if (add_ref && p) p->AddRef();
  return 1;
}

template <class I>
I* CInterfaceCallingWrapper<I>::Detach(int release) {
  I* held = p;
  if (release && held) held->Release();
  p = nullptr;
  return held;
}

template <class I>
I* CInterfaceCallingWrapper<I>::CopyTo() {
  if (p) p->AddRef();
  return p;
}

template <class I>
bool CInterfaceCallingWrapper<I>::operator!() const {
  return p == nullptr;
}

template <class I>
CInterfaceCallingWrapper<I>::operator I*() const {
  return p;
}

template <class I>
I* CInterfaceCallingWrapper<I>::operator->() const {
  return p;
}

template <class I>
I* CInterfaceCallingWrapper<I>::GetP() const {
  return p;
}

template <class I>
I* CInterfaceCallingWrapper<I>::P() {
  return p;
}

template <class I>
I** CInterfaceCallingWrapper<I>::operator&() {
  return &p;
}

template <class I>
I& CInterfaceCallingWrapper<I>::operator*() const {
  if (!p) AfxThrowOleException(E_FAIL);
  return *p;
}

template <class I>
long CInterfaceCallingWrapper<I>::CoCreateInstance(const char* prog_id, IUnknown* outer,
                                                   unsigned long context) {
  std::u16string wide = Utf16FromGbk(prog_id ? prog_id : "", prog_id ? std::strlen(prog_id) : 0);
  CLSID clsid;
  HRESULT hr = ::CLSIDFromProgID(wide.c_str(), &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, outer, context);
}

template <class I>
long CInterfaceCallingWrapper<I>::CoCreateInstance(const GUID& clsid, IUnknown* outer,
                                                   unsigned long context) {
  return ::CoCreateInstance(clsid, outer, context, ComIid<I>::Get(), reinterpret_cast<void**>(&p));
}

#define ZUD_XML_WRAPPED_INTERFACES(X)                                                        \
  X(IXMLDOMDocument) X(IXMLDOMDocument2) X(IXMLDOMNode) X(IXMLDOMElement) X(IXMLDOMAttribute) \
  X(IXMLDOMCharacterData) X(IXMLDOMText) X(IXMLDOMCDATASection) X(IXMLDOMComment)             \
  X(IXMLDOMProcessingInstruction) X(IXMLDOMDocumentFragment) X(IXMLDOMDocumentType)           \
  X(IXMLDOMEntity) X(IXMLDOMEntityReference) X(IXMLDOMNotation) X(IXMLDOMNodeList)            \
  X(IXMLDOMSelection) X(IXMLDOMNamedNodeMap) X(IXMLDOMImplementation) X(IXMLDOMParseError)    \
  X(IXMLDOMSchemaCollection) X(IXMLDOMSchemaCollection2) X(IXSLTemplate) X(IXSLProcessor)     \
  X(IXMLHTTPRequest) X(IServerXMLHTTPRequest)

// The library holds the exported instances; callers use them rather than their own.
#define ZUD_EXTERN_WRAPPER_INSTANCE(I) extern template class CInterfaceCallingWrapper<I>;
ZUD_XML_WRAPPED_INTERFACES(ZUD_EXTERN_WRAPPER_INSTANCE)
#undef ZUD_EXTERN_WRAPPER_INSTANCE

}  // namespace zud_base

#endif  // ZUD_BASE_XML_COM_CALLING_WRAPPER_H_
