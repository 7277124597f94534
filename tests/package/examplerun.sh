# Shared by the package checks: builds examples/minimal-host against PREFIX
# alone, runs it offscreen and checks what it prints.
#   build_and_run_example SOURCE_DIR PREFIX WORK
build_and_run_example() {
    local source=$1 prefix=$2 work=$3
    # A copy outside the tree, so nothing but the prefix can be found.
    rm -rf "$work/example-src" "$work/example-build" "$work/example-data"
    cp -r "$source/examples/minimal-host" "$work/example-src"
    cmake -S "$work/example-src" -B "$work/example-build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
        -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF >"$work/example-configure.log" 2>&1 \
        || { cat "$work/example-configure.log"; fail "the example does not configure against $prefix"; }
    cmake --build "$work/example-build" -j 2 >"$work/example-build.log" 2>&1 \
        || { cat "$work/example-build.log"; fail "the example does not build against $prefix"; }
    grep -q -- "$prefix/include" "$work/example-build/CMakeFiles/minimal-host.dir/flags.make" \
        || fail "the example was not compiled with the prefix's headers"
    HOST_PLATFORM_DATA_DIR="$work/example-data" QT_QPA_PLATFORM=offscreen \
        timeout 60 "$work/example-build/minimal-host" >"$work/example.out" 2>"$work/example.err" \
        || { cat "$work/example.out" "$work/example.err"; fail "the example failed"; }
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
        grep -qxF -- "$line" "$work/example.out" \
            || { cat "$work/example.out"; fail "the example did not print: $line"; }
    done
}
