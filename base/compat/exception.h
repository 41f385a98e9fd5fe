// CException: the MFC exception base. Thrown by pointer; the catcher calls Delete().
#ifndef ZUD_BASE_COMPAT_EXCEPTION_H_
#define ZUD_BASE_COMPAT_EXCEPTION_H_

#include "compat/cobject.h"
#include "zud_export.h"

class ZUD_BASE_EXPORT CException : public CObject {
  DECLARE_DYNAMIC(CException)

 public:
  CException() = default;
  ~CException() override;
  // Frees an exception caught by pointer.
  virtual void Delete();
  // Copies the error text into `buffer` (at most `max` bytes with its zero); false when
  // there is no text. The base class has none.
  virtual bool GetErrorMessage(char* buffer, unsigned max, unsigned* help_context = nullptr) const;
};

#endif  // ZUD_BASE_COMPAT_EXCEPTION_H_
