/*
 * Implements the base exception: Delete frees the object itself, so it must come from new;
 * GetErrorMessage yields empty text.
 */
#include "compat/exception.h"

IMPLEMENT_DYNAMIC(CException, CObject)

CException::~CException() = default;

void CException::Delete() { delete this; }

bool CException::GetErrorMessage(char* buffer, unsigned max, unsigned* help_context) const {
  if (buffer && max > 0) buffer[0] = '\0';
  if (help_context) *help_context = 0;
  return false;
}
