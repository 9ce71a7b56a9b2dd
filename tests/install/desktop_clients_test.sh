#!/usr/bin/env bash
# The installed thumbnailer with the desktops' own clients, run as an
# ordinary user: GNOME's thumbnail factory (which runs it in a bubblewrap
# sandbox) and Xfce's tumbler over D-Bus (which reads the thumbnail back
# through the file it made) each make a thumbnail of every sample, and of
# a capture with a Latin-1 name and a space.
# The install is staged, then shown to the clients as /usr/local in a
# sandbox of its own, so nothing is installed on the machine. Skipped (77)
# only where that sandbox cannot run.
# Usage: desktop_clients_test.sh BUILD_DIR SAMPLES_DIR
set -euo pipefail
build=$1
samples=$2
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
update-mime-database "$work/stage/usr/share/mime" >/dev/null 2>&1
mkdir "$work/captures" "$work/home"
cp "$samples"/QVL* "$work/captures/"
cp "$samples/QVL0003.BSV" "$work/captures/caf"$'\xe9'" shot.bsv"
cp "$here/gnome_thumbnail_factory.py" "$here/tumbler_client.py" "$work/"

# An ordinary user: nobody, when the tests run as root.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$work/home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
in_desktop() {
  "${as_user[@]}" env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    ASAN_OPTIONS=detect_leaks=0 \
    bwrap --dev-bind / / --ro-bind "$work/stage/usr/bin" /usr/local/bin \
    --ro-bind "$work/stage/usr/share" /usr/local/share --chdir "$work" "$@"
}
if ! in_desktop true; then
  echo "the sandbox cannot run here"
  exit 77
fi

status=0
echo "GNOME's thumbnail factory:"
in_desktop python3 gnome_thumbnail_factory.py "$work"/captures/* || status=1
echo "tumbler:"
in_desktop dbus-run-session -- python3 tumbler_client.py "$work"/captures/* || status=1
exit "$status"
