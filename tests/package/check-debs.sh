#!/usr/bin/env bash
# The Debian packages as a host team installs them:
#   check-debs.sh BUILD_DIR SOURCE_DIR WORK_DIR VERSION ICONSHOWN
# makes the five packages with CPack, checks their names, dependencies and
# contents, unpacks them into a throw-away root, checks that every library a
# binary of a package needs lies in that package or in one it depends on,
# compares the headers in the root with their sources, builds against that root alone a host with CMake, one with pkg-config and a
# plain Qt host (no host application object) whose button must show its icon
# in Fusion and Windows, and runs lintian on every package: no errors, and
# every warning it still gives is listed with its reason in docs/packaging.md.
set -euo pipefail
build=$1 source=$2 work=$3 version=$4 iconshown=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/examplerun.sh"
. "$(dirname "$0")/installedheaders.sh"

rm -rf "$work" && mkdir -p "$work"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages") \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
packages=(virededurerozu virededurerozu-dev libhostplatform1 libhostplatform-dev virededurerozu-sandbox)
deb() { echo "$work/packages/$1_${version}-1_${arch}.deb"; }
for p in "${packages[@]}"; do
    [ -f "$(deb "$p")" ] || { ls -R "$work/packages"; fail "missing $p's .deb"; }
    dpkg-deb -c "$(deb "$p")" | awk '{print $6}' >"$work/$p.files"
