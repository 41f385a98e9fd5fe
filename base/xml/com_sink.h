// Bases of the COM objects that a client builds for the XML document services to call back
// (event sinks). A sink is created with new, lives by its reference count and deletes itself
// at the last Release. A concrete sink derives from CDispatchInterfaceImplementationWrapper
// and from the dispatch interface it implements, answers GetDispatchInstance with itself as
// that interface and lets that interface's IUnknown and IDispatch methods run the ones here.
// AddRef and Release are atomic; everything else is used by one thread at a time.
#ifndef ZUD_BASE_XML_COM_SINK_H_
#define ZUD_BASE_XML_COM_SINK_H_

#include <cstdint>

#include "compat/com.h"
#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT CInterfaceImplementationWrapper {
 public:
  CInterfaceImplementationWrapper();
  CInterfaceImplementationWrapper(const CInterfaceImplementationWrapper& other);
  CInterfaceImplementationWrapper& operator=(const CInterfaceImplementationWrapper& other);
  virtual ~CInterfaceImplementationWrapper();

  // Returns the interface on which dispatched calls are invoked.
  virtual IDispatch* GetDispatchInstance() = 0;
  // Atomically raises the count; returns the new value.
  virtual ULONG AddRef();
  // Atomically lowers the count; returns the new value; at 0 the object deletes itself.
  virtual ULONG Release();
  // Answers IID_IUnknown (with an added reference); every other id gives E_NOINTERFACE.
  virtual HRESULT QueryInterface(REFIID iid, void** out);

 protected:
  // A hook for derived classes; does nothing here.
  virtual void MethodPrologue();

 private:
  int32_t ref_count_;  // accessed atomically
};

class ZUD_BASE_EXPORT CDispatchInterfaceImplementationWrapper
    : public CInterfaceImplementationWrapper {
 public:
  // Takes the type information of `iid` from the registered type library `libid` of version
  // major.minor; raises CComException (by pointer) with the failing result.
  CDispatchInterfaceImplementationWrapper(const GUID& libid, uint16_t major, uint16_t minor,
                                          const GUID& iid);
  CDispatchInterfaceImplementationWrapper(const CDispatchInterfaceImplementationWrapper& other);
  CDispatchInterfaceImplementationWrapper& operator=(
      const CDispatchInterfaceImplementationWrapper& other);
  ~CDispatchInterfaceImplementationWrapper() override;

  // Sets 1; S_OK.
  virtual HRESULT GetTypeInfoCount(unsigned* count);
  // Hands out the type information with an added reference; S_OK.
  virtual HRESULT GetTypeInfo(unsigned index, LCID lcid, ITypeInfo** out);
  // Forwards to the type information.
  virtual HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, unsigned count, LCID lcid,
                                DISPID* ids);
  // Invokes `id` on GetDispatchInstance() through the type information.
  virtual HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, uint16_t flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* excepinfo, unsigned* argerr);

 private:
  ITypeInfo* type_info_;  // owned: one reference
};

}  // namespace zud_base

#endif  // ZUD_BASE_XML_COM_SINK_H_
