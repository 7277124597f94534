# Shared by the package checks: the example hosts built against PREFIX alone
# (a copy of each outside the tree, so that nothing but the prefix is found),
# run offscreen, and what they print and draw checked.
#   build_and_run_example SOURCE_DIR PREFIX WORK            CMake, examples/minimal-host
#   build_and_run_pkgconfig_example SOURCE_DIR PREFIX WORK  pkg-config, the same host
#   build_and_check_plain_host SOURCE_DIR PREFIX WORK ICONSHOWN   examples/plain-qt-host
# The plain host's check also asks for the warning, in the module's log
# category zizuredarazar.init, that names why initZizuredarAzar failed.

multiarch_libdir() {
    local prefix=$1
    local triplet
    triplet=$(gcc -print-multiarch 2>/dev/null || true)
    if [ -n "$triplet" ] && [ -d "$prefix/lib/$triplet" ]; then
        echo "$prefix/lib/$triplet"
    else
        echo "$prefix/lib"
    fi
}

cmake_example() {
    local name=$1 source=$2 prefix=$3 work=$4
    rm -rf "$work/$name-src" "$work/$name-build"
    cp -r "$source/examples/$name" "$work/$name-src"
    cmake -S "$work/$name-src" -B "$work/$name-build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
        -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF >"$work/$name-configure.log" 2>&1 \
        || { cat "$work/$name-configure.log"; fail "$name does not configure against $prefix"; }
    cmake --build "$work/$name-build" -j 2 >"$work/$name-build.log" 2>&1 \
        || { cat "$work/$name-build.log"; fail "$name does not build against $prefix"; }
    grep -q -- "$prefix/include" "$work/$name-build/CMakeFiles/$name.dir/flags.make" \
        || fail "$name was not compiled with the prefix's headers"
}

check_minimal_host_output() {
    local out=$1
    local expected=(
        "module loaded: eight exports"
        "initZizuredarAzar: true"
        "panel: createStateObserver 1"
        "observer: stateChanged c:/docs/report.docx major=6"
        "observer: stateChanged c:/docs/report.docx major=7"
        "button text: Has New Version"
        "view: notify btnClicked"
        "panel: versionClicked c:/docs/report.docx 0"
        "getStateMgrInfo: majorState=7"
        "panel: releaseButton"
        "uninitZizuredarAzar: done")
    local line
    for line in "${expected[@]}"; do
        grep -qxF -- "$line" "$out" || { cat "$out"; fail "the example did not print: $line"; }
    done
}

build_and_run_example() {
    local source=$1 prefix=$2 work=$3
    cmake_example minimal-host "$source" "$prefix" "$work"
    rm -rf "$work/example-data"
    HOST_PLATFORM_DATA_DIR="$work/example-data" QT_QPA_PLATFORM=offscreen \
        timeout 60 "$work/minimal-host-build/minimal-host" >"$work/example.out" 2>"$work/example.err" \
        || { cat "$work/example.out" "$work/example.err"; fail "the example failed"; }
    check_minimal_host_output "$work/example.out"
}

# The pkg-config route of the docs: the example's own pkgconfig.mk, with the
# prefix's .pc files and nothing else on pkg-config's path.
build_and_run_pkgconfig_example() {
    local source=$1 prefix=$2 work=$3
    local libdir
    libdir=$(multiarch_libdir "$prefix")
    rm -rf "$work/pkgconfig-src" "$work/pkgconfig-data"
    cp -r "$source/examples/minimal-host" "$work/pkgconfig-src"
    PKG_CONFIG_PATH="$libdir/pkgconfig" make -C "$work/pkgconfig-src" -f pkgconfig.mk \
        >"$work/pkgconfig-build.log" 2>&1 \
        || { cat "$work/pkgconfig-build.log"; fail "the pkg-config route does not build against $prefix"; }
    grep -qF -- "-I$prefix/include" "$work/pkgconfig-build.log" \
        || grep -qF -- "-I$libdir/pkgconfig/../../../include" "$work/pkgconfig-build.log" \
        || { cat "$work/pkgconfig-build.log"; fail "the pkg-config route did not use the prefix's headers"; }
    # Outside /usr the dynamic linker is told where the stand-in lies.
    LD_LIBRARY_PATH="$libdir" HOST_PLATFORM_DATA_DIR="$work/pkgconfig-data" QT_QPA_PLATFORM=offscreen \
        timeout 60 "$work/pkgconfig-src/minimal-host" >"$work/pkgconfig.out" 2>"$work/pkgconfig.err" \
        || { cat "$work/pkgconfig.out" "$work/pkgconfig.err"; fail "the pkg-config example failed"; }
    check_minimal_host_output "$work/pkgconfig.out"
}

# A plain Qt application: no host application object, no host library linked.
# In Fusion and in Windows the button's picture shows the state's icon.
build_and_check_plain_host() {
    local source=$1 prefix=$2 work=$3 iconshown=$4
    cmake_example plain-qt-host "$source" "$prefix" "$work"
    # The artwork of "Has New Version", in whichever of its looks the switches pick.
    local icons=("$prefix"/lib/virededurerozu/resources/mui/default/subtheme/icons/cloud_sync_kca_update*.svg)
    [ -f "${icons[0]}" ] || fail "no icon of the newer-version state under $prefix"
    local style out
    for style in Fusion Windows; do
        out=$work/plain-$style
        rm -rf "$out.data"
        HOST_PLATFORM_DATA_DIR="$out.data" QT_QPA_PLATFORM=offscreen QT_MESSAGE_PATTERN= \
            timeout 60 "$work/plain-qt-host-build/plain-qt-host" -style "$style" --grab "$out.png" \
            >"$out.out" 2>"$out.err" \
            || { cat "$out.out" "$out.err"; fail "the plain Qt host failed in $style"; }
        for line in "initZizuredarAzar: false" "button text: Has New Version" \
                    "style: $(echo "$style" | tr '[:upper:]' '[:lower:]')"; do
            grep -qxF -- "$line" "$out.out" \
                || { cat "$out.out" "$out.err"; fail "the plain Qt host did not print in $style: $line"; }
        done
        local icon shown=0
        for icon in "${icons[@]}"; do
            "$iconshown" "$out.png" "$icon" 16 >>"$out.icon" 2>&1 && shown=1
        done
        [ "$shown" = 1 ] || { cat "$out.icon" "$out.err"; fail "the plain Qt host's button shows no icon in $style"; }
        # Qt says once per style, not at each paint, that it has no host control.
        [ "$(grep -c 'not handled' "$out.err" || true)" -le 1 ] \
            || { cat "$out.err"; fail "the style warns at every paint in $style"; }
        grep -q '^zizuredarazar\.init: ' "$out.err" \
            || { cat "$out.err"; fail "no warning in zizuredarazar.init names why init failed"; }
    done
}
