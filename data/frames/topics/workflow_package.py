"""An engineering order's vault area and package: on the order's details
frame the buttons that make the order's own area, move the package's dataset
files into it (the former files removed after the commit) and back, and
remove the area; the Package frame lists the order's documents and items
with Attach to all steps, Detach, Check locks, Write EO id and Release locks;
the datasets of a document move into the order's area and back; and the
order's comment files move into its area and out, all at once or the
selected ones on the Comments frame."""


def add(pkg):
    Frame, Obj, Field, Event = pkg.Frame, pkg.Obj, pkg.Field, pkg.Event
    LIST, BUTTONS, BUTTON = pkg.LIST, pkg.BUTTONS, pkg.TEXT_BUTTON
    sel = pkg.EV_SELECT

    def button(fid, title, *events):
        return Field(fid, BUTTON, title, events=[Event(sel, m, o, t) for m, o, t in events])

    eo = "EO_ID=&FRO.EO_ID"
    pack = "CLASS=EO_DOC,TRG_CLS=DOC_DATASET," + eo
    for fr in pkg.FRAMES:
        if fr.id != "EO_DETAILS":
            continue
        buttons = [o for o in fr.objects if o.kind == BUTTONS][0]
        panel = "EO_DETAILS_PNL"
        buttons.fields[0:0] = [
            button("EO_AREA_NEW", "B_EO_AREA_NEW", ("WRKFCreateEODir", eo, panel)),
            # The former files go in a second step, once the switched rows
            # are committed (the method engine commits after each event).
            button("EO_PACK_TO", "B_EO_PACK_TO", ("WRKFPackToPre", pack, panel)),
            button("EO_DEL_ORG", "B_EO_DEL_ORG", ("WRKFDelAllOrg", eo, panel)),
            button("EO_PACK_BACK", "B_EO_PACK_BACK", ("WRKFPackFromPre", pack, panel)),
            button("EO_AREA_DEL", "B_EO_AREA_DEL", ("WRKFDeleteEODir", eo, panel)),
            button("EO_CMNT_TO", "B_EO_CMNT_TO", ("WRKFAllCmntTo", "LNK_CL=EO_EXT_CMNT," + eo, panel)),
            button("EO_CMNT_FROM", "B_EO_CMNT_FROM",
                   ("WRKFAllCmntFrom", "CLASS=EO,LNK_CL=EO_EXT_CMNT," + eo, panel)),
            Field("EO_COMMENTS", BUTTON, "B_EO_COMMENTS",
                  events=[Event(sel, "FrameDbOpen", "EO_COMMENTS_FRM", panel)]),
            Field("EO_PACKAGE", BUTTON, "B_EO_PACKAGE",
                  events=[Event(sel, "FrameDbOpen", "EO_PACKAGE_FRM", panel)]),
        ]

    # The package of the order the frame was opened from.
    order = "EO_ID=&PFO.EO_ID"

    def package_list(oid, cls, y):
        return Obj(oid, LIST, [Field("*", pkg.LIST_COLUMN)], base_class=cls, y=y, h=180, select_mode=5,
                   events=[Event(pkg.EV_OPEN, "EOHistLoad", "CLASS=" + cls, oid)])

    def package_buttons(oid, cls, obj_cls, target, y):
        opts = "CLASS=%s,TRG_CLS=%s,%s" % (cls, obj_cls, order)
        return Obj(oid, BUTTONS, [
            button("ATTALL", "B_EO_ATTALL",
                   ("WRKFMassFillDB", "DB_CL=EO_RT_STP_%s,%s,ATTALL=%s" % (obj_cls if obj_cls == "ITEM" else "DOC",
                                                                          order, obj_cls), target)),
            button("DETACH", "B_EO_DETACH",
                   ("WRKFDeleteObj", "CLASS=%s,TRG_CLS=%s,FRM_OBJ=EO_DETAILS_PNL" % (cls, cls), target)),
            button("CHK_LOCK", "B_EO_CHK_LOCK", ("WRKFChkObjLock", opts, target)),
            button("EO_ID", "B_EO_WRITE_ID", ("WRKFUpdateEoId", opts + ",ALL", target)),
            button("UNLOCK", "B_EO_UNLOCK", ("WRKFUpdateLock", "CLASS=%s,%s" % (cls, order), target)),
        ], y=y, h=40)

    pkg.FRAMES.append(Frame("EO_PACKAGE_FRM", "T_EO_PACKAGE", [
        package_list("EO_DOC_LBOX", "EO_DOC", 0),
        package_buttons("EO_DOC_BTNS", "EO_DOC", "DOC", "EO_DOC_LBOX", 185),
        package_list("EO_ITEM_LBOX", "EO_ITEM", 230),
        package_buttons("EO_ITEM_BTNS", "EO_ITEM", "ITEM", "EO_ITEM_LBOX", 415),
        Obj("EO_PACKAGE_CLOSE", BUTTONS, [button("CLOSE", "B_CLOSE", ("FrameClose", "1", " "))], y=460, h=40),
    ], modal=1, w=900, h=510, default_obj="EO_DOC_LBOX"))

    # The order's comment datasets, one by one: into the order's area and
    # back; the copies left behind go with Remove left copies, once the
    # switched rows are committed.
    cmnt = "LNK_CL=EO_EXT_CMNT,TRG=M2,SRC=M1"
    pkg.FRAMES.append(Frame("EO_COMMENTS_FRM", "T_EO_COMMENTS", [
        package_list("EO_CMNT_LBOX", "EO_EXT_CMNT", 0),
        Obj("EO_CMNT_BTNS", BUTTONS, [
            button("TO_AREA", "B_EO_CMNT_1_TO", ("WRKFCmntToPre", cmnt, "EO_CMNT_LBOX")),
            button("BACK", "B_EO_CMNT_1_BK", ("WRKFCmntFromPre", cmnt, "EO_CMNT_LBOX")),
            button("DEL_LEFT", "B_EO_DEL_LEFT", ("WRKFDelArrFiles", " ", "EO_CMNT_LBOX")),
            button("CLOSE", "B_CLOSE", ("FrameClose", "1", " ")),
        ], y=185, h=40),
    ], modal=1, w=900, h=235, default_obj="EO_CMNT_LBOX"))

    for name, descr, group in [
            ("WRKFCreateEODir", "Makes the order's own vault area", 0),
            ("WRKFDeleteEODir", "Removes the order's vault area", 0),
            ("WRKFPackToPre", "Moves the package's dataset files into the order's area", 0),
            ("WRKFPackFromPre", "Moves the package's dataset files back to their areas", 0),
            ("WRKFAllCmntTo", "Moves the order's comment files into its area", 0),
            ("WRKFAllCmntFrom", "Moves the order's comment files to the released area", 0),
            ("WRKFAllFromPre", "Moves every file of the order's area to the working area", 0),
            ("WRKFDelAllOrg", "Removes the former files of a package move", 0),
            ("WRKFFileToPre", "Moves the selected documents' files into the order's area", 1),
            ("WRKFFileFromPre", "Moves the selected documents' files back", 1),
            ("WRKFDelArrFiles", "Removes the file copies a move left behind", 0),
            ("WRKFCmntToPre", "Moves the selected comment files into the order's area", 1),
            ("WRKFCmntFromPre", "Moves the selected comment files back", 1),
            ("UpdateResponse", "Marks the response of the chosen rows", 0),
            ("WRKFDeleteObj", "Detaches the selected objects from the order", 1),
            ("WRKFMassFillDB", "Attaches the marked objects to the chosen steps", 1),
            ("WRKFUpdateEoId", "Writes the order's id into its package objects", 1),
            ("WRKFChkObjLock", "Checks that no package object is locked by an order", 0),
            ("WRKFUpdateLock", "Releases the package rows' locks", 0)]:
        pkg.METHODS.append((name, name, group, descr))
    pkg.DICTIONARY.update({
        "B_EO_AREA_NEW": "Create EO area",
        "B_EO_PACK_TO": "Package to EO area",
        "B_EO_DEL_ORG": "Remove former files",
        "B_EO_PACK_BACK": "Package back",
        "B_EO_AREA_DEL": "Delete EO area",
        "B_EO_PACKAGE": "Package",
        "T_EO_PACKAGE": "Order package",
        "B_EO_ATTALL": "Attach to all steps",
        "B_EO_DETACH": "Detach",
        "B_EO_CHK_LOCK": "Check locks",
        "B_EO_WRITE_ID": "Write EO id",
        "B_EO_UNLOCK": "Release locks",
        "B_EO_CMNT_TO": "Comments to EO area",
        "B_EO_CMNT_FROM": "Comments released",
        "B_EO_COMMENTS": "Comments",
        "T_EO_COMMENTS": "Order comments",
        "B_EO_CMNT_1_TO": "To EO area",
        "B_EO_CMNT_1_BK": "Back",
        "B_EO_DEL_LEFT": "Remove left copies",
    })