done
[ "$(find "$work/packages" -maxdepth 1 -name '*.deb' | wc -l)" -eq ${#packages[@]} ] \
    || { ls "$work/packages"; fail "other packages than ${packages[*]}"; }

# Dependencies: Qt's runtime packages from the binaries, with versions; ours named.
depends() { dpkg-deb -f "$(deb "$1")" Depends; }
for lib in libqt5core5a libqt5gui5 libqt5widgets5 libqt5svg5 libc6 libstdc++6 "libhostplatform1"; do
    grep -qF "${lib} (>= " <<<"$(depends virededurerozu)" \
        || fail "the module package lacks $lib: $(depends virededurerozu)"
done
for lib in libqt5core5a libqt5gui5 libqt5widgets5 libc6; do
    grep -qF "${lib} (>= " <<<"$(depends libhostplatform1)" \
        || fail "the stand-in's package lacks $lib: $(depends libhostplatform1)"
done
grep -qF "virededurerozu (= ${version}-1)" <<<"$(depends virededurerozu-dev)" \
    || fail "the module's development package does not depend on this module version"
grep -qF "libhostplatform1 (= ${version}-1)" <<<"$(depends libhostplatform-dev)" \
    || fail "the stand-in's development package does not depend on this runtime version"
for need in "virededurerozu (= ${version}-1)" "libhostplatform1 (= ${version}-1)"; do
    grep -qF "$need" <<<"$(depends virededurerozu-sandbox)" \
        || fail "the sandbox package lacks $need: $(depends virededurerozu-sandbox)"
done
# Packages built against the stand-in depend on it through its shlibs file.
[ "$(dpkg-deb --info "$(deb libhostplatform1)" shlibs)" = \
    "libhostplatform ${version%%.*} libhostplatform1 (>= ${version})" ] \
    || fail "the stand-in's shlibs file: $(dpkg-deb --info "$(deb libhostplatform1)" shlibs)"

# What each package holds, and what it must not.
holds() {
    local package=$1; shift
    local f
    for f in "$@"; do
        grep -qxF "$f" "$work/$package.files" || fail "$package lacks $f"
    done
}
lacks() {
    local package=$1 pattern=$2
    grep -E "$pattern" "$work/$package.files" && fail "$package holds $pattern"
    return 0
}
holds virededurerozu ./usr/lib/virededurerozu/libvirededurerozu.so \
    ./usr/lib/virededurerozu/resources/translations/virededurerozu_de.qm \
    ./usr/share/doc/virededurerozu/copyright
lacks virededurerozu 'include/|cmake|pkgconfig|sandbox|hostplatform'
holds virededurerozu-dev ./usr/include/virededurerozu/virededurerozu.h \
    ./usr/include/virededurerozu/ikcanotifyreceiverproxy.h \
    ./usr/lib/cmake/virededurerozu/virededurerozuConfig.cmake \
    ./usr/lib/cmake/virededurerozu/virededurerozuConfigVersion.cmake \
    "./usr/lib/$triplet/pkgconfig/virededurerozu.pc" \
    ./usr/share/doc/virededurerozu-dev/integration.md \
    ./usr/share/doc/virededurerozu-dev/examples/minimal-host/main.cpp \
    ./usr/share/doc/virededurerozu-dev/examples/minimal-host/pkgconfig.mk \
    ./usr/share/doc/virededurerozu-dev/examples/plain-qt-host/main.cpp \
    ./usr/share/doc/virededurerozu-dev/copyright
lacks virededurerozu-dev '\.so|hostplatform'
holds libhostplatform1 "./usr/lib/$triplet/libhostplatform.so.${version}" \
    "./usr/lib/$triplet/libhostplatform.so.${version%%.*}" ./usr/share/doc/libhostplatform1/copyright
lacks libhostplatform1 'include/|cmake|pkgconfig|libhostplatform\.so$|virededurerozu/'
holds libhostplatform-dev "./usr/lib/$triplet/libhostplatform.so" \
    ./usr/include/hostplatform/kxapplication.h ./usr/include/hostplatform/krbquicktoolbar.h \
    "./usr/lib/$triplet/cmake/hostplatform/hostplatformConfig.cmake" \
    "./usr/lib/$triplet/pkgconfig/hostplatform.pc" \
    ./usr/share/doc/libhostplatform-dev/host-profile.md ./usr/share/doc/libhostplatform-dev/copyright
lacks libhostplatform-dev 'libhostplatform\.so\.|virededurerozu/'
holds virededurerozu-sandbox ./usr/bin/virededurerozu-sandbox \
    ./usr/share/man/man1/virededurerozu-sandbox.1.gz \
    ./usr/share/virededurerozu-sandbox/profile.json \
    ./usr/share/virededurerozu-sandbox/scenarios/default.jsonl \
    ./usr/share/doc/virededurerozu-sandbox/copyright
lacks virededurerozu-sandbox '^\./usr/bin/sandbox$|^\./usr/share/sandbox/|libvirededurerozu|libhostplatform'
# No file in two packages.
sort "$work"/*.files | grep -v '/$' | uniq -d >"$work/shared.files"
[ -s "$work/shared.files" ] && { cat "$work/shared.files"; fail "files in two packages"; }

# Installed into a throw-away root.
root=$work/root
for p in "${packages[@]}"; do
    dpkg-deb -x "$(deb "$p")" "$root"
done

# Every library a binary needs lies in its own package, in one of ours it
# depends on, or in a system package it depends on.
owner_of() {
    local path=$1 p
    case "$path" in
    "$root"/*)
        local relative=.${path#"$root"}
        for p in "${packages[@]}"; do
            grep -qxF "$relative" "$work/$p.files" && { echo "$p"; return; }
        done ;;
    *)
        local candidate
        for candidate in "$path" "$(realpath "$path")" "/usr$path" "${path#/usr}"; do
            p=$(dpkg-query -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1) || true
            [ -n "$p" ] && { echo "$p"; return; }
        done ;;
    esac
    echo "?"
}
declared() {
    local package=$1 needed=$2
    [ "$needed" = "$package" ] && return 0
    depends "$package" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g' | grep -qxF "$needed"
}
checked=0
for p in "${packages[@]}"; do
    while read -r f; do
        file="$root/${f#./}"
        [ -f "$file" ] && [ ! -L "$file" ] || continue
        head -c 4 "$file" | grep -q 'ELF' || continue
        ldd "$file" >"$work/ldd.txt" 2>&1 || { cat "$work/ldd.txt"; fail "ldd $f"; }
        for needed in $(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
            # The dynamic loader itself is listed by its path alone.
            path=$(awk -v n="$needed" '($1 == n && $2 == "=>") {print $3}
                                       ($2 != "=>" && $1 ~ "/" n "$") {print $1}' "$work/ldd.txt")
            [ -n "$path" ] && [ "$path" != "not" ] || { cat "$work/ldd.txt"; fail "$f: $needed not found"; }
            path=$(realpath -s "$path")
            owner=$(owner_of "$path")
            declared "$p" "$owner" \
                || fail "$p: $f needs $needed from $owner ($path), which $p does not depend on"
            checked=$((checked + 1))
        done
    done <"$work/$p.files"
done
[ "$checked" -ge 20 ] || fail "only $checked libraries checked"

# The headers in the root are the source's, byte for byte, and compile alone.
check_installed_headers "$build" "$source" "$root/usr" "$work"

# Hosts built from the root's files alone.
build_and_run_example "$source" "$root/usr" "$work"
build_and_run_pkgconfig_example "$source" "$root/usr" "$work"
build_and_check_plain_host "$source" "$root/usr" "$work" "$iconshown"

# lintian: errors fail; each warning must be one the docs explain.
debs=()
for p in "${packages[@]}"; do debs+=("$(deb "$p")"); done
lintian --tag-display-limit 0 --fail-on error "${debs[@]}" \
    >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian reports errors"; }
undocumented=0
while read -r severity package tag _; do
    [ "$severity" = "W:" ] || continue
    grep -qF -- "\`$tag\`" "$source/docs/packaging.md" \
        || { echo "undocumented lintian warning: $package $tag"; undocumented=1; }
done <"$work/lintian.txt"
[ "$undocumented" -eq 0 ] || { cat "$work/lintian.txt"; fail "lintian warnings missing from docs/packaging.md"; }
echo "packages: ${packages[*]}; $checked needed libraries resolved within declared packages;" \
     "three hosts built from the root; lintian: $(grep -c '^W:' "$work/lintian.txt" || true) documented warnings"
