#include "compat/code_page.h"

#include <errno.h>
#include <iconv.h>
#include <pthread.h>

#include <cstdint>

namespace zud_base {
namespace {

// Opening an iconv descriptor costs far more than a short conversion, so descriptors are
// kept and reused; iconv state is per descriptor, hence one user at a time. The caches are
// plain data that is never destroyed: text converted by other objects' destructors at exit
// or unload, after the idle descriptors were closed, still works, on descriptors of its own.
struct ConverterCache {
  static constexpr size_t kMaxIdle = 16;
  const char* to;
  const char* from;
  pthread_mutex_t mutex;
  iconv_t idle[kMaxIdle];  // guarded by mutex
  size_t idle_count;       // guarded by mutex
  bool closed;             // guarded by mutex
};

ConverterCache gbk_to_wide = {"WCHAR_T", "CP936", PTHREAD_MUTEX_INITIALIZER, {}, 0, false};
ConverterCache wide_to_gbk = {"CP936", "WCHAR_T", PTHREAD_MUTEX_INITIALIZER, {}, 0, false};

iconv_t Take(ConverterCache& cache) {
  pthread_mutex_lock(&cache.mutex);
  iconv_t cd = cache.idle_count > 0 ? cache.idle[--cache.idle_count] : nullptr;
  pthread_mutex_unlock(&cache.mutex);
  return cd ? cd : iconv_open(cache.to, cache.from);
}

void Give(ConverterCache& cache, iconv_t cd) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  pthread_mutex_lock(&cache.mutex);
  bool kept = !cache.closed && cache.idle_count < ConverterCache::kMaxIdle;
  if (kept) cache.idle[cache.idle_count++] = cd;
  pthread_mutex_unlock(&cache.mutex);
  if (!kept) iconv_close(cd);
}

void Close(ConverterCache& cache) {
  pthread_mutex_lock(&cache.mutex);
  cache.closed = true;
  while (cache.idle_count > 0) iconv_close(cache.idle[--cache.idle_count]);
  pthread_mutex_unlock(&cache.mutex);
}

// Closes the idle descriptors at exit or unload.
struct CacheCloser {
  ~CacheCloser() {
    Close(gbk_to_wide);
    Close(wide_to_gbk);
  }
} cache_closer;

// Runs `cd` over the input; each unconvertible input unit of `unit` bytes is skipped and
// `replacement` (of `out_unit` bytes) written instead.
void RunIconv(iconv_t cd, const char* in, size_t in_left, size_t unit, const char* replacement,
              size_t out_unit, std::string& out) {
  out.resize(in_left * 4 + 16);
  char* out_ptr = &out[0];
  size_t out_left = out.size();
  char* in_ptr = const_cast<char*>(in);
  while (in_left > 0) {
    size_t r = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      size_t used = out.size() - out_left;
      out.resize(out.size() * 2);
      out_ptr = &out[used];
      out_left = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL (a truncated character at the end): replace one unit and go on.
    if (out_left < out_unit) {
      size_t used = out.size() - out_left;
      out.resize(out.size() * 2);
      out_ptr = &out[used];
      out_left = out.size() - used;
    }
    for (size_t i = 0; i < out_unit; ++i) *out_ptr++ = replacement[i];
    out_left -= out_unit;
    size_t skip = unit < in_left ? unit : in_left;
    in_ptr += skip;
    in_left -= skip;
  }
  out.resize(out.size() - out_left);
}

// Number of characters in GBK text: a byte 0x81..0xFE leads a two-byte character.
size_t GbkCharacterCount(const std::string& gbk) {
  size_t count = 0;
  for (size_t i = 0; i < gbk.size(); ++count) {
    i += IsDbcsLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size() ? 2 : 1;
  }
  return count;
}

// Converts one character at a time; one that gives no bytes, with or without an error,
// becomes '?'.
std::string WideToCp936OneByOne(iconv_t cd, const wchar_t* text, size_t length) {
  std::string out;
  out.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    char bytes[8];
    char* in_ptr = reinterpret_cast<char*>(const_cast<wchar_t*>(text + i));
    size_t in_left = sizeof(wchar_t);
    char* out_ptr = bytes;
    size_t out_left = sizeof(bytes);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool converted =
        iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1);
    if (converted && out_left < sizeof(bytes))
      out.append(bytes, sizeof(bytes) - out_left);
    else
      out.push_back('?');
  }
  return out;
}

}  // namespace

std::wstring Cp936ToWide(const char* text, size_t length) {
  if (!text || length == 0) return std::wstring();
  iconv_t cd = Take(gbk_to_wide);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::wstring(length, L'?');
  const wchar_t question = L'?';
  std::string bytes;
  RunIconv(cd, text, length, 1, reinterpret_cast<const char*>(&question), sizeof(wchar_t), bytes);
  Give(gbk_to_wide, cd);
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()),
                      bytes.size() / sizeof(wchar_t));
}

std::string WideToCp936(const wchar_t* text, size_t length) {
  if (!text || length == 0) return std::string();
  iconv_t cd = Take(wide_to_gbk);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(length, '?');
  std::string out;
  RunIconv(cd, reinterpret_cast<const char*>(text), length * sizeof(wchar_t), sizeof(wchar_t),
           "?", 1, out);
  // The C library passes over some characters without output and without an error (the tag
  // characters U+E0000..U+E007F), yet each must give its bytes or one '?'. Every character
  // gives one GBK character, so a short count shows that one was passed over.
  if (GbkCharacterCount(out) != length) out = WideToCp936OneByOne(cd, text, length);
  Give(wide_to_gbk, cd);
  return out;
}

std::wstring Utf8ToWide(const char* text, size_t length) {
  std::wstring out;
  if (!text) return out;
  out.reserve(length);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = p + length;
  while (p < end) {
    unsigned char b = *p;
    if (b < 0x80) {
      out.push_back(static_cast<wchar_t>(b));
      ++p;
      continue;
    }
    size_t extra;
    uint32_t cp;
    uint32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1; cp = b & 0x1F; min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2; cp = b & 0x0F; min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3; cp = b & 0x07; min = 0x10000;
    } else {
      out.push_back(static_cast<wchar_t>(0xFFFD));
      ++p;
      continue;
    }
    size_t i = 1;
    for (; i <= extra && p + i < end && (p[i] & 0xC0) == 0x80; ++i) cp = (cp << 6) | (p[i] & 0x3F);
    if (i <= extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(static_cast<wchar_t>(0xFFFD));
      p += i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(cp));
    p += i;
  }
  return out;
}

std::string WideToUtf8(const wchar_t* text, size_t length) {
  std::string out;
  if (!text) return out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    uint32_t cp = static_cast<uint32_t>(text[i]);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace zud_base
