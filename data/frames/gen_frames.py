#!/usr/bin/env python3
"""Writes the frames package: the frames, frame objects, fields, events,
methods, conditions, dictionary texts and setup values that make the desktop
client start and reach the objects of the demo classes.

Run from anywhere: python3 data/frames/gen_frames.py
Every file it writes is committed; a unit test fails while they differ.

To add a frame: append a Frame(...) to FRAMES (or call class_frames for a
class list and its details), and a MenuEntry to MENU for its MAIN_MENU
entry; methods new to the package go to METHODS.
"""
import functools
import os
import re
import runpy
from dataclasses import dataclass, field as dfield, replace
from typing import List

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
VERSION, BUILD = "1.0", "1"  # the program's product version and build (core/prodinfo.cpp)


def read_kinds(root):
    """The frame runtime's kinds of frame objects and fields and its event
    types, NAME -> number, as meta/frmkinds.h declares them (one `NAME =
    number` a line, enumerators and constants alike)."""
    with open(os.path.join(root, "meta", "frmkinds.h"), encoding="utf-8") as f:
        text = re.sub(r"//[^\n]*", "", f.read())
    return {m.group(1): int(m.group(2)) for m in re.finditer(r"\b(FRM_\w+)\s*=\s*(\d+)\b", text)}


KINDS = read_kinds(ROOT)


@functools.lru_cache(maxsize=None)
def base_generator():
    """The globals of gen_base.py, whose schema reader checks that every row
    will load and whose code tables give the words of the codes (read once)."""
    return runpy.run_path(os.path.join(ROOT, "data", "base", "gen_base.py"))


# Frame-object kinds.
PANEL, LIST, MENUBAR, BUTTONS = (KINDS[k] for k in ("FRM_KIND_PANEL", "FRM_KIND_TABLE", "FRM_KIND_MENU_BAR",
                                                    "FRM_KIND_FIELD_PANEL"))
RADIO_PANEL, BROWSER, BROWSER_2, POPUP_MENU = (KINDS[k] for k in ("FRM_KIND_RADIO_PANEL", "FRM_KIND_BROWSER",
                                                                  "FRM_KIND_BROWSER_2", "FRM_KIND_POPUP_MENU"))
# Field kinds.
TITLE, TEXT_BUTTON, ICON_BUTTON, TEXT_EDIT, LIST_COLUMN, MENU_ITEM, CHECK_BUTTON, RADIO_BUTTON, MULTI_LINE_EDIT = (
    KINDS[k] for k in ("FRM_FLD_TITLE", "FRM_FLD_TEXT_BUTTON", "FRM_FLD_ICON_BUTTON", "FRM_FLD_TEXT_EDIT",
                       "FRM_FLD_LIST_COLUMN", "FRM_FLD_MENU_ITEM", "FRM_FLD_CHECK_BUTTON", "FRM_FLD_RADIO_BUTTON",
                       "FRM_FLD_MULTI_LINE_EDIT"))
# Event types: buttons and menu items: select; list rows: activate.
EV_ACTIVATE, EV_SELECT, EV_RIGHT_CLICK, EV_OPEN, EV_CANCEL = (
    KINDS[k] for k in ("FRM_EV_ACTIVATE", "FRM_EV_SELECT", "FRM_EV_RIGHT_CLICK", "FRM_EV_OPEN", "FRM_EV_CANCEL"))


@dataclass
class Event:
    type: int
    method: str
    options: str = " "
    active: str = " "


@dataclass
class Field:
    id: str
    kind: int = TEXT_EDIT
    title: str = " "
    length: int = 20
    shown: int = 0  # DATA_VIS_LEN when narrower than the length (0: the length)
    data_type: int = 0  # 0 text
    events: List[Event] = dfield(default_factory=list)
    name: str = " "
    cls: str = " "
    access: int = 1
    default: int = 0  # text buttons: 1 for the button Return presses; radio buttons: 1 for the one chosen first
    gr_attr: int = 0  # DATA_GR_ATTR_ID: a row of GR_ATTRS
    data_w: int = 0  # DATA_X_SIZE, DATA_Y_SIZE: the value's box (0: from its length, one line)
    data_h: int = 0
    data_x: int = 0  # DATA_X_LOCATION, DATA_Y_LOCATION (0: the kit's place, one row of 30 per field)
    data_y: int = 0
    tit_x: int = 0  # TIT_X_LOCATION, TIT_Y_LOCATION, TIT_X_SIZE: the title's box (0: the kit's, 210 wide)
    tit_y: int = 0
    tit_w: int = 0
    visible: int = 2  # VISIBILITY: 0 a hidden column or field (its value still kept and read)
    ref_type: str = " "  # REF_TYPE_NAME: the user-defined type a combo box offers


@dataclass
class Obj:
    id: str
    kind: int
    fields: List[Field]
    base_class: str = " "
    title: str = " "
    x: int = 0
    y: int = 0
    w: int = 560
    h: int = 90
    events: List[Event] = dfield(default_factory=list)
    select_mode: int = 0
    alloc: int = 0  # 1: the panel is a widget of the frame's resource window
    resource: str = " "
    row: bool = False  # buttons side by side (a tool bar row), never moved into columns
    max_rows: int = 500  # a list's rows in one block; 0: allocated one by one, without a limit


@dataclass
class Frame:
    id: str
    title: str
    objects: List[Obj]
    modal: int = 0
    w: int = 600
    h: int = 400
    events: List[Event] = dfield(default_factory=list)
    default_obj: str = " "
    alloc: int = 0  # 1: the window comes from a resource file ("file.WINDOW")
    resource: str = " "


@dataclass
class MenuEntry:
    id: str
    title: str
    method: str
    options: str
    menu: str = "OBJ_MENU"  # the MAIN_MENU pull-down it is in (MENUS); class lists also get a button


# Methods of the package: (script name, handler, group sign, description).
METHODS = [
    ("LoginCheck", "LoginCheck", 0, "Checks the typed user and password"),
    ("InitProjSlct", "InitProjSlct", 1, "Fills the list of projects the user may enter"),
    ("SelectProjOk", "SelectProjOk", 1, "Makes the selected project current"),
    ("ResetCurrProj", "ResetCurrProj", 0, "Leaves the current project"),
    ("ReloadPirla", "ReloadPirla", 0, "Asks for a new log-in"),
    ("CheckUser", "CheckUser", 0, "Checks a typed user name"),
    ("FrameDbOpen", "FrameDbOpen", 1, "Opens a frame of the dictionary once"),
    ("FrameDatOpen", "FrameDatOpen", 0, "Opens a window of the resource file"),
    ("FrameDbOpenPrm", "FrameDbOpenPrm", 0, "Opens a frame with parameters"),
    ("DetailsFrame", "DetailsFrame", 0, "Opens the details frame of a class"),
    ("SetFldsMode", "SetFldsMode", 0, "Field access by the frame's access mode"),
    ("FrameClose", "FrameClose", 1, "Closes the frame with a reply code"),  # whatever its lists hold
    ("ModalReturn", "ModalReturn", 0, "Ends a modal frame with a reply code"),
    ("ReplyModalRet", "ReplyModalRet", 0, "Stores an answer and ends a modal frame"),
    ("SetDfltObj", "SetDfltObj", 0, "Chooses the frame's default object"),
    ("CopyCld", "CopyCld", 0, "Copies client data between entities"),
    ("IfwhereUsed", "IfwhereUsed", 0, "Whether the frame was opened for where-used"),
    ("HelpQuit", "HelpQuit", 0, "Quits help"),
    ("HelpDisplay", "HelpDisplay", 0, "Does nothing"),
    ("ByePirla", "ByePirla", 0, "Ends the session"),
    ("CallDLL", "CallDLL", 0, "Calls a function of a plug-in library"),
    ("ClassListLoad", "ClassListLoad", 1, "Lists the objects of the list's class"),
    ("DetailsInit", "DetailsInit", 0, "Shows the selected row of the invoking list"),
    ("CheckPassword", "CheckPassword", 0, "Sets a new password of a user"),
    ("AnalizeParam", "AnalizeParam", 0, "Merges the options into PARAM"),
    ("EraseParam", "EraseParam", 0, "Removes an entity of the client data"),
    ("PrmPromotion", "PrmPromotion", 1, "Copies parameters of invoking frames"),
    ("CheckMandatory", "CheckMandatory", 0, "Fails on an empty mandatory field"),
    ("CheckListEmpty", "CheckListEmpty", 1, "Fails on an empty list or selection"),
    ("Condition", "Condition", 0, "Evaluates a condition"),
    ("InvkMethCond", "InvkMethCond", 0, "Whether the invoking context has INVK_MTH_COND"),
    ("SetDynFldMode", "SetDynFldMode", 0, "Sets the frame's access mode"),
    ("SetActiveObj", "SetActiveObj", 0, "Chooses the target frame object"),
    ("ExecMethod", "ExecMethod", 0, "Runs a method by name"),
    ("DisplayError", "DisplayError", 0, "Reports a coded message"),
    ("Dummy", "Dummy", 0, "Does nothing"),
    ("OkState", "OkState", 0, "Does nothing"),
]
# Composite methods: (script name, description, group sign, [(method, options)]).
COMPOSITES = [
    ("ProjLoginOk", "Chooses the selected project and closes", 1, [("SelectProjOk", " "), ("FrameClose", "1")]),
    ("Relogin", "Ends the session for a new log-in", 0, [("ReloadPirla", " "), ("ByePirla", "1")]),
]

