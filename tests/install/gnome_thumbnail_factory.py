"""Asks GNOME's thumbnail factory (gnome-desktop, which runs thumbnailers in
its bubblewrap sandbox) for a thumbnail of every file named; fails unless
each one comes back as a picture that fits the normal size."""
import os
import sys

import gi

# Names as bytes (one is not UTF-8); Gdk, loaded with the factory, would
# choke on them in its arguments.
paths = [os.fsencode(arg) for arg in sys.argv[1:]]
del sys.argv[1:]

gi.require_version('GnomeDesktop', '3.0')
from gi.repository import Gio, GnomeDesktop  # noqa: E402

factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.NORMAL)
failed = 0
for path in paths:
    file = Gio.File.new_for_path(path)
    mime = file.query_info('standard::content-type', 0, None).get_content_type()
    try:
        pixbuf = factory.generate_thumbnail(file.get_uri(), mime, None)
    except Exception as error:  # the factory says why through GError
        pixbuf = None
        print(f'{os.fsdecode(path)} ({mime}): {error}')
    if pixbuf is None or not (0 < pixbuf.get_width() <= 128 and 0 < pixbuf.get_height() <= 128):
        failed += 1
        print(f'FAIL: no thumbnail of {os.fsdecode(path)} ({mime})')
    else:
        print(f'thumbnail of {os.fsdecode(path)}: {pixbuf.get_width()} x {pixbuf.get_height()}')
sys.exit(1 if failed else 0)
