// gui/kit/kit_resframe.cpp - frame records from a resource window.
#include "gui/kit/kit_resframe.h"

#include "core/result.h"
#include "platform/kit/kit.h"
#include "gui/kit/kit_lbox.h"

#include "core/strutil.h"
#include "core/mess.h"
#include "core/set.h"
#include "gui/frm_load.h"
#include "gui/frm_nfy.h"
#include "gui/kit/gui_kit_qt.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds a frame record with its objects and fields from a window loaded whole from a UI resource.
// GUI_FixFrameLdSet loads the top widget, notes its face, wraps it in a KitWindow, fills the frame
// record and makes one object for each direct child, in the children's order. The child's class
// picks the builder, which fills the object, then its fields, and passes it to
// FRM_CreateInternObject. Records point at widgets, at their frame and at each other, so each
// array is allocated once at its full size and not moved. The first Rc other than RC_OK ends the
// work, and the entry function takes everything down again.
constexpr const char *kArea = "Frames_Control";

// The name is that of the exact class, so a subclass of QLabel is not "QLabel" here, while the
// qobject_cast calls further down also accept subclasses.
std::string class_of(const QWidget *w)
{
    return w->metaObject()->className();
}

// The widget's id: its kit name after the first colon.
std::string id_of(const QWidget *w)
{
    const std::string name = kit_name(w);
    const auto colon = name.find(':');
    // Only the first colon cuts: "A:B:C" gives "B:C". A name without a colon is used whole, and
    // one that ends at its first colon gives an empty id.
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The whole kit name, with whatever stands before the colon; object_of_child looks for the tool
// bar prefix at its start.
std::string own_name(const QWidget *w)
{
    return kit_name(w);
}

// Copies text into a record member of size bytes, warning when it is cut.
void put(char *member, std::size_t size, const std::string &text, const char *warning)
{
    // One byte of the member is kept for the terminator, so a member of 33 bytes takes 32 without
    // a warning. A null warning means that text is cut silently.
    if (warning != nullptr && text.size() > size - 1)
        mess_report(warning, kArea, 1, text.c_str());
    std::snprintf(member, size, "%.*s", static_cast<int>(size - 1), text.c_str());
}

// The size is fixed, so the member passed in must have at least 65 bytes: 64 of path and the
// terminator.
void put_path(char *member, const QWidget *w)
{
    const std::string path = GUI_WgtPathName(const_cast<QWidget *>(w));
    put(member, 65, path, path.size() > 64 ? "W-1101-GUI-RES_TOO_LONG" : nullptr);
}

// The field kind a designed widget makes, or none for a widget that is no field.
std::optional<FrmFldKind> field_kind(const QWidget *w)
{
    // Set_GenPanel calls this once to pick the children and again to fill them, so the answer must
    // depend on nothing that filling a field changes.
    const std::string cls = class_of(w);
    if (cls == "QLabel") {
        const auto *label = static_cast<const QLabel *>(w);
        // The picture alone decides: a label without a pixmap is a title even when its text is
        // empty.
        return label->pixmap().isNull() ? FRM_FLD_TITLE : FRM_FLD_ICON_AREA;
    }
    if (cls == "QPushButton" || cls == "QCheckBox")
        return FRM_FLD_TEXT_BUTTON;
    if (cls == "QToolButton")
        return FRM_FLD_ICON_BUTTON;
    // A combo box is ruled out by its class name, whatever kit_is_text_edit says of it, and so
    // makes no field.
    if (kit_is_text_edit(w) && cls != "QComboBox")
        return FRM_FLD_TEXT_EDIT;
    return std::nullopt;
}

// The geometry is relative to the widget's parent. The four targets are passed singly so that one
// function serves the frame, object, title and data boxes.
void set_box(short &x, short &y, short &w, short &h, const QWidget *widget)
{
    const QRect g = widget->geometry();
    x = static_cast<short>(g.x());
    y = static_cast<short>(g.y());
    w = static_cast<short>(g.width());
    h = static_cast<short>(g.height());
}

// Sets what every designed field shares and leaves kind, owner, order number and title to the
// caller. The template id and the name are copied from the id as stored, so they carry the same
// cut.
void Set_ComFld(FrmField &f, const QWidget *w, const std::string &id)
{
    // Field ids are stored in upper case ("dbname" becomes "DBNAME"); field_by_id raises its
    // search text in the same way, or the halves of a pair would not meet.
    const std::string fid = str_uppered(id);
    put(f.id, sizeof f.id, fid, fid.size() > 32 ? "W-1100-GUI-NAME_TOO_LONG" : nullptr);
    std::snprintf(f.templ_id, sizeof f.templ_id, "%s", f.id);
    std::snprintf(f.name, sizeof f.name, "%s", f.id);
    f.mandatory = 1;
    f.visibility = 2;
    f.gr_alloc_type = 1;
    put_path(f.gr_resource, w);
    f.data_gr_attr = -1;
    f.tit_gr_attr = -1;
}

// Writes only the title part of the record, so it can be laid over a field whose text edit has
// already been filled in.
void set_title(FrmField &f, const QWidget *w)
{
    set_box(f.tit_x, f.tit_y, f.tit_x_size, f.tit_y_size, w);
    if (const auto *label = qobject_cast<const QLabel *>(w))
        std::snprintf(f.title, sizeof f.title, "%.80s", label->text().toUtf8().constData());
    f.title_language = 0;
    f.title_widget = const_cast<QWidget *>(w);
}

// Fills a field of the given kind from its widget and attaches its handler.
void fill_field(FrmField &f, QWidget *w, FrmFldKind kind, FrmObject *object, FrmFrame *frame, const std::string &id)
{
    // The common part comes first because it sets the defaults; the switch then adds what belongs
    // to the kind and picks the notify slot for the handler attached at the end.
    Set_ComFld(f, w, id);
    f.kind = kind;
    f.owner = object;
    f.access = 0;
    int slot = FRM_NFY_IAREA;
    switch (kind) {
    case FRM_FLD_TEXT_EDIT: {
        f.data_language = 0;
        f.access = 1;
        f.method_access = 0;
        f.data_type = DataType::Str;
        f.precision = 4;
        // 80 stands for text edits that are not a QLineEdit and so have no maximum length to ask
        // for.
        int length = 80;
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            length = edit->maxLength();
        // The record keeps the length in a short, so it is held to 32767; a line edit limited to
        // 20 gives 20 for both the data length and the visible length.
        f.data_length = static_cast<short>(std::min(length, 32767));
        f.vis_length = f.data_length;
        slot = FRM_NFY_TED;
        break;
    }
    case FRM_FLD_TEXT_BUTTON:
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            std::snprintf(f.title, sizeof f.title, "%.80s", button->text().toUtf8().constData());
        slot = FRM_NFY_TBUT;
        break;
    case FRM_FLD_ICON_BUTTON:
        slot = FRM_NFY_IBUT;
        break;
    case FRM_FLD_ICON_AREA:
        slot = FRM_NFY_IAREA;
        break;
    case FRM_FLD_TITLE:
        set_title(f, w);
        slot = FRM_NFY_IAREA;
        break;
    default:
        break;
    }
    // A title has its box in the title members, written by set_title; its data box stays zero.
    if (kind != FRM_FLD_TITLE)
        set_box(f.data_x, f.data_y, f.data_x_size, f.data_y_size, w);
    f.data_widget = w;
    // The kit is given the address of the record itself, so f must already lie in its final place
    // in the object's array, not in a local variable.
    GUI_FldComSet(w, frm_nfy_handler(frame, slot), &f, object, frame);
}

// Fills the part common to all objects from one widget. It can be called again with another
// widget, as is done for scroll areas: id, box, path and widget are then replaced, while kind and
// fields stay. Unlike a field id, the object id keeps its letter case.
void Set_ComObj(FrmObject &o, QWidget *w, FrmFrame *frame)
{
    const std::string id = id_of(w);
    put(o.id, sizeof o.id, id, id.size() > 32 ? "W-1100-GUI-NAME_TOO_LONG" : nullptr);
    std::snprintf(o.templ_id, sizeof o.templ_id, "%.15s", o.id);
    if (const auto *group = qobject_cast<const QGroupBox *>(w))
        std::snprintf(o.title, sizeof o.title, "%.15s", group->title().toUtf8().constData());
    o.visibility = 2;
    set_box(o.x, o.y, o.x_size, o.y_size, w);
    o.gr_alloc_type = 1;
    put_path(o.gr_resource, w);
    o.gr_attr = -1;
    o.widget = w;
    o.frame = frame;
}

// The widget serves twice here, as the object's widget and as the data widget of its single field.
[[nodiscard]] Rc Set_EmptyPanel(QWidget *w, FrmFrame *frame, FrmObject &o)
{
    o.kind = FRM_KIND_EMPTY_PANEL;
    Set_ComObj(o, w, frame);
    const std::optional<FrmFldKind> kind = field_kind(w);
    if (!kind)
        return mess_report("E-0514-GUI-WRONG_FLD_TYPE", kArea, 1, kit_name(w).c_str());
    o.fields = static_cast<FrmField *>(std::calloc(1, sizeof(FrmField)));
    if (o.fields == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    // Set only once the array exists; after a failed allocation the count is still zero and no one
    // walks a null array.
    o.field_count = 1;
    fill_field(o.fields[0], w, *kind, &o, frame, id_of(w));
    o.fields[0].order_no = 0;
    const Rc rc = FRM_CreateInternObject(frame, &o);
    if (rc == RC_OK) {
        // The object ends up with the field's id, in upper case and already cut, but only after
        // the internal object has been made under the id as designed.
        std::snprintf(o.id, sizeof o.id, "%s", o.fields[0].id);
        std::snprintf(o.templ_id, sizeof o.templ_id, "%.15s", o.fields[0].id);
    }
    return rc;
}

// The field among the first used records that bears the id (upper case), or null.
FrmField *field_by_id(FrmObject &o, short used, const std::string &id)
{
    // Only the records filled so far are compared, since those behind them are still zero.
    const std::string wanted = str_uppered(id);
    for (short i = 0; i < used; ++i)
        if (wanted == o.fields[i].id)
            return &o.fields[i];
    return nullptr;
}

// A data title "$X$": the title of the field "$X", in the record that
// already bears that id, else in the record at position used. True when it
// took the record at used.
bool Set_DataTitle(QWidget *title, FrmObject &o, short used)
{
    const std::string id = id_of(title);
    // Drops the closing character, so "$X$" looks for "$X", the id its text edit has. The id must
    // not be empty; the caller passes only ids that begin with "$".
    const std::string field_id = id.substr(0, id.size() - 1);
    if (FrmField *known = field_by_id(o, used, field_id)) {
        set_title(*known, title);
        return false;
    }
    // The text edit has not come yet, so the record gets id, owner, place and title but no kind.
    // Set_DataFld finds it by its id later and completes it.
    FrmField &f = o.fields[used];
    Set_ComFld(f, title, field_id);
    f.owner = &o;
    f.order_no = used;
    set_title(f, title);
    return true;
}

// A data field "$X": the text edit of the record whose title came first
// (its title, title box and place kept), else the record at position used.
// True when it took the record at used.
bool Set_DataFld(QWidget *edit, FrmFrame *frame, FrmObject &o, short used)
{
    const std::string id = id_of(edit);
    FrmField *known = field_by_id(o, used, id);
    if (known == nullptr) {
        FrmField &f = o.fields[used];
        fill_field(f, edit, FRM_FLD_TEXT_EDIT, &o, frame, id);
        f.order_no = used;
        return true;
    }
    // The title's half is saved before the record is filled again for the text edit and put back
    // afterwards. The order number is saved too, so the field stays where its title stood among
    // the children.
    const std::string title = known->title;
    void *title_widget = known->title_widget;
    const short tx = known->tit_x, ty = known->tit_y, tw = known->tit_x_size, th = known->tit_y_size;
    const short order = known->order_no;
    fill_field(*known, edit, FRM_FLD_TEXT_EDIT, &o, frame, id);
    std::snprintf(known->title, sizeof known->title, "%s", title.c_str());
    known->title_widget = title_widget;
    known->tit_x = tx, known->tit_y = ty, known->tit_x_size = tw, known->tit_y_size = th;
    known->order_no = order;
    return false;
}

// Works in two passes: the first collects the children that make fields, to size the array, and
// the second fills the records, joining titles and text edits whose ids begin with "$".
[[nodiscard]] Rc Set_GenPanel(QWidget *panel, FrmFrame *frame, FrmObject &o, FrmObjKind kind)
{
    o.kind = kind;
    Set_ComObj(o, panel, frame);
    GUI_ObjComSet(frm_nfy_handler(frame, kind == FRM_KIND_BROWSER_2 ? FRM_NFY_DATA_PANEL : FRM_NFY_PANEL), &o, frame);
    std::vector<QWidget *> fields;
    for (QWidget *child : kit_children(panel))
        if (field_kind(child))
            fields.push_back(child);
    // A panel without fields is valid: it gets its internal object with no array and a count of
    // zero.
    if (fields.empty())
        return FRM_CreateInternObject(frame, &o);
    // One record per widget is the upper limit, as a pair shares one. A label "$A$", an edit "$A"
    // and a button allocate three records and use two.
    o.fields = static_cast<FrmField *>(std::calloc(fields.size(), sizeof(FrmField)));
    if (o.fields == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    short used = 0;
    // Goes down by one for each "$" title and up by one for each "$" text edit, so it ends at zero
    // when there are as many of one as of the other.
    int balance = 0;
    for (QWidget *w : fields) {
        const FrmFldKind kind_of = *field_kind(w); // every child kept above is a field
        const std::string id = id_of(w);
        const bool paired = !id.empty() && id[0] == '$';
        if (kind_of == FRM_FLD_TITLE && paired) {
            --balance;
            // True means that the record at used was taken; when the title joined its edit's
            // record, used must stay where it is or a gap would open in the array.
            if (Set_DataTitle(w, o, used))
                ++used;
            continue;
        }
        if (kind_of == FRM_FLD_TEXT_EDIT && paired) {
            ++balance;
            if (Set_DataFld(w, frame, o, used))
                ++used;
            continue;
        }
        FrmField &f = o.fields[used];
        fill_field(f, w, kind_of, &o, frame, id);
        f.order_no = used++;
    }
    // The count is the number of records filled, which may be less than the number allocated.
    o.field_count = used;
    if (balance != 0)
        return mess_report("E-0512-GUI-NO_BALANCE", kArea, 1, o.id);
    return FRM_CreateInternObject(frame, &o);
}

// Makes the fields from the designed list's columns and then has our own list box put in its
// place.
[[nodiscard]] Rc set_lbox(QAbstractItemView *list, FrmFrame *frame, FrmObject &o)
{
    o.kind = FRM_KIND_TABLE;
    Set_ComObj(o, list, frame);
    o.max_rows = 50;
    o.select_mode = list->selectionMode() == QAbstractItemView::SingleSelection ? 4 : 0;
    // A list without a model, or with a model of no columns, still gets one field.
    int columns = 1;
    if (list->model() != nullptr)
        columns = std::max(1, list->model()->columnCount());
    o.fields = static_cast<FrmField *>(std::calloc(static_cast<std::size_t>(columns), sizeof(FrmField)));
    if (o.fields == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    o.field_count = static_cast<short>(columns);
    for (int i = 0; i < columns; ++i) {
        FrmField &f = o.fields[i];
        // The ids are made from the position, since columns have no widget names: three columns
        // give LBOX0, LBOX1 and LBOX2.
        std::snprintf(f.id, sizeof f.id, "LBOX%d", i);
        std::snprintf(f.templ_id, sizeof f.templ_id, "%s", f.id);
        std::snprintf(f.name, sizeof f.name, "%s", f.id);
        if (list->model() != nullptr)
            std::snprintf(f.title, sizeof f.title, "%.80s",
                          list->model()->headerData(i, Qt::Horizontal).toString().toUtf8().constData());
        f.kind = FRM_FLD_LIST_COLUMN;
        f.order_no = static_cast<short>(i);
        f.mandatory = 1;
        f.visibility = 2;
        f.gr_alloc_type = 1;
        f.data_type = DataType::Str;
        f.precision = 4;
        f.data_length = 0;
        f.vis_length = 0;
        f.data_gr_attr = -1;
        f.tit_gr_attr = -1;
        f.owner = &o;
    }
    // The internal object must exist before the list box is set up; each of the three steps runs
    // only when the one before it succeeded.
    Rc rc = FRM_CreateInternObject(frame, &o);
    // Our list box takes the designed list's place, name and columns.
    if (rc == RC_OK)
        rc = GUI_LBox_BeforeInitSet(frame, &o);
    if (rc == RC_OK)
        rc = GUI_LBox_AfterInitSet(frame, &o);
    return rc;
}

[[nodiscard]] Rc object_of_child(QWidget *child, FrmFrame *frame, FrmObject &o)
{
    const std::string cls = class_of(child);
    const std::string name = own_name(child);
    const bool tool_bar = name.rfind("ToolBar", 0) == 0;
    // The exact class names make the static_cast valid, as all six classes derive from
    // QAbstractItemView.
    if (cls == "QTableView" || cls == "QTableWidget" || cls == "QListView" || cls == "QListWidget" ||
        cls == "QTreeView" || cls == "QTreeWidget")
        return set_lbox(static_cast<QAbstractItemView *>(child), frame, o);
    // The record stays as allocated but keeps its slot, so that object i still belongs to child i.
    if (cls == "QMenuBar")
        return RC_OK; // an empty object
    if (cls == "QLabel" || cls == "QPushButton" || cls == "QCheckBox" || cls == "QToolButton" || cls == "QLineEdit" ||
        cls == "QTextEdit" || cls == "QPlainTextEdit")
        return Set_EmptyPanel(child, frame, o);
    if (cls == "QWidget" || cls == "QFrame" || cls == "QGroupBox")
        return Set_GenPanel(child, frame, o, tool_bar ? FRM_KIND_TOOL_BAR : FRM_KIND_BROWSER);
    if (cls == "QScrollArea") {
        auto *area = static_cast<QScrollArea *>(child);
        // The fields are looked for in the scrolled content; an area without content is searched
        // itself.
        QWidget *inner = area->widget() != nullptr ? area->widget() : child;
        const Rc rc = Set_GenPanel(inner, frame, o, tool_bar ? FRM_KIND_TOOL_BAR : FRM_KIND_BROWSER_2);
        if (rc == RC_OK) {
            // The record was filled from the content widget so that its fields were found. Id,
            // box, path and widget are now taken from the scroll area, which is the child that
            // stands in the window.
            Set_ComObj(o, child, frame);
            o.kind = tool_bar ? FRM_KIND_TOOL_BAR : FRM_KIND_BROWSER_2;
            if (!tool_bar)
                PRL_SpanlScale(child);
        }
        return rc;
    }
    // One direct child of an unknown class fails the whole frame, whereas Set_GenPanel passes over
    // an unknown widget inside a panel.
    return mess_report("E-0515-GUI-WRONG_OBJ_TYPE", kArea, 2, name.c_str(), cls.c_str());
}

// What the frame record takes from a window's designed top widget, read
// before the window is made of it (a designed main window goes then).
struct WindowFace {
    std::string id, title;
    short x = 0, y = 0, width = 0, height = 0;
};

WindowFace face_of(const QWidget *top)
{
    // Sets id and title; the box members start at zero and are filled by the next call.
    WindowFace face{id_of(top), top->windowTitle().toStdString()};
    set_box(face.x, face.y, face.width, face.height, top);
    return face;
}

// The frame record of the window (top: its designed top widget's face):
// ids, title, box and path from the window, its client data and notify
// array; with the tree flag 1 the window's handler and the frame's place in
// the tree of open frames under the invoking frame.
[[nodiscard]] Rc Set_Frame(FrmFrame *frame, short tree_flag, FrmFrame *invoking_frame, FrmObject *invoking_obj,
                           KitWindow *win, const WindowFace &top)
{
    put(frame->FRM_ID, sizeof frame->FRM_ID, top.id, top.id.size() > 32 ? "W-1100-GUI-NAME_TOO_LONG" : nullptr);
    std::snprintf(frame->templ_id, sizeof frame->templ_id, "%.15s", frame->FRM_ID);
    std::snprintf(frame->title, sizeof frame->title, "%.15s", top.title.c_str());
    frame->x = top.x, frame->y = top.y, frame->x_size = top.width, frame->y_size = top.height;
    frame->gr_alloc_type = 1;
    put_path(frame->gr_resource, win);
    frame->gr_attr = -1;
    frame->modal = static_cast<short>(win->mode);
    frame->invoking_obj = invoking_obj;
    frame->cld = SetCreate("");
    frame->window = win;
    // The frame is made known to the kit and to the window before the first step that can fail, so
    // the caller's clean-up may undo both without asking how far this got.
    kit_frame_add(frame);
    kit_attach_window_cd(win, frame);
    // The notify array is filled before the window's handler is looked up here and before the
    // objects and fields ask for theirs.
    Rc rc = PRL_FillNfyArray(frame);
    // With another tree flag the frame is complete but stands outside the tree and its window gets
    // no handler; the clean-up passes the same distinction to FRM_Free.
    if (rc == RC_OK && tree_flag == 1) {
        if (GuiNfyHandler h = frm_nfy_handler(frame, FRM_NFY_WIN))
            kit_set_notify(win, h);
        rc = FRM_AddTree(frame, 1, invoking_frame);
    }
    return rc;
}

} // namespace

FrmFrame *GUI_FixFrameLdSet(const char *resource, const char *window, short tree_flag, FrmFrame *invoking_frame,
                            FrmObject *invoking_obj)
{
    QWidget *top = kit_load_ui(resource, window);
    if (top == nullptr) {
        mess_report("E-0510-GUI-WIN_LOAD_FAILURE", kArea, 1, window != nullptr ? window : "");
        return nullptr;
    }
    const WindowFace face = face_of(top);
    auto *win = new KitWindow(top, resource != nullptr ? resource : "");
    top = nullptr; // a designed main window is gone: the window has its parts
    // Zeroed memory matters here: the clean-up reads object_count and objects even when the
    // failure came before they were set.
    auto *frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    if (frame == nullptr) {
        // No frame is tied to the window yet, so it is deleted directly instead of going through
        // the clean-up below.
        delete win;
        mess_report("S-0200-COMM-NOMEMORY", kArea);
        return nullptr;
    }
    Rc rc = Set_Frame(frame, tree_flag, invoking_frame, invoking_obj, win, face);
    // One object per direct child of the window.
    const std::vector<QWidget *> children = rc == RC_OK ? kit_children(win) : std::vector<QWidget *>{};
    if (rc == RC_OK && !children.empty()) {
        frame->objects = static_cast<FrmObject *>(std::calloc(children.size(), sizeof(FrmObject)));
        if (frame->objects == nullptr)
            rc = mess_report("S-0200-COMM-NOMEMORY", kArea);
        else
            frame->object_count = static_cast<short>(children.size());
    }
    // Stops at the first failure; the objects after it stay zero but are included in the count.
    for (std::size_t i = 0; rc == RC_OK && i < children.size(); ++i)
        rc = object_of_child(children[i], frame, frame->objects[i]);
    if (rc != RC_OK) {
        // The order matters: resources and the kit's entry go first, then the record's window and
        // widget pointers are cleared so that FRM_Free cannot reach widgets through them, and the
        // window itself is ended last.
        GUI_Frm_DetachRes(frame);
        kit_frame_remove(frame);
        frame->window = nullptr;
        for (short i = 0; i < frame->object_count; ++i)
            frame->objects[i].widget = nullptr;
        (void)FRM_Free(tree_flag == 1 ? 1 : 0, frame, 1);
        kit_end_window(win);
        return nullptr;
    }
    return frame;
}

Rc GUI_FixFrameLdSetHook(const char *resource, const char *window, short add_to_tree, FrmFrame *parent,
                         FrmObject *invoking_obj, FrmFrame **out)
{
    *out = GUI_FixFrameLdSet(resource, window, add_to_tree, parent, invoking_obj);
    // The reason has already been reported as a message; the hook's caller only learns whether
    // there is a frame.
    return *out != nullptr ? RC_OK : RC_FAILED;
}
