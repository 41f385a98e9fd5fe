#include "xml/ss_xml_doc.h"

#include <cstdio>
#include <cstdlib>

namespace zud_base {

namespace {

// The version that worked first, -1 until then.
int document_version = -1;

constexpr unsigned long kAnyServer = 23;

bool TryCreate(int version, CXMLDOMDocument2& doc) {
  try {
    CXMLDOMDocument2 created;
    switch (version) {
      case 60:
        created = CDOMDocument60Class::CreateXMLDOMDocument2(nullptr, kAnyServer);
        break;
      case 40:
        created = CDOMDocument40Class::CreateXMLDOMDocument2(nullptr, kAnyServer);
        break;
      default:
        created = CDOMDocumentClass::CreateXMLDOMDocument2(nullptr, kAnyServer);
        break;
    }
    doc = created;
    return true;
  } catch (CComException* e) {
    e->Delete();
    return false;
  }
}

}  // namespace

CSSXMLDoc::CSSXMLDoc() = default;
CSSXMLDoc::CSSXMLDoc(const CSSXMLDoc& other) = default;
CSSXMLDoc::~CSSXMLDoc() = default;

int CSSXMLDoc::CreateXMLDOMDoc(CXMLDOMDocument2& doc) {
  if (document_version != -1) return TryCreate(document_version, doc) ? 1 : 0;
  for (int version : {60, 40, 30}) {
    if (TryCreate(version, doc)) {
      document_version = version;
      return 1;
    }
  }
  return 0;
}

CString CSSXMLDoc::GetAttrText(CXMLDOMNamedNodeMap& attrs, const char* name) {
  CXMLDOMNode item = attrs.GetNamedItem(name);
  if (!item) return CString();
  return item.GetText();
}

int CSSXMLDoc::GetAttrInt(CXMLDOMNamedNodeMap& attrs, const char* name, int def) {
  CXMLDOMNode item = attrs.GetNamedItem(name);
  if (!item) return def;
  return std::atoi(item.GetText());
}

float CSSXMLDoc::GetAttrFloat(CXMLDOMNamedNodeMap& attrs, const char* name, float def) {
  CXMLDOMNode item = attrs.GetNamedItem(name);
  if (!item) return def;
  float value = def;
  if (std::sscanf(item.GetText(), "%f", &value) != 1) return def;
  return value;
}

double CSSXMLDoc::GetAttrDouble(CXMLDOMNamedNodeMap& attrs, const char* name, double def) {
  CXMLDOMNode item = attrs.GetNamedItem(name);
  if (!item) return def;
  return std::atof(item.GetText());
}

}  // namespace zud_base
