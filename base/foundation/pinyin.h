// PinYin: initial letters of the pinyin of GB2312 text for search boxes (several strings when
// a character has several readings), matching and ranking typed letters against them, a mask
// of the letters and digits in a text, and GB2312 <-> Big5 conversion in place. Its knowledge
// is the initial-letter ranges of the first GB2312 level plus four data files in a folder
// given to Init: "MultiPy.cfg", "binary1.bin", "BIGGB.TAB" and "GBBIG.TAB".
// Thread-safe: GetInstance from any thread. Init changes the instance and must not run while
// other threads use it; afterwards the queries may run on any thread.
#ifndef ZUD_BASE_FOUNDATION_PINYIN_H_
#define ZUD_BASE_FOUNDATION_PINYIN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "zud_export.h"

namespace zud_base {

template <typename T>
class Singleton;

class ZUD_BASE_EXPORT PinYin {
 public:
  // The process-wide instance, empty until Init.
  static PinYin* GetInstance();

  // Loads the data files from `folder` (missing files load nothing); always true. A second
  // call appends the multi-reading lines again and keeps tables already loaded.
  bool Init(const char* folder);

  // 0 when the text has no byte of 0xA1 or above, 1 for GB2312, 2 for Big5.
  static int GBorBig5(const char* text);
  // Converts Big5 to GB2312 in place; false when "BIGGB.TAB" is not loaded.
  bool BigtoGB(std::string& text);
  // Converts GB2312 to Big5 in place; false when "GBBIG.TAB" is not loaded.
  bool GBtoBig(std::string& text);

  // Fills `initials` (cleared first) with the initial-letter strings of `text`, one per
  // combination of readings, and returns their number.
  int GetPinyin(const char* text, std::vector<std::string>& initials);
  // Returns true iff an initial-letter string of `text` holds `letters`: at its start when
  // `prefix` is true, anywhere otherwise.
  bool MatchPinyin(const char* text, const char* letters, bool prefix);
  // The best text::StrDistance over the initial-letter strings; 0xFFFFFFFF when none matches.
  unsigned long PinyinDistance(const char* text, const char* letters, int base, bool anywhere);
  // Bits 0..25 for the letters A..Z (either case), bits 26..35 for the digits 0..9 that occur
  // in the text, or in its initial-letter strings when `pinyin` is true.
  uint64_t GetStrSumary(const char* text, bool pinyin);

  PinYin(const PinYin& other) = default;
  PinYin& operator=(const PinYin& other) = default;

 private:
  friend class Singleton<PinYin>;
  friend class PinYinTest;

  PinYin() = default;
  ~PinYin() = default;

  // The letters stored for a character with several readings, or null.
  const char* MultiReadings(unsigned char lead, unsigned char trail, size_t* count) const;

  // Two bytes per entry, first byte then second, as the table files hold them.
  std::vector<unsigned char> big_to_gb_;
  std::vector<unsigned char> gb_to_big_;
  bool big_to_gb_loaded_ = false;
  bool gb_to_big_loaded_ = false;
  std::string multi_readings_;       // "$" + character + letters, per line of "MultiPy.cfg"
  std::vector<unsigned char> level2_initials_;  // from "binary1.bin"

  static const unsigned short CS1PY[26];
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_PINYIN_H_
