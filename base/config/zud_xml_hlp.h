// CZudXMLHlp: reads and writes XML documents (TinyXML, CXmlConfig and the
// Windows document wrapper) through the library's file classes, so that they
// live in the virtual file system. Failures of the file classes are logged by
// them to the "ZudFileSystem" category. Stateless: every operation may run on
// any thread; the file system keeps writers apart.
#ifndef ZUD_BASE_CONFIG_ZUD_XML_HLP_H_
#define ZUD_BASE_CONFIG_ZUD_XML_HLP_H_

#include <tinyxml.h>

#include "compat/com_support.h"
#include "zud_export.h"

class CXmlConfig;

namespace zud_base {

class CXMLDOMDocument2;

class ZUD_BASE_EXPORT CZudXMLHlp {
 public:
  virtual ~CZudXMLHlp();

  // Parses the stored file after what `document` holds; false only when it
  // cannot be opened.
  static bool LoadFile(TiXmlDocument& document, const char* path, TiXmlEncoding encoding);
  // Replaces the stored file with the printed document; false only when it
  // cannot be opened.
  static bool SaveFile(TiXmlDocument& document, const char* path);
  // LoadFromSource of the stored file's text; false when it cannot be opened.
  static bool OpenCFG(CXmlConfig& config, const char* path);
  static bool SaveCFG(CXmlConfig& config, const char* path);
  // The path variant is turned into text (a _com_error when it cannot be).
  static bool Load(CXMLDOMDocument2& document, _variant_t path);
  static bool Save(CXMLDOMDocument2& document, _variant_t path);

 private:
  CZudXMLHlp();
};

}  // namespace zud_base

#endif  // ZUD_BASE_CONFIG_ZUD_XML_HLP_H_
