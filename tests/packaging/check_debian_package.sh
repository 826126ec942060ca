#!/usr/bin/env bash
# Builds the Debian package and lists its contents and declared dependencies.
set -euo pipefail
build_dir=$1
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
# Debian's review of the package: no error and no warning (information tags are listed).
review=$(lintian --fail-on error,warning --info "$package" 2>&1) || {
    echo "lintian finds errors or warnings:"
    status=1
}
grep -E '^[EWIP]:' <<<"$review" || true
[ "$status" -eq 0 ] && echo "the package holds the program and declares its dependencies"
exit "$status"