DEMO_CLASSES = [
    ("ITEM", "Items", "L_ITEM"),
    ("DOC", "Documents", "L_DOC"),
    ("DATASET", "Datasets", "L_DATASET"),
    ("PROJECT", "Projects", "L_PROJECT"),
    ("USERS", "Users", "L_USERS"),
    ("EO", "Engineering orders", "L_EO"),
    ("FOLDER", "Folders", "L_FOLDER"),
]
# One object of each class, as the titles of its windows name it.
CLASS_SINGULAR = {"ITEM": "item", "DOC": "document", "DATASET": "dataset", "PROJECT": "project",
                  "USERS": "user", "EO": "engineering order", "FOLDER": "folder", "MBC": "mass change",
                  "ROUTE": "route map"}

DICTIONARY = {
    "T_LOGIN": "Log-in",
    "T_PROJLOGIN": "Choose a project",
    "T_MAIN": "VPDM main menu",
    "T_GENINFO": "Session",
    "T_NOTIFY": "Messages",
    "T_DIALOG": "Question",
    "T_SELECT": "Choose",
    "T_PASSWORD": "New password",
    "F_USER": "User",
    "F_PASSWORD": "Password",
    "F_NEWPSW": "New password",
    "F_CONFPSW": "Confirm password",
    "F_PROJECT": "Project",
    "F_USERTYPE": "User type",
    "F_DATABASE": "Database",
    "B_OK": "OK",
    "B_CANCEL": "Cancel",
    "B_CLOSE": "Close",
    "B_DETAILS": "Details",
    "B_REFRESH": "Refresh",
    "B_PASSWORD": "Password",
    "B_SAVE": "Save",
    "B_ADD": "Add",
    "B_COPY": "Copy",
    "B_NEWREV": "New revision",
    "B_DELETE": "Delete",
    "B_DEL_SEL": "Delete selected",
    "B_YES": "Yes",
    "B_NO": "No",
    "B_ALL": "All",
    "T_ADD": "New object",
    "T_COPY": "Copy of the object",
    "T_DELETE": "Delete",
    "T_DEL_QUESTION": "Delete the object?",
    "F_DELETE": "Object",
    "M_FILE": "File",
    "M_OBJECTS": "Objects",
    "M_RELOGIN": "New log-in",
    "M_NOPROJ": "Leave project",
    "M_EXIT": "Exit",
}


def button(fid, title, method, options=" ", target=" "):
    """A text button whose select runs method with options on the target object."""
    return Field(fid, TEXT_BUTTON, title, events=[Event(EV_SELECT, method, options, target)])


def close_button():
    """The Close button of a frame: FrameClose with reply 1."""
    return button("CLOSE", "B_CLOSE", "FrameClose", "1")


def text_field(fid, title, length=32, **kw):
    return Field(fid, TEXT_EDIT, title, length=length, **kw)


def shown_columns(widths):
    """A class list's leading columns, each as many letters wide as given (0:
    as wide as its title): for attributes whose stored length is far beyond
    the values people keep in them. Put them before the list's "*" row, in
    the class's order, so the row still holds every attribute."""
    return [Field(a, LIST_COLUMN, name=a, length=0, shown=n) for a, n in widths]


def add_texts(texts):
    """A topic's dictionary texts; a key the package already has keeps its text."""
    for key, value in texts.items():
        DICTIONARY.setdefault(key, value)


def ok_cancel(ok_event, cancel=Event(EV_SELECT, "FrameClose", "0"), y=300):
    return Obj("%s_BTNS" % ok_event[0], BUTTONS, [
        Field("OK", TEXT_BUTTON, "B_OK", events=[ok_event[1]], default=1),
        Field("CANCEL", TEXT_BUTTON, "B_CANCEL", events=[cancel]),
    ], y=y, h=40)


# The kit's resource window of the structure browsers and its tree panel.
BROWSER_WINDOW = "browser.WIN_1:BROWSER"
DICTIONARY["F_LVL_DRAWN"] = "Levels drawn"


def item_browser(frame_id, title, tree, buttons, tree_events=()):
    """A browser of item structures in BROWSER_WINDOW: its header and level
    title above the tree (the item and its part-list line per node), the
    buttons below."""
    def column(attr, length, cls="ITEM"):
        return Field(attr, TEXT_EDIT, length=length, name=attr, cls=cls, access=0)

    return Frame(frame_id, title, [
        Obj("TREE_HEADER", PANEL, [Field("MAIN_TITLE", TITLE, " ", length=80)], h=40, w=600),
        # The level count the browser shows (LVL_VALUE) after its label.
        Obj("LEVEL_TIT_OBJ", PANEL, [Field("LVL_TITLE", TITLE, "F_LVL_DRAWN", length=20, tit_x=10, tit_y=10, tit_w=110),
                                     Field("LVL_VALUE", TITLE, "B_LEVELS", length=10, tit_x=130, tit_y=10, tit_w=80)],
            x=600, h=40, w=280),
        Obj(tree, BROWSER_2, [column("ITEM_KEY", 38), column("REVISION", 6), column("ITEM_NAME", 60),
                              column("FIND_NO", 10, "ITEM_PS_DEF"), column("QUANTITY", 12, "ITEM_PS_DEF")],
            base_class="ITEM", y=44, w=880, h=540, alloc=1, resource=BROWSER_WINDOW + ".GEN_PNL_4:BROWS_PANEL",
            events=list(tree_events)),
        Obj("%s_BTNS" % frame_id, BUTTONS, buttons, y=590, h=40, w=880),
    ], w=900, h=640, default_obj=tree, alloc=1, resource=BROWSER_WINDOW)


FRAMES: List[Frame] = []
MENU: List[MenuEntry] = []


def frame(frame_id):
    """The frame of that id among those made so far."""
    return next(f for f in FRAMES if f.id == frame_id)


def buttons_of(fr):
    """A frame's first button panel."""
    return next(o for o in fr.objects if o.kind == BUTTONS)


# Class aliases of frame objects: (frame, frame object, class, alias); a
# field whose cls is the alias belongs to that class under that alias.
ALIASES: List[tuple] = []
# Graphic attributes of fields: (id, name, background, foreground, font, pen).
GR_ATTRS = []

FRAMES.append(Frame("LOGIN", "T_LOGIN", [
    Obj("LOGIN_ATTRIBUTES", PANEL, [Field("LOG", title="F_USER", length=20),
                                    Field("PASSWORD", title="F_PASSWORD", length=12)], h=90),
    ok_cancel(("LOGIN", Event(EV_SELECT, "LoginCheck", "LOG_FLD=LOG,PASS_FLD=PASSWORD", "LOGIN_ATTRIBUTES")),
              y=100),
], modal=1, w=600, h=160, default_obj="LOGIN_ATTRIBUTES"))

FRAMES.append(Frame("PROJECT_LOGIN", "T_PROJLOGIN", [
    Obj("PROJ_LOGIN_LIST", LIST, [Field("*", LIST_COLUMN)], base_class="PROJECT", h=240, select_mode=4,
        # a double-click or Return on a project enters it as OK does
        events=[Event(EV_OPEN, "InitProjSlct"), Event(EV_ACTIVATE, "ProjLoginOk", " ", "PROJ_LOGIN_LIST")]),
    ok_cancel(("PROJECT", Event(EV_SELECT, "ProjLoginOk", " ", "PROJ_LOGIN_LIST")), y=250),
], modal=1, w=600, h=300, default_obj="PROJ_LOGIN_LIST"))

FRAMES.append(Frame("GENERAL_INFO_FRM", "T_GENINFO", [
    Obj("GENERAL_INFO", PANEL, [Field("USER", title="F_USER", access=0),
                                Field("PROJECT", title="F_PROJECT", access=0),
                                Field("USER_TYPE", title="F_USERTYPE", data_type=3, access=0),
                                Field("DATABASE", title="F_DATABASE", length=40, access=0)], h=140),
], w=600, h=150, default_obj="GENERAL_INFO"))

