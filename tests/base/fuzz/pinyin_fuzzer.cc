// Pinyin over any text and any "MultiPy.cfg", with data tables shorter than the largest index:
// no read outside the text or the tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/pinyin.h"
#include "scratch_folder.h"

namespace zud_base {

class PinYinTest {
 public:
  static PinYin* Make() { return new PinYin; }
  static void Free(PinYin* p) { delete p; }
};

}  // namespace zud_base

namespace {

// The data files, with tables shorter than the largest index.
const std::string& Folder() {
  static const bool written = [] {
    const std::string& path = ScratchFolder::Path();
    std::ofstream(path + "/binary1.bin", std::ios::binary) << std::string(300, 'q');
    std::ofstream(path + "/BIGGB.TAB", std::ios::binary) << std::string(1001, '\xB0');
    std::ofstream(path + "/GBBIG.TAB", std::ios::binary) << std::string(999, '\xA4');
    return true;
  }();
  (void)written;
  return ScratchFolder::Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Up to the first zero byte: the multi-reading file; the rest: the text.
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t zero = input.find('\0');
  std::string readings = zero == std::string::npos ? std::string() : input.substr(0, zero);
  std::string text = zero == std::string::npos ? input : input.substr(zero + 1);
  text = text.substr(0, text.find('\0'));
  std::ofstream(Folder() + "/MultiPy.cfg", std::ios::binary) << readings;

  zud_base::PinYin* pinyin = zud_base::PinYinTest::Make();
  pinyin->Init(Folder().c_str());
  std::vector<std::string> initials;
  // Each character multiplies the strings by its readings; keep the product small.
  const bool bounded = readings.empty() || (text.size() <= 8 && readings.size() <= 24);
  if (bounded) pinyin->GetPinyin(text.c_str(), initials);
  zud_base::PinYin::GBorBig5(text.c_str());
  std::string converted = text;
  pinyin->BigtoGB(converted);
  converted = text;
  pinyin->GBtoBig(converted);
  if (bounded) {
    pinyin->MatchPinyin(text.c_str(), "A", false);
    pinyin->GetStrSumary(text.c_str(), true);
  }
  zud_base::PinYinTest::Free(pinyin);
  return 0;
}
