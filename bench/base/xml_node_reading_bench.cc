// Reading a loaded document of 10,000 items node by node through the shared library's document
// service against raw libxml2 on the same text, measured in the same run, three ways: each item
// of a node list with its attribute map and two attributes read by CSSXMLDoc; a first-child /
// next-sibling walk; getAttribute on each element of the walk.
//
// The program uses libzud_base.so, so another build's library runs it through LD_LIBRARY_PATH.
// With --passes=N it reads each way N times instead and exits, for counting instructions under
// callgrind (bench/base/xml_node_reading_callgrind.sh).
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "benchmark/benchmark.h"
#include "base/quote_document.h"
#include "ratio_reporter.h"
#include "xml/ss_xml_doc.h"
#include "xml/xml_dom_wrappers.h"

namespace {

constexpr int kItems = 10000;

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

const std::string& Text() {
  static const std::string text = QuoteDocument(kItems);
  return text;
}

// Both loaded once: the readings are what is measured.
zud_base::CXMLDOMDocument2& ServiceDocument() {
  static zud_base::CXMLDOMDocument2 doc = [] {
    zud_base::CXMLDOMDocument2 made;
    if (zud_base::CSSXMLDoc::CreateXMLDOMDoc(made) != 1 || !made.LoadXML(Text().c_str())) {
      std::fprintf(stderr, "the document service did not load the text\n");
      std::exit(1);
    }
    return made;
  }();
  return doc;
}

xmlDocPtr RawDocument() {
  static xmlDocPtr doc = xmlReadMemory(Text().data(), static_cast<int>(Text().size()), nullptr,
                                       nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  return doc;
}

// One pass of each reading; not inlined so that callgrind counts each on its own.

[[gnu::noinline]] long long ServiceItems() {
  zud_base::CXMLDOMNodeList items = ServiceDocument().GetDocumentElement().GetChildNodes();
  long long sum = 0;
  const long count = items.GetLength();
  for (long i = 0; i < count; ++i) {
    zud_base::CXMLDOMNamedNodeMap attributes = items.GetItem(i).GetAttributes();
    sum += zud_base::CSSXMLDoc::GetAttrInt(attributes, "id", 0) +
           zud_base::CSSXMLDoc::GetAttrText(attributes, "name").GetLength();
  }
  return sum;
}

[[gnu::noinline]] long long RawItems() {
  long long sum = 0;
  for (xmlNodePtr item = xmlDocGetRootElement(RawDocument())->children; item; item = item->next) {
    xmlChar* id = xmlGetProp(item, X("id"));
    xmlChar* name = xmlGetProp(item, X("name"));
    sum += std::atoi(reinterpret_cast<const char*>(id)) +
           static_cast<long long>(std::strlen(reinterpret_cast<const char*>(name)));
    xmlFree(id);
    xmlFree(name);
  }
  return sum;
}

[[gnu::noinline]] long long ServiceWalk() {
  long long sum = 0;
  zud_base::CXMLDOMNode node = ServiceDocument().GetDocumentElement().GetFirstChild();
  while (node) {
    sum += node.GetNodeType();
    node = node.GetNextSibling();
  }
  return sum;
}

[[gnu::noinline]] long long RawWalk() {
  long long sum = 0;
  for (xmlNodePtr node = xmlDocGetRootElement(RawDocument())->children; node; node = node->next)
    sum += node->type;
  return sum;
}

[[gnu::noinline]] long long ServiceGetAttribute() {
  long long sum = 0;
  zud_base::CXMLDOMNode node = ServiceDocument().GetDocumentElement().GetFirstChild();
  while (node) {
    IXMLDOMElement* raw = nullptr;
    if (SUCCEEDED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&raw)))) {
      zud_base::CXMLDOMElement element(raw, 0);
      VARIANT id = element.GetAttribute("id");
      if (id.vt == VT_BSTR) sum += SysStringLen(id.bstrVal);
      VariantClear(&id);
    }
    node = node.GetNextSibling();
  }
  return sum;
}

[[gnu::noinline]] long long RawGetAttribute() {
  long long sum = 0;
  for (xmlNodePtr node = xmlDocGetRootElement(RawDocument())->children; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    xmlChar* id = xmlGetProp(node, X("id"));
    sum += xmlStrlen(id);
    xmlFree(id);
  }
  return sum;
}

template <long long (*Read)()>
void BM_Read(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Read());
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK_TEMPLATE(BM_Read, RawItems)->Name("BM_RawItems")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Read, ServiceItems)->Name("BM_ServiceItems")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Read, RawWalk)->Name("BM_RawWalk")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Read, ServiceWalk)->Name("BM_ServiceWalk")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Read, RawGetAttribute)
    ->Name("BM_RawGetAttribute")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Read, ServiceGetAttribute)
    ->Name("BM_ServiceGetAttribute")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], "--passes=", 9) == 0) {
    const int passes = std::atoi(argv[1] + 9);
    ServiceDocument();
    RawDocument();
    long long sum = 0;
    for (int i = 0; i < passes; ++i) {
      sum += ServiceItems() + RawItems() + ServiceWalk() + RawWalk() + ServiceGetAttribute() +
             RawGetAttribute();
    }
    std::printf("%d passes of %d items each way (%lld)\n", passes, kItems, sum);
    return 0;
  }
  return zud_bench::RunWithRatios(argc, argv,
                                  {{"BM_ServiceItems", "BM_RawItems"},
                                   {"BM_ServiceWalk", "BM_RawWalk"},
                                   {"BM_ServiceGetAttribute", "BM_RawGetAttribute"}});
}
