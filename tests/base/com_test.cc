// The COM layer: BSTR layout, VARIANT ownership, the support classes and the class registry.
#include "compat/com.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "compat/com_support.h"
#include "compat/msxml.h"
#include "gtest/gtest.h"

namespace zud_base {
namespace {

// A reference counter that never deletes itself, so it can live on the stack and `refs` can still
// be read after the last Release. The other methods only return failure codes; QueryInterface
// leaves its output pointer unwritten.
class CountedUnknown : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetTypeInfoCount(unsigned*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(unsigned, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, unsigned, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                 unsigned*) override {
    return E_NOTIMPL;
  }
  // Starts at 1 for the test that creates the object, as COM objects usually do.
  ULONG refs = 1;
};

TEST(ComTest, BstrIsLengthPrefixedUtf16) {
  const OLECHAR units[] = {u'a', 0, u'\u4e2d'};
  // The explicit count is needed because the second unit is zero; a search for the terminator
  // would stop after one unit.
  BSTR text = SysAllocStringLen(units, 3);
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(3u, SysStringLen(text));
  uint32_t prefix;
  // The length is stored in the four bytes before the address that the BSTR points to. Three units
  // of two bytes give 6, while SysStringLen reports 3.
  std::memcpy(&prefix, reinterpret_cast<char*>(text) - 4, 4);
  EXPECT_EQ(6u, prefix) << "the prefix counts bytes";
  // A terminating zero follows the counted units and is not part of the length.
  EXPECT_EQ(0, text[3]);
  EXPECT_EQ(0, std::memcmp(units, text, sizeof(units)));
  SysFreeString(text);
  // A null BSTR counts as an empty string, and freeing it does nothing.
  EXPECT_EQ(0u, SysStringLen(nullptr));
  SysFreeString(nullptr);
  BSTR counted = SysAllocString(u"abc");
  EXPECT_EQ(3u, SysStringLen(counted));
  SysFreeString(counted);
}

TEST(ComTest, GbkCrossesToUtf16AndBack) {
  const char gbk[] = "\xd6\xd0\xce\xc4x";  // "中文x"
  BSTR text = BstrFromGbk(gbk);
  // Five GBK bytes become three units: two double-byte characters and the single-byte 'x'.
  EXPECT_EQ(3u, SysStringLen(text));
  EXPECT_EQ(u'\u4e2d', text[0]);
  EXPECT_EQ(gbk, GbkFromBstr(text));
  SysFreeString(text);
  EXPECT_EQ(nullptr, BstrFromGbk(nullptr));
  EXPECT_EQ("", GbkFromBstr(nullptr));
  // Outside the basic plane: a surrogate pair in UTF-16, four bytes in UTF-8.
  std::u16string pair = Utf16FromUtf8("\xf0\x9f\x98\x80", 4);
  ASSERT_EQ(2u, pair.size());
  EXPECT_EQ("\xf0\x9f\x98\x80", Utf8FromUtf16(pair.data(), pair.size()));
}

TEST(ComTest, VariantsOwnTheirTextAndReference) {
  CountedUnknown object;
  {
    // The count goes from 1 to 2 for `held` and to 3 for `copy`. Detach hands over the reference
    // without changing the count, and VariantClear on the detached value brings it to 2. At the
    // end of the block only `held` still has a reference to release, which leaves 1.
    _variant_t held(static_cast<IDispatch*>(&object));
    EXPECT_EQ(2u, object.refs);
    _variant_t copy(held);
    EXPECT_EQ(3u, object.refs);
    VARIANT detached = copy.Detach();
    EXPECT_EQ(VT_EMPTY, copy.vt);
    VariantClear(&detached);
    EXPECT_EQ(2u, object.refs);
  }
  EXPECT_EQ(1u, object.refs);

  _variant_t text("\xd6\xd0");
  ASSERT_EQ(VT_BSTR, text.vt);
  VARIANT deep;
  // VariantCopy clears its destination first, so the destination must already hold a valid type.
  VariantInit(&deep);
  ASSERT_EQ(S_OK, VariantCopy(&deep, &text));
  // Different addresses show that the text was duplicated; each VARIANT frees its own BSTR.
  EXPECT_NE(text.bstrVal, deep.bstrVal);
  EXPECT_EQ("\xd6\xd0", GbkFromBstr(deep.bstrVal));
  // A plain VARIANT has no destructor, so the text must be released by hand.
  VariantClear(&deep);
  EXPECT_EQ(VT_EMPTY, deep.vt);

  EXPECT_EQ(VT_I4, _variant_t(5L).vt);
  // VARIANT_TRUE is -1, not 1, so the constructor has to convert the bool.
  EXPECT_EQ(VARIANT_TRUE, _variant_t(true).boolVal);
  _bstr_t a("abc");
  _bstr_t b(a);
  EXPECT_NE(a.GetBSTR(), b.GetBSTR());
  EXPECT_EQ("abc", b.ToGbk());
}

// A factory that refuses with a code of its own. E_NOINTERFACE from CoCreateInstance therefore
// proves that the registered factory was called, since an unknown class gives REGDB_E_CLASSNOTREG.
HRESULT MakeNothing(IUnknown*, REFIID, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}

TEST(ComTest, RegistryAnswersOnlyWhatWasRegistered) {
  const CLSID id = {0xABCDEF01, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  // Starting from a non-null value shows that the failed call itself sets the pointer to null.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(id, nullptr, CLSCTX_ALL, IID_IUnknown, &out));
  EXPECT_EQ(nullptr, out);
  CLSID found;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CLSIDFromProgID(u"Test.Registry.1", &found));

  ComRegisterClass(id, "Test.Registry.1", &MakeNothing);
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"Test.Registry.1", &found));
  EXPECT_EQ(id, found);
  EXPECT_EQ(E_NOINTERFACE, CoCreateInstance(id, nullptr, CLSCTX_ALL, IID_IUnknown, &out));
  // Removes the class id and the program id together, as the next two checks confirm, so the test
  // class does not stay registered for later tests.
  ComUnregisterClass(id);
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CLSIDFromProgID(u"Test.Registry.1", &found));
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(id, nullptr, CLSCTX_ALL, IID_IUnknown, &out));

  ITypeLib* lib = reinterpret_cast<ITypeLib*>(1);
  EXPECT_EQ(TYPE_E_LIBNOTREGISTERED, LoadRegTypeLib(id, 1, 0, 0, &lib));
  EXPECT_EQ(nullptr, lib);

  // Only the newest document class is installed, under its class id and program id.
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"Msxml2.DOMDocument.6.0", &found));
  EXPECT_EQ(CLSID_DOMDocument60, found);
  for (const OLECHAR* name : {u"Msxml2.DOMDocument", u"Msxml2.DOMDocument.3.0",
                              u"Msxml2.DOMDocument.4.0", u"Msxml2.XMLHTTP"}) {
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CLSIDFromProgID(name, &found));
  }
  IUnknown* aggregated = nullptr;
  // A non-null outer object asks for aggregation, which the document class refuses.
  CountedUnknown outer;
  EXPECT_EQ(CLASS_E_NOAGGREGATION,
            CoCreateInstance(CLSID_DOMDocument60, &outer, CLSCTX_ALL, IID_IUnknown,
                             reinterpret_cast<void**>(&aggregated)));
}

}  // namespace
}  // namespace zud_base
