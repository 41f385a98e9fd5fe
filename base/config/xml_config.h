// CXmlConfig and CXmlCfgNode: the configuration document and node over a
// TinyXML document held in memory. A value is an attribute of an element; an
// element may carry a text value. A document stands alone (loaded from and
// saved to a caller's path) or is opened for a master file entry, and then
// saves through the configuration levels. Thread-safety: a document without a
// lock does no serialisation. With a lock (SetLock), every document member but
// the path accessors runs under it; of the nodes only SetValue, GetContentText
// and GetAllAttribute do, so sharers must not change attributes concurrently.
#ifndef ZUD_BASE_CONFIG_XML_CONFIG_H_
#define ZUD_BASE_CONFIG_XML_CONFIG_H_

#include <tinyxml.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compat/critical_section.h"
#include "config/config.h"
#include "config/element_info.h"
#include "zud_export.h"

class CXmlCfgNode;

namespace zud_base {

// Reads and saves the TinyXML document of a master-file entry through the configuration
// levels. Whoever gives a document its entry gives it this too, so that the document needs
// nothing from the level layer above it. Stateless implementations: any thread.
class ZUD_BASE_EXPORT EntryDocumentLevels {
 public:
  virtual ~EntryDocumentLevels() = default;
  // Returns true iff the entry's file was read from one of its levels.
  virtual bool Open(const std::shared_ptr<tagElementInfo>& entry, TiXmlDocument& document,
                    TiXmlEncoding encoding) const = 0;
  // Returns true iff the document was saved at one of the entry's levels.
  virtual bool Save(const std::shared_ptr<tagElementInfo>& entry,
                    TiXmlDocument& document) const = 0;
};

}  // namespace zud_base

class ZUD_BASE_EXPORT CXmlConfig : public CConfig {
 public:
  CXmlConfig();
  ~CXmlConfig() override;

  bool Save() override;
  std::string GetCurrentPath() override;
  std::string GetPath(bool user_level) override;
  void Reload() override;
  CCfgNode* RootNode() override;
  CCfgNode* NodeFromPath(const char* path) override;
  CCfgNode* Parent(CCfgNode* node) override;
  CCfgNode* FirstChild(CCfgNode* node, const char* name) override;
  CCfgNode* NextSiblingNode(CCfgNode* node, const char* name) override;
  CCfgNode* InsertEndChild(CCfgNode* parent, const char* name) override;
  CCfgNode* InsertBeforeChild(CCfgNode* node, const char* name) override;
  CCfgNode* InsertAfterChild(CCfgNode* node, const char* name) override;
  void Remove(CCfgNode* node) override;

  // Sets the current path to `path` (also when the load fails) and reads the
  // file into the emptied document; returns true iff it parsed.
  bool LoadFile(const char* path);
  // Parses `xml` after what the document holds; true whenever `xml` is not
  // null.
  bool LoadFromSource(const char* xml);
  // Writes the document to `path`, creating its folders; the current path is
  // unchanged.
  bool SaveFile(const char* path);
  // Replaces `out` with the printed document; true iff printing succeeded.
  bool GetStrXML(std::string& out);
  // Appends an XML declaration when both texts are given; always false.
  bool InitDocument(const char* version, const char* encoding);
  bool SetLoadFilePath(const std::string& path);
  void SetElementInfo(std::shared_ptr<tagElementInfo> info);
  // Stores how a document with element info reads and saves through the levels; the caller
  // keeps ownership of `levels`, which outlives the document. Without it such a document
  // neither saves nor reloads.
  void SetEntryLevels(const zud_base::EntryDocumentLevels* levels);
  // Node objects made earlier keep the lock they had.
  void SetLock(std::shared_ptr<zud_base::CriticalSection> lock);

 protected:
  CXmlConfig(const CXmlConfig&);
  CXmlConfig& operator=(const CXmlConfig&);

