/*
 * Wraps the configuration classes and the Base64 helpers in functions with C linkage, so that
 * callers work with plain pointers, buffers and sizes. A caller obtains a handle, profile, list or
 * document here, passes it to the matching functions and gives it back to the release function of
 * its kind. Texts and binary values leave through caller-owned buffers, usually in two calls: one
 * with a null buffer to learn the size, one to copy. Lists are heap-allocated vectors behind
 * opaque handles, walked by pointers to their elements.
 */
#include "config/config_api.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compat/critical_section.h"
#include "config/config_manager.h"
#include "foundation/crpty.h"

namespace {

// These are the real types behind ZudNameList and ZudEntryList. A list must be walked and released
// with the same type it was created with, because the casts from the opaque handle check nothing.
typedef std::vector<std::string> NameList;
typedef std::vector<CSimpleConfig::Entry> EntryList;

// Hands a text out under the size protocol shared by the text getters: *size carries the capacity
// in and the needed bytes out. For "abc" a null buffer gives true and 4, a capacity of 3 gives
// false and 4 with the buffer untouched, and a capacity of 4 or more copies the text and sets 4.
bool CopyText(const std::string& text, char* buffer, int* size, bool empty_fails,
              bool zero_first = false) {
  if (!size) return false;
  // Tested before the buffer, so even a size query fails for an empty text when empty_fails is
  // set. Size 0 then means nothing to fetch, whereas a buffer that is too small reports a size of
  // at least 1. Without empty_fails, an empty text succeeds and needs 1 byte.
  if (empty_fails && text.empty()) {
    *size = 0;
    return false;
  }
  const int need = static_cast<int>(text.size()) + 1;
  if (!buffer) {
    *size = need;
    return true;
  }
  if (*size < need) {
    *size = need;
    return false;
  }
  // Must run while *size still holds the caller's capacity, since it clears the whole buffer and
  // not just the part the text fills. The check above guarantees that the capacity is at least 1,
  // so the cast cannot turn a negative number into a huge one.
  if (zero_first) std::memset(buffer, 0, static_cast<size_t>(*size));
  std::memcpy(buffer, text.c_str(), static_cast<size_t>(need));
  *size = need;
  return true;
}

bool HasDocument(CCfgHelp* handle) { return handle && handle->IsExist(); }

// A list filled by `fill`, handed out to the caller; null when `fill` finds nothing.
template <typename List, typename Fill>
List* FilledList(Fill fill) {
  // The unique_ptr frees the list when fill returns 0. Otherwise release() passes ownership to the
  // caller, who must return it through the release function for that list type. The count fill
  // returns decides this, not the size of the vector.
  std::unique_ptr<List> items(new List());
  return fill(*items) == 0 ? nullptr : items.release();
}

// A position is a raw pointer to an element inside the vector, so it is valid only until the list
// is released.
template <typename List>
ZudListPosition Begin(ZudListPosition list) {
  List* items = static_cast<List*>(list);
  return items && !items->empty() ? items->data() : nullptr;
}

template <typename List>
ZudListPosition End(ZudListPosition list) {
  List* items = static_cast<List*>(list);
  return items ? items->data() + items->size() : nullptr;
}

// Moves one element forward and gives null after the last one, never the End position. A forward
// loop therefore has to stop on null.
template <typename List>
ZudListPosition Next(ZudListPosition list, ZudListPosition pos) {
  List* items = static_cast<List*>(list);
  if (!items || !pos || items->empty()) return nullptr;
  auto* item = static_cast<typename List::value_type*>(pos);
  // With three elements, index 1 leads to index 2, while index 2 and the End position both give
  // null.
  if (item < items->data() || item + 1 >= items->data() + items->size()) return nullptr;
  return item + 1;
}

// Accepts the End position, unlike Next, so a backward walk can start there: with three elements,
// End leads to index 2, and index 0 gives null.
template <typename List>
ZudListPosition Prev(ZudListPosition list, ZudListPosition pos) {
  List* items = static_cast<List*>(list);
  if (!items || !pos || items->empty()) return nullptr;
  auto* item = static_cast<typename List::value_type*>(pos);
  if (item <= items->data() || item > items->data() + items->size()) return nullptr;
  return item - 1;
}

}  // namespace

