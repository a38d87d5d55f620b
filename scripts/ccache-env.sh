# Sourced by test.sh and run.sh, so that a build by either serves the other from ccache (the
# build uses it when installed): paths under this tree are hashed relative to it and the working
# folder is left out of the hash, so a clone in another folder reuses what this one compiled; the
# sloppiness keeps the precompiled headers cacheable.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
