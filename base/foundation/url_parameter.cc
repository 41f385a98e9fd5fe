/*
 * Percent-encodes and decodes byte strings and keeps the pairs of a query in a map. Query text is
 * split at '&' and the first '=', decoded if asked, and then stored; writing it back passes each
 * key and value through the encoder. The setters and getters bypass both functions and deal in the
 * stored bytes. Both default encoders turn a literal '+' into "%2B", which lets the one decoder
 * read '+' as a blank.
 */
#include "foundation/url_parameter.h"

#include <cstring>
#include <vector>

#include "foundation/text.h"

namespace zud_base {
namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// The byte must be unsigned: the shift then gives an index from 0 to 15, where a negative char
// would index before the table. 0xE4 becomes "%E4".
void AppendPercent(std::string& out, unsigned char byte) {
  out.push_back('%');
  out.push_back(kHexDigits[byte >> 4]);
  out.push_back(kHexDigits[byte & 0x0F]);
}

bool Kept(unsigned char c, int keep) {
  if ((keep & eUrlDigit) && c >= '0' && c <= '9') return true;
  if ((keep & eUrlLower) && c >= 'a' && c <= 'z') return true;
  if ((keep & eUrlUpper) && c >= 'A' && c <= 'Z') return true;
  // strchr also finds the terminating NUL of its set, so without this test a zero byte would count
  // as kept.
  if (c == 0) return false;
  if ((keep & eUrlUnreserved) && std::strchr("-._~", c)) return true;
  if ((keep & eUrlMark) && std::strchr("!'()*", c)) return true;
  if ((keep & eUrlBracket) && std::strchr("[]", c)) return true;
  if ((keep & eUrlGenDelims) && std::strchr("#/:?@", c)) return true;
  if ((keep & eUrlSubDelims) && std::strchr("!$&'()*+,;=", c)) return true;
  if ((keep & eUrlScriptSafe) && std::strchr("*+-./@_", c)) return true;
  return false;
}

// Returns -1 for a non-digit, which keeps it distinct from the digit '0'.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Fixes the keep mask so that Encode fits the one-argument ParseFunc. A blank comes out as "%20"
// here.
std::string EncodeLettersAndDigits(const std::string& s) {
  return CUrlUtil::Encode(s, eUrlDigit | eUrlLower | eUrlUpper);
}

}  // namespace

std::string CUrlUtil::Encode(const std::string& s, eUrlParseType keep) {
  std::string out;
  // Worst case: every byte grows to three characters.
  out.reserve(s.size() * 3);
  for (unsigned char c : s) {
    if (Kept(c, keep)) {
      out.push_back(static_cast<char>(c));
    } else {
      AppendPercent(out, c);
    }
  }
  return out;
}

std::string CUrlUtil::EncodeForHttpUtility(const std::string& s) {
  std::string out;
  out.reserve(s.size() * 3);
  for (unsigned char c : s) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      AppendPercent(out, c);
    }
  }
  return out;
}

// Works in a single pass, so its output is not decoded again: "%2541" gives "%41", not "A".
std::string CUrlUtil::Decode(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // i + 2 has to be a valid index, so a cut-off "%4" at the end is copied literally.
    if (c == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
    } else if (c == '+') {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string CUrlUtil::DecodeForHttpUtility(const std::string& s) { return Decode(s); }

CUrlParameter::CUrlParameter(const std::string& query, bool decode, bool form)
    : encoder_(form ? ParseFunc(&CUrlUtil::EncodeForHttpUtility) : ParseFunc(&EncodeLettersAndDigits)),
      decoder_(&CUrlUtil::Decode) {
  // The initializer list has already set decoder_, which this call needs when decode is true.
  AddUrlParameter(query, decode);
}

CUrlParameter::~CUrlParameter() = default;

// An empty function is allowed and switches that step off, since both are tested before use.
void CUrlParameter::SetParseFunc(ParseFunc encoder, ParseFunc decoder) {
  encoder_ = std::move(encoder);
  decoder_ = std::move(decoder);
}

int CUrlParameter::AddUrlParameter(const std::string& query, bool decode) {
  std::vector<std::string> pieces;
  text::ZudStrSplit('&', query, pieces);
  int added = 0;
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    size_t equals = piece.find('=');
    // Without '=' the whole piece is the key and the value is empty. "a=b=c" gives key "a" and
    // value "b=c".
    std::string key = piece.substr(0, equals);
    std::string value = equals == std::string::npos ? std::string() : piece.substr(equals + 1);
    // Decoding comes after the split, so an encoded "%26" or "%3D" stays data instead of
    // separating.
    if (decode && decoder_) {
      key = decoder_(key);
      value = decoder_(value);
    }
    // Keys are compared as stored, after any decoding; "a=1&a=2" adds one pair and keeps "1".
    if (params_.emplace(std::move(key), std::move(value)).second) ++added;
  }
  return added;
}

int CUrlParameter::AddUrlParameter(const CUrlParameter& other) {
  int added = 0;
  for (const auto& pair : other.params_) {
    if (params_.insert(pair).second) ++added;
  }
  return added;
}

std::string CUrlParameter::GetUrlParameter() {
  std::string out;
  for (const auto& pair : params_) {
    if (!out.empty()) out.push_back('&');
    // Stored text is encoded as it stands: a "%20" added without decoding goes out as "%2520".
    out += encoder_ ? encoder_(pair.first) : pair.first;
    out.push_back('=');
    out += encoder_ ? encoder_(pair.second) : pair.second;
  }
  return out;
}

bool CUrlParameter::IsKeyExsit(const std::string& key) { return params_.count(key) > 0; }

void CUrlParameter::SetString(const std::string& key, const std::string& value) {
  params_[key] = value;
}

// Null data or a length below 1 stores an empty value; the key is present all the same.
void CUrlParameter::SetBuffer(const std::string& key, const char* data, int len) {
  params_[key] = data && len > 0 ? std::string(data, static_cast<size_t>(len)) : std::string();
}

bool CUrlParameter::GetString(const std::string& key, std::string& value) {
  auto it = params_.find(key);
  if (it == params_.end()) return false;
  value = it->second;
  return true;
}

// The caller gets a copy, which later changes to the map don't touch. A present key with an empty
// value gives a non-null buffer, unlike a missing key.
std::shared_ptr<_buffer<unsigned char>> CUrlParameter::GetBuffer(const std::string& key) {
  auto it = params_.find(key);
  if (it == params_.end()) return nullptr;
  auto buffer = std::make_shared<_buffer<unsigned char>>(it->second.size());
  if (!it->second.empty()) std::memcpy(buffer->data, it->second.data(), it->second.size());
  return buffer;
}

void CUrlParameter::DelKey(const std::string& key) { params_.erase(key); }

}  // namespace zud_base
