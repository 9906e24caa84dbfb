// methods/list/paste_meth.cpp - cut, copy and paste of rows (see paste_meth.h).
//
// Selection without a window is the rows' ZZ_SEL_MARK; with a list box the
// kit keeps both in step. A paste selects (or not) exactly the rows it added.
#include "methods/list/paste_meth.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/settings.h"
#include "core/trace.h"
#include "gui/frame.h"
#include "gui/frm_cap.h"
#include "gui/frm_desc.h"
#include "core/mdsc_owner.h"
#include "db/objdesc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "methods/field/fld_util.h"
#include "methods/common/gen_util.h"
#include "methods/from_tools.h"
#include "gui/frm_display.h"

namespace {

// The chosen buffer: read and replaced as a whole.
class Buffer {
public:
    // The choice is made once, from the option CAP with trailing blanks removed and case ignored,
    // so "local " also picks the frame's buffer. Without a frame the process-wide buffer is used
    // even when LOCAL was asked for.
    explicit Buffer(const MethCtx *ctx)
    {
        std::string v;
        local_ = gen::opt(ctx, "CAP", v) == RC_OK && str_uppered(str_rtrimmed(v.c_str())) == "LOCAL" &&
            ctx->frame != nullptr;
        frame_ = ctx->frame;
    }
    // Lends the content; the buffer stays the owner. The frame's field is typed as an Array but
    // may hold the Entity of a panel, hence the cast, so test the kind before using array members.
    DataObj *get() const
    {
        return local_ ? reinterpret_cast<DataObj *>(frame_->local_buffer)
                      : static_cast<DataObj *>(settings_get()->cut_buffer);
    }
    // Takes ownership of the content; null empties the buffer. Pointers obtained earlier from
    // get() are dead afterwards, unless the same object is stored again.
    void set(DataObj *content)
    {
        // Storing the object already held must not free it, or the buffer would keep a pointer to
        // released memory.
        if (DataObj *old = get(); old != nullptr && old != content)
            ObjFree(old, 1);
        if (local_)
            frame_->local_buffer = reinterpret_cast<Array *>(content);
        else
            settings_get()->cut_buffer = content;
    }
    bool local() const { return local_; }

private:
    bool local_ = false;
    // Borrowed and possibly null; it is followed only when local_ is set, which implies a frame.
    FrmFrame *frame_ = nullptr;
};

// A frame object named by an option in a frame, else the fallback. An id
// naming nothing gives null (reported by the lookup when messages are on).
FrmObject *named(const MethCtx *ctx, const char *option, FrmFrame *frame, FrmObject *fallback)
{
    std::string id;
    // A missing or blank option means the fallback. A wrong id does not: it ends in null, so that
    // a mistyped name cannot act on the default list.
    if (gen::opt(ctx, option, id) != RC_OK || gen::blank(id.c_str()))
        return fallback;
    return frame != nullptr ? FRM_GetObjByID(str_rtrimmed(id.c_str()).c_str(), frame) : nullptr;
}

// The same in the calling frame, or with the parent option given in the frame
// that opened it, where the fallback is the opener's object that opener_object picks.
FrmObject *named_here_or_in_opener(MethCtx *ctx, const char *option, const char *parent_option,
                                   FrmObject *MethCtx::*opener_object)
{
    std::string v;
    // Just the presence of the parent option counts; its value is not looked at.
    if (gen::opt(ctx, parent_option, v) != RC_OK)
        return named(ctx, option, ctx->frame, ctx->list_obj);
    // Without an opener both the frame and the fallback are null, so the result is null whether or
    // not the object option was given.
    MethCtx *inv = gen::invoking_ctx(ctx);
    return named(ctx, option, inv != nullptr ? inv->frame : nullptr, inv != nullptr ? inv->*opener_object : nullptr);
}

// Tells apart an object without data (negative count) and one with no rows (zero). The result of
// the message call becomes the result of the method.
[[nodiscard]] Rc holds_data(FrmObject *o)
{
    const int32_t n = FRM_Fro_GetElNum(o);
    if (n < 0)
        return mess_report("E-0600-FRM-FRO-NULL", "Methods", 1, o->id);
    if (n == 0)
        return mess_report("E-0601-FRM-FRO-EMPTY", "Methods", 1, o->id);
    return RC_OK;
}

int32_t rows_in(const DataObj *d)
{
    // No content counts 0, an Array its rows, and the Entity of a panel 1.
    if (d == nullptr)
        return 0;
    return d->kind == OBJ_ARRAY ? static_cast<const Array *>(d)->row_count : 1;
}

// The selected elements as a new data object, or null when none is selected.
DataObj *copy_selected(FrmObject *o, short mode)
{
    // The caller owns the result and must free it or give it to a Buffer.
    DataObj *copy = nullptr;
    // A failed unload may still have left an object behind; it is freed and counted as no
    // selection.
    if (FRM_Fro_UnloadSelected(o, &copy, mode) != RC_OK) {
        copy = copy != nullptr ? (ObjFree(copy, 1), nullptr) : nullptr;
    }
    // An Array without rows is also treated as nothing selected, so callers have one null test for
    // both cases.
    if (copy == nullptr || rows_in(copy) == 0) {
        if (copy != nullptr)
            ObjFree(copy, 1);
        return nullptr;
    }
    return copy;
}

[[nodiscard]] Rc delete_selected(FrmObject *o)
{
    // The kit deletes for panels and for lists with a widget; a table without one is handled here
    // through its row marks.
    if (o->kind != FRM_KIND_TABLE || o->widget != nullptr)
        return FRM_Fro_DeleteSelected(o);
    // Runs from the last row up, because a deletion shifts the rows below it. With rows 1 and 3
    // marked, deleting 3 first leaves the other one at 1; the other way round it would have moved
    // to 2.
    for (int32_t r = FRM_Fro_GetElNum(o) - 1; r >= 0; --r)
        if (FRM_GetRowMark(o, r, 1) == 1) {
            const Rc rc = FRM_Fro_DeleteEl(o, r);
            if (rc != RC_OK)
                return rc;
        }
    return RC_OK;
}

void unselect_all(FrmObject *o)
{
    frm_unselect_all(o, 1);
    frm_unset_row_marks(o, 1);
}

// Pastes content at the anchor; the added rows [first, first + n) are then
// selected or unselected as asked.
[[nodiscard]] Rc paste(DataObj *content, FrmObject *o, int32_t row, short mode, bool select)
{
    // The count before the paste gives the number of added rows afterwards; objects that are not
    // tables have no rows to mark and return early.
    const int32_t before = o->kind == FRM_KIND_TABLE ? FRM_Fro_GetElNum(o) : 0;
    // Pasting after row 4 puts the first new row at 5, pasting before it at 4. An empty list is
    // pasted after row -1, which gives 0.
    const int32_t first = mode == CAP_PASTE_AFTER ? row + 1 : row;
    const Rc rc = CAP_Fro_Paste(content, o, row, mode, select ? 1 : 0);
    if (rc != RC_OK || o->kind != FRM_KIND_TABLE)
        return rc;
    const int32_t added = FRM_Fro_GetElNum(o) - before;
    for (int32_t r = first; r < first + added; ++r) {
        frm_mark_row(o, r, 1, select ? 1 : 0);
        // The widget is told as well as the mark. Its result is dropped: the rows are in, and a
        // selection that fails does not make the paste fail.
        if (o->widget != nullptr)
            (void)(select ? FRM_Fro_SelectEl(o, r) : FRM_Fro_UnSelectEl(o, r));
    }
    return RC_OK;
}

// Selection modes of a paste: whether the old selection is cleared and
// whether the pasted lines are selected.
void select_mode(const MethCtx *ctx, bool &clear, bool &select)
{
    std::string v;
    // Without SELECT, or with an unknown word, the old selection stays and the new rows join it.
    // REPLACE leaves just the new rows selected, DONOTHING leaves the selection as it was, and
    // DESELECT leaves nothing selected.
    clear = false;
    select = true;
    if (gen::opt(ctx, "SELECT", v) != RC_OK)
        return;
    v = str_uppered(str_rtrimmed(v.c_str()));
    if (v == "REPLACE")
        clear = true;
    else if (v == "DONOTHING")
        select = false;
    else if (v == "DESELECT")
        clear = true, select = false;
}

[[nodiscard]] Rc copy_into_buffer(MethCtx *ctx, FrmObject *source, bool from_db)
{
    Buffer buffer(ctx);
    // No source is not an error, and the buffer keeps its content. The same holds for the failures
    // below, since the buffer is replaced last.
    if (source == nullptr)
        return RC_OK;
    if (const Rc rc = holds_data(source); rc != RC_OK)
        return rc;
    DataObj *copy = copy_selected(source, from_db ? 1 : 0);
    if (copy == nullptr)
        return mess_report("E-0248-COMM-NO_SELECTED_ROWS", "Methods");
    // From here the buffer owns the copy, so it must not be freed here.
    buffer.set(copy);
    return RC_OK;
}

// Anchors the paste at the selection. With rows 2 and 5 of ten selected, "before" inserts at 2 and
// "after" puts the new rows from 6 on; with nothing selected both append after row 9. A missing
// target or an empty buffer is done without any change.
[[nodiscard]] Rc paste_at(MethCtx *ctx, FrmObject *target, bool before)
{
    Buffer buffer(ctx);
    bool clear = false, select = true;
    select_mode(ctx, clear, select);
    DataObj *content = buffer.get();
    if (target == nullptr || content == nullptr)
        return RC_OK;
    // Stays -1 for a panel, which has no row to anchor at.
    int32_t row = -1;
    short mode = CAP_PASTE_AFTER;
    if (target->kind == FRM_KIND_TABLE) {
        const int32_t first = FRM_Fro_GetFirstSelectedElNum(target), last = FRM_Fro_GetLastSelectedElNum(target);
        if (before && first >= 0)
            row = first, mode = 0;
        else if (!before && last >= 0)
            row = last;
        else
            row = FRM_Fro_GetElNum(target) - 1;
        // Clearing comes after the first and last selected rows were read, as they could not be
        // found once the selection is gone.
        if (clear)
            unselect_all(target);
    }
    const Rc rc = paste(content, target, row, mode, select);
    std::string v;
    // Only a successful paste "after" from the frame's own buffer uses the content up, and
    // KEEP_CAP prevents even that. The process-wide buffer can be pasted repeatedly. The content
    // is freed here, so nothing may use it below.
    if (rc == RC_OK && !before && buffer.local() && gen::opt(ctx, "KEEP_CAP", v) != RC_OK)
        buffer.set(nullptr);
    return rc;
}

} // namespace

