#!/usr/bin/python3
"""A screen reader's first look at a long help topic, over the accessibility bus.

The help viewer shows the first screen of a long topic at once and adds the rest a part at a
time. A screen reader learns of a new window by asking the program about it, one question
after another (each object's role, name, state and children), and then reads the topic's
text: the first lines must reach it while the rest of the topic is still being added, as they
reach the screen, not only once the whole topic is in.

    read_help.py SAMPLE_FILE WORKING_FOLDER

The working folder gets a help document of one topic just under the 8 MB the viewer accepts.
"""

import os
import sys
import time

import drive
import pyatspi
from gi.repository import Atspi
from drive import StepFailed, application, click, find, need, need_window, showing, step, wait_for

VIEWER = "Veldrin ZRT Help"
KEY_F1 = 0xFFBE
PARAGRAPHS = 37500
FIRST_LINE = "Reading 0: the probe's metal loss rose by 0.125 mils over 30 days"


def paragraph(n):
    return (f"Reading {n}: the probe's metal loss rose by 0.125 mils over 30 days, a rate of 1.52 mpy; "
            "check the coupon and the alloy's density before the next download of the logger.")


def write_long_help(folder):
    """The welcome topic (the document up to its first "---") is the whole document."""
    parts = ["{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red192\\green0\\blue0;}\n"]
    for n in range(PARAGRAPHS):
        text = paragraph(n).replace("0.125 mils", "{\\b 0.125 mils}").replace("1.52 mpy", "{\\cf1 1.52 mpy}")
        parts.append(f"\\pard\\sa120\\li360 {text}\\par\n")
    parts.append("\\pard ---\\par}\n")
    with open(os.path.join(folder, "help.rtf"), "w", encoding="ascii") as file:
        file.write("".join(parts))


def learn(acc, seen):
    """What a screen reader asks about a new window: every object's role, name, state and
    children."""
    seen.append((acc.getRoleName(), acc.name, showing(acc)))
    for index in range(acc.childCount):
        child = acc.getChildAtIndex(index)
        if child is not None:
            learn(child, seen)


def main():
    workdir = sys.argv[2]
    Atspi.set_timeout(5000, 15000)
    started = time.monotonic()
    try:
        write_long_help(workdir)
        step("the program appears on the accessibility bus")
        app = wait_for("the program 'Zerith' on the accessibility bus", application, 30)
        menu = drive.open_main_menu(app)

        step("main menu: F1 opens the viewer at the long welcome topic")
        click(need(menu, "label", "Main Menu"))
        wait_for("the main menu active", lambda: menu.getState().contains(pyatspi.STATE_ACTIVE), 5)
        drive.key(KEY_F1)
        viewer = need_window(app, VIEWER)

        step("a screen reader learns the viewer and reads the topic's first lines")
        opened = time.monotonic()
        seen = []
        learn(viewer, seen)
        pane = need(viewer, "text", "Help topic")
        first = pane.queryText().getText(0, len(FIRST_LINE))
        loading = find(viewer, "progress bar", "Loading the topic")
        read = time.monotonic()
        if first != FIRST_LINE:
            raise StepFailed(f"the topic begins '{first}'")
        if loading is None:
            raise StepFailed(f"the topic was complete when its first lines were read, {read - opened:.1f} s after the "
                             f"viewer appeared ({len(seen)} objects asked about): they reached the screen reader only "
                             "once the whole topic was in")
        print(f"e2e: first lines read {read - opened:.2f} s after the viewer appeared, {len(seen)} objects "
              "asked about, the topic still loading", flush=True)

        step("the rest of the topic comes in")
        wait_for("the whole topic in the pane", lambda: find(viewer, "progress bar", "Loading the topic") is None, 60)
        last = paragraph(PARAGRAPHS - 1)
        text = pane.queryText()
        end = text.characterCount
        if text.getText(end - len(last) - 1, end).strip() != last:
            raise StepFailed(f"the topic ends '{text.getText(end - 80, end)}'")

        step("Exit Help closes the viewer")
        click(need(viewer, "push button", "Exit Help"))
        wait_for("the viewer to close", lambda: drive.window(app, VIEWER) is None)
        drive.leave(app, menu)
    except Exception as error:
        print(f"e2e: FAILED at step '{drive._step}': {error}", flush=True)
        return 1
    print(f"e2e: passed in {time.monotonic() - started:.1f} s", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
