#!/usr/bin/env bash
# Builds the Debian package and lists its contents and declared dependencies. The second
# argument says whether the build uses the fortified copies ("fortified", the default) or
# leaves them out, as the Debug and sanitizer builds do ("unfortified").
set -euo pipefail
build_dir=$1
fortification=${2:-fortified}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build_dir" && cpack -G DEB -B "$out" >/dev/null)
package=$(ls "$out"/*.deb)
echo "== $(basename "$package")"
contents=$(dpkg-deb --contents "$package")
echo "$contents"
depends=$(dpkg-deb --field "$package" Depends)
echo "Depends: $depends"
status=0
for needed in libqt6widgets6 qt6-qpa-plugins qt6-wayland xdg-utils fonts-liberation; do
    case "$depends" in *"$needed"*) ;; *) echo "not declared: $needed"; status=1 ;; esac
done
for path in ./usr/bin/tlr-figcalc ./usr/share/applications/example.embervale.figcalc.desktop; do
    grep -q " $path\$" <<<"$contents" || { echo "not packed: $path"; status=1; }
done
# Debian's review of the package: no error and no warning. The information tags are shown too,
# and among them a missing hardening flag or a section that a package's strip step removes fails
# the check as well: the binary must be built and stripped as a distribution builds it.
review=$(lintian --display-info --fail-on error,warning "$package" 2>&1) || {
    echo "lintian finds errors or warnings:"
    status=1
}
grep -E '^[EWIP]:' <<<"$review" || true
if [ "$fortification" = unfortified ]; then
    review=$(grep -v ': hardening-no-fortify-functions ' <<<"$review" || true)
fi
if grep -qE '^[EWIP]: [^ ]+: (hardening-|binary-has-unneeded-section)' <<<"$review"; then
    echo "the binary is not built or stripped as a distribution builds it"
    status=1
fi
[ "$status" -eq 0 ] && echo "the package holds the program and declares its dependencies"
exit "$status"
