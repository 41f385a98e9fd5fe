/*
 * Turns GBK text into strings of pinyin initials for searching, and converts text between Big5 and
 * GB through tables. Init reads the tables from a folder; before it succeeds in loading them, the
 * conversions return false and characters with several readings or from the second level get no
 * special treatment. GetPinyin is the core: MatchPinyin, PinyinDistance and GetStrSumary run it
 * first and then examine each string it produced.
 */
#include "foundation/pinyin.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "compat/path_policy.h"
#include "foundation/singleton.h"
#include "foundation/text.h"
#include "library_globals.h"

namespace zud_base {
namespace {

constexpr size_t kMultiLineLimit = 300;  // lines of at most 299 characters

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string FileIn(const char* folder, const char* name) {
  std::string path = folder;
  if (!path.empty() && !IsPathSeparator(path.back())) path += '/';
  return ToNativePath(path + name);
}

bool LoadWhole(const std::string& native, std::vector<unsigned char>& bytes) {
  struct stat st;
  // A directory may open as a stream yet has no usable size, so only regular files go on. An empty
  // file counts as loaded.
  if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(native, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  return size == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// Replaces the pair at `p` with table entry `index` when the table holds it; a short table
// leaves the pair as it is.
void ReplacePair(const std::vector<unsigned char>& table, size_t index, char* p) {
  if (index * 2 + 1 >= table.size()) return;
  p[0] = static_cast<char>(table[index * 2]);
  p[1] = static_cast<char>(table[index * 2 + 1]);
}

}  // namespace

// Entry i is the exclusive upper end of the character indexes whose initial is 'A' + i: 0 to 35
// give A, 36 to 219 give B. A repeated value makes an empty range, so I, U and V are never chosen.
// The values must not decrease, since GetPinyin takes the first one above the index.
const unsigned short PinYin::CS1PY[26] = {36,   220,  453,  637,  659,  784,  939,
                                          1120, 1120, 1415, 1515, 1763, 1914, 1995,
                                          2003, 2125, 2282, 2341, 2627, 2783, 2783,
                                          2783, 2903, 3126, 3432, 3755};

PinYin* PinYin::GetInstance() { return Singleton<PinYin>::Get(PinYinCreationLock()); }

bool PinYin::Init(const char* folder) {
  if (!folder) folder = "";
  if (FILE* file = std::fopen(FileIn(folder, "MultiPy.cfg").c_str(), "r")) {
    char line[kMultiLineLimit];
    while (std::fgets(line, sizeof(line), file)) {
      size_t length = std::strlen(line);
      while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
      if (length < 2 || static_cast<unsigned char>(line[0]) < 0x80) continue;
      bool letters_only = true;
      for (size_t i = 2; i < length; ++i) {
        if (!IsAsciiLetter(static_cast<unsigned char>(line[i]))) letters_only = false;
      }
      if (!letters_only) continue;
      // Each record is '$', the two bytes of the character and its upper-case initials. Initials
      // are letters only, so the next '$' marks the end of a record. MultiReadings takes the first
      // match, so the earliest record of a character wins.
      multi_readings_ += '$';
      multi_readings_.append(line, 2);
      for (size_t i = 2; i < length; ++i) {
        multi_readings_ += static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
      }
    }
    std::fclose(file);
  }
  if (!LoadWhole(FileIn(folder, "binary1.bin"), level2_initials_)) level2_initials_.clear();
  // A table that loaded once is kept by later calls; one that failed is tried again.
  if (!big_to_gb_loaded_) big_to_gb_loaded_ = LoadWhole(FileIn(folder, "BIGGB.TAB"), big_to_gb_);
  if (!gb_to_big_loaded_) gb_to_big_loaded_ = LoadWhole(FileIn(folder, "GBBIG.TAB"), gb_to_big_);
  return true;
}

int PinYin::GBorBig5(const char* text) {
  if (!text) return 0;
  int big5 = 0;
  int gb = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p < 0xA1) continue;
    // GB 2312 trail bytes start at 0xA1, so a lower one speaks for Big5. A lead byte at the end of
    // the text counts here too, and the break keeps the loop from stepping past the terminator.
    if (p[1] < 0xA1) {
      ++big5;
      if (p[1] == 0) break;
    } else {
      ++gb;
    }
    ++p;
  }
  if (big5 == 0 && gb == 0) return 0;
  // GB (1) needs more than ten times as many pairs as Big5 (2): one low trail byte among 11 GB
  // pairs still gives 1, among 10 it gives 2.
  return 10 * big5 < gb ? 1 : 2;
}

bool PinYin::BigtoGB(std::string& text) {
  if (!big_to_gb_loaded_) return false;
  for (size_t i = 0; i < text.size();) {
    unsigned char a = static_cast<unsigned char>(text[i]);
    unsigned char b = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (a >= 0xA1 && b >= 0x40) {
      // A row has 191 cells, for trail bytes 0x40 to 0xFE. The pair A4 40 is entry 3 * 191 = 573,
      // at byte 1146 of the table.
      ReplacePair(big_to_gb_, static_cast<size_t>(a - 0xA1) * 191 + (b - 0x40), &text[i]);
      i += 2;
    } else {
      ++i;
    }
  }
  return true;
}

bool PinYin::GBtoBig(std::string& text) {
  if (!gb_to_big_loaded_) return false;
  for (size_t i = 0; i < text.size();) {
    unsigned char a = static_cast<unsigned char>(text[i]);
    unsigned char b = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (a >= 0xA1 && b >= 0xA1) {
      // Lead byte 0xB0 takes row 9, directly after row 8 of 0xA9, so the pair B0 A1 is entry 846.
      size_t row = a <= 0xAF ? a - 0xA1 : a - 0xA7;
      ReplacePair(gb_to_big_, row * 94 + (b - 0xA1), &text[i]);
      i += 2;
    } else {
      ++i;
    }
  }
  return true;
}

// The result points into multi_readings_ and is not terminated after the record, so use count; a
// later Init may invalidate it. On null, count is left unset.
const char* PinYin::MultiReadings(unsigned char lead, unsigned char trail, size_t* count) const {
  const char key[4] = {'$', static_cast<char>(lead), static_cast<char>(trail), '\0'};
  size_t at = multi_readings_.find(key, 0, 3);
  if (at == std::string::npos) return nullptr;
  size_t start = at + 3;
  size_t end = multi_readings_.find('$', start);
  if (end == std::string::npos) end = multi_readings_.size();
  *count = end - start;
  return multi_readings_.data() + start;
}

int PinYin::GetPinyin(const char* text, std::vector<std::string>& initials) {
  initials.clear();
  if (!text) return 0;
  std::string work;
  bool multi = false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    char letter = 0;
    unsigned char a = *p;
    if (a < 0xA0 || p[1] == 0) {
      // A lead byte at the very end has no trail byte and so no letter.
      if (a < 0x80 && (std::isalnum(a) || a == '-')) letter = static_cast<char>(std::toupper(a));
      ++p;
    } else {
      unsigned char b = p[1];
      p += 2;
      if (a == 0xA3) {
        // Row 0xA3 holds the full-width forms of ASCII, offset by 0x80: C1 becomes 0x41, 'A'.
        // Full-width digits yield no letter.
        unsigned char ascii = static_cast<unsigned char>(b - 0x80);
        if (IsAsciiLetter(ascii)) letter = static_cast<char>(std::toupper(ascii));
      } else if (a < 0xD8) {
        // Lead bytes below 0xB0 make this negative, and the mask wraps it to a large number: A1 A1
        // gives 64126, beyond the last CS1PY bound, so the letter stays '['.
        unsigned n = static_cast<unsigned>((a - 0xB0) * 94 + (b - 0xA1)) & 0xFFFF;
        letter = '[';
        for (int i = 0; i < 26; ++i) {
          if (n < CS1PY[i]) {
            letter = static_cast<char>('A' + i);
            break;
          }
        }
      } else if (a <= 0xF7) {
        unsigned m = static_cast<unsigned>((a - 0xD8) * 94 + (b - 0xA1)) & 0xFFFF;
        if (m < level2_initials_.size() && level2_initials_[m] != 0) {
          letter = static_cast<char>(std::toupper(level2_initials_[m]));
        }
      }
      size_t count = 0;
      const char* readings = MultiReadings(a, b, &count);
      if (readings && count > 0) {
        // Until the first character with several readings there is a single string, kept in work.
        // From then on the strings live in initials, even if work was empty.
        if (!multi) {
          initials.push_back(work);
          multi = true;
        }
        const size_t before = initials.size();
        // Copies are made for all readings but the last, which is then added to the originals;
        // extending those first would spoil the copies. {"A"} with readings "CZ" becomes {"AZ",
        // "AC"}. The count multiplies: three characters with two readings each give 8 strings.
        for (size_t r = 0; r + 1 < count; ++r) {
          for (size_t e = 0; e < before; ++e) initials.push_back(initials[e] + readings[r]);
        }
        for (size_t e = 0; e < before; ++e) initials[e] += readings[count - 1];
        continue;
      }
    }
    if (!letter) continue;
    if (multi) {
      for (std::string& entry : initials) entry += letter;
    } else {
      work += letter;
    }
  }
  if (!multi && !work.empty()) initials.push_back(work);
  return static_cast<int>(initials.size());
}

