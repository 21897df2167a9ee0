#!/usr/bin/env python3
"""Finds the widgets of the running meridyn window through the accessibility tree, so that a
window test works on any fonts and any layout: by role and name, never by position.

usage: a11y.py COMMAND ARGS...
  wait REGEX              waits for a window of the program whose name matches
  gone REGEX              waits until no such window shows
  where ROLE NAME [WIN]   the middle of the first showing widget (x y on the screen)
  extents ROLE NAME [WIN] its rectangle (x y width height on the screen)
  press ROLE NAME [WIN]   does the widget's first action (a button, a toolbar button)
  menu PATH               triggers the menu entry of PATH ("File>New (Clear)")
  enabled ROLE NAME [WIN] exits 0 when the widget is enabled, 1 when not
  texts WIN               the texts of the window's text fields, one a line, in tree order
  name ROLE REGEX [WIN]   the full name of the first widget whose name matches (a status pane)
  count ROLE NAME [WIN]   how many widgets match, showing or not (the ObjectBox's items)
  field LABEL [WIN]       the middle of the text field on the row of the showing label LABEL
NAME is matched whole, or as a regular expression after a '~'; REGEX and WIN are regular
expressions (WIN: the window's name).
"""
import re
import sys
import time

import pyatspi

SKIP = {pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_ITEM}  # the long history list
# The menus' hundreds of entries, each a call over the bus, are walked only for a menu entry.
MENUS = {pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_POPUP_MENU}


def programs():
    """Every meridyn on the bus (one that has ended may linger there for a while)."""
    for _ in range(150):
        desktop = pyatspi.Registry.getDesktop(0)
        found = []
        for i in range(desktop.childCount):
            try:
                a = desktop.getChildAtIndex(i)
                if a is not None and (a.name or "").lower() == "meridyn":
                    found.append(a)
            except Exception:
                continue
        if found:
            return found
        time.sleep(0.1)
    sys.exit("no meridyn on the accessibility bus")


def showing(a):
    try:
        return a.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(a, depth=0, skip=SKIP | MENUS):
    yield a
    if depth > 40 or a.getRole() in skip:
        return
    for i in range(a.childCount):
        try:
            c = a.getChildAtIndex(i)
        except Exception:
            continue
        if c is not None:
            yield from walk(c, depth + 1, skip)


def walk_for(a, role_id):
    return walk(a, skip=SKIP if role_id == pyatspi.ROLE_MENU_ITEM else SKIP | MENUS)


def windows(win_regex):
    for app in programs():
        try:
            kids = [app.getChildAtIndex(i) for i in range(app.childCount)]
        except Exception:
            continue
        for w in kids:
            if w is not None and showing(w) and re.search(win_regex, w.name or ""):
                yield w


def named(text, name):
    return re.search(name[1:], text) if name.startswith("~") else text == name


def find(role, name, win_regex=".", want_showing=True, tries=50):
    role_id = getattr(pyatspi, "ROLE_" + role.upper().replace(" ", "_"))
    for _ in range(tries):
        for w in windows(win_regex):
            for a in walk_for(w, role_id):
                if a.getRole() == role_id and named(a.name or "", name) and \
                        (not want_showing or showing(a)):
                    return a
        time.sleep(0.1)
    sys.exit("no %s named %r in a window %r" % (role, name, win_regex))


def middle(a):
    e = a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def beside(label):
    """The text field right of the label whose middle lies within the label's height."""
    e = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    best = None
    for a in walk(label.parent):
        if a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) and showing(a):
            x, y = middle(a)
            if x > e.x + e.width and e.y <= y < e.y + e.height and (best is None or x < best[0]):
                best = (x, y)
    return best


def act(a):
    # An entry that opens a modal dialog answers only when the dialog closes: the action has
    # started once the call went out, so a reply that does not come in time is no failure.
    pyatspi.setTimeout(1500, -1)
    try:
        a.queryAction().doAction(0)
    except Exception as e:
        if "reply" not in str(e):
            raise


def main(argv):
    cmd = argv[1]
    if cmd == "wait":
        for _ in range(150):
            if any(True for _ in windows(argv[2])):
                return 0
            time.sleep(0.1)
        sys.exit("no window %r" % argv[2])
    if cmd == "gone":
        for _ in range(150):
            if not any(True for _ in windows(argv[2])):
                return 0
            time.sleep(0.1)
        sys.exit("the window %r stays" % argv[2])
    if cmd in ("where", "extents", "press", "enabled"):
        a = find(argv[2], argv[3], argv[4] if len(argv) > 4 else ".")
        if cmd == "press":
            act(a)
        elif cmd == "enabled":
            return 0 if a.getState().contains(pyatspi.STATE_ENABLED) else 1
        elif cmd == "where":
            print(*middle(a))
        else:
            e = a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(e.x, e.y, e.width, e.height)
        return 0
    if cmd == "field":
        label = find("label", argv[2], argv[3] if len(argv) > 3 else ".")
        xy = beside(label)
        if xy is None:
            sys.exit("no text field beside %r" % argv[2])
        print(*xy)
        return 0
    if cmd == "count":
        role_id = getattr(pyatspi, "ROLE_" + argv[2].upper().replace(" ", "_"))
        print(sum(1 for w in windows(argv[4] if len(argv) > 4 else ".") for a in walk_for(w, role_id)
                  if a.getRole() == role_id and named(a.name or "", argv[3])))
        return 0
    if cmd == "menu":
        parts = argv[2].split(">")
        bar = next((a for w in windows(".") for a in walk(w)
                    if a.getRole() == pyatspi.ROLE_MENU_BAR), None)
        if bar is None:
            sys.exit("no menu bar")
        node = bar
        for part in parts:
            # A menu entry's own entries sit in its popup menu.
            kids = [node.getChildAtIndex(i) for i in range(node.childCount)]
            if len(kids) == 1 and kids[0] is not None and \
                    kids[0].getRole() == pyatspi.ROLE_POPUP_MENU:
                kids = [kids[0].getChildAtIndex(i) for i in range(kids[0].childCount)]
            nxt = next((c for c in kids if c is not None and
                        (c.name or "").replace("&", "") == part), None)
            if nxt is None:
                sys.exit("no menu entry %r under %r" % (part, node.name))
            node = nxt
        act(node)
        return 0
    if cmd == "texts":
        for w in windows(argv[2]):
            for a in walk(w):
                if a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) and showing(a):
                    t = a.queryText()
                    print(t.getText(0, -1))
            return 0
        sys.exit("no window %r" % argv[2])
    if cmd == "name":
        role_id = getattr(pyatspi, "ROLE_" + argv[2].upper().replace(" ", "_"))
        for w in windows(argv[4] if len(argv) > 4 else "."):
            for a in walk_for(w, role_id):
                if a.getRole() == role_id and re.search(argv[3], a.name or ""):
                    print(a.name)
                    return 0
        sys.exit("no %s matching %r" % (argv[2], argv[3]))
    sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
