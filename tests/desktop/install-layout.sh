#!/bin/sh
# install-layout.sh BUILD-FOLDER: installs the build into a temporary prefix
# and checks that every part lands where a Linux package puts it, and that
# the program runs through the bin/ link.
set -eu
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tessera-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for file in lib/tessera/tessera lib/tessera/liblumoui.so lib/tessera/config.xml \
    lib/tessera/language/1033.lan lib/tessera/language/2052.lan lib/tessera/layouts/tk301.xml \
    lib/tessera/skins/theme1/bk_main.png lib/udev/rules.d/70-tessera.rules \
    share/applications/tessera.desktop share/metainfo/example.tesserakeys.Tessera.metainfo.xml \
    share/man/man1/tessera.1.gz share/doc/tessera/copyright \
    share/icons/hicolor/16x16/apps/tessera.png share/icons/hicolor/512x512/apps/tessera.png; do
  [ -f "$prefix/$file" ] || { echo "missing: $file"; status=1; }
done
[ "$(readlink "$prefix/bin/tessera")" = "../lib/tessera/tessera" ] || { echo "bin/tessera is not a link to ../lib/tessera/tessera"; status=1; }
[ ! -x "$prefix/lib/tessera/liblumoui.so" ] || { echo "liblumoui.so is executable"; status=1; }
for stray in lib/tessera/icons lib/tessera/lumoui-gallery; do
  [ ! -e "$prefix/$stray" ] || { echo "does not belong in the program folder: $stray"; status=1; }
done
version=$("$prefix/bin/tessera" --version 2>&1) || { echo "bin/tessera --version failed: $version"; status=1; }
[ "$version" = "Tessera 1.0.0" ] || { echo "bin/tessera --version said: $version"; status=1; }
[ $status -eq 0 ] && echo "install layout as expected"
exit $status
