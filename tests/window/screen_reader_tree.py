#!/usr/bin/python3
"""Reads the window's tree as a screen reader does, through AT-SPI, and
checks what it is told: the window a frame with its title, the frame-colour
swatch a button that can be pressed and says its colour, the preview a
picture with the shown capture's name and size, the links named without
brackets, and no object for what is drawn for the eye alone.

Usage: screen_reader_tree.py LANGUAGE [CAPTURE_NAME]
LANGUAGE is ja or en; with CAPTURE_NAME the preview's description is
expected to name that capture."""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

japanese = sys.argv[1] == "ja"
capture = sys.argv[2] if len(sys.argv) > 2 else None
failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)


def find_application():
    desktop = Atspi.get_desktop(0)
    for _ in range(150):
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == "Velkaron" and app.get_child_count() > 0:
                return app
        time.sleep(0.1)
    sys.exit("FAIL: no application Velkaron on the accessibility bus")


def walk(node, depth, into):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            failures.append(f"an empty child under {node.get_role_name()} {node.get_name()!r}")
            continue
        into.append((depth, child))
        walk(child, depth + 1, into)


def action_names(node):
    return [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]


app = find_application()
windows = [app.get_child_at_index(i) for i in range(app.get_child_count())]
main = [w for w in windows if w.get_name() == "Velkaron"]
expect(len(main) == 1, f"windows: {[(w.get_role_name(), w.get_name()) for w in windows]}")
window = main[0]
expect(window.get_role() == Atspi.Role.FRAME, f"the window is a {window.get_role_name()}")

tree = []
walk(window, 1, tree)
by_name = {}
for depth, node in tree:
    role = node.get_role()
    name = node.get_name()
    expect(role != Atspi.Role.INVALID, f"an object of role invalid named {name!r}")
    expect(role != Atspi.Role.FRAME, f"a frame inside the window named {name!r}")
    by_name.setdefault(name, []).append(node)

frame_colour = ("枠の色、" if japanese else "Frame colour, ") + "#000000"
swatch = by_name.get(frame_colour, [])
expect(len(swatch) == 1, f"no one swatch named {frame_colour!r}")
if swatch:
    expect(swatch[0].get_role() == Atspi.Role.PUSH_BUTTON,
           f"the swatch is a {swatch[0].get_role_name()}")
    expect(any(a.lower() == "press" for a in action_names(swatch[0])),
           f"the swatch's actions: {action_names(swatch[0])}")

preview_name = "プレビュー" if japanese else "Preview"
previews = by_name.get(preview_name, [])
expect(len(previews) == 1,
       f"{len(previews)} objects named {preview_name!r}: "
       f"{[p.get_role_name() for p in previews]}")
if previews:
    preview = previews[0]
    expect(preview.get_role() == Atspi.Role.IMAGE, f"the preview is a {preview.get_role_name()}")
    if capture:
        wanted = capture + ("、" if japanese else ", ")
        for _ in range(50):
            if preview.get_description().startswith(wanted):
                break
            time.sleep(0.1)
        expect(preview.get_description().startswith(wanted) and " × " in preview.get_description(),
               f"the preview's description: {preview.get_description()!r}")

for link in (("フォルダー追加...", "表示中項目削除...") if japanese
             else ("Add Folder...", "Delete display Folder...")):
    expect(len(by_name.get(link, [])) == 1, f"no link named {link!r}")
    expect(len(by_name.get("[" + link + "]", [])) == 0, f"a link named with brackets {link!r}")

if failures:
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    sys.exit(1)
print(f"{len(tree)} objects read in {'Japanese' if japanese else 'English'}")
