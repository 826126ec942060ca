#!/usr/bin/env bash
# Installs the build into a staging folder and checks that the program, its menu entry, its
# metadata and its icons land where a Linux desktop looks for them.
set -euo pipefail
build_dir=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >/dev/null

expected=(
    usr/bin/tlr-figcalc
    usr/share/applications/example.embervale.figcalc.desktop
    usr/share/metainfo/example.embervale.figcalc.metainfo.xml
    usr/share/mime/packages/example.embervale.figcalc.xml
    usr/share/icons/hicolor/16x16/apps/example.embervale.figcalc.png
    usr/share/icons/hicolor/32x32/apps/example.embervale.figcalc.png
    usr/share/icons/hicolor/48x48/apps/example.embervale.figcalc.png
    usr/share/icons/hicolor/64x64/apps/example.embervale.figcalc.png
    usr/share/icons/hicolor/128x128/apps/example.embervale.figcalc.png
    usr/share/icons/hicolor/256x256/apps/example.embervale.figcalc.png
    usr/share/icons/hicolor/scalable/apps/example.embervale.figcalc.svg
    usr/share/man/man1/tlr-figcalc.1.gz
    usr/share/doc/tlr-figcalc/changelog.gz
    usr/share/doc/tlr-figcalc/copyright
)
status=0
for path in "${expected[@]}"; do
    if [ ! -f "$stage/$path" ]; then
        echo "missing after install: /$path"
        status=1
    fi
done
[ -x "$stage/usr/bin/tlr-figcalc" ] || { echo "the program is not executable"; status=1; }
# The manual page reads as one, and names the options the program takes.
manual=$(MANWIDTH=80 man -l "$stage/usr/share/man/man1/tlr-figcalc.1.gz" 2>&1) || status=1
for option in --help --version; do
    grep -q -- "$option" <<<"$manual" || { echo "the manual page does not name $option"; status=1; }
done
unexpected=$(cd "$stage" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
if [ -n "$unexpected" ]; then
    echo "installed but not expected: $unexpected"
    status=1
fi
[ "$status" -eq 0 ] && echo "${#expected[@]} files installed where expected"

# The desktop knows a figure file by its name and by its first line, and names the program
# for it, as after the package's triggers: the type and menu databases are built here on a
# copy of the staged files, and looked up with the freedesktop tools a desktop uses.
desktop=$(mktemp -d)
trap 'rm -rf "$stage" "$desktop"' EXIT
cp -r "$stage/usr/share" "$desktop/share"
update-mime-database "$desktop/share/mime" >/dev/null 2>&1  # it notes that the copy is not searched
update-desktop-database "$desktop/share/applications"
printf 'Talonreach figure\nArrows\t1\n' >"$desktop/figure.tlrfig"
cp "$desktop/figure.tlrfig" "$desktop/figure without a suffix"
on_desktop=(env "XDG_DATA_DIRS=$desktop/share:/usr/share" "XDG_DATA_HOME=$desktop/home/data"
            "XDG_CONFIG_HOME=$desktop/home/config" XDG_CURRENT_DESKTOP= DE=)
figure_type=application/x-talonreach-figure
for file in "$desktop/figure.tlrfig" "$desktop/figure without a suffix"; do
    found=$("${on_desktop[@]}" xdg-mime query filetype "$file")
    [ "$found" = "$figure_type" ] || { echo "xdg-mime takes ${file##*/} for $found"; status=1; }
done
program=$("${on_desktop[@]}" xdg-mime query default "$figure_type")
[ "$program" = example.embervale.figcalc.desktop ] ||
    { echo "xdg-mime names '$program' for figure files"; status=1; }
[ "$status" -eq 0 ] && echo "figure files are $figure_type, opened by $program"
exit "$status"
