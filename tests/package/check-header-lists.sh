#!/usr/bin/env bash
# The build's header lists against the source tree:
#   check-header-lists.sh BUILD_DIR SOURCE_DIR
# Every header of host/ is the module's own (an ikca*.h interface, installed
# with the module's public headers, or windowshowstate.h, private) or one the
# host stand-in implements and installs (hostplatform's PUBLIC_HEADER, by
# name); a header added to host/ and listed nowhere fails here. Every listed
# header exists.
set -euo pipefail
build=$1 source=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
public=$build/sdk/public-headers.txt standin=$build/sdk/standin-headers.txt
[ -s "$public" ] && [ -s "$standin" ] || fail "the build wrote no header lists"

while read -r relative; do
    [ -f "$source/$relative" ] || fail "the public header $relative does not exist"
done <"$public"
while read -r path; do
    [ -f "$path" ] || fail "the stand-in's header $path does not exist"
    [ "$(dirname -- "$path")" -ef "$source/host" ] || fail "the stand-in's header $path is not in host/"
done <"$standin"

listed=0 own=0
for header in "$source"/host/*.h; do
    name=${header##*/}
    case "$name" in
    ikca*.h)
        grep -qxF "host/$name" "$public" || fail "host/$name, an interface of the module, is not installed"
        grep -qF "/$name" "$standin" && fail "host/$name is the module's, not the stand-in's"
        own=$((own + 1)) ;;
    windowshowstate.h)
        grep -qF "/$name" "$standin" && fail "host/$name is the module's, not the stand-in's"
        own=$((own + 1)) ;;
    *)
        grep -qxF "$header" "$standin" \
            || grep -qE "/host/$name\$" "$standin" \
            || fail "host/$name is listed neither as the stand-in's (platform/CMakeLists.txt) nor as the module's"
        listed=$((listed + 1)) ;;
    esac
done
[ "$listed" -eq "$(grep -c . "$standin")" ] || fail "the stand-in lists $(grep -c . "$standin") headers, host/ holds $listed of its own"
echo "host/: $listed headers of the stand-in, all listed; $own of the module's"