FRAMES.append(Frame("GENERIC_NOTIFICATION_FRM", "T_NOTIFY", [
    Obj("GENERIC_NOTIFICATION_LBOX", LIST, [Field("MESSAGE", TEXT_EDIT, length=80)], h=200),
    Obj("NOTIFY_BTNS", BUTTONS, [Field("CLOSE", TEXT_BUTTON, "B_CLOSE",
                                       events=[Event(EV_SELECT, "FrameClose", "1")])], y=210, h=40),
], w=600, h=260))

FRAMES.append(Frame("GENERIC_DIALOG_FRM", "T_DIALOG", [
    Obj("GENERIC_DIALOG_LBOX", LIST, [Field("MESSAGE", TEXT_EDIT, length=80)], h=160),
    Obj("DIALOG_BTNS", BUTTONS, [
        Field("YES", TEXT_BUTTON, "B_OK", events=[Event(EV_SELECT, "ReplyModalRet", "REPLY=YES")]),
        Field("NO", TEXT_BUTTON, "B_CANCEL", events=[Event(EV_SELECT, "ReplyModalRet", "REPLY=NO")]),
    ], y=170, h=40),
], modal=1, w=600, h=220))

FRAMES.append(Frame("GENERIC_SELECT_FRM", "T_SELECT", [
    Obj("GEN_SELECT_TIT", PANEL, [Field("GEN_SELECT_TIT", TITLE, length=80)], h=30),
    Obj("GENERIC_SELECT_LBOX", LIST, [Field("*", LIST_COLUMN)], y=30, h=220, select_mode=5),
    ok_cancel(("GEN_SEL_ACTIVITY_PANEL", Event(EV_SELECT, "ModalReturn", "1")), y=260),
], modal=1, w=600, h=310))

FRAMES.append(Frame("USER_PASSWORD", "T_PASSWORD", [
    # Both take a password: bound to the users' PASSWORD attribute, they are typed hidden.
    Obj("PASSWORD_ATTR", PANEL, [Field("NEW_PSW", title="F_NEWPSW", length=12, name="PASSWORD", cls="USERS"),
                                 Field("CONF_PSW", title="F_CONFPSW", length=12, name="PASSWORD", cls="USERS")],
        h=80),
    ok_cancel(("PASSWORD", Event(EV_SELECT, "CheckPassword", "NEW_PSW=NEW_PSW,CONF_PSW=CONF_PSW", "PASSWORD_ATTR")),
              y=90),
], modal=1, w=600, h=140, default_obj="PASSWORD_ATTR",
    events=[Event(EV_OPEN, "CheckPassword", "SET_PSW_MODE"), Event(EV_CANCEL, "CheckPassword", "UNSET_PSW_MODE")]))


# Classes with revisions (their list frames offer a new revision of the chosen row).
REVISIONED = ("ITEM", "DOC")
# Codes that stay numbers in the tables but are shown by their words: the
# attribute's field in any frame shows the text of its value in the type
# (data/base/methods/client.py); a value without a text shows its number.
CODE_TYPES = {"MAX_TYPE": "UNCH_USER_TYPE", "USER_TYPE": "UNCH_USER_TYPE", "SERIALIZED": "SERIALIZED",
              "GENERIC": "GENERIC", "MBC_STATUS": "MBC_STATUS", "ACTION_TYPE": "ACTION_TYPE",
              "RULE_LINK_TYPE": "RULE_LINK_TYPE", "OPERATOR_TYPE": "OPERATOR_TYPE", "RULE_STATUS": "RULE_STATUS",
              "DEFAULT_SIGN": "YES_NO", "READY_FLAG": "YES_NO", "PRIMARY_SIGN": "YES_NO"}
# The code columns of the class lists (their generated columns take the
# attribute's own type only, so these are named).
CODE_COLUMNS = {"ITEM": ("SERIALIZED", "GENERIC"), "USERS": ("MAX_TYPE",), "MBC": ("MBC_STATUS",),
                "MBC_RULES": ("ACTION_TYPE", "RULE_LINK_TYPE", "OPERATOR_TYPE", "RULE_STATUS")}
# A new object of these classes belongs to the project it is added in, as an
# object added through the API does: its add stores the owner link (link
# class) and starts with the project in the attribute the lists show, where
# the class has one.
PROJECT_LINKS = {"ITEM": ("ITEM_PROJECT", "VESK_PROJECT"), "DOC": ("DOC_PROJECT", None),
                 "FOLDER": ("FOLDER_PROJECT", None)}


# Details, add and copy panels: wide enough for a long text field beside
# its title, and as high as a 1280x800 screen leaves room for.
DETAILS_W, DETAILS_H = 760, 560

FIRST_COLUMNS = {
    "ITEM": ("ITEM_KEY", "REVISION", "ITEM_NAME", "STATUS", "VESK_PROJECT", "ITEM_TYPE"),
    "DOC": ("DOC_KEY", "REVISION", "DOC_NAME", "STATUS", "DOC_TYPE"),
    "FOLDER": ("FOLDER_KEY", "REVISION", "FOLDER_NAME", "STATUS", "FOLDER_TYPE"),
    "DATASET": ("DSET_KEY", "REVISION", "DSET_NAME", "AREA_KEY", "FORMAT"),
}


def code_boxes(cls, panel):
    """The class's code attributes (CODE_COLUMNS) in a panel: boxes offering
    the words of their type, ahead of the generated fields."""
    return [Field(a, KINDS["FRM_FLD_COMBO_BOX"], name=a, length=0, access=2, ref_type=CODE_TYPES[a],
                  events=[Event(EV_SELECT, "FillCBox", " ", panel)]) for a in CODE_COLUMNS.get(cls, ())]


