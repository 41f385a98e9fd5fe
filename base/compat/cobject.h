// CObject and CRuntimeClass: the MFC run-time class records that exported classes carry.
// The records are constant after load and may be read from any thread.
#ifndef ZUD_BASE_COMPAT_COBJECT_H_
#define ZUD_BASE_COMPAT_COBJECT_H_

#include "zud_export.h"

class CObject;

struct ZUD_BASE_EXPORT CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  unsigned int m_wSchema;               // 0xFFFF: not serialisable
  CObject* (*m_pfnCreateObject)();      // null: no dynamic creation
  const CRuntimeClass* m_pBaseClass;

  // Returns true iff this class is `base` or derives from it.
  bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class ZUD_BASE_EXPORT CObject {
 public:
  virtual ~CObject();
  virtual const CRuntimeClass* GetRuntimeClass() const;
  // Returns true iff the object's class is `cls` or derives from it.
  bool IsKindOf(const CRuntimeClass* cls) const;

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// Declares the run-time class record of `cls` inside its class body.
#define DECLARE_DYNAMIC(cls)                         \
 public:                                            \
  static const CRuntimeClass class##cls;            \
  static const CRuntimeClass* GetThisClass();       \
  const CRuntimeClass* GetRuntimeClass() const override;

// Defines that record in one source file: not serialisable, no dynamic creation.
#define IMPLEMENT_DYNAMIC(cls, base)                                             \
  const CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)),   \
                                         0xFFFF, nullptr, &base::class##base};   \
  const CRuntimeClass* cls::GetThisClass() { return &cls::class##cls; }          \
  const CRuntimeClass* cls::GetRuntimeClass() const { return &cls::class##cls; }

#endif  // ZUD_BASE_COMPAT_COBJECT_H_
