#include "xml/ss_xml_doc.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "xml/xml_document_provider.h"

namespace zud_base {

namespace {

// The version that worked first, -1 until then. Written without a lock: concurrent first calls
// may each try the candidates; atomic only so that such a race is no undefined behaviour.
std::atomic<int> document_version{-1};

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

// Stores the GBK text of the attribute `name` in `*text`; false when there is none. Attributes
// of this library's documents are read straight from the tree, without a node object and two
// text copies per attribute; ASCII names and texts read the same in GBK and UTF-8.
bool AttrText(CXMLDOMNamedNodeMap& attrs, const char* name, std::string* text) {
  bool ascii_name = name != nullptr;
  for (const char* c = name; ascii_name && *c; ++c)
    ascii_name = static_cast<unsigned char>(*c) < 0x80;
  const int found = ascii_name ? AttributeMapText(attrs, name, text) : -1;
  if (found == 0) return false;
  if (found == 1) {
    for (char c : *text) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        std::u16string units = Utf16FromUtf8(text->data(), text->size());
        *text = GbkFromUtf16(units.data(), units.size());
        break;
      }
    }
    return true;
  }
  CXMLDOMNode item = attrs.GetNamedItem(name);
  if (!item) return false;
  *text = item.GetText().GetString();
  return true;
}

}  // namespace

CSSXMLDoc::CSSXMLDoc() = default;
CSSXMLDoc::CSSXMLDoc(const CSSXMLDoc& other) = default;
CSSXMLDoc::~CSSXMLDoc() = default;

int CSSXMLDoc::CreateXMLDOMDoc(CXMLDOMDocument2& doc) {
  int remembered = document_version.load(std::memory_order_relaxed);
  if (remembered != -1) return TryCreate(remembered, doc) ? 1 : 0;
  for (int version : {60, 40, 30}) {
    if (TryCreate(version, doc)) {
      document_version.store(version, std::memory_order_relaxed);
      return 1;
    }
  }
  return 0;
}

CString CSSXMLDoc::GetAttrText(CXMLDOMNamedNodeMap& attrs, const char* name) {
  std::string text;
  return AttrText(attrs, name, &text) ? CString(text) : CString();
}

int CSSXMLDoc::GetAttrInt(CXMLDOMNamedNodeMap& attrs, const char* name, int def) {
  std::string text;
  return AttrText(attrs, name, &text) ? std::atoi(text.c_str()) : def;
}

float CSSXMLDoc::GetAttrFloat(CXMLDOMNamedNodeMap& attrs, const char* name, float def) {
  std::string text;
  if (!AttrText(attrs, name, &text)) return def;
  float value = def;
  if (std::sscanf(text.c_str(), "%f", &value) != 1) return def;
  return value;
}

double CSSXMLDoc::GetAttrDouble(CXMLDOMNamedNodeMap& attrs, const char* name, double def) {
  std::string text;
  return AttrText(attrs, name, &text) ? std::atof(text.c_str()) : def;
}

}  // namespace zud_base