Rc METH_Fro_CutSelected(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_CutSelected");
    std::string v;
    const bool from_db = gen::opt(ctx, "CUT_FROM_DB", v) == RC_OK;
    FrmObject *source = named(ctx, "FROM", ctx->frame, ctx->list_obj);
    const Rc rc = copy_into_buffer(ctx, source, from_db);
    // Rows are deleted only once their copy is in the buffer. The null test is needed too, because
    // copying from no source also reports success.
    if (rc != RC_OK || source == nullptr)
        return rc;
    return delete_selected(source);
}

Rc METH_Fro_CopySelected(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_CopySelected");
    std::string v;
    const bool from_db = gen::opt(ctx, "COPY_FROM_DB", v) == RC_OK;
    // With FROM_PARENT the default source is the opener's list object, not its target.
    FrmObject *source = named_here_or_in_opener(ctx, "FROM", "FROM_PARENT", &MethCtx::list_obj);
    return copy_into_buffer(ctx, source, from_db);
}

Rc METH_Fro_CopyAll(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_CopyAll");
    FrmObject *o = nullptr;
    {
        // A name that is not found is no error here, since the target takes its place; the scope
        // keeps the lookup silent.
        FrmLookupQuiet quiet;
        o = named(ctx, "FRM_OBJ", ctx->frame, ctx->target);
    }
    if (o == nullptr)
        o = ctx->target;
    Buffer buffer(ctx);
    // The buffer gets a copy of its own, of an Array or a panel's Entity alike. An object without
    // data empties the buffer, and the method still reports done.
    buffer.set(o != nullptr && o->internal != nullptr ? ObjCopy(o->internal) : nullptr);
    return RC_OK;
}