extern "C" {

int Base64Encode(const unsigned char* data, int length, char* out, int out_size) {
  return zud_base::crpty::Base64Encode(data, length, out, out_size);
}

int Base64Decode(const char* text, int length, unsigned char* out, int out_size) {
  return zud_base::crpty::Base64Decode(text, length, out, out_size);
}

// ---- configuration handles ----

CCfgHelp* GetConfig(const char* key) {
  // The handle is allocated first because the manager fills it in place. On failure it is deleted,
  // so the caller sees null and not an empty handle.
  CCfgHelp* handle = new CCfgHelp();
  if (!CConfigManager::GetInstance()->GetConfig(key, *handle)) {
    delete handle;
    return nullptr;
  }
  return handle;
}

// Drops this handle's shared reference; the document itself survives while someone else holds one.
// Raw document and node pointers taken through the handle must not be relied on afterwards. Null
// is allowed.
void ReleaseConfig(CCfgHelp* handle) { delete handle; }

bool Config_Save(CCfgHelp* handle) { return HasDocument(handle) && handle->Save(); }

void Config_Reload(CCfgHelp* handle) {
  if (HasDocument(handle)) handle->Reload();
}

// Without a document, *size stays unchanged; with one but an empty path, it becomes 0. Both cases
// return false.
bool Config_GetCurrentPath(CCfgHelp* handle, char* buffer, int* size) {
  if (!HasDocument(handle)) return false;
  return CopyText(handle->GetCurrentPath(), buffer, size, true);
}

bool Config_GetPath(CCfgHelp* handle, char* buffer, int* size, bool user_level) {
  if (!HasDocument(handle)) return false;
  return CopyText(handle->GetPath(user_level), buffer, size, true);
}

CCfgNode* Config_RootNode(CCfgHelp* handle) {
  return HasDocument(handle) ? handle->RootNode() : nullptr;
}

CCfgNode* Config_NodeFromPath(CCfgHelp* handle, const char* path) {
  return HasDocument(handle) ? handle->NodeFromPath(path) : nullptr;
}

CCfgNode* Config_Parent(CCfgHelp* handle, CCfgNode* node) {
  return HasDocument(handle) ? handle->Parent(node) : nullptr;
}

CCfgNode* Config_FirstChild(CCfgHelp* handle, CCfgNode* node, const char* name) {
  return HasDocument(handle) ? handle->FirstChild(node, name) : nullptr;
}

CCfgNode* Config_NextSiblingNode(CCfgHelp* handle, CCfgNode* node, const char* name) {
  return HasDocument(handle) ? handle->NextSiblingNode(node, name) : nullptr;
}

CCfgNode* Config_InsertEndChild(CCfgHelp* handle, CCfgNode* node, const char* name) {
  return HasDocument(handle) ? handle->InsertEndChild(node, name) : nullptr;
}

CCfgNode* Config_InsertBeforeChild(CCfgHelp* handle, CCfgNode* node, const char* name) {
  return HasDocument(handle) ? handle->InsertBeforeChild(node, name) : nullptr;
}

CCfgNode* Config_InsertAfterChild(CCfgHelp* handle, CCfgNode* node, const char* name) {
  return HasDocument(handle) ? handle->InsertAfterChild(node, name) : nullptr;
}

void Config_Remove(CCfgHelp* handle, CCfgNode* node) {
  if (HasDocument(handle)) handle->Remove(node);
}

// ---- nodes ----

void CfgNode_SetValue(CCfgNode* node, const char* text) {
  if (node) node->SetValue(text);
}

void CfgNode_SetString(CCfgNode* node, const char* name, const char* value) {
  if (node) node->SetString(name, value);
}

void CfgNode_SetInt(CCfgNode* node, const char* name, int value) {
  if (node) node->SetInt(name, value);
}

void CfgNode_SetFloat(CCfgNode* node, const char* name, float value) {
  if (node) node->SetFloat(name, value);
}

void CfgNode_SetDouble(CCfgNode* node, const char* name, double value) {
  if (node) node->SetDouble(name, value);
}

void CfgNode_SetBool(CCfgNode* node, const char* name, bool value) {
  if (node) node->SetBool(name, value);
}

const char* CfgNode_GetString(CCfgNode* node, const char* name) {
  return node ? node->GetString(name) : nullptr;
}

const char* CfgNode_GetValue(CCfgNode* node) { return node ? node->GetValue() : nullptr; }

// Empty content counts as success and needs 1 byte. The text is gathered anew on each call, so if
// the element changes between the size query and the copy, the second call may ask for a larger
// buffer.
bool CfgNode_GetContentText(CCfgNode* node, char* buffer, int* size) {
  if (!node) return false;
  std::string text;
  node->GetContentText(text);
  return CopyText(text, buffer, size, false);
}

// Reads into a local, so out may be null when only the presence of the attribute matters. A null
// node still delivers the default: def 5 stores 5 and returns false. The float, double and bool
// getters below work the same way.
bool CfgNode_GetInt(CCfgNode* node, const char* name, int* out, int def) {
  int value = def;
  bool found = node && node->GetInt(name, value, def);
  if (out) *out = value;
  return found;
}

bool CfgNode_GetFloat(CCfgNode* node, const char* name, float* out, float def) {
  float value = def;
  bool found = node && node->GetFloat(name, value, def);
  if (out) *out = value;
  return found;
}

bool CfgNode_GetDouble(CCfgNode* node, const char* name, double* out, double def) {
  double value = def;
  bool found = node && node->GetDouble(name, value, def);
  if (out) *out = value;
  return found;
}

bool CfgNode_GetBool(CCfgNode* node, const char* name, bool* out, bool def) {
  bool value = def;
  bool found = node && node->GetBool(name, value, def);
  if (out) *out = value;
  return found;
}

void CfgNode_RemoveAttribute(CCfgNode* node, const char* name) {
  if (node) node->RemoveAttribute(name);
}

const char* CfgNode_GetNodeName(CCfgNode* node) { return node ? node->GetNodeName() : nullptr; }

void CfgNode_SetNodeName(CCfgNode* node, const char* name) {
  if (node) node->SetNodeName(name);
}

CConfig* CfgNode_GetConfig(CCfgNode* node) { return node ? node->GetConfig() : nullptr; }

// The list holds copies of the names, so it does not follow later changes to the node. Null stands
// for both a null node and a node without attributes.
ZudNameList CfgNode_EnumAttributeHandle(CCfgNode* node) {
  if (!node) return nullptr;
  return FilledList<NameList>([node](NameList& names) { return node->GetAllAttribute(names); });
}

ZudListPosition CfgNode_AttributeBegin(ZudNameList list) { return Begin<NameList>(list); }

ZudListPosition CfgNode_AttributeNext(ZudNameList list, ZudListPosition pos) {
  return Next<NameList>(list, pos);
}

ZudListPosition CfgNode_AttributePrev(ZudNameList list, ZudListPosition pos) {
  return Prev<NameList>(list, pos);
}

ZudListPosition CfgNode_AttributeEnd(ZudNameList list) { return End<NameList>(list); }

// The position is dereferenced as a string, so it must come from a name list and must not be the
// End position, which lies past the last element.
bool CfgNode_AttributeName(ZudListPosition pos, char* buffer, int* size) {
  if (!pos) {
    if (size) *size = 0;
    return false;
  }
  return CopyText(*static_cast<std::string*>(pos), buffer, size, false);
}

// The cast back to the vector type is needed for its destructor to run and free the names.
void CfgNode_AttributeRelease(ZudNameList list) { delete static_cast<NameList*>(list); }

// ---- profiles ----

CSimpleConfig* Simple_GetConfig(const char* key, int mode) {
  CSimpleConfig* profile = new CSimpleConfig(key, static_cast<CSimpleConfig::eModeFlag>(mode));
  // A constructor cannot return a failure, so IsExist tells whether the profile is usable; one
  // that is not is freed and reported as null.
  if (!profile->IsExist()) {
    delete profile;
    return nullptr;
  }
  return profile;
}

// Lets callers release a pointer from GetSystemConfig like one from Simple_GetConfig: the shared
// instance is recognised by address and left alone.
void Simple_ReleaseConfig(CSimpleConfig* profile) {
  // The system profile is never freed.
  if (profile != static_cast<CSimpleConfig*>(CSystemConfig::GetInstance())) delete profile;
}

bool Simple_Save(CSimpleConfig* profile) { return profile && profile->Save(); }

void Simple_Reload(CSimpleConfig* profile) {
  if (profile) profile->Reload();
}

int Simple_SGetProfileType(CSimpleConfig* profile, const char* section, const char* entry) {
  return profile ? profile->SGetProfileType(section, entry) : -1;
}

int Simple_SGetProfileInt(CSimpleConfig* profile, const char* section, const char* entry, int def) {
  return profile ? profile->SGetProfileInt(section, entry, def) : def;
}

bool Simple_SWriteProfileInt(CSimpleConfig* profile, const char* section, const char* entry,
                             int value) {
  return profile && profile->SWriteProfileInt(section, entry, value) != 0;
}

bool Simple_SGetProfileString(CSimpleConfig* profile, const char* section, const char* entry,
                              char* buffer, int* size, const char* def) {
  if (!profile) return false;
  CString text = profile->SGetProfileString(section, entry, def);
  // An empty text, stored or taken from def, is reported as false with size 0, so callers cannot
  // tell an empty entry from a missing one here.
  return CopyText(text.str(), buffer, size, true);
}

bool Simple_SWriteProfileString(CSimpleConfig* profile, const char* section, const char* entry,
                                const char* value) {
  return profile && profile->SWriteProfileString(section, entry, value) != 0;
}

// Follows the same two-call protocol as CopyText, but counts raw bytes without a terminator: a
// 16-byte value needs a capacity of exactly 16. A failed read sets *size to 0, while a buffer that
// is too small gets the needed size.
bool Simple_SGetProfileBinary(CSimpleConfig* profile, const char* section, const char* entry,
                              void* buffer, int* size) {
  if (!profile || !size) return false;
  std::shared_ptr<zud_base::_buffer<unsigned char>> bytes;
  if (!profile->SGetProfileBinary(section, entry, bytes) || !bytes) {
    *size = 0;
    return false;
  }
  const int need = static_cast<int>(bytes->size);
  if (!buffer) {
    *size = need;
    return true;
  }
  if (*size < need) {
    *size = need;
    return false;
  }
  std::memcpy(buffer, bytes->data, bytes->size);
  *size = need;
  return true;
}

bool Simple_SWriteProfileBinary(CSimpleConfig* profile, const char* section, const char* entry,
                                const unsigned char* data, int length) {
  // A negative length must be stopped before the unsigned cast below, which would turn -1 into
  // 4294967295.
  if (!profile || length < 0) return false;
  return profile->SWriteProfileBinary(section, entry, const_cast<unsigned char*>(data),
                                      static_cast<unsigned int>(length)) != 0;
}

bool Simple_SDeleteSection(CSimpleConfig* profile, const char* section) {
  return profile && profile->SDeleteSection(section) != 0;
}

bool Simple_SDeleteEntry(CSimpleConfig* profile, const char* section, const char* entry) {
  return profile && profile->SDeleteEntry(section, entry) != 0;
}

ZudNameList Simple_EnumSectionHandle(CSimpleConfig* profile, const char* section) {
  if (!profile) return nullptr;
  return FilledList<NameList>(
      [profile, section](NameList& names) { return profile->EnumSection(names, section); });
}

ZudListPosition Simple_EnumSectionBegin(ZudNameList list) { return Begin<NameList>(list); }

ZudListPosition Simple_EnumSectionNext(ZudNameList list, ZudListPosition pos) {
  return Next<NameList>(list, pos);
}

ZudListPosition Simple_EnumSectionPrev(ZudNameList list, ZudListPosition pos) {
  return Prev<NameList>(list, pos);
}

ZudListPosition Simple_EnumSectionEnd(ZudNameList list) { return End<NameList>(list); }

// Section lists hold the same string elements as attribute lists, so the name is read by the same
// code.
bool Simple_EnumSectionName(ZudListPosition pos, char* buffer, int* size) {
  return CfgNode_AttributeName(pos, buffer, size);
}

void Simple_EnumSectionRelease(ZudNameList list) { delete static_cast<NameList*>(list); }

// Elements here are Entry objects, not strings. Their positions belong only with the
// Simple_EnumEntry functions, as the name-list functions would step by the wrong element size.
ZudEntryList Simple_EnumEntryHandle(CSimpleConfig* profile, const char* section) {
  if (!profile) return nullptr;
  return FilledList<EntryList>(
      [profile, section](EntryList& entries) { return profile->EnumEntry(entries, section); });
}

ZudListPosition Simple_EnumEntryBegin(ZudEntryList list) { return Begin<EntryList>(list); }

ZudListPosition Simple_EnumEntryNext(ZudEntryList list, ZudListPosition pos) {
  return Next<EntryList>(list, pos);
}

ZudListPosition Simple_EnumEntryPrev(ZudEntryList list, ZudListPosition pos) {
  return Prev<EntryList>(list, pos);
}

ZudListPosition Simple_EnumEntryEnd(ZudEntryList list) { return End<EntryList>(list); }

bool Simple_EnumEntryName(ZudListPosition pos, char* buffer, int* size) {
  if (!pos) {
    if (size) *size = 0;
    return false;
  }
  return CopyText(static_cast<CSimpleConfig::Entry*>(pos)->name, buffer, size, false);
}

// A null position yields type -1, the same value Simple_SGetProfileType gives for a null profile.
bool Simple_EnumEntryType(ZudListPosition pos, int* type) {
  if (!pos) {
    if (type) *type = -1;
    return false;
  }
  if (type) *type = static_cast<CSimpleConfig::Entry*>(pos)->type;
  return true;
}

void Simple_EnumEntryRelease(ZudEntryList list) { delete static_cast<EntryList*>(list); }

CSimpleConfig* GetSystemConfig() { return CSystemConfig::GetInstance(); }

// ---- standalone documents ----

CXmlConfig* GetConfigFromFile(const char* path) {
  // The document is returned whether or not the file could be loaded, so a non-null result does
  // not prove that anything was read. A null root node shows that there is no content.
  CXmlConfig* document = new CXmlConfig();
  document->LoadFile(path);
  return document;
}

void ReleaseXmlConfig(CXmlConfig* document) { delete document; }

void xmlConfig_SetLock(CXmlConfig* document) {
  // Creates a new lock on each call. Set it before the document is shared between threads, because
  // GetConfigFromFile does not set one itself.
  if (document) document->SetLock(std::make_shared<zud_base::CriticalSection>(4000));
}

bool xmlConfig_Save(CXmlConfig* document) { return document && document->Save(); }

bool xmlConfig_GetCurrentPath(CXmlConfig* document, char* buffer, int* size) {
  if (!document) return false;
  // The last argument has the whole buffer zeroed before the copy, so *size must be its true
  // capacity: with 260 passed in, all 260 bytes are written even for a short path.
  return CopyText(document->GetCurrentPath(), buffer, size, true, true);
}

// From here down, the functions use the document without testing it, so the caller must pass a
// non-null pointer.
void xmlConfig_Reload(CXmlConfig* document) { document->Reload(); }
CCfgNode* xmlConfig_RootNode(CXmlConfig* document) { return document->RootNode(); }
CCfgNode* xmlConfig_NodeFromPath(CXmlConfig* document, const char* path) {
  return document->NodeFromPath(path);
}
CCfgNode* xmlConfig_Parent(CXmlConfig* document, CCfgNode* node) { return document->Parent(node); }
CCfgNode* xmlConfig_FirstChild(CXmlConfig* document, CCfgNode* node, const char* name) {
  return document->FirstChild(node, name);
}
CCfgNode* xmlConfig_NextSiblingNode(CXmlConfig* document, CCfgNode* node, const char* name) {
  return document->NextSiblingNode(node, name);
}
CCfgNode* xmlConfig_InsertEndChild(CXmlConfig* document, CCfgNode* node, const char* name) {
  return document->InsertEndChild(node, name);
}
CCfgNode* xmlConfig_InsertBeforeChild(CXmlConfig* document, CCfgNode* node, const char* name) {
  return document->InsertBeforeChild(node, name);
}
CCfgNode* xmlConfig_InsertAfterChild(CXmlConfig* document, CCfgNode* node, const char* name) {
  return document->InsertAfterChild(node, name);
}
void xmlConfig_Remove(CXmlConfig* document, CCfgNode* node) { document->Remove(node); }
bool xmlConfig_SetLoadFilePath(CXmlConfig* document, const char* path) {
  return document->SetLoadFilePath(path ? path : "");
}

bool xmlConfig_GetStrXML(CXmlConfig* document, const char* text) {
  // Works on a local copy, which keeps the caller's text unchanged. Null becomes an empty string
  // first, since a std::string must not be built from a null pointer.
  std::string work = text ? text : "";
  return document->GetStrXML(work);
}

}  // extern "C"
