#!/usr/bin/env bash
# Makes the Debian package of the player and the tool from exactly what `cmake --install` puts in place,
# writes it into OUTDIR (the build tree by default) and prints its path. Builds what is missing first,
# unless --no-build says the tree is built already: a test packaging the tree it runs from must not relink
# programs that other tests run meanwhile (every build re-reads the git revision).
# Usage: scripts/package.sh [--no-build] [OUTDIR]      VRN_BUILD_DIR=DIR picks another build tree than build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build_first=1
if [ "${1:-}" = --no-build ]; then
  build_first=0
  shift
fi
build=$(realpath -m "${VRN_BUILD_DIR:-build}")
out=$(realpath -m "${1:-$build}")
maintainer="Lumavo Developers <lumavo@example.org>"

if [ "$build_first" = 1 ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$build" -j "$(nproc)" --target lumavo vrn show vrn_manual >/dev/null
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
architecture=$(dpkg --print-architecture)
# The revision the programs were built from, which HEAD may have left since.
revision=$("$build/tools/vrn" --version | sed -n 's/.*(git \(.*\))$/\1/p')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/debian/lumavo  # where dpkg-shlibdeps expects the package in its source tree
DESTDIR=$root cmake --install "$build" --prefix /usr --strip >/dev/null

# What Debian asks of every package on top: compressed manual pages and changelog, no compiler notes in
# the binaries, sane permissions.
doc=$root/usr/share/doc/lumavo
{
  echo "lumavo ($version) unstable; urgency=medium"
  echo
  echo "  * Built from ${revision:+git revision $revision of }the Vrn and Lumavo sources."
  echo
  echo " -- $maintainer  $(git log -1 --format=%aD "${revision%-dirty}" 2>/dev/null || date -R)"
} | gzip -9n >"$doc/changelog.gz"
find "$root/usr/share/man" -type f -exec gzip -9n {} +
objcopy --remove-section=.comment "$root"/usr/bin/lumavo "$root"/usr/bin/lumavo
objcopy --remove-section=.comment "$root"/usr/bin/vrn "$root"/usr/bin/vrn
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/bin/*

# Runtime dependencies from the libraries the programs are linked with; dpkg-shlibdeps wants to stand
# in a source tree, so it gets a minimal one.
mkdir -p "$root/DEBIAN"
printf 'Source: lumavo\n\nPackage: lumavo\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O debian/lumavo/usr/bin/lumavo debian/lumavo/usr/bin/vrn |
  sed -n 's/^shlibs:Depends=//p')

cat >"$root/DEBIAN/control" <<CONTROL
Package: lumavo
Version: $version
Architecture: $architecture
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: graphics
Priority: optional
Description: real-time 3D demo of animated scenes in step with music
 Lumavo plays a 210-second show of animated LightWave scenes, drawn by its
 own engine (Vrn) in software or through OpenGL, in step with a music
 module, after a setup dialog for the display and the sound.
 .
 The package also holds vrn, the engine's command-line tool: it packs and
 reads the show's data archive, decodes its images, loads and checks its
 scenes, renders frames and plays the show offline into video and sound.
CONTROL
(cd "$root" && find usr -type f -exec md5sum {} + | sort -k2 >DEBIAN/md5sums)

mkdir -p "$out"
deb=$out/lumavo_${version}_${architecture}.deb
dpkg-deb --root-owner-group --build "$root" "$deb" >/dev/null
echo "$deb"
