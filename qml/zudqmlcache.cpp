// The compiled units of the trees' documents and scripts, offered to the engine from the start:
// the generated loader only builds its table when asked, so it is asked while static data is
// initialised, as the resource trees are registered.
#include "qmlcache/qmlcache_loader.cpp"

namespace {

const bool unitsRegistered = (unitRegistry(), true);

}  // namespace