bool PinYin::MatchPinyin(const char* text, const char* letters, bool prefix) {
  std::vector<std::string> initials;
  GetPinyin(text, initials);
  // The comparison is case-sensitive and the initials are upper case, so letters must be too.
  // Empty letters match any string, but text without initials still returns false.
  const std::string wanted = letters ? letters : "";
  for (const std::string& entry : initials) {
    if (prefix ? entry.compare(0, wanted.size(), wanted) == 0
               : entry.find(wanted) != std::string::npos) {
      return true;
    }
  }
  return false;
}

unsigned long PinYin::PinyinDistance(const char* text, const char* letters, int base,
                                     bool anywhere) {
  std::vector<std::string> initials;
  GetPinyin(text, initials);
  // This value is returned when the text has no initials; otherwise the closest reading decides.
  unsigned long best = 0xFFFFFFFFul;
  for (const std::string& entry : initials) {
    unsigned long distance = text::StrDistance(entry.c_str(), letters, base, anywhere);
    if (distance < best) best = distance;
  }
  return best;
}

uint64_t PinYin::GetStrSumary(const char* text, bool pinyin) {
  std::vector<std::string> strings;
  if (pinyin) {
    GetPinyin(text, strings);
  } else if (text) {
    strings.emplace_back(text);
  }
  // Bits 0 to 25 stand for letters of either case and 26 to 35 for digits: "A1" gives 0x8000001.
  // The strings are merged, so a clear bit means that none of them holds the character.
  uint64_t mask = 0;
  for (const std::string& s : strings) {
    for (unsigned char c : s) {
      if (c >= 'A' && c <= 'Z') mask |= 1ull << (c - 'A');
      if (c >= 'a' && c <= 'z') mask |= 1ull << (c - 'a');
      if (c >= '0' && c <= '9') mask |= 1ull << (26 + c - '0');
    }
  }
  return mask;
}

}  // namespace zud_base
