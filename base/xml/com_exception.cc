/*
 * Both throwing functions end in one place, which allocates the exception on the heap and throws
 * its pointer.
 */
#include "xml/com_exception.h"

namespace zud_base {

IMPLEMENT_DYNAMIC(CComException, CException)

CComException::CComException(long hr) : m_hr(hr) {}

CComException::~CComException() {}

void CComException::Throw(long hr) { throw new CComException(hr); }

void AfxThrowComException(long hr) { CComException::Throw(hr); }

}  // namespace zud_base