Rc METH_Fro_PasteBefore(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_PasteBefore");
    FrmObject *target = named(ctx, "TO", ctx->frame, ctx->list_obj);
    std::string v;
    if (gen::opt(ctx, "TO_TOOL_FRAME", v) != RC_OK)
        return paste_at(ctx, target, true);
    // The target is a frame object of the tool frame kept beside the calling
    // frame (LEVEL 0), its opener (1) or the opener's opener (2).
    FrmFrame *base = ctx->frame;
    // A LEVEL that is not a number reads as 0, the calling frame.
    const int level = gen::opt(ctx, "LEVEL", v) == RC_OK ? std::atoi(v.c_str()) : 0;
    for (int i = 0; i < level && base != nullptr; ++i) {
        // The opener is looked up from a bare context holding just the frame reached so far. When
        // a frame has no opener, the climb stays where it is.
        MethCtx up{};
        up.frame = base;
        MethCtx *inv = gen::invoking_ctx(&up);
        base = inv != nullptr && inv->frame != nullptr ? inv->frame : base;
    }
    // A copy of the context is redirected, so the caller's own frame is unchanged. If no tool
    // object is found, the target from TO is used.
    MethCtx tool_ctx = *ctx;
    tool_ctx.frame = base;
    FrmObject *tool_target = nullptr;
    short whole = 0;
    if (TOOL_GetToolFro(&tool_ctx, &tool_target, &whole) == RC_OK && tool_target != nullptr)
        target = tool_target;
    return paste_at(ctx, target, true) == RC_OK ? RC_OK : RC_FAILED;
}

