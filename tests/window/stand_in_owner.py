#!/usr/bin/python3
"""Holds a window's bus name the way a window that is just ending does: it
answers a ping, and when called lets the name go and leaves without an
answer. Prints "ready" once it holds the name.

Usage: stand_in_owner.py BUS_NAME OBJECT_PATH"""

import sys

from gi.repository import Gio, GLib

name, path = sys.argv[1], sys.argv[2]
interface = Gio.DBusNodeInfo.new_for_xml("""
<node><interface name="org.freedesktop.Application">
  <method name="Activate"><arg type="a{sv}" direction="in"/></method>
  <method name="Open"><arg type="as" direction="in"/><arg type="a{sv}" direction="in"/></method>
</interface></node>""").interfaces[0]
loop = GLib.MainLoop()


def on_call(connection, sender, object_path, interface_name, method, parameters, invocation):
    connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "ReleaseName", GLib.Variant("(s)", (name,)), None,
                         Gio.DBusCallFlags.NONE, -1, None)
    connection.flush_sync(None)
    loop.quit()


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.register_object(path, interface, on_call, None, None)
reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "RequestName", GLib.Variant("(su)", (name, 4)), None,
                      Gio.DBusCallFlags.NONE, -1, None)
if reply.unpack()[0] != 1:
    sys.exit("the name is taken")
print("ready", flush=True)
loop.run()
