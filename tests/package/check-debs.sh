#!/usr/bin/env bash
# The Debian packages as a host team installs them:
#   check-debs.sh BUILD_DIR SOURCE_DIR WORK_DIR VERSION
# makes both packages with CPack, checks their names, computed dependencies
# and contents, unpacks them into a throw-away root, builds and runs the
# example against that root, and runs lintian: no errors, and every warning
# it still gives is listed with its reason in docs/packaging.md.
set -euo pipefail
build=$1 source=$2 work=$3 version=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/examplerun.sh"

rm -rf "$work" && mkdir -p "$work"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages") \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
module_deb=$work/packages/virededurerozu_${version}-1_${arch}.deb
sandbox_deb=$work/packages/virededurerozu-sandbox_${version}-1_${arch}.deb
[ -f "$module_deb" ] && [ -f "$sandbox_deb" ] || { ls -R "$work/packages"; fail "missing .deb"; }

# Qt's runtime packages come from the binaries, with their versions.
depends=$(dpkg-deb -f "$module_deb" Depends)
for lib in libqt5core5a libqt5gui5 libqt5widgets5 libqt5svg5 libc6 libstdc++6; do
    grep -qF "${lib} (>= " <<<"$depends" || fail "module package lacks $lib: $depends"
done
grep -q "virededurerozu (= ${version}-1)" <<<"$(dpkg-deb -f "$sandbox_deb" Depends)" \
    || fail "the sandbox package does not depend on this module version"

# What each package holds, and what it must not.
dpkg-deb -c "$module_deb" | awk '{print $6}' >"$work/module.files"
dpkg-deb -c "$sandbox_deb" | awk '{print $6}' >"$work/sandbox.files"
for f in ./usr/lib/virededurerozu/libvirededurerozu.so \
         ./usr/lib/virededurerozu/resources/translations/virededurerozu_de.qm \
         ./usr/include/virededurerozu/virededurerozu.h \
         ./usr/include/virededurerozu/ikcanotifyreceiverproxy.h \
         ./usr/lib/cmake/virededurerozu/virededurerozuConfig.cmake \
         ./usr/lib/cmake/virededurerozu/virededurerozuConfigVersion.cmake \
         ./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/pkgconfig/virededurerozu.pc \
         ./usr/share/doc/virededurerozu/copyright; do
    grep -qxF "$f" "$work/module.files" || fail "module package lacks $f"
done
grep -qE 'sandbox|hostplatform' "$work/module.files" && fail "module package holds the sandbox or stand-in"
for f in ./usr/bin/sandbox ./usr/lib/hostplatform/libhostplatform.so ./usr/share/man/man1/sandbox.1.gz \
         ./usr/share/sandbox/profile.json ./usr/share/doc/virededurerozu-sandbox/copyright; do
    grep -qxF "$f" "$work/sandbox.files" || fail "sandbox package lacks $f"
done
grep -q 'libvirededurerozu.so' "$work/sandbox.files" && fail "sandbox package holds the module"

# Installed into a throw-away root, the example builds and runs against it.
dpkg-deb -x "$module_deb" "$work/root"
dpkg-deb -x "$sandbox_deb" "$work/root"
build_and_run_example "$source" "$work/root/usr" "$work"

# lintian: errors fail; each warning must be one the docs explain.
lintian --tag-display-limit 0 --fail-on error "$module_deb" "$sandbox_deb" \
    >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian reports errors"; }
undocumented=0
while read -r severity package tag _; do
    [ "$severity" = "W:" ] || continue
    grep -qF -- "\`$tag\`" "$source/docs/packaging.md" \
        || { echo "undocumented lintian warning: $package $tag"; undocumented=1; }
done <"$work/lintian.txt"
[ "$undocumented" -eq 0 ] || { cat "$work/lintian.txt"; fail "lintian warnings missing from docs/packaging.md"; }
echo "packages: $(basename "$module_deb") $(basename "$sandbox_deb"); lintian: $(grep -c '^W:' "$work/lintian.txt" || true) documented warnings"
