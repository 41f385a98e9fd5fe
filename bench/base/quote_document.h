// The configuration-sized document the XML benchmarks read: a quote of `items` rows, each with
// four attributes.
#ifndef ZUD_BENCH_BASE_QUOTE_DOCUMENT_H_
#define ZUD_BENCH_BASE_QUOTE_DOCUMENT_H_

#include <string>

inline std::string QuoteDocument(int items) {
  std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quote market=\"SH\">\n";
  for (int i = 0; i < items; ++i) {
    t += "  <item id=\"" + std::to_string(i) + "\" name=\"SH60" + std::to_string(1000 + i) +
         "\" price=\"" + std::to_string(10 + i % 100) + ".25\" visible=\"1\"/>\n";
  }
  return t + "</quote>\n";
}

#endif  // ZUD_BENCH_BASE_QUOTE_DOCUMENT_H_