Rc METH_Fro_PasteAfter(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_PasteAfter");
    // Here the default in the opener's frame is its target, while copying defaults to its list
    // object.
    FrmObject *target = named_here_or_in_opener(ctx, "TO", "TO_PARENT", &MethCtx::target);
    return paste_at(ctx, target, false);
}

namespace {

// Moves by copy, delete and paste, without touching the cut buffer. In a b c d e with b and c
// selected, moving down deletes both (a d e) and pastes after row 1, giving a d b c e. A scattered
// selection comes out as one block.
[[nodiscard]] Rc move(MethCtx *ctx, bool up)
{
    FrmObject *o = ctx != nullptr ? ctx->target : nullptr;
    if (o == nullptr)
        return RC_OK;
    if (const Rc rc = holds_data(o); rc != RC_OK)
        return rc;
    if (o->kind != FRM_KIND_TABLE)
        return RC_FAILED;
    const int32_t first = FRM_Fro_GetFirstSelectedElNum(o), last = FRM_Fro_GetLastSelectedElNum(o);
    const int32_t count = FRM_Fro_GetElNum(o);
    if (first < 0)
        return mess_report("E-0248-COMM-NO_SELECTED_ROWS", "Methods");
    // Nothing to move past: the first row up, or the selection down at the end.
    if (up ? first == 0 : (first >= count - 1 || last >= count - 1))
        return RC_FAILED;
    DataObj *rows = copy_selected(o, 0);
    if (rows == nullptr)
        return mess_report("E-0248-COMM-NO_SELECTED_ROWS", "Methods");
    Rc rc = delete_selected(o);
    // The row number of the first selected row still fits after the deletion, because no row above
    // it was selected. Moving up inserts before the row above; moving down pastes after the row
    // that has slipped into its place.
    if (rc == RC_OK)
        rc = up ? paste(rows, o, first - 1, 0, true) : paste(rows, o, first, CAP_PASTE_AFTER, true);
    // Pasting leaves the copy with this method, which has to free it.
    ObjFree(rows, 1);
    return rc;
}

} // namespace

Rc METH_Fro_MoveUp(MethCtx *ctx, uint16_t)
{
    return gen::traced("METH_Fro_MoveUp", move, ctx, true);
}

Rc METH_Fro_MoveDown(MethCtx *ctx, uint16_t)
{
    return gen::traced("METH_Fro_MoveDown", move, ctx, false);
}

Rc METH_Fro_ClearCAP(MethCtx *ctx, uint16_t)
{
    Buffer(ctx).set(nullptr);
    return RC_OK;
}

Rc METH_Fro_CheckCAPEmpty(MethCtx *ctx, uint16_t)
{
    // "Done" is the answer yes, the buffer is empty; "failed" means that it holds something.
    return Buffer(ctx).get() == nullptr ? RC_OK : RC_FAILED;
}

