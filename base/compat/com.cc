/*
 * Implements BSTR and VARIANT storage, the in-process class and type library registry, and the
 * text conversions between UTF-16 and the byte encodings. Texts are built by one allocator that
 * writes the length prefix, and the freeing, measuring and copying code relies on that layout.
 * Creation and lookup calls read one mutex-guarded registry, which the registration calls change
 * at run time. Conversions try a plain ASCII copy first and otherwise go through wide text, one
 * code point per wchar_t, using the converters of code_page.h.
 */
#include "compat/com.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>

#include "compat/code_page.h"
#include "compat/com_support.h"
#include "xml/xml_document_provider.h"

// The extern declarations in com.h give these constants external linkage; a namespace-scope const
// would otherwise be private to this source file.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

// The length prefix is the byte count; it sits right before the first unit.
constexpr size_t kPrefix = sizeof(uint32_t);

struct TypeLibKey {
  GUID libid;
  uint16_t major;
  uint16_t minor;
  // std::map treats two keys as equal when neither is less, so all three fields must take part:
  // versions 1.0 and 1.1 of one library are separate entries.
  bool operator<(const TypeLibKey& o) const {
    if (libid != o.libid) return libid < o.libid;
    if (major != o.major) return major < o.major;
    return minor < o.minor;
  }
};

// The classes and type libraries this process offers. Built at first use with the
// components the library itself provides.
class ComRegistry {
 public:
  static ComRegistry& Get() {
    // The static's initialiser runs once even when threads race here. The registry is allocated
    // and never deleted, so destructors that run at exit can still use it.
    static ComRegistry* registry = [] {
      auto* r = new ComRegistry;
      const char* prog_id = zud_base::XmlDocumentProviderProgId();
      r->classes[zud_base::XmlDocumentProviderClsid()] = &zud_base::CreateXmlDocumentProvider;
      r->prog_ids[std::u16string(prog_id, prog_id + std::strlen(prog_id))] =
          zud_base::XmlDocumentProviderClsid();
      return r;
    }();
    return *registry;
  }

  // Guards the three maps. It is not recursive, so code called while it is held must not enter the
  // registry again.
  std::mutex mutex;
  std::map<GUID, zud_base::ComClassFactory> classes;
  std::map<std::u16string, GUID> prog_ids;
  // Each pointer stored here owns one reference, taken in ComRegisterTypeLib.
  std::map<TypeLibKey, ITypeLib*> type_libs;
};

}  // namespace

// Lays out prefix, units and terminator in one block and returns a pointer to the units. For
// length 3 the prefix holds 6 and the block takes 4 + 6 + 2 = 12 bytes; the terminator is not
// counted. Returns null when the text is too long or memory runs out.
BSTR SysAllocStringLen(const OLECHAR* text, unsigned length) {
  size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
  if (bytes > 0x7FFFFFF0u) return nullptr;
  char* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  uint32_t prefix = static_cast<uint32_t>(bytes);
  std::memcpy(block, &prefix, kPrefix);
  BSTR units = reinterpret_cast<BSTR>(block + kPrefix);
  if (text) {
    std::memcpy(units, text, bytes);
  } else {
    // Null text asks for a zeroed buffer of the given length, which BstrFromGbk then fills in
    // place.
    std::memset(units, 0, bytes);
  }
  units[length] = 0;
  return units;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  unsigned length = 0;
  while (text[length]) ++length;
  return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
  // malloc returned the address of the prefix, so free must get that address and not the one of
  // the units.
  if (text) std::free(reinterpret_cast<char*>(text) - kPrefix);
}

// Reads the stored length instead of looking for a zero, so zero units inside the text count. A
// prefix of 6 gives 3.
unsigned SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t prefix;
  std::memcpy(&prefix, reinterpret_cast<char*>(text) - kPrefix, kPrefix);
  return prefix / sizeof(OLECHAR);
}

void VariantInit(VARIANT* v) {
  std::memset(v, 0, sizeof(VARIANT));
  v->vt = VT_EMPTY;
}