def class_frames(cls, title, dict_key):
    """A list frame of the class's objects, its details frame (display and
    update), its add and copy frames; delete from the list (the current row,
    or the question walk over the selected rows)."""
    lst = "%s_LIST" % cls

    # DetailsFrame titles a window by its class unless MAIN_TITLE names it.
    titles = {"%s_DETAILS" % cls: "T_D_%s" % cls, "%s_ADD" % cls: "T_A_%s" % cls, "%s_COPY" % cls: "T_C_%s" % cls,
              "DEL_MULTI_FRM": "T_DEL_QUESTION"}

    def opener(frame, mode=None, extra="", ev=EV_SELECT):
        opts = "CLASS=%s,FRAME=%s,MODAL" % (cls, frame) + (",MODE=%d" % mode if mode is not None else "") + extra
        opts += ",MAIN_TITLE=%s" % titles[frame]
        return Event(ev, "DetailsFrame", opts, lst)

    # Details open in update mode: every field but the keys takes typing.
    buttons = [Field("DETAILS", TEXT_BUTTON, "B_DETAILS", events=[opener("%s_DETAILS" % cls, 1)]),
               Field("ADD", TEXT_BUTTON, "B_ADD", events=[opener("%s_ADD" % cls, 2)]),
               Field("COPY", TEXT_BUTTON, "B_COPY", events=[opener("%s_COPY" % cls, 5)]),
               # revisioned classes: the add frame as the following revision of the chosen row
               ] + ([Field("NEW_REV", TEXT_BUTTON, "B_NEWREV", events=[opener("%s_ADD" % cls, 2, ",NEW_REV=1")])]
                    if cls in REVISIONED else []) + [
               # Delete asks first, row by row over the selected rows.
               Field("DELETE", TEXT_BUTTON, "B_DELETE",
                     events=[opener("DEL_MULTI_FRM")]),
               Field("REFRESH", TEXT_BUTTON, "B_REFRESH", events=[Event(EV_SELECT, "ClassListLoad", " ", lst)]),
               Field("CLOSE", TEXT_BUTTON, "B_CLOSE", events=[Event(EV_SELECT, "FrameClose", "1")])]
    # The attributes a person looks for first lead the list, then the codes
    # shown by their words; the others follow.
    first = [Field(a, LIST_COLUMN, name=a, length=0, access=2) for a in FIRST_COLUMNS.get(cls, ())]
    first += [Field(a, LIST_COLUMN, name=a, length=0, access=2) for a in CODE_COLUMNS.get(cls, ())
              if a not in FIRST_COLUMNS.get(cls, ())]
    FRAMES.append(Frame("%s_LIST_FRM" % cls, dict_key, [
        Obj(lst, LIST, first + [Field("*", LIST_COLUMN)], base_class=cls, h=300, select_mode=5,
            events=[Event(EV_OPEN, "ClassListLoad"), opener("%s_DETAILS" % cls, 1, ev=EV_ACTIVATE)]),
        Obj("%s_LIST_BTNS" % cls, BUTTONS, buttons, y=310, h=40),
    ], w=900, h=360, default_obj=lst))
    pnl = "%s_DETAILS_PNL" % cls
    detail_buttons = [Field("SAVE", TEXT_BUTTON, "B_SAVE", events=[Event(EV_SELECT, "SingleUpdate", " ", pnl)],
                            default=1),
                      Field("CLOSE", TEXT_BUTTON, "B_CLOSE", events=[Event(EV_SELECT, "FrameClose", "1")])]
    if cls == "USERS":
        detail_buttons.insert(0, Field("PASSWORD", TEXT_BUTTON, "B_PASSWORD",
                                       events=[Event(EV_SELECT, "FrameDbOpen", "USER_PASSWORD", pnl)]))
    # Each window names its purpose and its class: "Item details", "Add item".
    one = CLASS_SINGULAR[cls]
    # The details of an object with a key in the list name it: "Item PN-100001 B - details".
    key_refs = "".join(" &FRO.%s" % a for a in FIRST_COLUMNS.get(cls, ())[:2] if a == "REVISION" or
                       a.endswith("_KEY"))
    details = one[0].upper() + one[1:] + (key_refs + " - details" if key_refs else " details")
    for key, text in (("T_D_%s" % cls, details),
                      ("T_A_%s" % cls, "Add " + one), ("T_C_%s" % cls, "Copy of the " + one)):
        DICTIONARY[key] = text
    FRAMES.append(Frame("%s_DETAILS" % cls, "T_D_%s" % cls, [
        Obj(pnl, PANEL, code_boxes(cls, pnl) + [Field("*", LIST_COLUMN)], base_class=cls, w=DETAILS_W, h=DETAILS_H,
            events=[Event(EV_OPEN, "InitDisplay")]),
        Obj("%s_DETAILS_BTNS" % cls, BUTTONS, detail_buttons, y=DETAILS_H + 10, h=40),
    ], w=DETAILS_W + 140, h=DETAILS_H + 60, default_obj=pnl))
    # Add: keys from the masks, defaults and revision fields on open; the
    # generated keys go back on cancel.
    add = "%s_ADD_PNL" % cls
    add_open, insert = Event(EV_OPEN, "InitAddObject", " "), " "
    if cls in PROJECT_LINKS:
        link_cls, shown = PROJECT_LINKS[cls]
        insert = "LNK_CL=%s" % link_cls
        if shown:
            init = "InitAdd%s" % cls.capitalize()
            COMPOSITES.append((init, "Prepares a new object of the current project", 0,
                               [("InitAddObject", " "), ("SetFieldValue", "%s=&PROJ" % shown)]))
            add_open = Event(EV_OPEN, init, " ")
    FRAMES.append(Frame("%s_ADD" % cls, "T_A_%s" % cls, [
        Obj(add, PANEL, code_boxes(cls, add) + [Field("*", LIST_COLUMN)], base_class=cls, w=DETAILS_W, h=DETAILS_H,
            events=[add_open]),
        ok_cancel(("%s_ADD" % cls, Event(EV_SELECT, "InsertObjectDB", insert, add)),
                  cancel=Event(EV_SELECT, "MaskCancel", " ", add), y=DETAILS_H + 10),
    ], w=DETAILS_W + 140, h=DETAILS_H + 60, default_obj=add))
    # Copy: the selected object under a new key, with its links.
    cpy = "%s_COPY_PNL" % cls
    FRAMES.append(Frame("%s_COPY" % cls, "T_C_%s" % cls, [
        Obj(cpy, PANEL, code_boxes(cls, cpy) + [Field("*", LIST_COLUMN)], base_class=cls, w=DETAILS_W, h=DETAILS_H,
            events=[Event(EV_OPEN, "InitDisplay", " ")]),
        ok_cancel(("%s_COPY" % cls, Event(EV_SELECT, "ObjCopyLinks", " ", cpy)),
                  cancel=Event(EV_SELECT, "MaskCancel", " ", cpy), y=DETAILS_H + 10),
    ], w=DETAILS_W + 140, h=DETAILS_H + 60, default_obj=cpy))
    MENU.append(MenuEntry("M_%s" % cls, dict_key, "FrameDbOpen", "%s_LIST_FRM" % cls))


# The delete question walk over the rows selected in the invoking list.
DEL_W, DEL_H = 640, 170
# The question names the object line by line (class, key values, "will be
# deleted"): a text of several lines, all of it in view, its box ending
# within the panel (the kit puts it 220 from the panel's left).
FRAMES.append(Frame("DEL_MULTI_FRM", "T_DEL_QUESTION", [
    Obj("DEL_MULTI_PNL", PANEL, [Field("DEL_MULTI_TEXT", MULTI_LINE_EDIT, "F_DELETE", length=80, access=0,
                                                data_w=DEL_W - 230, data_h=DEL_H - 30)],
        w=DEL_W, h=DEL_H, events=[Event(EV_OPEN, "DelObjQuestion")]),
    Obj("DEL_MULTI_BTNS", BUTTONS, [
        Field("YES", TEXT_BUTTON, "B_YES", events=[Event(EV_SELECT, "DelObjGoNext", "DELETE=1", "DEL_MULTI_PNL")]),
        # No is the answer Return gives: nothing is deleted by accident.
        Field("NO", TEXT_BUTTON, "B_NO", events=[Event(EV_SELECT, "DelObjGoNext", " ", "DEL_MULTI_PNL")], default=1),
        Field("ALL", TEXT_BUTTON, "B_ALL", events=[Event(EV_SELECT, "DelObjGoNext", "DELETE=ALL", "DEL_MULTI_PNL")]),
        Field("CANCEL", TEXT_BUTTON, "B_CANCEL", events=[Event(EV_SELECT, "FrameClose", "1")]),
    ], y=DEL_H + 10, h=40, row=True),
], modal=1, w=DEL_W + 10, h=DEL_H + 60, default_obj="DEL_MULTI_PNL"))


for c in DEMO_CLASSES:
    class_frames(*c)

# MAIN_MENU's pull-down menus after File, in order: menu object id -> title key.
MENUS = {"OBJ_MENU": "M_OBJECTS"}


# Lists fill a window as wide as a 1280x800 screen leaves room for; tool bars are one row high.
LIST_W, LIST_H, BAR_H = 1140, 560, 36
TOOL_BAR_MAX = 8
TOOL_BUTTON_W = 140  # a tool-bar button's share of its bar, for a title of two words
TITLE_CHAR_W, TOOL_BUTTON_PAD = 6, 30  # a longer title: its characters, the button's margins and the gap
ALL_ACTIONS = None
# Frames with many actions of their own (the route map, an order's details,
# the link frames): a tool bar of the few used most above what the frame
# shows, and every action in the pull-downs of its menu bar. Topic modules
# add their frames: frame id -> (button panel, tool bar, ((menu title,
# actions), ...)).
FRAME_MENUS = {
    "ROUTE_MAP_FRM": ("ROUTE_MAP_BTNS", ("ADD_STEP", "ADD_THREAD", "DELETE", "CURRENT", "ATTACH", "CLOSE"), (
        ("M_MAP", ("ADD_STEP", "ADD_THREAD", "DELETE", "REDRAW", "MAP_STATUS", "ATTACH", "CLOSE")),
        ("M_MAP_CURRENT", ("CURRENT", "REDO", "REDO_JOIN", "EDIT_CUR", "STOP_CUR", "COMPLETE")))),
    "EO_DETAILS": ("EO_DETAILS_BTNS", ("SAVE", "ROUTE", "ROUTE_MAP", "INITIATE", "EFF_DATE", "HISTORY", "CLOSE"), (
        ("M_EO_ORDER", ("SAVE", "COPY_OPT", "EFF_DATE", "HISTORY", "CLOSE")),
        ("M_EO_ROUTE", ("ROUTE", "ROUTE_MAP", "INITIATE", "SUSPEND", "RESUME")),
        ("M_EO_AREA", ("EO_AREA_NEW", "EO_PACKAGE", "EO_PACK_TO", "EO_DEL_ORG", "EO_PACK_BACK", "EO_AREA_DEL")),
        ("M_EO_COMMENTS", ("EO_COMMENTS", "EO_CMNT_TO", "EO_CMNT_FROM")))),
}
DICTIONARY.update({"M_MAP": "Map", "M_MAP_CURRENT": "Current steps", "M_EO_ORDER": "Order", "M_EO_ROUTE": "Route",
                   "M_EO_AREA": "Order area", "M_EO_COMMENTS": "Comments"})