Rc METH_Fro_PasteByColumns(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_PasteByColumns");
    constexpr const char *area = "Objects_Control";
    FrmObject *target = named(ctx, "TO", ctx->frame, ctx->list_obj);
    if (target == nullptr || target->kind != FRM_KIND_TABLE)
        return RC_FAILED;
    std::string cls, names;
    if (gen::opt(ctx, "CLASS_ID", cls) != RC_OK || gen::blank(cls.c_str()))
        cls = target->base_class;
    cls = str_uppered(str_rtrimmed(cls.c_str())).substr(0, 32);
    if (gen::opt(ctx, "FIELDS_NAMES", names) != RC_OK)
        return RC_NOT_FOUND;
    std::vector<std::string> attrs;
    // Names are separated by blanks, and only the first 199 characters of the option are read.
    std::istringstream words(names.substr(0, 199));
    for (std::string w; words >> w;)
        attrs.push_back(str_uppered(w));
    if (attrs.empty())
        return mess_report("S-0201-COMM-SYNTAX_ERROR", area, 1, ctx->options != nullptr ? ctx->options : "");
    std::vector<const char *> list;
    // The list borrows the characters of attrs, which must stay unchanged while it is in use.
    for (const std::string &a : attrs)
        list.push_back(a.c_str());
    MDscOwner layout; // refuses attributes the class lacks
    if (MDscCreateDBObj_Part(&layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls.c_str(),
                             static_cast<short>(list.size()), list.data()) != RC_OK)
        return RC_FAILED;
    DataObj *content = Buffer(ctx).get();
    if (content == nullptr)
        return RC_OK;
    auto *rows = content->kind == OBJ_ARRAY ? static_cast<Array *>(content) : nullptr;
    // A panel's Entity counts as no rows: a filled target is then refused, and an empty one is
    // left as it is.
    const int32_t n = rows != nullptr ? rows->row_count : 0;
    const int32_t have = FRM_Fro_GetElNum(target);
    if (have > 0 && have != n)
        return RC_FAILED;
    if (have <= 0 && n > 0) {
        // The empty row is built from the target's own columns, not from the buffer's, so the
        // columns that are not copied exist as well.
        MDscOwner empty;
        if (FRM_MDscCreateWithoutServ(&empty.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr,
                                      frm_array_of(target)->descr) != RC_OK)
            return RC_FAILED;
        MDscSetEmptyAll(empty.d);
        for (int32_t i = 0; i < n; ++i)
            if (FRM_Fro_AddEl(target, empty.d, 0, 0, 0) != RC_OK)
                return RC_FAILED;
    }
    // One value of buffer row i into a column of target row i.
    auto copy = [&](int32_t i, const std::string &from, const char *to) {
        // Points the array's one shared descriptor at row i. Values read from it belong to that
        // row until ArrayMDscToBase below puts it back, so every way out after this point has to
        // pass that call.
        if (ArrayMDscToRow(rows, i) != RC_OK)
            return false;
        // The index tells whether the column exists; a null value alone would not.
        short idx = -1;
        const void *value = MDscFindValue(ArrayGetMDsc(rows), from.c_str(), &idx);
        bool ok = idx >= 0;
        if (ok) {
            const MDscEl &el = ArrayGetMDsc(rows)[idx];
            ok = fld::put_value(target, i, to, el.type, el.length, value, 0) == RC_OK;
        }
        ArrayMDscToBase(rows);
        return ok;
    };
    Rc rc = RC_OK;
    for (int32_t i = 0; i < n && rc == RC_OK; ++i)
        for (const std::string &attr : attrs) {
            FrmField *f = nullptr;
            {
                FrmLookupQuiet quiet;
                f = FRM_GetFldByName(attr.c_str(), cls.c_str(), nullptr, target);
            }
            // A field may be found under a name that is not its id. The buffer column named by the
            // id then fills both the target's id column and the column named in the option.
            // Without a field the option's name serves on both sides.
            const bool ok = f != nullptr ? copy(i, f->id, f->id) && (attr == f->id || copy(i, f->id, attr.c_str()))
                                         : copy(i, attr, attr.c_str());
            if (!ok)
                rc = RC_FAILED; // the rest of this row still goes
        }
    // Redrawn after a failure too, since some values may already have been written.
    if (target->widget != nullptr)
        frm_redraw_table(target);
    return rc;
}

Rc METH_Fro_CheckPasteTheSame(MethCtx *ctx, uint16_t)
{
    FrmObject *target = named(ctx, "TO", ctx->frame, ctx->list_obj);
    if (target == nullptr)
        return RC_FAILED;
    DataObj *content = Buffer(ctx).get();
    if (content == nullptr)
        return RC_OK;
    if (target->internal == nullptr)
        return RC_FAILED;
    const MDscEl *a = ObjGetMDsc(content), *b = ObjGetMDsc(target->internal); // names only
    // Every name of x must occur in y; a missing x passes.
    auto within = [](const MDscEl *x, const MDscEl *y) {
        for (short i = 0; x != nullptr && x[i].name != nullptr; ++i) {
            short idx = -1;
            MDscFindValue(y, x[i].name, &idx);
            if (idx < 0)
                return false;
        }
        return true;
    };
    // Both directions are needed: A B lies within A B C, but not the reverse. The order of the
    // columns does not matter.
    return within(a, b) && within(b, a) ? RC_OK : RC_FAILED;
}
