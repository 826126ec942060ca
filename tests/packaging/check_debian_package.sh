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
for needed in libqt6widgets6 qt6-qpa-plugins xdg-utils fonts-liberation; do
    case "$depends" in *"$needed"*) ;; *) echo "not declared: $needed"; status=1 ;; esac
done
for path in ./usr/bin/tlr-figcalc ./usr/share/applications/example.embervale.figcalc.desktop; do
    grep -q " $path\$" <<<"$contents" || { echo "not packed: $path"; status=1; }
done
[ "$status" -eq 0 ] && echo "the package holds the program and declares its dependencies"
exit "$status"
