// CComException: what every wrapper of the XML document services raises for a failed COM
// call. Thrown by pointer; the catcher calls Delete().
#ifndef ZUD_BASE_XML_COM_EXCEPTION_H_
#define ZUD_BASE_XML_COM_EXCEPTION_H_

#include "compat/exception.h"
#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT CComException : public CException {
  DECLARE_DYNAMIC(CComException)

 public:
  explicit CComException(long hr);
  ~CComException() override;

  // Throws a new CComException carrying `hr`.
  [[noreturn]] static void Throw(long hr);

  long m_hr;  // the failing result
};

// The same as CComException::Throw.
[[noreturn]] ZUD_BASE_EXPORT void AfxThrowComException(long hr);

}  // namespace zud_base

#endif  // ZUD_BASE_XML_COM_EXCEPTION_H_
