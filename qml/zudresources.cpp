// Registers the four resource trees of /zud/ while static data is initialised, so every document,
// script and image is there before main runs, and unregisters them after main returns. The order
// is fixed here rather than left to the order in which the linker lays out initialisers.
#include <QResource>

#include <iterator>

extern const unsigned char zud_tree_window[];
extern const unsigned char zud_tree_screens[];
extern const unsigned char zud_tree_scripts[];
extern const unsigned char zud_tree_images[];

namespace {

const unsigned char* const kTrees[] = {zud_tree_window, zud_tree_screens, zud_tree_scripts,
                                       zud_tree_images};

struct ResourceTrees {
  ResourceTrees() {
    for (const unsigned char* tree : kTrees) QResource::registerResource(tree);
  }
  ~ResourceTrees() {
    for (auto it = std::rbegin(kTrees); it != std::rend(kTrees); ++it)
      QResource::unregisterResource(*it);
  }
};

const ResourceTrees resourceTrees;

}  // namespace
