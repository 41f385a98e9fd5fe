/*
 * Moves XML text between stored files and three kinds of document. Every operation attaches the
 * log category, opens a CZudFile, transfers the whole text in one piece and closes the file. The
 * loading methods share ReadWhole, whose false result means the file exceeds the size limit; each
 * of them handles that case in its own way. The two variant overloads first turn their path into
 * text with PathText.
 */
#include "config/zud_xml_hlp.h"

#include <string>

#include "config/xml_config.h"
#include "config/xml_file_io.h"
#include "library_globals.h"
#include "log/zud_log.h"
#include "storage/zud_file.h"
#include "xml/tinyxml_reader.h"
#include "xml/xml_document_provider.h"
#include "xml/xml_dom_wrappers.h"

namespace zud_base {
namespace {

constexpr unsigned kOpenRead = 0;
constexpr unsigned kOpenWrite = 0x1002;

void AttachLog() {
  ZudLog& log = FileClassesLogger();
  // The category is looked up first, so the XML settings are attached only while it is absent,
  // although every operation comes through here.
  if (!log.ExsitCategory("ZudFileSystem"))
    log.AttachXml("yoxfilesystemlog.xml", "ZudFileSystem", true);
}

// The whole file; a file larger than the library parses gives an empty text.
bool ReadWhole(CZudFile& file, std::string& text) {
  text.clear();
  uint64_t length = file.GetLength();
  // The limit is tested before the buffer is sized, so an oversized file costs no allocation and
  // leaves the text empty.
  if (length > kMaxXmlTextBytes) return false;
  text.assign(static_cast<size_t>(length), '\0');
  file.SeekToBegin();
  // An empty file skips the read and still counts as success with an empty text.
  uint64_t read = length ? file.Read(&text[0], length) : 0;
  // Cuts the buffer to the bytes obtained, so a short read leaves no zero padding for the parser.
  text.resize(static_cast<size_t>(read));
  return true;
}

// The GBK text of a path variant; a variant that is not text is turned into its
// text form.
std::string PathText(const _variant_t& path) {
  switch (path.vt) {
    case VT_BSTR:
      return GbkFromBstr(path.bstrVal);
    case VT_I2:
      return std::to_string(path.iVal);
    case VT_I4:
    case VT_INT:
      return std::to_string(path.lVal);
    case VT_UI4:
    case VT_UINT:
      return std::to_string(path.ulVal);
    case VT_I8:
      return std::to_string(path.llVal);
    case VT_UI8:
      return std::to_string(path.ullVal);
    case VT_I1:
      return std::to_string(path.cVal);
    case VT_UI1:
      return std::to_string(path.bVal);
    case VT_UI2:
      return std::to_string(path.uiVal);
    case VT_R4: {
      char text[64];
      // Seven significant digits suit a float: 0.1f becomes "0.1", not the longer digits of its
      // double value. The VT_R8 case uses fifteen.
      std::snprintf(text, sizeof(text), "%.7g", path.fltVal);
      return text;
    }
    case VT_R8: {
      char text[64];
      std::snprintf(text, sizeof(text), "%.15g", path.dblVal);
      return text;
    }
    case VT_BOOL:
      return path.boolVal ? "True" : "False";
    default:
      // Raises a _com_error, so control does not return from here and no text is made up for other
      // variant types.
      _com_issue_error(DISP_E_TYPEMISMATCH);
  }
}

}  // namespace

CZudXMLHlp::CZudXMLHlp() = default;
CZudXMLHlp::~CZudXMLHlp() = default;

bool CZudXMLHlp::LoadFile(TiXmlDocument& document, const char* path, TiXmlEncoding) {
  AttachLog();
  CZudFile file;
  if (!path || !file.Open(path, kOpenRead)) return false;
  std::string text;
  if (ReadWhole(file, text)) {
    ParseTinyXml(text.data(), text.size(), document, TIXML_DEFAULT_ENCODING, path);
  } else {
    // The refusal is recorded in the document while the method still returns true, so a caller
    // must look at the document's error state as well as the result.
    SetTinyXmlRefusal(document, XmlLimitBreach::kSize, path, 0, 0);
  }
  file.Close();
  return true;
}

bool CZudXMLHlp::SaveFile(TiXmlDocument& document, const char* path) {
  AttachLog();
  CZudFile file;
  if (!path || !file.Open(path, kOpenWrite)) return false;
  std::string text;
  if (PrintXmlNode(document, text)) file.Write(text.data(), text.size());
  file.Close();
  return true;
}

bool CZudXMLHlp::OpenCFG(CXmlConfig& config, const char* path) {
  AttachLog();
  CZudFile file;
  if (!path || !file.Open(path, kOpenRead)) return false;
  std::string text;
  // A file too large to read reaches no document: opened as empty, it would be saved over.
  const bool read = ReadWhole(file, text);
  file.Close();
  // Unlike LoadFile, this gives false for an oversized file, and also when LoadFromSource rejects
  // the text.
  return read && config.LoadFromSource(text.c_str());
}

bool CZudXMLHlp::SaveCFG(CXmlConfig& config, const char* path) {
  AttachLog();
  CZudFile file;
  if (!path || !file.Open(path, kOpenWrite)) return false;
  std::string text;
  if (config.GetStrXML(text)) file.Write(text.data(), text.size());
  file.Close();
  return true;
}

bool CZudXMLHlp::Load(CXMLDOMDocument2& document, _variant_t path) {
  AttachLog();
  // The conversion comes before the file object exists, so a path of an unsupported type throws
  // with nothing opened.
  std::string name = PathText(path);
  CZudFile file;
  if (!file.Open(name.c_str(), kOpenRead)) return false;
  std::string text;
  // A file too large to read is refused for its size, not parsed as the empty text.
  if (ReadWhole(file, text) || FAILED(RefuseOversizedXml(document))) document.LoadXML(text.c_str());
  file.Close();
  return true;
}

bool CZudXMLHlp::Save(CXMLDOMDocument2& document, _variant_t path) {
  AttachLog();
  std::string name = PathText(path);
  CZudFile file;
  if (!file.Open(name.c_str(), kOpenWrite)) return false;
  CString xml = document.GetXml();
  file.Write(xml.GetString(), static_cast<uint64_t>(xml.GetLength()));
  file.Close();
  return true;
}

}  // namespace zud_base