  bool _LoadFile(const char* path);
  bool _LoadFromFile(const char* xml);
  bool _SaveFile(const char* path);
  bool _GetStrXML(std::string& out);
  bool _Save();
  void _Reload();
  CCfgNode* _RootNode();
  CCfgNode* _NodeFromPath(const char* path);
  CCfgNode* _Parent(CCfgNode* node);
  CCfgNode* _FirstChild(CCfgNode* node, const char* name);
  CCfgNode* _NextSiblingNode(CCfgNode* node, const char* name);
  CCfgNode* _InsertEndChild(CCfgNode* parent, const char* name);
  CCfgNode* _InsertBeforeChild(CCfgNode* node, const char* name);
  CCfgNode* _InsertAfterChild(CCfgNode* node, const char* name);
  void _Remove(CCfgNode* node);
  bool _InitDocument(const char* version, const char* encoding);

  // The node object of `element` (the document itself counts), made on first
  // request.
  CXmlCfgNode* _ElementToNode(TiXmlNode* element);
  CXmlCfgNode* _GetNodeFromMap(TiXmlNode* element);
  // The walk of NodeFromPath from `node` on: no backtracking into later
  // siblings.
  CCfgNode* _FindNeedNode(TiXmlNode* node, const std::string& name, const std::string& rest);
  // Moves the node objects of `node`, its following siblings and everything
  // below them to the detached list.
  void _RemoveFromMap(TiXmlNode* node);

 private:
  std::shared_ptr<tagElementInfo> element_info_;
  const zud_base::EntryDocumentLevels* entry_levels_ = nullptr;  // not owned
  TiXmlDocument* document_;
  std::string current_path_;
  std::map<const TiXmlNode*, CXmlCfgNode*> node_map_;  // owns the node objects
  std::list<CXmlCfgNode*> detached_;                   // owned; never used again by callers
  std::shared_ptr<zud_base::CriticalSection> lock_;
};

class ZUD_BASE_EXPORT CXmlCfgNode : public CCfgNode {
 public:
  // A new unlinked element named `name` ("CfgNode" when null).
  CXmlCfgNode(const char* name, CConfig* owner);
  // Stands for `element` (a new unlinked element "CfgNode" when null).
  explicit CXmlCfgNode(const TiXmlElement* element = nullptr, CConfig* owner = nullptr);
  CXmlCfgNode(const CXmlCfgNode& other);
  CXmlCfgNode& operator=(const CXmlCfgNode& other);
  ~CXmlCfgNode() override;

  void SetValue(const char* text) override;
  void SetString(const char* name, const char* value) override;
  void SetInt(const char* name, int value) override;
  void SetFloat(const char* name, float value) override;
  void SetDouble(const char* name, double value) override;
  void SetBool(const char* name, bool value) override;
  const char* GetString(const char* name) override;
  const char* GetValue() override;
  void GetContentText(std::string& out) override;
  bool GetInt(const char* name, int& out, int default_value) override;
  bool GetFloat(const char* name, float& out, float default_value) override;
  bool GetDouble(const char* name, double& out, double default_value) override;
  bool GetBool(const char* name, bool& out, bool default_value) override;
  void RemoveAttribute(const char* name) override;
  const char* GetNodeName() override;
  void SetNodeName(const char* name) override;
  int GetAllAttribute(std::vector<std::string>& names) override;
  CConfig* GetConfig() override;

  void SetLock(std::shared_ptr<zud_base::CriticalSection> lock);

 private:
  friend class CXmlConfig;

  // Returns the attribute text when present and non-empty, else null.
  const char* NonEmptyAttribute(const char* name);

  TiXmlNode* element_;  // an element, or the document for the node above the
                        // document element
  CConfig* owner_;
  std::shared_ptr<zud_base::CriticalSection> lock_;
  TiXmlElement* unlinked_;  // an element made by the constructor and not linked anywhere
};

#endif  // ZUD_BASE_CONFIG_XML_CONFIG_H_