def load_topics():
    """Frames of later capabilities: data/frames/topics/<capability>.py, each
    with add(pkg) that appends to pkg.FRAMES, pkg.MENU, pkg.MENUS, pkg.METHODS,
    pkg.COMPOSITES and pkg.DICTIONARY (modules run in file-name order). What a
    module gives at its top as METHODS, COMPOSITES and DICTIONARY is added
    before its add(pkg) runs (register_topic)."""
    import sys as _sys
    pkg = _sys.modules[__name__]
    folder = os.path.join(HERE, "topics")
    for fn in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if fn.endswith(".py"):
            before = list_buttons()
            topic = runpy.run_path(os.path.join(folder, fn))
            register_topic(topic)
            topic["add"](pkg)
            # The actions a capability adds to the class lists are its own.
            for key, ids in list_buttons().items():
                for fid in ids - before.get(key, set()):
                    CAPABILITY[key + (fid,)] = fn[:-len(".py")]


def register_topic(topic):
    """A topic's own lists: its method rows and composites as in METHODS and
    COMPOSITES here, and its dictionary texts (add_texts)."""
    METHODS.extend(topic.get("METHODS", []))
    COMPOSITES.extend(topic.get("COMPOSITES", []))
    add_texts(topic.get("DICTIONARY", {}))


# (frame, button panel, button) -> the topic module that added it; the
# class frames' own buttons have none.
CAPABILITY = {}


def list_buttons():
    return {(fr.id, o.id): {f.id for f in o.fields} for fr in FRAMES if fr.id.endswith("_LIST_FRM")
            for o in fr.objects if o.kind == BUTTONS}


load_topics()


def main_menu():
    # Help stays the last pull-down, whichever capability added its menu first.
    if "HELP_MENU" in MENUS:
        MENUS["HELP_MENU"] = MENUS.pop("HELP_MENU")
    file_menu = [Field("RELOGIN", MENU_ITEM, "M_RELOGIN", events=[Event(EV_SELECT, "Relogin")]),
                 Field("NOPROJ", MENU_ITEM, "M_NOPROJ", events=[Event(EV_SELECT, "ResetCurrProj")]),
                 Field("EXIT", MENU_ITEM, "M_EXIT", events=[Event(EV_SELECT, "ByePirla", "1")])]
    pulldowns = [Obj(menu, POPUP_MENU, [Field(m.id, MENU_ITEM, m.title, events=[Event(EV_SELECT, m.method, m.options)])
                                for m in MENU if m.menu == menu], h=0) for menu in MENUS]
    buttons = [Field(m.id + "_B", TEXT_BUTTON, m.title, events=[Event(EV_SELECT, m.method, m.options)])
               for m in MENU if m.menu == "OBJ_MENU"]
    buttons.append(Field("EXIT_B", TEXT_BUTTON, "M_EXIT", events=[Event(EV_SELECT, "ByePirla", "1")]))
    bar = [Field("FILE_MENU", MENU_ITEM, "M_FILE")] + [Field(menu, MENU_ITEM, title) for menu, title in MENUS.items()]
    return Frame("MAIN_MENU", "T_MAIN", [
        Obj("MAIN_MENU_BAR", MENUBAR, bar, h=0),
        Obj("FILE_MENU", POPUP_MENU, file_menu, h=0),
    ] + pulldowns + [
        Obj("MAIN_MENU_BTNS", BUTTONS, buttons, y=10, h=330, w=880),
    ], w=900, h=380, default_obj="MAIN_MENU_BTNS")


FRAMES.append(main_menu())


# The actions of a class list: a tool bar with the few used most, a
# pull-down of the menu bar per capability (every action, Close included),
# and a pop-up menu on the rows with the object's own actions and the
# capabilities' pull-downs as its sub-menus.
TOOL_BAR = ("DETAILS", "ADD", "DELETE", "QUERY", "REFRESH", "CHECKOUT", "CHECKIN", "CLOSE")
CAPABILITY_MENUS = {"": "M_ACT_OBJECT", "lists": "M_ACT_OBJECT", "checkout": "M_ACT_CHECK", "links": "M_ACT_LINKS",
                    "product": "M_ACT_PRODUCT", "query": "M_ACT_QUERY", "structure": "M_ACT_STRUCTURE",
                    "structure_effectivity": "M_ACT_EFFECT", "options_baselines": "M_ACT_OPTIONS", "erp": "M_ACT_ERP",
                    "routemap": "M_ACT_WORKFLOW", "workflow_eo": "M_ACT_WORKFLOW", "workflow_package": "M_ACT_WORKFLOW",
                    "tools": "M_ACT_TOOLS"}
CAPABILITY_MENUS["tools_run"] = "M_ACT_TOOLS"
CAPABILITY_MENUS["cad_session"] = "M_ACT_CHECK"
DICTIONARY.update({
    "M_ACT_OBJECT": "Object",
    "M_ACT_CHECK": "Check-out",
    "M_ACT_LINKS": "Links",
    "M_ACT_PRODUCT": "Product",
    "M_ACT_QUERY": "Query",
    "M_ACT_STRUCTURE": "Structure",
    "M_ACT_EFFECT": "Effectivity",
    "M_ACT_OPTIONS": "Options",
    "M_ACT_ERP": "ERP",
    "M_ACT_WORKFLOW": "Workflow",
    "M_ACT_TOOLS": "Tools",
    "M_ACT_MORE": "Other",
})


def list_actions():
    for fr in FRAMES:
        if not fr.id.endswith("_LIST_FRM"):
            continue
        cls = fr.id[:-len("_LIST_FRM")]
        objs = {o.id: o for o in fr.objects}
        lst, btns, bar = objs.get(cls + "_LIST"), objs.get(cls + "_LIST_BTNS"), objs.get(cls + "_LBAR")
        if lst is None or btns is None or bar is None or lst.kind != LIST:
            continue
        ids = [f.id for f in btns.fields]
        if len(ids) != len(set(ids)):
            raise SystemExit("%s: two actions named %s" % (fr.id, sorted({i for i in ids if ids.count(i) > 1})))
        groups = {}
        for f in btns.fields:
            cap = CAPABILITY.get((fr.id, btns.id, f.id), "")
            groups.setdefault(CAPABILITY_MENUS.get(cap, "M_ACT_MORE"), []).append(f)
        pulls = []
        for n, (title, fields) in enumerate(groups.items(), 1):
            items = [Field(f.id, MENU_ITEM, f.title, events=f.events) for f in fields]
            pulls.append((Obj("%s_A%d" % (cls, n), POPUP_MENU, items, h=0), title))
        bar.fields[0:0] = [Field(o.id, MENU_ITEM, title) for o, title in pulls]
        own = pulls[0][0].fields if pulls and pulls[0][1] == "M_ACT_OBJECT" else []
        subs = [(o, title) for o, title in pulls if o.fields is not own]
        popup = Obj("%s_POP" % cls, POPUP_MENU, [f for f in own if f.id != "CLOSE"] +
                    [Field(o.id, MENU_ITEM, title) for o, title in subs], h=0)
        at = fr.objects.index(bar) + 1
        fr.objects[at:at] = [o for o, _ in pulls] + [popup]
        lst.events.append(Event(EV_RIGHT_CLICK, "PopupMenuOpen", "MENU_NAME=%s" % popup.id, lst.id))
        # The tool bar above the list, which fills the rest of the window.
        btns.fields = [f for name in TOOL_BAR for f in btns.fields if f.id == name]
        btns.x, btns.y, btns.w, btns.h, btns.row = 0, 0, LIST_W, BAR_H, True
        lst.x, lst.y, lst.w, lst.h = 0, BAR_H + 4, LIST_W, LIST_H
        fr.w, fr.h = LIST_W + 10, BAR_H + 4 + LIST_H + 10


list_actions()


def action_panels(fr):
    return [o for o in fr.objects if o.kind == BUTTONS and any(f.kind == TEXT_BUTTON for f in o.fields)]


def placed_elsewhere(obj_id, fr):
    """Whether another frame places the object too (its size is stored once)."""
    return any(o.id == obj_id for other in FRAMES if other is not fr for o in other.objects)


def pulldown_id(btns_id, n):
    """A pull-down of a frame's actions, named so that its items' field
    rows (keyed by the first 15 characters of the object) never meet the
    buttons they repeat."""
    return "M%d_%s" % (n, btns_id)


# The kit's list column: the wider of its title and its shown length (at
# most 40) in letters, about 7 pixels each, with a margin.
COLUMN_LETTER_W, COLUMN_PAD = 7, 20


