/*
 * Supplies the reference counting and the dispatch half of COM objects that receive calls. The
 * count decides how long the object lives, and a successful QueryInterface adds to it through
 * AddRef. The dispatch class loads one type description during construction, then answers name
 * lookups and calls from it; Invoke passes through that description to the interface
 * GetDispatchInstance returns.
 */
#include "xml/com_sink.h"

#include "xml/com_exception.h"

namespace zud_base {

// A new object has no owner yet, so its holder must call AddRef first: 0 to 1 and back to 0
// deletes it, while a Release straight after creation gives -1 and deletes nothing.
CInterfaceImplementationWrapper::CInterfaceImplementationWrapper() : ref_count_(0) {}

CInterfaceImplementationWrapper::CInterfaceImplementationWrapper(
    const CInterfaceImplementationWrapper& other)
    : ref_count_(__atomic_load_n(&other.ref_count_, __ATOMIC_SEQ_CST)) {}

CInterfaceImplementationWrapper& CInterfaceImplementationWrapper::operator=(
    const CInterfaceImplementationWrapper& other) {
  __atomic_store_n(&ref_count_, __atomic_load_n(&other.ref_count_, __ATOMIC_SEQ_CST),
                   __ATOMIC_SEQ_CST);
  return *this;
}

CInterfaceImplementationWrapper::~CInterfaceImplementationWrapper() = default;

ULONG CInterfaceImplementationWrapper::AddRef() {
  return static_cast<ULONG>(__atomic_add_fetch(&ref_count_, 1, __ATOMIC_SEQ_CST));
}

ULONG CInterfaceImplementationWrapper::Release() {
  // The new count is kept in a local because the member is gone once the object has deleted
  // itself.
  int32_t count = __atomic_sub_fetch(&ref_count_, 1, __ATOMIC_SEQ_CST);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

HRESULT CInterfaceImplementationWrapper::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_FAIL;
  if (iid != IID_IUnknown) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // This class does not derive from IUnknown, so the cast searches the complete object and yields
  // null when the derived class brings in no unambiguous IUnknown base.
  IUnknown* unknown = dynamic_cast<IUnknown*>(this);
  *out = unknown;
  if (!unknown) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

void CInterfaceImplementationWrapper::MethodPrologue() {}

CDispatchInterfaceImplementationWrapper::CDispatchInterfaceImplementationWrapper(const GUID& libid,
                                                                                 uint16_t major,
                                                                                 uint16_t minor,
                                                                                 const GUID& iid)
    : type_info_(nullptr) {
  ITypeLib* lib = nullptr;
  HRESULT hr = LoadRegTypeLib(libid, major, minor, 0, &lib);
  if (FAILED(hr)) CComException::Throw(hr);
  hr = lib->GetTypeInfoOfGuid(iid, &type_info_);
  // Released before the result is tested, so the throw below cannot leak the library.
  lib->Release();
  if (FAILED(hr)) {
    type_info_ = nullptr;
    CComException::Throw(hr);
  }
}

CDispatchInterfaceImplementationWrapper::CDispatchInterfaceImplementationWrapper(
    const CDispatchInterfaceImplementationWrapper& other)
    : CInterfaceImplementationWrapper(other), type_info_(other.type_info_) {
  if (type_info_) type_info_->AddRef();
}

CDispatchInterfaceImplementationWrapper& CDispatchInterfaceImplementationWrapper::operator=(
    const CDispatchInterfaceImplementationWrapper& other) {
  CInterfaceImplementationWrapper::operator=(other);
  // The new reference is taken before the old one is dropped: on self-assignment a count of 1 goes
  // to 2 and back, never to 0.
  if (other.type_info_) other.type_info_->AddRef();
  if (type_info_) type_info_->Release();
  type_info_ = other.type_info_;
  return *this;
}

CDispatchInterfaceImplementationWrapper::~CDispatchInterfaceImplementationWrapper() {
  if (type_info_) type_info_->Release();
}

HRESULT CDispatchInterfaceImplementationWrapper::GetTypeInfoCount(unsigned* count) {
  *count = 1;
  return S_OK;
}

HRESULT CDispatchInterfaceImplementationWrapper::GetTypeInfo(unsigned /*index*/, LCID /*lcid*/,
                                                             ITypeInfo** out) {
  type_info_->AddRef();
  *out = type_info_;
  return S_OK;
}

HRESULT CDispatchInterfaceImplementationWrapper::GetIDsOfNames(REFIID /*iid*/, OLECHAR** names,
                                                               unsigned count, LCID /*lcid*/,
                                                               DISPID* ids) {
  return type_info_->GetIDsOfNames(names, count, ids);
}

HRESULT CDispatchInterfaceImplementationWrapper::Invoke(DISPID id, REFIID /*iid*/, LCID /*lcid*/,
                                                        uint16_t flags, DISPPARAMS* params,
                                                        VARIANT* result, EXCEPINFO* excepinfo,
                                                        unsigned* argerr) {
  // The type information calls through the instance pointer, so GetDispatchInstance must return
  // the very interface whose id was given to the constructor.
  return type_info_->Invoke(GetDispatchInstance(), id, flags, params, result, excepinfo, argerr);
}

}  // namespace zud_base
