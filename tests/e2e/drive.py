#!/usr/bin/python3
"""Drives the real zerith over the accessibility bus, as a screen-reader user would.

Widgets are found by their accessible role and name. Buttons that may open a modal dialog are
pressed with a real pointer click at their place on the screen (an accessibility action would
wait for the dialog to close); menu items and tabs through their accessibility action. Field
values go in as real key strokes, so the program sees what a user types. Every wait is
bounded; a failure names the step it happened in.

    drive.py SAMPLE_FILE WORKING_FOLDER

WORKING_FOLDER is the folder the program was started in; the files it keeps there are checked.
"""

import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

MAIN_MENU = "Veldrin - ZRT Main Menu"
WAIT = 20.0  # seconds: the longest any one thing may take to appear

KEY_TAB = 0xFF09
KEY_RETURN = 0xFF0D
KEY_END = 0xFF57
KEY_BACKSPACE = 0xFF08
CONTROL_MASK = 1 << 2  # X's ControlMask


class StepFailed(Exception):
    pass


_step = "starting"


def step(name):
    global _step
    _step = name
    print(f"e2e: {name}", flush=True)


def wait_for(what, probe, timeout=WAIT):
    """Polls `probe` until it gives something true, for at most `timeout` seconds. `what`
    names the awaited event; it may be a function, asked only when the wait fails."""
    end = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            found = probe()
            if found:
                return found
        except Exception as error:  # the tree changes while it is read
            last_error = error
        if time.monotonic() > end:
            detail = f" (last error: {last_error})" if last_error else ""
            description = what() if callable(what) else what
            raise StepFailed(f"{description} did not happen within {timeout:.0f} s{detail}")
        time.sleep(0.1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name == "Zerith":
            return child
    return None


def window(app, name):
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.name == name and showing(child):
            return child
    return None


def window_names(app):
    names = []
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and showing(child):
            names.append(child.name)
    return names


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def enabled(acc):
    return acc.getState().contains(pyatspi.STATE_ENABLED)


def find(root, role, name, visible=True):
    def match(acc):
        return acc.getRoleName() == role and acc.name == name and (not visible or showing(acc))

    return pyatspi.findDescendant(root, match)


def need(root, role, name, visible=True):
    return wait_for(f"the {role} '{name}'", lambda: find(root, role, name, visible))


def need_window(app, name, timeout=WAIT):
    return wait_for(f"the window '{name}'", lambda: window(app, name), timeout)


def click(acc):
    """A real left click in the middle of the widget."""
    extents = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if extents.width <= 0 or extents.height <= 0:
        raise StepFailed(f"'{acc.name}' has no place on the screen")
    pyatspi.Registry.generateMouseEvent(extents.x + extents.width // 2, extents.y + extents.height // 2, "b1c")


def press_for_window(app, button, name):
    """Clicks a button and waits for the window it opens."""
    click(button)
    return need_window(app, name)


def activate(acc):
    """The widget's first accessibility action (for menu items, tabs: nothing modal follows)."""
    acc.queryAction().doAction(0)


def key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def chord(letter):
    """Ctrl and a letter, pressed together on the real keyboard."""
    Atspi.generate_keyboard_event(CONTROL_MASK, None, Atspi.KeySynthType.LOCKMODIFIERS)
    try:
        Atspi.generate_keyboard_event(ord(letter), None, Atspi.KeySynthType.SYM)
    finally:
        Atspi.generate_keyboard_event(CONTROL_MASK, None, Atspi.KeySynthType.UNLOCKMODIFIERS)


def text_of(acc):
    return acc.queryText().getText(0, -1)


def type_into(field, value):
    """Clicks into a field, removes what it holds, types `value` and leaves with Tab."""
    click(field)
    wait_for(f"the keyboard focus in '{field.name}'", lambda: field.getState().contains(pyatspi.STATE_FOCUSED), 5)
    key(KEY_END)
    for _ in range(len(text_of(field))):
        key(KEY_BACKSPACE)
    wait_for(f"'{field.name}' to be empty", lambda: text_of(field) == "", 5)
    pyatspi.Registry.generateKeyboardEvent(0, value, pyatspi.KEY_STRING)
    wait_for(lambda: f"'{value}' typed into '{field.name}' (it holds '{text_of(field)}')",
             lambda: text_of(field) == value, 5)
    key(KEY_TAB)
    wait_for(f"the keyboard focus to leave '{field.name}'",
             lambda: not field.getState().contains(pyatspi.STATE_FOCUSED), 5)


def expect_text(window_acc, name, expected):
    field = need(window_acc, "text", name)
    wait_for(lambda: f"'{name}' to read {expected} (it reads '{text_of(field)}')",
             lambda: text_of(field) == expected, 5)


def answer(app, title, message, button):
    box = need_window(app, title)
    need(box, "label", message)
    click(need(box, "push button", button))
    wait_for(f"the '{title}' box to close", lambda: window(app, title) is None)


def open_main_menu(app):
    # The splash leaves on a button press, so the release would go to a window that is no
    # longer there; its timer is waited for instead.
    step("the splash gives way to the main menu")
    menu = need_window(app, MAIN_MENU)
    wait_for("the main menu as the only window", lambda: window_names(app) == [MAIN_MENU])
    return menu


def data_analysis(app, menu, sample):
    step("main menu: Data Analysis opens the file dialog")
    dialog = press_for_window(app, need(menu, "push button", "Data Analysis"), "Select File")

    step("file dialog: files of type Text (*.txt), the sample's path as the file name, Open")
    types = need(dialog, "combo box", "Comma Separated Values File (*.csv)")
    activate(types)  # opens the list
    click(need(types, "list item", "Text (*.txt)"))
    wait_for("the file type Text (*.txt)", lambda: find(dialog, "combo box", "Text (*.txt)"))
    name = need(dialog, "text", "File name:")
    click(name)
    wait_for("the keyboard focus in the file name", lambda: name.getState().contains(pyatspi.STATE_FOCUSED), 5)
    # The path goes in as a whole, through the field's editable text: typed key by key, the
    # dialog's file name completion may take over the field halfway through.
    name.queryEditableText().setTextContents(sample)
    wait_for(lambda: f"'{sample}' in the file name (it holds '{text_of(name)}')",
             lambda: text_of(name) == sample, 5)
    open_button = need(dialog, "push button", "Open")
    wait_for("the Open button to be enabled", lambda: enabled(open_button))
    key(KEY_RETURN)
    wait_for("the file dialog to close", lambda: window(app, "Select File") is None)

    step("loader: the probe TANK-01 is offered; CONTINUE")
    loader = need_window(app, "Opening Data File")
    need(loader, "combo box", "TANK-01")
    click(need(loader, "push button", "CONTINUE"))

    step("data table: Options > Chart Data")
    table = need_window(app, "Data Table")
    need(table, "table cell", "0.106")
    activate(need(table, "menu item", "Chart Data", visible=False))

    step("chart: the statistics tab shows the mean 0.19")
    chart = need_window(app, "Data Chart")
    activate(need(chart, "page tab", "STATISTICAL DATA"))
    expect_text(chart, "Mean", "0.19")
    expect_text(chart, "Maximum", "0.292")

    step("chart and data table closed")
    activate(need(chart, "push button", "Exit"))
    wait_for("the chart to close", lambda: window(app, "Data Chart") is None)
    activate(need(table, "menu item", "Exit", visible=False))
    wait_for("only the main menu left", lambda: window_names(app) == [MAIN_MENU])


def coupon_worksheet(app, menu, workdir):
    step("main menu: Corrosion Coupon Worksheet; the first run has no settings file")
    press_for_window(app, need(menu, "push button", "Corrosion Coupon Worksheet"), "Warning!")
    answer(app, "Warning!", "The settings file could not be found.  Default values will be loaded.", "OK")
    sheet = need_window(app, "Corrosion Coupon Worksheet")

    step("coupon: Units > Dimensions > in, Units > Metal Loss > mils")
    activate(need(need(sheet, "menu item", "Dimensions", visible=False), "menu item", "in", visible=False))
    activate(need(need(sheet, "menu item", "MetalLoss/Corrosion Rate", visible=False), "menu item", "mils",
                  visible=False))
    need(sheet, "label", "mils per year (mpy)")

    step("coupon: coupon type 100 chosen from its list")
    coupon_type = wait_for("the coupon type list", lambda: pyatspi.findDescendant(
        sheet, lambda acc: acc.getRoleName() == "combo box" and find(acc, "text", "Coupon Type") is not None))
    activate(coupon_type)  # opens the list
    click(need(coupon_type, "list item", "100"))
    wait_for("the coupon type 100", lambda: coupon_type.name == "100")

    step("coupon: density, dates, times and weights typed")
    for field, value in [("Alloy Density", "7.87"),
                         ("Installation Date(dd/mm/yy)", "01/01/97"),
                         ("Installation Time(hh:mm)", "12:30"),
                         ("Removal Date(dd/mm/yy)", "01/02/97"),
                         ("Removal Time(hh:mm)", "12:30"),
                         ("Initial Weight", "10.0"),
                         ("Final Weight", "9.95")]:
        type_into(need(sheet, "text", field), value)

    step("coupon: Calculate gives the worked example's four results")
    click(need(sheet, "push button", "Calculate"))
    expect_text(sheet, "Surface Area", "3.3826")
    expect_text(sheet, "Total Exposure", "744.00")
    expect_text(sheet, "Metal Loss", "0.1146")
    expect_text(sheet, "Corrosion Rate", "1.3495")

    step("coupon: in the comments, Ctrl+A and Ctrl+X cut the note (the worksheet stays), Ctrl+V pastes it")
    comments = need(sheet, "text", "Comments")
    click(comments)
    wait_for("the keyboard focus in the comments", lambda: comments.getState().contains(pyatspi.STATE_FOCUSED), 5)
    pyatspi.Registry.generateKeyboardEvent(0, "tank 3 north", pyatspi.KEY_STRING)
    wait_for("the note typed", lambda: text_of(comments) == "tank 3 north", 5)
    chord("a")
    chord("x")
    wait_for(lambda: f"the note cut (the comments hold '{text_of(comments)}')", lambda: text_of(comments) == "", 5)
    if window(app, "Corrosion Coupon Worksheet") is None or window(app, "About Veldrin ZRT") is not None:
        raise StepFailed("Ctrl+A or Ctrl+X in the comments ran a menu command")
    chord("v")
    wait_for("the note pasted back", lambda: text_of(comments) == "tank 3 north", 5)

    step("coupon: Exit keeps the units in Settings.ini in the working folder")
    click(need(sheet, "push button", "Exit"))
    wait_for("the coupon worksheet to close", lambda: window(app, "Corrosion Coupon Worksheet") is None)
    settings = os.path.join(workdir, "Settings.ini")
    wait_for(f"{settings} to be written", lambda: os.path.isfile(settings), 5)
    with open(settings, "rb") as kept:
        lines = kept.read().split(b"\r\n")
    if b"Dimensions    :1" not in lines or b"Metal Loss    :1" not in lines:
        raise StepFailed(f"{settings} does not hold the units chosen: {lines}")


def alloy_worksheet(app, menu):
    step("main menu: LPR Alloy Multiplier Worksheet")
    sheet = press_for_window(app, need(menu, "push button", "LPR Alloy Multiplier Worksheet"),
                             "LPR Alloy Multiplier Worksheet")

    step("alloy: iron chosen from the element list, 100 percent, Add")
    elements = wait_for("the element list", lambda: pyatspi.findDescendant(
        sheet, lambda acc: acc.getRoleName() == "combo box" and find(acc, "text", "Select an Element:") is not None))
    activate(elements)  # opens the list; typing in it goes to the first element that starts so
    iron = wait_for("iron in the element list", lambda: pyatspi.findDescendant(
        elements, lambda acc: acc.getRoleName() == "list item" and acc.name.startswith("Fe(Iron)")))
    wait_for("the element list open", lambda: pyatspi.findDescendant(
        elements, lambda acc: acc.getRoleName() == "list item" and showing(acc)))
    pyatspi.Registry.generateKeyboardEvent(0, "Fe", pyatspi.KEY_STRING)
    wait_for("iron picked in the list", lambda: iron.getState().contains(pyatspi.STATE_SELECTED))
    key(KEY_RETURN)
    wait_for("iron chosen", lambda: elements.name.startswith("Fe(Iron)"))
    type_into(need(sheet, "text", "Percent(%)"), "100")
    click(need(sheet, "push button", "Add"))
    composition = need(sheet, "table", "Alloy Composition")
    wait_for("iron in the alloy composition", lambda: pyatspi.findDescendant(
        composition, lambda acc: acc.getRoleName() == "table cell" and acc.name.startswith("Fe")))

    step("alloy: Calculate gives the multiplier 1.0000")
    click(need(sheet, "push button", "Calculate"))
    expect_text(sheet, "Alloy Multiplier:", "1.0000")

    step("alloy: Exit")
    click(need(sheet, "push button", "Exit"))
    wait_for("the alloy worksheet to close", lambda: window(app, "LPR Alloy Multiplier Worksheet") is None)


def leave(app, menu):
    step("main menu: Exit, answered Yes, ends the program")
    answer_box = press_for_window(app, need(menu, "push button", "Exit"), "Veldrin ZRT")
    need(answer_box, "label", "Are You Sure You Want To Exit?")
    click(need(answer_box, "push button", "Yes"))
    wait_for("the program to leave the accessibility bus", lambda: application() is None)


def main():
    sample, workdir = sys.argv[1], sys.argv[2]
    # No single call to the program may hang the run.
    Atspi.set_timeout(5000, 15000)
    started = time.monotonic()
    try:
        step("the program appears on the accessibility bus")
        app = wait_for("the program 'Zerith' on the accessibility bus", application, 30)
        menu = open_main_menu(app)
        data_analysis(app, menu, sample)
        coupon_worksheet(app, menu, workdir)
        alloy_worksheet(app, menu)
        leave(app, menu)
    except Exception as error:
        print(f"e2e: FAILED at step '{_step}': {error}", flush=True)
        return 1
    print(f"e2e: passed in {time.monotonic() - started:.1f} s", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
