#include <string>
#include <thread>
#include <vector>

#include "compat/com.h"
#include "gtest/gtest.h"
#include "xml/ss_xml_doc.h"
#include "xml/xml_dom_wrappers.h"

namespace zud_base {
namespace {

HRESULT NoObject(IUnknown*, REFIID, void**) { return E_NOINTERFACE; }

// Each thread works on documents of its own, as the document class requires; what they
// share is the class registry, the parser's global state and the remembered version.
TEST(XmlDocumentThreads, ThreadsCreateLoadAndQueryTheirOwnDocuments) {
  std::vector<std::thread> threads;
  std::vector<int> failures(6, 0);
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      const CLSID own = {0x7E570000u + static_cast<uint32_t>(t), 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
      for (int i = 0; i < 100; ++i) {
        ComRegisterClass(own, nullptr, &NoObject);
        CXMLDOMDocument2 doc;
        if (CSSXMLDoc::CreateXMLDOMDoc(doc) != 1) {
          ++failures[t];
          continue;
        }
        std::string text =
            "<r n=\"" + std::to_string(i) + "\"><a>" + std::to_string(t) + "</a></r>";
        if (doc.LoadXML(text.c_str()) != -1 ||
            doc.SelectSingleNode("/r/a").GetText() != CString(std::to_string(t)) ||
            doc.LoadXML("<r>") != 0 || doc.GetParseError().GetErrorCode() >= 0) {
          ++failures[t];
        }
        ComUnregisterClass(own);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(0, f);
}

}  // namespace
}  // namespace zud_base
