#!/bin/sh
# Installs the build into a scratch prefix, makes the installed files
# read-only, and starts the installed program twice for a user with an empty
# home folder: the first start copies the shipped stores into the user's data
# folder and shows the main board, the second keeps them.
# usage: installed_first_start.sh BUILD_DIR SCRATCH_DIR
set -eu
build=$1
scratch=$2
if [ -d "$scratch" ]; then chmod -R u+w "$scratch"; fi
rm -rf "$scratch"
prefix=$scratch/prefix
home=$scratch/home
mkdir -p "$home"

cmake --install "$build" --prefix "$prefix" >"$scratch.install.log"
for f in bin/quillon bin/quillon-bank \
         share/quillon/data/test.dat share/quillon/data/score.dat \
         share/quillon/data/mc1.wav share/quillon/data/mc2.wav \
         share/applications/example.quillon.Quillon.desktop \
         share/metainfo/example.quillon.Quillon.metainfo.xml \
         share/icons/hicolor/scalable/apps/quillon.svg; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The PNG sizes are drawn when rsvg-convert was there at build time.
if [ -d "$build/desktop/icons" ]; then
    for side in 16 22 24 32 48 64 128 256; do
        [ -f "$prefix/share/icons/hicolor/${side}x$side/apps/quillon.png" ] || { echo "no ${side}px icon"; exit 1; }
    done
fi
chmod -R a-w "$prefix"

start() {
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" \
        "$prefix/bin/quillon" --time-startup 2>"$scratch.start.log" || { cat "$scratch.start.log"; exit 1; }
    grep 'main board shown after' "$scratch.start.log"
}
learner=$home/.local/share/Quillon/data

start
for f in test.dat score.dat; do
    [ -f "$learner/$f" ] && [ -w "$learner/$f" ] || { echo "no writable $f in $learner"; exit 1; }
done
# The second start opens the same files: nothing is copied over them.
inodes=$(stat -c %i "$learner/test.dat" "$learner/score.dat")
start
[ "$(stat -c %i "$learner/test.dat" "$learner/score.dat")" = "$inodes" ] || { echo "the learner's stores were replaced"; exit 1; }
chmod -R u+w "$scratch"
echo "installed first start: ok"