def columns_width(lst):
    """About how wide a list's shown columns are; a class's columns ("*")
    are not known here and count as wider than any list."""
    if any(f.id == "*" for f in lst.fields):
        return LIST_W + 1
    total = 0
    for f in lst.fields:
        if f.visible != 2:
            continue
        title = DICTIONARY.get(f.title.strip(), f.title.strip())
        # A code column shows its words (code_fields names its table later):
        # the kit makes it as wide as the longest.
        table = f.ref_type.strip() or (CODE_TYPES.get(f.name.strip() or f.id) if f.kind == LIST_COLUMN else None)
        letters = max([f.shown or f.length] + [len(w.strip()) for w in code_words().get(table, ())])
        total += max(len(title) * COLUMN_LETTER_W + COLUMN_PAD, (min(letters, 40) + 2) * COLUMN_LETTER_W)
    return total


@functools.lru_cache(maxsize=None)
def code_words():
    """The words of each code table of the base data, type -> its texts
    (SHORT_DESCR, which the kit shows under its default template)."""
    return {name: tuple(descr for _, _, descr in values) for name, values in base_generator()["UDTYPES"]}


def menu_frame(fr, btns_id, tool_bar, menus):
    """The frame's button panel becomes a tool bar row of the actions named
    by tool_bar above what the frame shows, and every action sits in the
    pull-downs of its new menu bar."""
    btns = next(o for o in fr.objects if o.id == btns_id)
    by_id = {f.id: f for f in btns.fields}
    # ALL_ACTIONS: every button of the panel, those later modules added included.
    every = tuple(by_id)
    # The buttons that stay beside their own fields are in the pull-downs too.
    for o in action_panels(fr):
        for f in o.fields:
            by_id.setdefault(f.id, f)
    tool_bar = every[:TOOL_BAR_MAX] if tool_bar is ALL_ACTIONS else tool_bar
    menus = tuple((title, every if names is ALL_ACTIONS else names) for title, names in menus)
    left = sorted(set(by_id) - {n for _, names in menus for n in names})
    if left:
        raise SystemExit("%s: actions in no pull-down: %s" % (fr.id, left))
    if len(tool_bar) > TOOL_BAR_MAX:
        raise SystemExit("%s: %d buttons on the tool bar" % (fr.id, len(tool_bar)))
    pulls = [Obj(pulldown_id(btns_id, n), POPUP_MENU,
                 [Field(a, MENU_ITEM, by_id[a].title, events=by_id[a].events) for a in names if a in by_id], h=0)
             for n, (_, names) in enumerate(menus, 1)]
    bar = Obj("MB_" + btns_id, MENUBAR, [Field(o.id, MENU_ITEM, title) for o, (title, _) in zip(pulls, menus)], h=0)
    # What moves down is this frame's own placing: an object other frames
    # place too keeps its place there.
    fr.objects = [replace(o) if o is not btns and o.kind not in (MENUBAR, POPUP_MENU) and o.h > 0 else o
                  for o in fr.objects]
    shown = [o for o in fr.objects if o is not btns and o.kind not in (MENUBAR, POPUP_MENU) and o.h > 0]
    width = max((o.x + o.w for o in shown), default=LIST_W)
    for o in shown:
        o.y += BAR_H + 4
    fr.objects[0:0] = [bar] + pulls
    btns.fields = [by_id[n] for n in tool_bar if n in by_id]
    # The buttons share the bar's width: each wide enough for its title; a
    # list or panel that reached the frame's right edge still does.
    longest = max((len(DICTIONARY.get(f.title.strip(), f.title)) for f in btns.fields), default=0)
    share = max(TOOL_BUTTON_W, longest * TITLE_CHAR_W + TOOL_BUTTON_PAD)
    wider = max(width, share * len(btns.fields))
    # A window with a list across its whole width whose columns need more
    # than that (a class's columns, "*", may) is as wide as a class list's,
    # so that they show without scrolling sideways.
    if any(o.kind == LIST and o.x == 0 and o.x + o.w == width and columns_width(o) > o.w + wider - width and
           not placed_elsewhere(o.id, fr) for o in shown):
        wider = max(wider, LIST_W)
    for o in shown:
        if o.x + o.w == width and o.kind in (LIST, PANEL, BROWSER_2) and not placed_elsewhere(o.id, fr):
            o.w += wider - width
    width = wider
    btns.x, btns.y, btns.w, btns.h, btns.row = 0, 0, width, BAR_H, True
    fr.w = width + 10
    fr.h = max((o.y + o.h for o in shown), default=BAR_H) + 10


# The kit puts a data panel's values 220 from its left, 350 wide at most,
# and a panel of more rows than it shows has a vertical scroll bar: a panel
# narrower than that shows its values cut off under a horizontal scroll bar,
# so it widens where nothing stands beside it (in every frame placing it).
PANEL_FIELDS_W = 220 + 350 + 10 + 20


def widen_panels():
    def beside(o, fr):
        return any(p is not o and p.h > 0 and p.kind not in (MENUBAR, POPUP_MENU) and
                   p.x < o.x + PANEL_FIELDS_W and p.x + p.w > o.x + o.w and p.y < o.y + o.h and p.y + p.h > o.y
                   for p in fr.objects)

    placings = {}
    for fr in FRAMES:
        for o in fr.objects:
            placings.setdefault(o.id, []).append((o, fr))
    for places in placings.values():
        o = places[0][0]
        if o.kind != PANEL or o.alloc or o.w >= PANEL_FIELDS_W or not o.fields or o.h <= 0:
            continue
        if any(f.data_x or f.tit_w or f.kind == TITLE for f in o.fields):
            continue  # placed by its frame
        if not any(beside(p, fr) for p, fr in places):
            for p, fr in places:
                # A list under the panel that ended where it did (a list
                # under its heading) keeps that edge with the panel.
                for q in fr.objects:
                    if (q.kind == LIST and q.h > 0 and q.y > p.y and q.x + q.w == p.x + p.w and
                            not placed_elsewhere(q.id, fr)):
                        q.w = p.x + PANEL_FIELDS_W - q.x
                p.w = PANEL_FIELDS_W


def frame_menus():
    for fr in FRAMES:
        if fr.id in FRAME_MENUS:
            menu_frame(fr, *FRAME_MENUS[fr.id])


frame_menus()
widen_panels()


def code_fields():
    """Every shown field of a code attribute (CODE_TYPES) offers its words."""
    for fr in FRAMES:
        for o in fr.objects:
            if o.kind not in (LIST, PANEL):
                continue  # a tree draws its nodes from the values themselves
            for f in o.fields:
                attr = f.name.strip() or f.id
                shown = (LIST_COLUMN, TEXT_EDIT, KINDS["FRM_FLD_COMBO_BOX"])
                if f.ref_type.strip() or attr not in CODE_TYPES or f.kind not in shown:
                    continue
                if f.kind == TEXT_EDIT and f.access != 0:
                    continue  # typed in as a number
                f.ref_type = CODE_TYPES[attr]


code_fields()

# The answers of a dialogue: a frame whose buttons are only these has no
# actions of its own, and no menu bar.
ANSWERS = ("OK", "CANCEL", "CLOSE", "YES", "NO", "ALL", "SAVE")
# Frames with more actions than a tool bar holds: the ones used most.
TOOL_BARS = {"MBC_LIST_FRM": ("DETAILS", "ADD", "DELETE", "REFRESH", "PERFORM", "AFO", "RULES", "CLOSE")}
# Frames with several button panels, one beside each of its lists: the
# panels stay beside their lists, and each panel with actions gets a
# pull-down of the menu bar, titled here.
PANEL_MENUS = {"EO_DOC_BTNS": "M_ACT_DOCS", "EO_ITEM_BTNS": "M_ACT_ITEMS", "EO_ATT_DOC_BTNS": "M_ACT_DOCS",
               "EO_ATT_ITEM_BTNS": "M_ACT_ITEMS", "DATASET_FILE_BTNS": "M_ACT_FILE"}
DICTIONARY.update({"M_ACT_FRAME": "Actions", "M_ACT_DOCS": "Documents", "M_ACT_ITEMS": "Items", "M_ACT_FILE": "File"})


def has_actions(fr):
    return any(f.id not in ANSWERS for o in action_panels(fr) for f in o.fields)