// Only texts and interface pointers own anything here; other types are just reset. The reset at
// the end makes a second clear harmless.
HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  switch (v->vt) {
    case VT_BSTR:
      SysFreeString(v->bstrVal);
      break;
    case VT_DISPATCH:
      if (v->pdispVal) v->pdispVal->Release();
      break;
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    default:
      break;
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Clearing dest first would free the very value about to be copied.
  if (dest == src) return S_OK;
  VariantClear(dest);
  VARIANT copy = *src;
  switch (src->vt) {
    case VT_BSTR:
      copy.bstrVal =
          src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)) : nullptr;
      // The copy has not been stored yet, so dest stays VT_EMPTY and owns nothing after this
      // failure.
      if (src->bstrVal && !copy.bstrVal) return E_OUTOFMEMORY;
      break;
    case VT_DISPATCH:
      if (copy.pdispVal) copy.pdispVal->AddRef();
      break;
    case VT_UNKNOWN:
      if (copy.punkVal) copy.punkVal->AddRef();
      break;
    default:
      break;
  }
  *dest = copy;
  return S_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, unsigned long /*context*/, REFIID iid,
                         void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  zud_base::ComClassFactory factory = nullptr;
  {
    ComRegistry& registry = ComRegistry::Get();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.classes.find(clsid);
    if (it == registry.classes.end()) return REGDB_E_CLASSNOTREG;
    // Only the factory pointer is taken under the lock. The factory runs after it is released, so
    // it may itself create objects or register classes without deadlock.
    factory = it->second;
  }
  HRESULT hr = factory(outer, iid, out);
  if (FAILED(hr)) *out = nullptr;
  return hr;
}

HRESULT CLSIDFromProgID(const OLECHAR* prog_id, CLSID* clsid) {
  if (!prog_id || !clsid) return E_INVALIDARG;
  ComRegistry& registry = ComRegistry::Get();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // The match is exact, including letter case; on failure `*clsid` is left as it was.
  auto it = registry.prog_ids.find(std::u16string(prog_id));
  if (it == registry.prog_ids.end()) return REGDB_E_CLASSNOTREG;
  *clsid = it->second;
  return S_OK;
}

HRESULT LoadRegTypeLib(REFGUID libid, uint16_t major, uint16_t minor, LCID /*lcid*/,
                       ITypeLib** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComRegistry& registry = ComRegistry::Get();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto it = registry.type_libs.find(TypeLibKey{libid, major, minor});
  if (it == registry.type_libs.end()) return TYPE_E_LIBNOTREGISTERED;
  // The caller's reference is added under the lock; otherwise another thread could replace the
  // library and release the registry's reference first.
  it->second->AddRef();
  *out = it->second;
  return S_OK;
}

namespace {

std::u16string WideToUtf16(const std::wstring& wide) {
  std::u16string out;
  out.reserve(wide.size());
  for (wchar_t wc : wide) {
    uint32_t c = static_cast<uint32_t>(wc);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // Splits a code point above the 16-bit range into a surrogate pair: U+1F600 leaves 0xF600,
      // whose upper part 0x3D gives 0xD83D and lower ten bits 0x200 give 0xDE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::wstring Utf16ToWide(const OLECHAR* text, size_t length) {
  std::wstring out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    uint32_t c = text[i];
    // A high surrogate counts only with a low one right after it, inside the length. 0xD83D 0xDE00
    // gives back U+1F600, and the extra step of i skips the second half.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    out.push_back(static_cast<wchar_t>(c));
  }
  return out;
}

// Returns true iff every unit of `text` is ASCII, which reads the same in UTF-8, UTF-16 and
// GBK: most texts of the XML documents then take a plain copy instead of a conversion.
template <typename From>
bool AllAscii(const From* text, size_t length) {
  // One unit of 0x80 or more leaves a high bit set in the union: 0x41 | 0xC4 is 0xC5. Empty text
  // counts as ASCII.
  uint32_t bits = 0;
  for (size_t i = 0; i < length; ++i)
    bits |= static_cast<typename std::make_unsigned<From>::type>(text[i]);
  return bits < 0x80;
}

// Copies `text` unit for unit into `*out` and returns true iff it is all ASCII.
template <typename From, typename To>
bool CopyAscii(const From* text, size_t length, To* out) {
  // On false `*out` is untouched, so callers can go on to the full conversion.
  if (!AllAscii(text, length)) return false;
  out->resize(length);
  auto* to = &(*out)[0];
  for (size_t i = 0; i < length; ++i) to[i] = static_cast<typename To::value_type>(text[i]);
  return true;
}

}  // namespace

