// The XML document service through its wrappers against raw libxml2 on the same text, measured
// in the same run: load a configuration-sized document, select its 2000 rows by XPath and read
// three attributes of each (goal: at most 1.3 times raw libxml2).
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <cstdlib>
#include <string>

#include "benchmark/benchmark.h"
#include "base/quote_document.h"
#include "ratio_reporter.h"
#include "xml/ss_xml_doc.h"
#include "xml/xml_dom_wrappers.h"

namespace {

constexpr int kRows = 2000;
constexpr char kRowsPath[] = "/quote/item";

// Built on the first call and kept, so both benchmarks parse identical text. Each calls this ahead
// of its loop, which keeps the generation out of the timing.
const std::string& Text() {
  static const std::string text = QuoteDocument(kRows);
  return text;
}

void BM_RawLibxml2(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    // Parsing sits inside the loop, so each iteration pays for load, query and reads together.
    // XML_PARSE_NOBLANKS drops ignorable whitespace nodes.
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr rows =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(kRowsPath), context);
    long long sum = 0;
    for (int i = 0; i < rows->nodesetval->nodeNr; ++i) {
      xmlNodePtr row = rows->nodesetval->nodeTab[i];
      xmlChar* id = xmlGetProp(row, reinterpret_cast<const xmlChar*>("id"));
      xmlChar* name = xmlGetProp(row, reinterpret_cast<const xmlChar*>("name"));
      xmlChar* price = xmlGetProp(row, reinterpret_cast<const xmlChar*>("price"));
      // Folds all three attributes into one number so that none of the reads is idle: id 7, a name
      // starting with 'A' (65) and price 12.75 add 7 + 65 + 12 = 84, the cast dropping the
      // fraction.
      sum += std::atoi(reinterpret_cast<const char*>(id)) + name[0] +
             static_cast<long long>(std::atof(reinterpret_cast<const char*>(price)));
      // xmlGetProp returns a fresh copy that the caller owns; without these calls every iteration
      // would leak 6000 strings.
      xmlFree(id);
      xmlFree(name);
      xmlFree(price);
    }
    // The result set points at nodes inside the document and the context refers to it too, so the
    // document goes last.
    xmlXPathFreeObject(rows);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawLibxml2)->Unit(benchmark::kMicrosecond);

void BM_DocumentWrapper(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    // Declared inside the loop so that creating and destroying the document are timed, as
    // xmlFreeDoc is in the raw case.
    zud_base::CXMLDOMDocument2 doc;
    if (zud_base::CSSXMLDoc::CreateXMLDOMDoc(doc) != 1 || !doc.LoadXML(text.c_str()))
      state.SkipWithError("not loaded");
    zud_base::CXMLDOMNodeList rows = doc.SelectNodes(kRowsPath);
    long long sum = 0;
    const long count = rows.GetLength();
    for (long i = 0; i < count; ++i) {
      // Fetched once per row and shared by the three reads below.
      zud_base::CXMLDOMNamedNodeMap attributes = rows.GetItem(i).GetAttributes();
      sum += zud_base::CSSXMLDoc::GetAttrInt(attributes, "id", 0) +
             zud_base::CSSXMLDoc::GetAttrText(attributes, "name")[0] +
             static_cast<long long>(zud_base::CSSXMLDoc::GetAttrDouble(attributes, "price", 0));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DocumentWrapper)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // These strings must match the function names given to BENCHMARK; the measured side comes first,
  // its baseline second.
  return zud_bench::RunWithRatios(argc, argv, {{"BM_DocumentWrapper", "BM_RawLibxml2"}});
}