def action_menus():
    """Every other frame with actions of its own: one button panel becomes
    its tool bar (Close kept on it when there are more than fit), every
    action in its pull-down Actions; several panels keep their places, each
    with a pull-down of its own. The browser windows share one window
    layout, so each of them gets its tool bar."""
    for fr in FRAMES:
        if any(o.kind == MENUBAR for o in fr.objects):
            continue
        panels = action_panels(fr)
        browser = fr.resource.startswith("browser.")
        if not panels or not (has_actions(fr) or browser):
            continue
        if len(panels) == 1:
            ids = tuple(f.id for f in panels[0].fields)
            tool_bar = ids
            if fr.id in TOOL_BARS:
                tool_bar = TOOL_BARS[fr.id]
            elif len(ids) > TOOL_BAR_MAX:
                end = tuple(i for i in ("CLOSE", "CANCEL") if i in ids)[:1]
                tool_bar = tuple(i for i in ids if i not in end)[:TOOL_BAR_MAX - len(end)] + end
            menu_frame(fr, panels[0].id, tool_bar, (("M_ACT_FRAME", ids),))
            continue
        pulls = []
        for o in panels:
            items = [Field(f.id, MENU_ITEM, f.title, events=f.events) for f in o.fields if f.id not in ANSWERS]
            if items:
                pulls.append((Obj(pulldown_id(o.id, 1), POPUP_MENU, items, h=0), PANEL_MENUS[o.id]))
        # The window's own answers (Close) end the first pull-down.
        taken = {f.id for f in pulls[0][0].fields}
        pulls[0][0].fields += [Field(f.id, MENU_ITEM, f.title, events=f.events) for o in panels for f in o.fields
                               if f.id in ("CLOSE", "CANCEL") and f.id not in taken]
        bar = Obj("MB_" + fr.id, MENUBAR, [Field(o.id, MENU_ITEM, title) for o, title in pulls], h=0)
        fr.objects[0:0] = [bar] + [o for o, _ in pulls]


action_menus()


def rows_open_on_activation():
    """A click on a list row only selects it; the frames a row opens open on
    its activation (a double-click, Return)."""
    for fr in FRAMES:
        for o in fr.objects:
            if o.kind != LIST:
                continue
            o.events = [Event(EV_ACTIVATE, e.method, e.options, e.active)
                        if e.type == EV_SELECT and e.method in ("DetailsFrame", "FrameDbOpen", "FrameDbOpenPrm")
                        else e for e in o.events]


rows_open_on_activation()

# The window kit stacks the buttons of a button panel one below the other
# (7 pixels apart, 30 high), in further columns when the panel is too low.
# A panel too low for its buttons becomes a block of columns of at most 15
# buttons at the right of the frame's other objects, and every frame grows
# to hold all of its objects.
BUTTON_STEP, BUTTONS_PER_COLUMN, BUTTON_COLUMN = 37, 15, 200


def fit_layout(fr):
    shown = [o for o in fr.objects if o.kind not in (MENUBAR, POPUP_MENU) and o.h > 0]
    for o in shown:
        if o.kind != BUTTONS or not o.fields or o.row:
            continue
        needed = 7 + len(o.fields) * BUTTON_STEP
        if o.h >= needed:
            continue
        others = [p for p in shown if p is not o and not (p.kind == BUTTONS and p.y >= o.y)]
        columns = (len(o.fields) + BUTTONS_PER_COLUMN - 1) // BUTTONS_PER_COLUMN
        # A list across a dialog of one button panel whose columns need more
        # room widens, with what reaches its right edge, until the dialog
        # with its column of buttons is as wide as a class list.
        right = max((p.x + p.w for p in others), default=0)
        room = LIST_W - BUTTON_COLUMN * columns - 10
        alone = sum(1 for p in shown if p.kind == BUTTONS) == 1
        if alone and right < room and any(p.kind == LIST and p.x == 0 and p.x + p.w == right and columns_width(p) > p.w and
                                not placed_elsewhere(p.id, fr) for p in others):
            for p in others:
                if p.x + p.w == right and p.kind in (LIST, PANEL) and not placed_elsewhere(p.id, fr):
                    p.w = room - p.x
        o.x = max((p.x + p.w for p in others), default=0) + 10
        o.y = min((p.y for p in others), default=0)
        o.w = BUTTON_COLUMN * columns
        o.h = 7 + min(len(o.fields), BUTTONS_PER_COLUMN) * BUTTON_STEP
    for o in shown:
        fr.w = max(fr.w, o.x + o.w + 10)
        fr.h = max(fr.h, o.y + o.h + 10)


for fr in FRAMES:
    fit_layout(fr)


# The kit puts a panel's first row 10 from its top, 21 high: a panel of one
# line lower than that would scroll, so its field sits in the middle.
FIELD_H = 21


def fit_one_line_panels():
    for fr in FRAMES:
        for o in fr.objects:
            shown = [f for f in o.fields if f.visible != 0]
            if o.kind != PANEL or o.alloc or not 0 < o.h < 10 + FIELD_H or len(shown) != 1 or shown[0].id == "*":
                continue
            f = shown[0]
            if not f.data_y and not f.tit_y:
                f.data_y = f.tit_y = (o.h - FIELD_H) // 2


fit_one_line_panels()

for c in DEMO_CLASSES:
    DICTIONARY.setdefault(c[2], c[1])


# Bytes of a value of the fixed-length data types (core/types.h); texts
# hold their length, and DATA_VIS_LEN is the width shown in either case.
FIXED_LENGTHS = {3: 2, 4: 2, 5: 4, 6: 4, 7: 4, 8: 8, 9: 8, 10: 8, 11: 4, 12: 2, 13: 4}


def data_length(f):
    return FIXED_LENGTHS.get(f.data_type, f.length)


def q(v):
    s = str(v)
    return "'" + (s if s != "" else " ").replace("'", "''") + "'"


def row(pairs):
    return ",".join("%s=%s" % (k, q(v)) for k, v in pairs) + "\n"


OUT = HERE


def write(name, lines):
    with open(os.path.join(OUT, name), "w") as f:
        f.writelines(lines)


