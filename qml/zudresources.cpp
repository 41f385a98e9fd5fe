// Registers the resource trees of /zud/ while static data is initialised, so every document,
// script and image is there before main runs, and unregisters them after main returns. The order
// is fixed here rather than left to the order in which the linker lays out initialisers.
#include "zudresources.h"

#include <QResource>

#define ZUD_TREE(symbol) extern const unsigned char symbol[];
#include "zudtrees.inc"
#undef ZUD_TREE

const std::vector<const unsigned char*>& zudResourceTrees() {
  static const std::vector<const unsigned char*> trees{
#define ZUD_TREE(symbol) symbol,
#include "zudtrees.inc"
#undef ZUD_TREE
  };
  return trees;
}

namespace {

struct ResourceTrees {
  ResourceTrees() {
    for (const unsigned char* tree : zudResourceTrees()) QResource::registerResource(tree);
  }
  ~ResourceTrees() {
    const auto& trees = zudResourceTrees();
    for (auto it = trees.rbegin(); it != trees.rend(); ++it) QResource::unregisterResource(*it);
  }
};

const ResourceTrees resourceTrees;

}  // namespace