namespace zud_base {

void ComRegisterClass(REFCLSID clsid, const char* prog_id, ComClassFactory factory) {
  ComRegistry& registry = ComRegistry::Get();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.classes[clsid] = factory;
  // Widening char by char is right only for ASCII ids. Other names already registered for the
  // class stay valid.
  if (prog_id) registry.prog_ids[std::u16string(prog_id, prog_id + std::strlen(prog_id))] = clsid;
}

void ComUnregisterClass(REFCLSID clsid) {
  ComRegistry& registry = ComRegistry::Get();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.classes.erase(clsid);
  for (auto it = registry.prog_ids.begin(); it != registry.prog_ids.end();) {
    // The map is keyed by name, so finding every name of the class takes a full walk; erase
    // returns the next valid iterator.
    it = it->second == clsid ? registry.prog_ids.erase(it) : std::next(it);
  }
}

void ComRegisterTypeLib(REFGUID libid, uint16_t major, uint16_t minor, ITypeLib* lib) {
  ComRegistry& registry = ComRegistry::Get();
  ITypeLib* old = nullptr;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    TypeLibKey key{libid, major, minor};
    auto it = registry.type_libs.find(key);
    if (it != registry.type_libs.end()) {
      old = it->second;
      registry.type_libs.erase(it);
    }
    if (lib) {
      lib->AddRef();
      registry.type_libs[key] = lib;
    }
  }
  // Released after the lock is dropped, since a last Release may run code that enters the
  // registry. The new reference is taken earlier, so registering the same library again never lets
  // its count reach zero.
  if (old) old->Release();
}

std::u16string Utf16FromGbk(const char* text, size_t length) {
  std::u16string units;
  if (CopyAscii(text, length, &units)) return units;
  return WideToUtf16(Cp936ToWide(text, length));
}

std::string GbkFromUtf16(const OLECHAR* text, size_t length) {
  std::string bytes;
  if (CopyAscii(text, length, &bytes)) return bytes;
  std::wstring wide = Utf16ToWide(text, length);
  return WideToCp936(wide.data(), wide.size());
}

std::u16string Utf16FromUtf8(const char* text, size_t length) {
  std::u16string units;
  if (!text || CopyAscii(text, length, &units)) return units;
  return WideToUtf16(Utf8ToWide(text, length));
}

std::string Utf8FromUtf16(const OLECHAR* text, size_t length) {
  std::string bytes;
  if (CopyAscii(text, length, &bytes)) return bytes;
  std::wstring wide = Utf16ToWide(text, length);
  return WideToUtf8(wide.data(), wide.size());
}

BSTR BstrFromGbk(const char* text) {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  if (AllAscii(text, length)) {
    // ASCII needs one unit per byte, so the text is widened straight into the new BSTR without a
    // temporary string.
    BSTR result = SysAllocStringLen(nullptr, static_cast<unsigned>(length));
    if (!result) _com_issue_error(E_OUTOFMEMORY);
    for (size_t i = 0; i < length; ++i) result[i] = static_cast<OLECHAR>(text[i]);
    return result;
  }
  // Two-byte characters make the unit count differ from the byte count, so the size is known only
  // after converting.
  std::u16string units = Utf16FromGbk(text, length);
  BSTR result = SysAllocStringLen(units.data(), static_cast<unsigned>(units.size()));
  if (!result) _com_issue_error(E_OUTOFMEMORY);
  return result;
}

std::string GbkFromBstr(BSTR text) {
  if (!text) return std::string();
  return GbkFromUtf16(text, SysStringLen(text));
}

}  // namespace zud_base
