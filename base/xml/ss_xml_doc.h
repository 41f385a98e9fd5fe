// CSSXMLDoc: a document wrapper that creates the newest XML document service available and
// reads attribute values. The version chosen by the first successful creation is kept for the
// life of the process (a plain integer: concurrent first calls may each try the candidates).
#ifndef ZUD_BASE_XML_SS_XML_DOC_H_
#define ZUD_BASE_XML_SS_XML_DOC_H_

#include "compat/cstring.h"
#include "xml/xml_dom_wrappers.h"
#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT CSSXMLDoc : public CXMLDOMDocument2 {
 public:
  CSSXMLDoc();
  CSSXMLDoc(const CSSXMLDoc& other);
  ~CSSXMLDoc() override;

  // Returns 1 when a document was created into `doc` (whose old document is released), 0
  // when no candidate version could be created.
  static int CreateXMLDOMDoc(CXMLDOMDocument2& doc);
  // Returns the text of attribute `name`, empty when the map has none.
  static CString GetAttrText(CXMLDOMNamedNodeMap& attrs, const char* name);
  // Returns the attribute read with atoi, or `def` when there is none.
  static int GetAttrInt(CXMLDOMNamedNodeMap& attrs, const char* name, int def);
  // Returns the attribute read as "%f", or `def` when there is none or it is no number.
  static float GetAttrFloat(CXMLDOMNamedNodeMap& attrs, const char* name, float def);
  // Returns the attribute read with atof, or `def` when there is none.
  static double GetAttrDouble(CXMLDOMNamedNodeMap& attrs, const char* name, double def);
};

}  // namespace zud_base

#endif  // ZUD_BASE_XML_SS_XML_DOC_H_
