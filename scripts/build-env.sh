# Sourced by the scripts that build, with $top the checkout: the number of parallel jobs
# (ZUD_JOBS, default every core) and the compiler cache that every build tree shares.
jobs=${ZUD_JOBS:-$(nproc)}
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths relative to the checkout, so a fresh clone in another folder reuses the cache.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
