// The configuration store as plain C functions: configuration handles, nodes,
// profiles, standalone XML documents and enumeration lists, passed as opaque
// pointers. Whoever a function makes a pointer for owns it until its release
// function; nodes belong to their document. Texts come back through a caller
// buffer and an in/out size: the size becomes the length plus 1; a null buffer
// asks for the size; a buffer too small copies nothing and gives false.
// Thread-safety: no locking of its own; see the classes behind each pointer.
#ifndef ZUD_BASE_CONFIG_CONFIG_API_H_
#define ZUD_BASE_CONFIG_CONFIG_API_H_

#include "config/config.h"
#include "config/simple_config.h"
#include "config/xml_config.h"
#include "zud_export.h"

// Lists and positions handed out by the enumeration functions.
typedef void* ZudNameList;
// To the compiler this type, the name list and the position are the same void*, so a list given to
// the wrong family's function, or a position given where a list belongs, still compiles. Keep the
// pairing by hand: the functions that step through a list and release it share the name prefix of
// the one that made it.
typedef void* ZudEntryList;
typedef void* ZudListPosition;

extern "C" {

// `out_size` is passed by value, so unlike the in/out sizes below it cannot carry a needed size
// back. Base64 turns 3 bytes into 4 characters and pads the last group: 10 bytes make 4 groups, 16
// characters. Work out the room for `out` before the call.
ZUD_BASE_EXPORT int Base64Encode(const unsigned char* data, int length, char* out, int out_size);
// The bound in the other direction: 4 characters carry at most 3 bytes, so 16 characters need room
// for up to 12 bytes, fewer with padding. Decoded data may contain zero bytes and must not be
// measured with strlen.
ZUD_BASE_EXPORT int Base64Decode(const char* text, int length, unsigned char* out, int out_size);

// `key` is a master-file key: module names and the configuration's name joined with '\', as in
// Net\Proxy. The handle has to go back through ReleaseConfig.
ZUD_BASE_EXPORT CCfgHelp* GetConfig(const char* key);
// Nodes belong to the document behind the handle, so finish with node pointers before releasing
// it.
ZUD_BASE_EXPORT void ReleaseConfig(CCfgHelp* handle);
// Changing nodes and saving are separate steps. CConfigOperater::SetDefaultConfig shows the order:
// set the attribute first, then save.
ZUD_BASE_EXPORT bool Config_Save(CCfgHelp* handle);
// Fetch nodes again after a reload rather than reusing earlier pointers, which belong to the
// content read before it.
ZUD_BASE_EXPORT void Config_Reload(CCfgHelp* handle);
// Two calls fetch a text of unknown length. For a path of 20 characters, a call with a null buffer
// sets `size` to 21; a second call with a buffer of 21 bytes then copies it.
ZUD_BASE_EXPORT bool Config_GetCurrentPath(CCfgHelp* handle, char* buffer, int* size);
ZUD_BASE_EXPORT bool Config_GetPath(CCfgHelp* handle, char* buffer, int* size, bool user_level);
ZUD_BASE_EXPORT CCfgNode* Config_RootNode(CCfgHelp* handle);
ZUD_BASE_EXPORT CCfgNode* Config_NodeFromPath(CCfgHelp* handle, const char* path);
ZUD_BASE_EXPORT CCfgNode* Config_Parent(CCfgHelp* handle, CCfgNode* node);
// A walk over children starts here and goes on by passing each returned node to
// Config_NextSiblingNode.
ZUD_BASE_EXPORT CCfgNode* Config_FirstChild(CCfgHelp* handle, CCfgNode* node, const char* name);
ZUD_BASE_EXPORT CCfgNode* Config_NextSiblingNode(CCfgHelp* handle, CCfgNode* node,
                                                 const char* name);
ZUD_BASE_EXPORT CCfgNode* Config_InsertEndChild(CCfgHelp* handle, CCfgNode* node, const char* name);
ZUD_BASE_EXPORT CCfgNode* Config_InsertBeforeChild(CCfgHelp* handle, CCfgNode* node,
                                                   const char* name);
ZUD_BASE_EXPORT CCfgNode* Config_InsertAfterChild(CCfgHelp* handle, CCfgNode* node,
                                                  const char* name);
// When removing during a walk, ask for the next sibling first: afterwards `node` is no longer a
// place in the document to step from.
ZUD_BASE_EXPORT void Config_Remove(CCfgHelp* handle, CCfgNode* node);

ZUD_BASE_EXPORT void CfgNode_SetValue(CCfgNode* node, const char* text);
ZUD_BASE_EXPORT void CfgNode_SetString(CCfgNode* node, const char* name, const char* value);
ZUD_BASE_EXPORT void CfgNode_SetInt(CCfgNode* node, const char* name, int value);
ZUD_BASE_EXPORT void CfgNode_SetFloat(CCfgNode* node, const char* name, float value);
ZUD_BASE_EXPORT void CfgNode_SetDouble(CCfgNode* node, const char* name, double value);
ZUD_BASE_EXPORT void CfgNode_SetBool(CCfgNode* node, const char* name, bool value);
// The text comes back as a bare pointer, with no size and no release function, unlike the texts
// filled into a caller's buffer. Copy it if it is needed after the node changes or its document
// goes.
ZUD_BASE_EXPORT const char* CfgNode_GetString(CCfgNode* node, const char* name);
ZUD_BASE_EXPORT const char* CfgNode_GetValue(CCfgNode* node);
ZUD_BASE_EXPORT bool CfgNode_GetContentText(CCfgNode* node, char* buffer, int* size);
ZUD_BASE_EXPORT bool CfgNode_GetInt(CCfgNode* node, const char* name, int* out, int def);
ZUD_BASE_EXPORT bool CfgNode_GetFloat(CCfgNode* node, const char* name, float* out, float def);
ZUD_BASE_EXPORT bool CfgNode_GetDouble(CCfgNode* node, const char* name, double* out, double def);
// The value arrives through `out`, and the returned bool is a separate answer. Here both are bool,
// so testing the return value in place of `*out` compiles but reads the wrong thing.
ZUD_BASE_EXPORT bool CfgNode_GetBool(CCfgNode* node, const char* name, bool* out, bool def);
ZUD_BASE_EXPORT void CfgNode_RemoveAttribute(CCfgNode* node, const char* name);
ZUD_BASE_EXPORT const char* CfgNode_GetNodeName(CCfgNode* node);
ZUD_BASE_EXPORT void CfgNode_SetNodeName(CCfgNode* node, const char* name);
ZUD_BASE_EXPORT CConfig* CfgNode_GetConfig(CCfgNode* node);
// The caller owns the list and gives it back through CfgNode_AttributeRelease. Positions have no
// release function of their own, so treat them as ending with their list.
ZUD_BASE_EXPORT ZudNameList CfgNode_EnumAttributeHandle(CCfgNode* node);
ZUD_BASE_EXPORT ZudListPosition CfgNode_AttributeBegin(ZudNameList list);
ZUD_BASE_EXPORT ZudListPosition CfgNode_AttributeNext(ZudNameList list, ZudListPosition pos);
ZUD_BASE_EXPORT ZudListPosition CfgNode_AttributePrev(ZudNameList list, ZudListPosition pos);
ZUD_BASE_EXPORT ZudListPosition CfgNode_AttributeEnd(ZudNameList list);
// Takes the position alone, without its list, so the list must still be unreleased at this point.
// The name can then go to CfgNode_GetString to read the attribute's text.
ZUD_BASE_EXPORT bool CfgNode_AttributeName(ZudListPosition pos, char* buffer, int* size);
ZUD_BASE_EXPORT void CfgNode_AttributeRelease(ZudNameList list);

// A profile is not a CCfgHelp handle: it goes back through Simple_ReleaseConfig, not
// ReleaseConfig.
ZUD_BASE_EXPORT CSimpleConfig* Simple_GetConfig(const char* key, int mode);
ZUD_BASE_EXPORT void Simple_ReleaseConfig(CSimpleConfig* profile);
ZUD_BASE_EXPORT bool Simple_Save(CSimpleConfig* profile);
ZUD_BASE_EXPORT void Simple_Reload(CSimpleConfig* profile);
ZUD_BASE_EXPORT int Simple_SGetProfileType(CSimpleConfig* profile, const char* section,
                                           const char* entry);
ZUD_BASE_EXPORT int Simple_SGetProfileInt(CSimpleConfig* profile, const char* section,
                                          const char* entry, int def);
ZUD_BASE_EXPORT bool Simple_SWriteProfileInt(CSimpleConfig* profile, const char* section,
                                             const char* entry, int value);
// `size` is input as well as output, so set it to the buffer's capacity before each call; a number
// left from an earlier call would misstate the room. The text "blue" needs 5.
ZUD_BASE_EXPORT bool Simple_SGetProfileString(CSimpleConfig* profile, const char* section,
                                              const char* entry, char* buffer, int* size,
                                              const char* def);
ZUD_BASE_EXPORT bool Simple_SWriteProfileString(CSimpleConfig* profile, const char* section,
                                                const char* entry, const char* value);
// Binary data may hold zero bytes, so its length cannot be found with strlen; `size` has to tell
// it.
ZUD_BASE_EXPORT bool Simple_SGetProfileBinary(CSimpleConfig* profile, const char* section,
                                              const char* entry, void* buffer, int* size);
ZUD_BASE_EXPORT bool Simple_SWriteProfileBinary(CSimpleConfig* profile, const char* section,
                                                const char* entry, const unsigned char* data,
                                                int length);
ZUD_BASE_EXPORT bool Simple_SDeleteSection(CSimpleConfig* profile, const char* section);
ZUD_BASE_EXPORT bool Simple_SDeleteEntry(CSimpleConfig* profile, const char* section,
                                         const char* entry);
ZUD_BASE_EXPORT ZudNameList Simple_EnumSectionHandle(CSimpleConfig* profile, const char* section);
ZUD_BASE_EXPORT ZudListPosition Simple_EnumSectionBegin(ZudNameList list);
ZUD_BASE_EXPORT ZudListPosition Simple_EnumSectionNext(ZudNameList list, ZudListPosition pos);
ZUD_BASE_EXPORT ZudListPosition Simple_EnumSectionPrev(ZudNameList list, ZudListPosition pos);
ZUD_BASE_EXPORT ZudListPosition Simple_EnumSectionEnd(ZudNameList list);
ZUD_BASE_EXPORT bool Simple_EnumSectionName(ZudListPosition pos, char* buffer, int* size);
ZUD_BASE_EXPORT void Simple_EnumSectionRelease(ZudNameList list);
// Entry lists go back through Simple_EnumEntryRelease, not the section list's release function;
// the compiler cannot tell the two kinds apart.
ZUD_BASE_EXPORT ZudEntryList Simple_EnumEntryHandle(CSimpleConfig* profile, const char* section);
ZUD_BASE_EXPORT ZudListPosition Simple_EnumEntryBegin(ZudEntryList list);
ZUD_BASE_EXPORT ZudListPosition Simple_EnumEntryNext(ZudEntryList list, ZudListPosition pos);
ZUD_BASE_EXPORT ZudListPosition Simple_EnumEntryPrev(ZudEntryList list, ZudListPosition pos);
ZUD_BASE_EXPORT ZudListPosition Simple_EnumEntryEnd(ZudEntryList list);
ZUD_BASE_EXPORT bool Simple_EnumEntryName(ZudListPosition pos, char* buffer, int* size);
ZUD_BASE_EXPORT bool Simple_EnumEntryType(ZudListPosition pos, int* type);
ZUD_BASE_EXPORT void Simple_EnumEntryRelease(ZudEntryList list);
ZUD_BASE_EXPORT CSimpleConfig* GetSystemConfig();

// Takes a file path where GetConfig takes a master-file key, and gives the document itself instead
// of a handle. Its counterpart is ReleaseXmlConfig.
ZUD_BASE_EXPORT CXmlConfig* GetConfigFromFile(const char* path);
ZUD_BASE_EXPORT void ReleaseXmlConfig(CXmlConfig* document);
// A document can exist without a lock, as those of CConfigManager::GetConfig do. Call this before
// a second thread gets the pointer; GetSafeConfig likewise sets the lock before it shares a
// document.
ZUD_BASE_EXPORT void xmlConfig_SetLock(CXmlConfig* document);
ZUD_BASE_EXPORT bool xmlConfig_Save(CXmlConfig* document);
ZUD_BASE_EXPORT bool xmlConfig_GetCurrentPath(CXmlConfig* document, char* buffer, int* size);
ZUD_BASE_EXPORT void xmlConfig_Reload(CXmlConfig* document);
ZUD_BASE_EXPORT CCfgNode* xmlConfig_RootNode(CXmlConfig* document);
ZUD_BASE_EXPORT CCfgNode* xmlConfig_NodeFromPath(CXmlConfig* document, const char* path);
// `node` must come from `document`, since a node belongs to one document and the pointer's type
// does not show which.
ZUD_BASE_EXPORT CCfgNode* xmlConfig_Parent(CXmlConfig* document, CCfgNode* node);
ZUD_BASE_EXPORT CCfgNode* xmlConfig_FirstChild(CXmlConfig* document, CCfgNode* node,
                                               const char* name);
ZUD_BASE_EXPORT CCfgNode* xmlConfig_NextSiblingNode(CXmlConfig* document, CCfgNode* node,
                                                    const char* name);
ZUD_BASE_EXPORT CCfgNode* xmlConfig_InsertEndChild(CXmlConfig* document, CCfgNode* node,
                                                   const char* name);
ZUD_BASE_EXPORT CCfgNode* xmlConfig_InsertBeforeChild(CXmlConfig* document, CCfgNode* node,
                                                      const char* name);
ZUD_BASE_EXPORT CCfgNode* xmlConfig_InsertAfterChild(CXmlConfig* document, CCfgNode* node,
                                                     const char* name);
ZUD_BASE_EXPORT void xmlConfig_Remove(CXmlConfig* document, CCfgNode* node);
ZUD_BASE_EXPORT bool xmlConfig_SetLoadFilePath(CXmlConfig* document, const char* path);
// Renders the document under its lock; `text` only seeds the work string. True
// iff rendered.
ZUD_BASE_EXPORT bool xmlConfig_GetStrXML(CXmlConfig* document, const char* text);

}  // extern "C"

#endif  // ZUD_BASE_CONFIG_CONFIG_API_H_
