// The configuration store's interfaces: CConfig is one configuration document
// (a tree of nodes that loads, walks, changes and saves), CCfgNode one element
// of it with text attributes and a text value, and CCfgHelp the handle callers
// hold, a shared reference to one document that forwards the document
// operations to it. Texts are GBK bytes. Node pointers stay owned by their
// document; callers never free them. Thread-safety: the handle takes no lock; a
// document serialises itself only when it carries a lock (documents shared by
// the configuration manager do).
#ifndef ZUD_BASE_CONFIG_CONFIG_H_
#define ZUD_BASE_CONFIG_CONFIG_H_

#include <memory>
#include <string>
#include <vector>

#include "zud_export.h"

class CCfgNode;

class ZUD_BASE_EXPORT CConfig {
 public:
  virtual ~CConfig();
  // Returns true iff the document was written.
  virtual bool Save() = 0;
  // The folder of the file the document was loaded from; empty when none.
  virtual std::string GetCurrentPath() = 0;
  // That folder mapped to the user level (true) or the system level; empty when
  // it cannot be.
  virtual std::string GetPath(bool user_level) = 0;
  // Reads the document again from its file.
  virtual void Reload() = 0;
  // The document element, null when there is none.
  virtual CCfgNode* RootNode() = 0;
  // The element a '\'-separated path of element names leads to, null when none.
  virtual CCfgNode* NodeFromPath(const char* path) = 0;
  virtual CCfgNode* Parent(CCfgNode* node) = 0;
  // The first child element (of that name when `name` is not null).
  virtual CCfgNode* FirstChild(CCfgNode* node, const char* name) = 0;
  virtual CCfgNode* NextSiblingNode(CCfgNode* node, const char* name) = 0;
  // A new element `name` as the last child of `parent`, or of the document when
  // it is null.
  virtual CCfgNode* InsertEndChild(CCfgNode* parent, const char* name) = 0;
  virtual CCfgNode* InsertBeforeChild(CCfgNode* node, const char* name) = 0;
  virtual CCfgNode* InsertAfterChild(CCfgNode* node, const char* name) = 0;
  // Removes the node's element with everything under it.
  virtual void Remove(CCfgNode* node) = 0;
};

class ZUD_BASE_EXPORT CCfgNode {
 public:
  virtual ~CCfgNode();
  virtual void SetValue(const char* text) = 0;
  // Sets an attribute; a null value is stored as empty.
  virtual void SetString(const char* name, const char* value) = 0;
  virtual void SetInt(const char* name, int value) = 0;
  virtual void SetFloat(const char* name, float value) = 0;
  virtual void SetDouble(const char* name, double value) = 0;
  virtual void SetBool(const char* name, bool value) = 0;
  // The attribute's text, null when absent; valid until the attribute or
  // element changes.
  virtual const char* GetString(const char* name) = 0;
  // The element's text value, null when it has none.
  virtual const char* GetValue() = 0;
  // Appends the text of everything inside the element.
  virtual void GetContentText(std::string& out) = 0;
  // The typed getters set `out` to the default first; true iff the attribute
  // exists with a non-empty text, which is then converted into `out`.
  virtual bool GetInt(const char* name, int& out, int default_value) = 0;
  virtual bool GetFloat(const char* name, float& out, float default_value) = 0;
  virtual bool GetDouble(const char* name, double& out, double default_value) = 0;
  virtual bool GetBool(const char* name, bool& out, bool default_value) = 0;
  virtual void RemoveAttribute(const char* name) = 0;
  virtual const char* GetNodeName() = 0;
  virtual void SetNodeName(const char* name) = 0;
  // Appends the attribute names; returns how many were appended.
  virtual int GetAllAttribute(std::vector<std::string>& names) = 0;
  // The document the node belongs to (not a shared reference).
  virtual CConfig* GetConfig() = 0;
};

class ZUD_BASE_EXPORT CCfgHelp {
 public:
  CCfgHelp();
  ~CCfgHelp();

  // The raw document, valid while the handle lives; null when it holds none.
  CConfig* GetConfig();
  // Returns true iff the handle holds a document.
  bool IsExist();
  bool Save();
  void Reload();
  CCfgNode* RootNode();
  CCfgNode* NodeFromPath(const char* path);
  CCfgNode* Parent(CCfgNode* node);
  CCfgNode* FirstChild(CCfgNode* node, const char* name);
  CCfgNode* NextSiblingNode(CCfgNode* node, const char* name);
  CCfgNode* InsertEndChild(CCfgNode* parent, const char* name);
  CCfgNode* InsertBeforeChild(CCfgNode* node, const char* name);
  CCfgNode* InsertAfterChild(CCfgNode* node, const char* name);
  void Remove(CCfgNode* node);
  std::string GetCurrentPath();
  std::string GetPath(bool user_level);

 protected:
  // A copy starts empty: handles are filled only by the configuration manager.
  CCfgHelp(const CCfgHelp& other);
  CCfgHelp& operator=(const CCfgHelp& other);

 private:
  friend class CConfigManager;

  std::shared_ptr<CConfig> config_;
};

#endif  // ZUD_BASE_CONFIG_CONFIG_H_
