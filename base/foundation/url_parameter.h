// CUrlParameter: the key=value pairs of a URL query as a sorted map (keys compared byte by
// byte, unique), parsed from and written back to query text through exchangeable encoder
// and decoder functions. CUrlUtil: the percent-encodings those functions use by default.
// CUrlParameter is not guarded: one thread at a time per object. CUrlUtil is stateless.
#ifndef ZUD_BASE_FOUNDATION_URL_PARAMETER_H_
#define ZUD_BASE_FOUNDATION_URL_PARAMETER_H_

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/buffer.h"
#include "zud_export.h"

namespace zud_base {

// Bits naming the characters CUrlUtil::Encode leaves as they are.
enum eUrlParseType {
  eUrlDigit = 0x01,          // 0-9
  eUrlLower = 0x02,          // a-z
  eUrlUpper = 0x04,          // A-Z
  eUrlUnreserved = 0x08,     // - . _ ~
  eUrlMark = 0x10,           // ! ' ( ) *
  eUrlBracket = 0x20,        // [ ]
  eUrlGenDelims = 0x40,      // # / : ? @
  eUrlSubDelims = 0x80,      // ! $ & ' ( ) * + , ; =
  eUrlScriptSafe = 0x100,    // * + - . / @ _
};

inline eUrlParseType operator|(eUrlParseType a, eUrlParseType b) {
  return static_cast<eUrlParseType>(static_cast<int>(a) | static_cast<int>(b));
}

class ZUD_BASE_EXPORT CUrlUtil {
 public:
  // Every byte that `keep` does not name becomes '%' and two upper-case hex digits.
  static std::string Encode(const std::string& text, eUrlParseType keep);
  // Letters and digits kept, a blank as '+', every other byte as '%' and two hex digits.
  static std::string EncodeForHttpUtility(const std::string& text);
  // '%' and two hex digits (either case) become that byte, '+' a blank; a '%' without two hex
  // digits after it stays as it is. Decode and DecodeForHttpUtility are the same operation.
  static std::string Decode(const std::string& text);
  static std::string DecodeForHttpUtility(const std::string& text);
};

class ZUD_BASE_EXPORT CUrlParameter {
 public:
  using ParseFunc = std::function<std::string(const std::string&)>;
  using Map = std::map<std::string, std::string>;

  // Encoder: form encoding when `form`, else Encode keeping only letters and digits;
  // decoder: CUrlUtil::Decode. Then adds the pairs of `query`.
  explicit CUrlParameter(const std::string& query = "", bool decode = false, bool form = false);
  virtual ~CUrlParameter();

  // Replaces the encoder and the decoder.
  void SetParseFunc(ParseFunc encoder, ParseFunc decoder);
  // Adds the pairs of a query text (the first occurrence of a key wins, keys already present
  // keep their values); returns the number of pairs added.
  int AddUrlParameter(const std::string& query, bool decode);
  // Adds the pairs of `other` whose keys are not present; returns the number added.
  int AddUrlParameter(const CUrlParameter& other);
  // The query text of all pairs in key order, keys and values encoded.
  std::string GetUrlParameter();
  bool IsKeyExsit(const std::string& key);
  void SetString(const std::string& key, const std::string& value);
  // Stores `len` bytes of `data` as the value, zero bytes included.
  void SetBuffer(const std::string& key, const char* data, int len);
  // Returns true iff `key` is present, copying its value; `value` untouched otherwise.
  bool GetString(const std::string& key, std::string& value);
  // A new buffer holding the value's bytes; empty when `key` is missing.
  std::shared_ptr<_buffer<unsigned char>> GetBuffer(const std::string& key);
  void DelKey(const std::string& key);

  Map::const_iterator begin() const { return params_.begin(); }
  Map::const_iterator end() const { return params_.end(); }

 private:
  Map params_;
  ParseFunc encoder_;
  ParseFunc decoder_;
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_URL_PARAMETER_H_