def generate():
    frames, objects, fro_links, frf_links, fields, events = [], [], [], [], [], []
    seen_fields = {}
    field_event_frames = set()  # (usage, field, frame) whose field events are written
    shared_objects = {}
    for fr in FRAMES:
        frames.append(row([("FRM_ID", fr.id), ("TEMPL_ID", " "), ("TITLE", fr.title), ("X_LOCATION", 0),
                           ("Y_LOCATION", 0), ("X_SIZE", fr.w), ("Y_SIZE", fr.h), ("GR_ATTR_ID", 0),
                           ("ICON", " "), ("GR_ALLOC_TYPE", fr.alloc), ("GR_RESOURCE", fr.resource),
                           ("FRM_MODE", fr.modal),
                           ("DFLT_ACTIV_FRM_OBJ", fr.default_obj), ("OBLIGATORY", 0)]))
        for ev in fr.events:
            events.append(event_row(ev, fr.id, fr.id, 0))
        menus = {o.id for o in fr.objects if o.kind == POPUP_MENU}
        for o in fr.objects:
            obj_id = o.id
            obj_row = row([("FRM_OBJ_ID", obj_id), ("TEMPL_OBJ_ID", " "), ("BASE_CLASS", o.base_class),
                           ("FRM_OBJ_TYPE", o.kind), ("MAX_ROW_NO", o.max_rows if o.kind == LIST else 0),
                           ("TITLE", o.title), ("X_SIZE", o.w), ("Y_SIZE", o.h), ("ICON", " "),
                           ("GR_PARENT_ID", " "), ("GR_ALLOC_TYPE", o.alloc), ("GR_RESOURCE", o.resource),
                           ("FLD_LOCAT_PRM", 0)])
            # An object placed in several frames (the same definition) is
            # stored once; each frame links it and keeps its own events.
            shared = (obj_row, tuple((f.id, f.kind, f.title, f.length, f.shown, f.data_type, f.access, f.default)
                                     for f in o.fields))
            placed_again = shared_objects.get(obj_id) == shared
            shared_objects.setdefault(obj_id, shared)
            if not placed_again:
                objects.append(obj_row)
            fro_links.append(row([("FRM_ID", fr.id), ("CONFIGURATION1", "DEFAULT"), ("CONFIGURATION2", "UNCONFIG"),
                                  ("FRM_OBJ_ID", obj_id), ("X_LOCATION", o.x), ("Y_LOCATION", o.y),
                                  ("VISIBLE", 2), ("SELECT_MODE", o.select_mode), ("GR_ATTR_ID", 0),
                                  ("OBLIGATORY", 0)]))
            for ev in o.events:
                events.append(event_row(ev, obj_id, fr.id, 1))
            for n, f in enumerate(o.fields, 1):
                usage = " " if f.id == "*" else obj_id[:15]
                if not placed_again:
                    frf_links.append(row([("FRM_OBJ_ID", obj_id), ("ORDER_NO", n), ("FLD_USAGE", usage),
                                          ("FRM_FLD_ID", f.id), ("MANDATORY", 0),
                                          ("DFLT_TEXT_BUTTON", f.default if f.kind in (TEXT_BUTTON, RADIO_BUTTON) else 0),
                                          ("VISIBILITY", f.visible), ("FLD_ACCESS", f.access), ("METHOD_ACCESS", f.access),
                                          ("DATA_X_LOCATION", f.data_x), ("DATA_Y_LOCATION", f.data_y),
                                          ("DATA_GR_ATTR_ID", f.gr_attr), ("TIT_X_LOCATION", f.tit_x),
                                          ("TIT_Y_LOCATION", f.tit_y), ("TIT_GR_ATTR_ID", 0),
                                          ("OBLIGATORY", 0)]))
                key = (usage, f.id)
                if key in seen_fields:
                    if seen_fields[key] != (f.kind, f.title, f.name, f.cls, f.ref_type):
                        raise SystemExit("%s/%s/%s: two fields stored as %s" % (fr.id, obj_id, f.id, key))
                    # A field of an object placed again keeps its events in
                    # this frame too (events are stored per frame).
                    if (usage, f.id, fr.id) not in field_event_frames:
                        field_event_frames.add((usage, f.id, fr.id))
                        for ev in f.events:
                            events.append(event_row(ev, f.id, fr.id, 2, usage))
                    continue
                field_event_frames.add((usage, f.id, fr.id))
                seen_fields[key] = (f.kind, f.title, f.name, f.cls, f.ref_type)
                ref = f.id if f.kind == MENU_ITEM and (o.kind == MENUBAR or f.id in menus) else " "
                fields.append(row([("FLD_USAGE", usage), ("FRM_FLD_ID", f.id), ("TEMPL_FLD_ID", " "),
                                   ("NAME", f.name), ("CLASS", f.cls), ("REF_TYPE_NAME", f.ref_type),
                                   ("REF_TYPE_ATTR", " "), ("REF_FRM_OBJ_ID", ref), ("FRM_FLD_TYPE", f.kind),
                                   ("FLD_TITLE", f.title), ("TITLE_LANGUAGE", 0), ("TITLE_JUST", 0),
                                   ("DATA_LANGUAGE", 0), ("DATA_JUST", 0), ("DATA_TYPE", f.data_type),
                                   ("DATA_LENGTH", data_length(f) if f.id != "*" else 0),
                                   ("DATA_VIS_LEN", (f.shown or f.length) if f.id != "*" else 0),
                                   ("DATA_X_SIZE", f.data_w),
                                   ("DATA_Y_SIZE", f.data_h), ("TIT_X_SIZE", f.tit_w), ("TIT_Y_SIZE", 0), ("ICON", " "),
                                   ("GR_ALLOC_TYPE", 0), ("GR_RESOURCE", " ")]))
                for ev in f.events:
                    events.append(event_row(ev, f.id, fr.id, 2, usage))
    methods, funcs, subs = [], [], []
    for name, handler, group, descr in METHODS:
        methods.append(method_row(name, descr, group, 0))
        funcs.append(row([("METHOD_ID", name), ("CLASS_ID", "*"), ("COND_NAME", " "), ("ORDER_NO", 1),
                          ("FUNCTION_NAME", handler), ("EXTERNAL_FLAG", 0), ("NOWAIT_FLAG", 0), ("OPTIONS", " ")]))
    for name, descr, group, steps in COMPOSITES:
        methods.append(method_row(name, descr, group, 1))
        # A step is (method, options), optionally followed by its alias, the
        # condition over earlier aliases under which it runs, and 1 when its
        # failure is the composite's result.
        for n, step in enumerate(steps, 1):
            son, opts, alias, cond, ret = (tuple(step) + (" ", " ", 0)[len(step) - 2:])[:5]
            subs.append(row([("PARENT_METHOD_ID", name), ("SON_METHOD_ID", son), ("SEQU_NO", n), ("ALIAS", alias),
                             ("CONDITION", cond), ("OPTIONS", opts), ("PARENT_RETURN_CODE", ret)]))
    aliases = [row([("FRM_ID", f), ("FRM_OBJ_ID", o), ("DATABASE_CLASS", c), ("CLASS_ALIAS", a)])
               for f, o, c, a in ALIASES]
    dictionary = [row([("DICT_ENTRY", k), ("TEXT", v)]) for k, v in sorted(DICTIONARY.items())]
    setup = [row([("ZZ_COUNTER", 0), ("CLASS_ID", " "), ("PREF_NAME", "VERSION"), ("PREF_VALUE", VERSION)]),
             row([("ZZ_COUNTER", 0), ("CLASS_ID", " "), ("PREF_NAME", "BUILD"), ("PREF_VALUE", BUILD)])]
    files = [
        ("ZZ_FRAME", "zz_frame.dat", frames, True),
        ("ZZ_FRM_OBJECT", "zz_frm_object.dat", objects, True),
        ("ZZ_FRO_LINK", "zz_fro_link.dat", fro_links, True),
        ("ZZ_FRAME_FIELD", "zz_frame_field.dat", fields, True),
        ("ZZ_FRF_LINK", "zz_frf_link.dat", frf_links, True),
        ("ZZ_FRMOBJ_CLS", "zz_frmobj_cls.dat", aliases, True),
        ("ZZ_FRAME_EVENT", "zz_frame_event.dat", events, True),
        ("ZZ_METHODS", "zz_methods.dat", methods, True),
        ("ZZ_MTHD_FUNC", "zz_mthd_func.dat", funcs, True),
        ("ZZ_SUBMETHODS", "zz_submethods.dat", subs, True),
        ("ZZ_DICTIONARY", "zz_dictionary.dat", dictionary, True),
        ("SYS_CONFIG", "sys_config.dat", setup, False),
    ]
    if GR_ATTRS:
        gr = [row([("GR_ATTR_ID", i), ("GR_ATTR_NAME", n), ("BG_COLOR", bg), ("FG_COLOR", fg), ("FONT", font),
                   ("PEN", pen), ("PATT", " "), ("CURS", " ")]) for i, n, bg, fg, font, pen in GR_ATTRS]
        files.append(("ZZ_GR_ATTR", "zz_gr_attr.dat", gr, True))
    job = ["# frames.job - the client's frames, methods and texts (written by gen_frames.py).\n",
           "# Load after the base rows, from this folder: readdb <database> frames.job LOAD BATCH\n"]
    schema = base_generator()
    _, tables = schema["load_schema"](ROOT)
    for table, name, lines, system in files:
        schema["check_lines"](tables, table, lines, name)
        write(name, lines)
        job.append("$TABLE=%s, $FILE=%s%s;\n" % (table, name, ", $TRANSACTION=SYSTEM" if system else ""))
    write("frames.job", job)


def method_row(name, descr, group, int_grp_err):
    """A ZZ_METHODS row: INT_GRP_ERR_SIGN 0 for a script method, 1 for a
    composite; its kind in words (METHOD_TYPE, which people read in the
    method rows list and the engine does not)."""
    kind = METHOD_KIND_COMPOSITE if int_grp_err else METHOD_KIND_FUNCTION
    return row([("METHOD_ID", name), ("METHOD_TYPE", kind), ("DESCRIPTION", descr), ("GROUP_SIGN", group),
                ("INT_GRP_ERR_SIGN", int_grp_err), ("UNIFIED", 1), ("OBLIGATORY", 0)])


# The kinds of method a method row names: handler functions per class
# (ZZ_MTHD_FUNC) or a composite of sub-methods (ZZ_SUBMETHODS).
METHOD_KIND_FUNCTION, METHOD_KIND_COMPOSITE = "Function", "Composite"


def event_row(ev, part, frame, part_type, usage=" "):
    return row([("FLD_USAGE", usage), ("FRM_PART", part), ("FRM_ID", frame), ("PART_TYPE", part_type),
                ("EVENT_TYPE", ev.type), ("COND_NAME", " "), ("ORDER_NO", 1), ("BUILT_IN", 0),
                ("METHOD_ID", ev.method), ("ACTIV_FRM_OBJ", ev.active), ("OPTIONS", ev.options)])


if __name__ == "__main__":
    import sys
    if sys.argv[1:2] == ["--kinds"]:  # what the generator reads of the kinds header (the kinds test)
        for name, number in sorted(KINDS.items()):
            print("%s=%d" % (name, number))
        sys.exit(0)
    if len(sys.argv) > 2:  # root and output folder (the data-files test)
        OUT = sys.argv[2]
    generate()
