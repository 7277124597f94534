#!/usr/bin/env bash
# The install tree as a host team receives it:
#   check-install.sh BUILD_DIR SOURCE_DIR WORK_DIR VERSION ICONSHOWN
# installs into WORK_DIR/prefix, compares every installed header with its
# source and compiles each alone from the prefix, looks
# for build-machine paths in every installed file, checks the module's exports,
# moves the prefix, then checks find_package (version rules), pkg-config and
# builds and runs the example hosts against the moved prefix alone (CMake,
# pkg-config, plain Qt).
set -euo pipefail
build=$1 source=$2 work=$3 version=$4 iconshown=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/examplerun.sh"
. "$(dirname "$0")/installedheaders.sh"

rm -rf "$work" && mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" --strip >"$work/install.log"
prefix=$work/prefix
module=$prefix/lib/virededurerozu/libvirededurerozu.so
[ -f "$module" ] || fail "no module at $module"

# The installed headers are the source's, byte for byte, and each compiles
# alone from the installed tree, with Qt's headers.
check_installed_headers "$build" "$source" "$prefix" "$work"

# No path of this machine's build in any installed file, text or binary.
for dir in "$build" "$source"; do
    if grep -rlF -- "$dir" "$prefix" >"$work/paths.txt"; then
        cat "$work/paths.txt"; fail "installed files name $dir"
    fi
done
readelf -d "$module" | grep -E 'RUNPATH|RPATH' | grep -vq '\$ORIGIN' \
    && fail "the module's search path is not relative to it"

# Exactly the eight exports, nothing else.
nm -D --defined-only "$module" | awk '{print $3}' | sort >"$work/exports.txt"
printf '%s\n' getNotifyReceiverObj getStateMgrInfo initZizuredarAzar initZizuredarAzarButton \
    setActionControl setCloudDataContorl setPanelControl uninitZizuredarAzar \
    | sort >"$work/exports.expected"
diff -u "$work/exports.expected" "$work/exports.txt" || fail "the module exports other names"

# The prefix may move after install.
mv "$prefix" "$work/moved" && prefix=$work/moved

# find_package: the version asked for is honoured with same-major rules.
mkdir -p "$work/find"
cat >"$work/find/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(findcheck CXX)
find_package(virededurerozu ${WANT} REQUIRED)
get_target_property(_module virededurerozu::module IMPORTED_LOCATION)
get_target_property(_type virededurerozu::module TYPE)
get_target_property(_includes virededurerozu::headers INTERFACE_INCLUDE_DIRECTORIES)
message(STATUS "found ${virededurerozu_VERSION} ${_type} ${_module} ${_includes}")
CMAKE
for want in 1.0 1 "1.0...<2"; do
    cmake -S "$work/find" -B "$work/find/b-ok" -DWANT="$want" -DCMAKE_PREFIX_PATH="$prefix" \
        >"$work/find.log" 2>&1 || { cat "$work/find.log"; fail "find_package($want) failed"; }
    rm -rf "$work/find/b-ok"
done
grep -qF -- "found $version MODULE_LIBRARY $prefix/lib/virededurerozu/libvirededurerozu.so $prefix/include" \
    "$work/find.log" || { cat "$work/find.log"; fail "find_package gave other targets"; }
for want in 2.0 0.9 1.1; do
    if cmake -S "$work/find" -B "$work/find/b-no" -DWANT="$want" -DCMAKE_PREFIX_PATH="$prefix" \
        >"$work/find-no.log" 2>&1; then
        fail "find_package($want) accepted version $version"
    fi
    rm -rf "$work/find/b-no"
done

# pkg-config, from the moved prefix.
export PKG_CONFIG_PATH=$(dirname "$(find "$prefix/lib" -name virededurerozu.pc)")
[ "$(pkg-config --modversion virededurerozu)" = "$version" ] || fail "pkg-config version"
pcmodule=$(pkg-config --variable=module virededurerozu)
[ -f "$pcmodule" ] || fail "pkg-config's module file $pcmodule does not exist"
[ "$(realpath "$(pkg-config --variable=includedir virededurerozu)")" = "$prefix/include" ] \
    || fail "pkg-config's include path is not the prefix's"
[ "$(realpath "$pcmodule")" = "$prefix/lib/virededurerozu/libvirededurerozu.so" ] \
    || fail "pkg-config's module is not the prefix's"

[ "$(pkg-config --modversion hostplatform)" = "$version" ] || fail "the stand-in's pkg-config version"

build_and_run_example "$source" "$prefix" "$work"
build_and_run_pkgconfig_example "$source" "$prefix" "$work"
build_and_check_plain_host "$source" "$prefix" "$work" "$iconshown"
echo "install tree: $installed_headers headers as in the source, 8 exports, relocatable; three example hosts ran"
