"""The session frame filled on open, the about frame, and the Help pull-down
of MAIN_MENU that opens them."""


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    sel = pkg.EV_SELECT
    fr = pkg.frame("GENERAL_INFO_FRM")
    panel = fr.objects[0]
    panel.fields += [Field("DATE", title="F_DATE", length=10, data_type=11, access=0),
                     Field("OS", title="F_OS_LOGIN", length=20, access=0),
                     Field("HOST", title="F_HOST", length=30, access=0),
                     Field("PRL_VERSION", title="F_VERSION", length=10, access=0),
                     Field("BUILD_NO", title="F_BUILD", length=10, access=0)]
    panel.h = 250
    panel.events.append(Event(pkg.EV_OPEN, "InitGeneralInfo"))
    fr.objects.append(Obj("GENERAL_INFO_BTNS", pkg.BUTTONS, [
        Field("CLOSE", pkg.TEXT_BUTTON, "B_CLOSE", events=[Event(sel, "CloseGenInfo")])], y=260, h=40))
    fr.h = 310
    pkg.COMPOSITES.append(("AboutOpen", "Fills the about panel and starts its pictures", 0,
                           [("InitAbout", " "), ("InitEaster", " ")]))
    pkg.FRAMES.append(Frame("ABOUT_FRM", "T_ABOUT", [
        Obj("ABOUT_PNL", pkg.PANEL, [
            # The product's picture (resources prlegg/), a click shows the next.
            Field("MAIN_ICON", pkg.ICON_BUTTON, " ", length=1, data_w=40,
                  events=[Event(sel, "ChangeEaster", " ", "ABOUT_PNL")]),
            Field("PRODUCT", title="F_PRODUCT", length=30, access=0),
            Field("VERSION", title="F_VERSION", length=10, access=0),
            Field("BUILD_NO", title="F_BUILD", length=10, access=0),
            Field("RIGHT", title="F_RIGHT", length=20, access=0),
            Field("OWNER", title="F_OWNER", length=40, access=0),
        ], h=200, events=[Event(pkg.EV_OPEN, "AboutOpen")]),
        Obj("ABOUT_BTNS", pkg.BUTTONS, [
            Field("CLOSE", pkg.TEXT_BUTTON, "B_CLOSE", events=[Event(sel, "FrameClose", "1")])], y=210, h=44),
    ], modal=1, w=500, h=260, default_obj="ABOUT_PNL"))
    pkg.MENUS["HELP_MENU"] = "M_HELP"
    pkg.MENU.append(pkg.MenuEntry("M_SESSION", "M_SESSION", "FrameDbOpen", "GENERAL_INFO_FRM", menu="HELP_MENU"))
    pkg.MENU.append(pkg.MenuEntry("M_ABOUT", "M_ABOUT", "FrameDbOpen", "ABOUT_FRM", menu="HELP_MENU"))
    pkg.DICTIONARY.update({
        "T_ABOUT": "About VPDM",
        "F_DATE": "Date",
        "F_OS_LOGIN": "Workstation user",
        "F_HOST": "Host",
        "F_VERSION": "Version",
        "F_BUILD": "Build",
        "F_PRODUCT": "Product",
        "F_RIGHT": "Copyright",
        "F_OWNER": "Owner",
        "M_HELP": "Help",
        "M_SESSION": "Session",
        "M_ABOUT": "About",
    })
