"""Asks Xfce's thumbnail service, tumbler, over D-Bus for a thumbnail of
every file named, as Thunar does, and fails unless each one is reported
ready and lies in the thumbnail cache."""
import hashlib
import os
import sys

from gi.repository import Gio, GLib

NAME = 'org.freedesktop.thumbnails.Thumbnailer1'
PATH = '/org/freedesktop/thumbnails/Thumbnailer1'
MIME = 'image/x-velkaron-capture'

uris = [Gio.File.new_for_path(path).get_uri() for path in sys.argv[1:]]
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
ready, errors, finished = [], [], []
loop = GLib.MainLoop()


def on_signal(_bus, _sender, _path, _interface, signal, values):
    if signal == 'Ready':
        ready.extend(values[1])
    elif signal == 'Error':
        errors.append(values[3])
    elif signal == 'Finished':
        finished.append(values[0])
        loop.quit()


bus.signal_subscribe(None, NAME, None, PATH, None, Gio.DBusSignalFlags.NONE, on_signal)
# The first call starts tumbler through D-Bus activation.
supported = bus.call_sync(NAME, PATH, NAME, 'GetSupported', None, None, 0, 30000, None)
if MIME not in supported[1]:
    sys.exit(f'FAIL: tumbler does not offer thumbnails of {MIME}')
bus.call_sync(NAME, PATH, NAME, 'Queue',
              GLib.Variant('(asasssu)', (uris, [MIME] * len(uris), 'normal', 'foreground', 0)),
              None, 0, 30000, None)
GLib.timeout_add_seconds(60, loop.quit)
loop.run()

cache = os.path.join(os.environ.get('XDG_CACHE_HOME', os.path.expanduser('~/.cache')),
                     'thumbnails', 'normal')
failed = 0
for uri in uris:
    png = os.path.join(cache, hashlib.md5(uri.encode()).hexdigest() + '.png')
    if uri in ready and os.path.exists(png):
        print(f'thumbnail of {uri}')
    else:
        failed += 1
        print(f'FAIL: no thumbnail of {uri}')
for message in errors:
    print(f'tumbler: {message}')
sys.exit(1 if failed or errors or not finished else 0)
