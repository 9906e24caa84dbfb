"""Engineering orders at work: the History button of the order's details
frame and the frame listing the order's history rows (answers, rejections,
resumptions, replaced users, the start and the end)."""


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    sel = pkg.EV_SELECT
    buttons = pkg.buttons_of(pkg.frame("EO_DETAILS"))
    # Opened from the details panel: the list reads the order from it.
    buttons.fields.insert(0, Field("HISTORY", pkg.TEXT_BUTTON, "B_HISTORY",
                                   events=[Event(sel, "FrameDbOpen", "EO_HISTORY_FRM", "EO_DETAILS_PNL")]))
    pkg.METHODS.append(("EOHistLoad", "EOHistLoad", 1, "Lists the history rows of the order it was opened from"))
    pkg.FRAMES.append(Frame("EO_HISTORY_FRM", "T_EO_HISTORY", [
        Obj("EO_HIST_LIST", pkg.LIST, [Field("*", pkg.LIST_COLUMN)], base_class="EO_HISTORY", h=300, select_mode=4,
            events=[Event(pkg.EV_OPEN, "EOHistLoad")]),
        Obj("EO_HIST_BTNS", pkg.BUTTONS, [
            Field("REFRESH", pkg.TEXT_BUTTON, "B_REFRESH", events=[Event(sel, "EOHistLoad", " ", "EO_HIST_LIST")]),
            Field("CLOSE", pkg.TEXT_BUTTON, "B_CLOSE", events=[Event(sel, "FrameClose", "1")])], y=310, h=40),
    ], modal=1, w=900, h=360, default_obj="EO_HIST_LIST"))
    pkg.DICTIONARY.update({
        "B_HISTORY": "History",
        "T_EO_HISTORY": "Order history",
    })
