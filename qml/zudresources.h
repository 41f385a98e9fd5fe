// The resource trees of /zud/ that the build holds, in the order they are registered.
#ifndef ZUDRESOURCES_H
#define ZUDRESOURCES_H

#include <vector>

// Returns the data of each tree that has files (window, screens, scripts, images; an empty tree
// is not built).
const std::vector<const unsigned char*>& zudResourceTrees();

#endif  // ZUDRESOURCES_H
