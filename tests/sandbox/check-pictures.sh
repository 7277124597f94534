#!/usr/bin/env bash
# The reviewed pictures: the sandbox's story screenshots and gallery, rendered
# headless with the pictures' host profile (its own font and style) and none
# of this machine's scale or style settings.
#   check-pictures.sh SANDBOX COMPARE PROFILE REVIEWED_DIR WORK_DIR [--refresh]
# compares them with REVIEWED_DIR (a difference writes NAME.diff.png in
# WORK_DIR/out and fails); with --refresh it replaces REVIEWED_DIR with them.
set -euo pipefail
sandbox=$1 compare=$2 profile=$3 reviewed=$4 work=$5 mode=${6:-}
rm -rf "$work" && mkdir -p "$work"
env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR \
    -u QT_FONT_DPI -u QT_STYLE_OVERRIDE -u QT_ENABLE_HIGHDPI_SCALING -u QT_SCALE_FACTOR_ROUNDING_POLICY \
    QT_QPA_PLATFORM=offscreen HOST_PLATFORM_PROFILE= HOST_PLATFORM_DATA_DIR="$work/data" \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC \
    "$sandbox" --headless --profile "$profile" --output "$work/out" >"$work/sandbox.log" 2>&1 \
    || { cat "$work/sandbox.log"; echo "FAIL: the sandbox's story failed" >&2; exit 1; }
if [ "$mode" = "--refresh" ]; then
    rm -rf "$reviewed" && mkdir -p "$reviewed"
    cp "$work"/out/*.png "$reviewed"/
    cp "$work"/out/*.volatile "$reviewed"/ 2>/dev/null || true
    echo "reviewed set refreshed in $reviewed: look at the changed pictures before committing"
    exit 0
fi
"$compare" "$reviewed" "$work/out"
