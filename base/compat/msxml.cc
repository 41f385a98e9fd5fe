/*
 * Defines one constant per entry of the header's two id lists; the header's extern declarations
 * give these const objects external linkage.
 */
#include "compat/msxml.h"

#define ZUD_DEFINE_IID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  const IID IID_##name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};
#define ZUD_DEFINE_CLSID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  const CLSID CLSID_##name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};
ZUD_XML_INTERFACE_IDS(ZUD_DEFINE_IID)
ZUD_XML_CLASS_IDS(ZUD_DEFINE_CLSID)

const IID DIID_XMLDOMDocumentEvents = IID_XMLDOMDocumentEvents;
