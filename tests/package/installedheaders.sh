# Shared by the package checks: the headers of an installed tree against the
# source tree they came from.
#   check_installed_headers BUILD_DIR SOURCE_DIR PREFIX WORK
# The build writes the two lists (sdk/public-headers.txt, source paths
# relative to SOURCE_DIR; sdk/standin-headers.txt, absolute paths). Under
# PREFIX/include, virededurerozu/ and hostplatform/ must hold exactly the
# listed headers, each a plain file equal byte for byte to its source; each
# must compile alone, included as a host includes it (<virededurerozu/x.h>
# from include/, the stand-in's <x.h> from include/hostplatform/ as its
# packages give), and what it reads must come from PREFIX or the system,
# never from the source or the build tree. Sets installed_headers
# to the number of headers checked.

# same_header_set DIR LISTED_NAMES_FILE WORK LABEL: DIR holds the listed names.
same_header_set() {
    local dir=$1 listed=$2 work=$3 label=$4
    (cd "$dir" && find . -mindepth 1 -maxdepth 1 -printf '%f\n') | LC_ALL=C sort >"$work/$label.installed"
    LC_ALL=C sort "$listed" >"$work/$label.listed"
    diff -u "$work/$label.listed" "$work/$label.installed" >&2 \
        || fail "$dir holds other files than the $label headers listed by the build"
}

# same_bytes INSTALLED SOURCE
same_bytes() {
    [ -f "$1" ] && [ ! -L "$1" ] || fail "$1 is not a plain file"
    cmp -- "$2" "$1" || fail "$1 differs from its source $2"
}

# compiles_alone_from PREFIX INCLUDE_DIR SOURCE_DIR BUILD_DIR WORK NAME: a unit
# that includes <NAME> alone, from INCLUDE_DIR and Qt.
compiles_alone_from() {
    local prefix=$1 include=$2 source=$3 build=$4 work=$5 name=$6
    local unit=$work/alone/${name//\//_}.cpp qtflags dep
    mkdir -p "$work/alone"
    unit=$(realpath -m -- "$unit")
    printf '#include <%s>\n' "$name" >"$unit"
    qtflags=$(pkg-config --cflags Qt5Widgets)
    # shellcheck disable=SC2086 # the flags are words
    (cd "$work/alone" && env -u CPATH -u CPLUS_INCLUDE_PATH -u C_INCLUDE_PATH \
        g++ -std=c++17 -fPIC -fsyntax-only -Wall -Wextra -Werror -I"$include" $qtflags \
        "$unit" 2>"$unit.err") \
        || { cat "$unit.err" >&2; fail "$name does not compile alone"; }
    # shellcheck disable=SC2086
    (cd "$work/alone" && env -u CPATH -u CPLUS_INCLUDE_PATH -u C_INCLUDE_PATH \
        g++ -std=c++17 -fPIC -M -I"$include" $qtflags "$unit") \
        | sed -e 's/^[^:]*://' -e 's/\\$//' | tr ' ' '\n' | sed '/^$/d' \
        | xargs realpath -m -- >"$unit.deps"
    while read -r dep; do
        case "$dep" in
        "$prefix"/* | "$unit") ;;
        "$source"/* | "$build"/*) fail "$name reads $dep, outside the installed tree" ;;
        esac
    done <"$unit.deps"
}

check_installed_headers() {
    local build=$1 source=$2 prefix=$3 work=$4
    local public=$build/sdk/public-headers.txt standin=$build/sdk/standin-headers.txt
    local relative path count=0
    [ -s "$public" ] && [ -s "$standin" ] || fail "the build wrote no header lists"
    prefix=$(realpath -- "$prefix") source=$(realpath -- "$source") build=$(realpath -- "$build")
    work=$(realpath -- "$work")

    sed -n 's|.*/||p' "$public" >"$work/public.names"
    [ "$(sort "$work/public.names" | uniq -d)" = "" ] || fail "two public headers share a name"
    same_header_set "$prefix/include/virededurerozu" "$work/public.names" "$work" public
    while read -r relative; do
        [ -n "$relative" ] || continue
        path=$prefix/include/virededurerozu/${relative##*/}
        same_bytes "$path" "$source/$relative"
        compiles_alone_from "$prefix" "$prefix/include" "$source" "$build" "$work" \
            "virededurerozu/${relative##*/}"
        count=$((count + 1))
    done <"$public"

    sed -n 's|.*/||p' "$standin" >"$work/standin.names"
    same_header_set "$prefix/include/hostplatform" "$work/standin.names" "$work" standin
    while read -r path; do
        [ -n "$path" ] || continue
        same_bytes "$prefix/include/hostplatform/${path##*/}" "$path"
        compiles_alone_from "$prefix" "$prefix/include/hostplatform" "$source" "$build" "$work" \
            "${path##*/}"
        count=$((count + 1))
    done <"$standin"
    # shellcheck disable=SC2034 # read by the script that sources this one
    installed_headers=$count
}
