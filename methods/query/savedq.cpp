// methods/query/savedq.cpp - the last query of each kind (see savedq.h).
#include "methods/query/savedq.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/recfile.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_mdsc.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/from_gui.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_options.h"
#include "methods/common/gen_util.h"
#include "methods/query/query_cond.h"
#include "gui/frm_display.h"

namespace {

// Saves the conditions and option panels of a query frame as text records and puts them back, in a
// fixed file per query kind or in a file the user names. Writing goes through start_file and then
// put_rows, reading through restore_panel and then load_rows, so the record keys built on both
// sides must stay identical. The kind number (0, 1 or 2) picks the fixed file and decides which
// panels take part. Condition rows come from and return to the array of the method's target list,
// and the class name is part of the panel keys.
constexpr const char *AREA = "Method QUERY";
// Indexed by the kind number from kind_of, so the order here must follow the numbers given there.
constexpr const char *kFiles[] = {"qblquery.sav", "qbdquery.sav", "qbkwquer.sav"};

// A frame object of the query frame, or null (a missing panel is no error).
FrmObject *frame_obj(FrmFrame *frame, const char *id)
{
    // A null frame ends the loop before its first pass. Ids are compared with trailing blanks
    // removed.
    for (short i = 0; frame && i < frame->object_count; ++i)
        if (str_rtrimmed(frame->objects[i].id) == id)
            return &frame->objects[i];
    return nullptr;
}

// Client data of the context wins over that of the frame. The descriptor returned still belongs to
// the QUERY entity, so callers read it and never free it.
const MDscEl *query_of(const MethCtx *ctx)
{
    Set *cld = ctx->cld ? ctx->cld : (ctx->frame ? ctx->frame->cld : nullptr);
    DataObj *o = cld ? SetGetAddressByName(cld, "QUERY") : nullptr;
    if (!o || o->kind != OBJ_ENTITY) {
        mess_report("S-3123-COMM-QUERY_ABSENT", AREA);
        return nullptr;
    }
    return static_cast<Entity *>(o)->descr;
}

std::string text_of(const MDscEl *d, const char *name)
{
    // The lookup is made for its index alone: a name the descriptor lacks stays at -1 and gives an
    // empty string.
    short idx = -1;
    MDscFindValue(d, name, &idx);
    return idx >= 0 ? gen::text_value(d, name) : std::string();
}

// TITLE and the class of the kind (the link class or the target class).
[[nodiscard]] Rc title_and_class(const MethCtx *ctx, int kind, std::string &title, std::string &cls)
{
    const MDscEl *q = query_of(ctx);
    if (!q)
        return RC_FAILED;
    title = text_of(q, "TITLE");
    cls = text_of(q, kind == 0 ? "LNK_CL" : "TRG_CL");
    // Both texts end up in record keys, so a query lacking either one is refused before a file is
    // touched.
    if (title.empty() || cls.empty())
        return mess_report("S-3124-COMM-INV_QUERY_PARAM", AREA);
    return RC_OK;
}

// The values of a row descriptor from position first on, as a new descriptor.
[[nodiscard]] Rc values_from(const MDscEl *row, short first, MDscEl **out)
{
    // A null name ends the descriptor. With first = 1 element 0 is skipped, with first = 3
    // elements 0 to 2; the row must have at least that many elements, or the loop would start
    // beyond the end mark.
    for (short i = first; row[i].name; ++i)
        if (MDscAddEl(out, 1, row[i].name, row[i].type, row[i].length, 0, row[i].value) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    return RC_OK;
}

// A panel of the query frame as a record keyed by OBJECT_NAME.
[[nodiscard]] Rc put_panel(const std::string &path, FrmFrame *frame, const char *panel, const std::string &key)
{
    FrmObject *o = frame_obj(frame, panel);
    Entity *e = o ? frm_entity_of(o) : nullptr;
    // A frame without this panel, or a panel without values, counts as success and adds no record.
    if (!e || !e->descr)
        return RC_OK;
    MDscOwner values;
    if (values_from(e->descr, 1, &values.d) != RC_OK)
        return RC_FAILED;
    return FLST_PutRecord(path.c_str(), values.d, "OBJECT_NAME", key.c_str()) == RC_OK ? RC_OK : RC_FAILED;
}

// Empties a panel of the query frame and fills it from the record key.
// 5 when the file has no such record.
[[nodiscard]] Rc restore_panel(const std::string &path, FrmFrame *frame, const char *panel, const std::string &key)
{
    FrmObject *o = frame_obj(frame, panel);
    if (!o)
        return RC_OK;
    // Cleared before the record is looked up, so the panel is left empty when the file has none
    // for this key.
    frm_clear_panel(o, o->widget != nullptr);
    MDscOwner rec;
    const Rc rc = FLST_FindRecord(path.c_str(), &rec.d, "OBJECT_NAME", key.c_str(), nullptr);
    if (rc != RC_OK)
        return rc;
    // Elements whose name is no field of this panel are left out, so a record may hold more than
    // the panel can show.
    MDscOwner known;
    for (short i = 0; rec.d[i].name; ++i)
        if (FRM_GetFldByID(rec.d[i].name, o) &&
            MDscAddEl(&known.d, 1, rec.d[i].name, rec.d[i].type, rec.d[i].length, 0, rec.d[i].value) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    // No element matched a field: the panel stays cleared, which is no error.
    if (!known.d)
        return RC_OK;
    return FRM_Pnl_SetValueByMDsc(o, known.d, 1, nullptr, o->widget != nullptr);
}

// Every row of the condition list without its service fields, keyed by
// key_name = key; with_title adds TITLE = key at the end (the last query).
[[nodiscard]] Rc put_rows(const std::string &path, Array *rows, const char *key_name, const std::string &key,
                          bool with_title)
{
    for (int32_t r = 0; r < rows->row_count; ++r) {
        // Points the array's one shared descriptor at row r, so that values_from can copy from it
        // like from any other descriptor.
        if (ArrayMDscToRow(rows, r) != RC_OK)
            return RC_FAILED;
        MDscOwner values;
        Rc rc = values_from(ArrayGetMDsc(rows), 3, &values.d);
        // Must come before the test of rc: otherwise a failed copy would leave the shared
        // descriptor pointing at a row.
        ArrayMDscToBase(rows);
        if (rc != RC_OK)
            return RC_FAILED;
        // The length counts the terminating zero: a title of 5 characters is added with length 6.
        if (with_title &&
            MDscAddEl(&values.d, 1, "TITLE", KDT_STR_TYPE, static_cast<short>(key.size() + 1), 0, key.c_str()) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
        if (FLST_PutRecord(path.c_str(), values.d, key_name, key.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// Replaces the list's rows by the records key_name = key, numbered anew.
[[nodiscard]] Rc load_rows(const std::string &path, FrmObject *list, const char *key_name, const std::string &key)
{
    Array *rows = frm_array_of(list);
    const Rc rc = FLST_SelectArray(path.c_str(), rows, key_name, key.c_str(), nullptr);
    // Any code but RC_FAILED goes on, and the loop numbers whatever rows the array then holds.
    if (rc == RC_FAILED)
        return RC_FAILED;
    for (int32_t r = 0; r < rows->row_count; ++r) {
        // Numbering continues from the list's own counter and does not restart: with the counter
        // at 7, three loaded rows get 8, 9 and 10, so they repeat no number this counter gave
        // before.
        const int32_t id = ++list->row_id_counter;
        (void)ArraySetValue(rows, r, "ZZ_ROW_ID", &id);
    }
    list->pending = 1;
    return RC_OK;
}

// The match is exact and in capitals, so callers must upper-case first. A result of -1 has to be
// caught before it reaches savedq_path, where the number is an array index.
int kind_of(const std::string &qtype)
{
    if (qtype == "QBL")
        return 0;
    if (qtype == "QBD")
        return 1;
    if (qtype == "QBKW")
        return 2;
    return -1;
}

// The rows of the target list (E-0230 when the target is no list).
[[nodiscard]] Rc target_rows(const MethCtx *ctx, Array *&rows)
{
    rows = gen::is_list(ctx->target) ? frm_array_of(ctx->target) : nullptr;
    // The target itself may be null here, in which case the message carries an empty id.
    return rows ? RC_OK : mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", AREA, 1, ctx->target ? ctx->target->id : "");
}

// The query kind the option QTYPE names, or -1.
int qtype_kind(const MethCtx *ctx)
{
    // An option text of "qbl" becomes "QBL" and gives 0; an empty text gives -1.
    return kind_of(str_uppered(meth_squeeze(gen::opt_or_empty(ctx, "QTYPE"))));
}

// Starts a saved-query file anew with the panels of the kind.
[[nodiscard]] Rc start_file(const std::string &path, FrmFrame *frame, int kind, const std::string &cls)
{
    // The result is ignored because there may be no file yet. Records are added one by one
    // afterwards, so this has to come before the first put_panel.
    std::remove(path.c_str());
    // Kind 0 writes both panels, kind 1 just QUERY_CASE, kind 2 none. The restoring methods follow
    // the same split.
    if (kind != 2 && put_panel(path, frame, "QUERY_CASE", "QUERY_CASE-" + cls) != RC_OK)
        return RC_FAILED;
    if (kind == 0 && put_panel(path, frame, "EXIST_RADIO_PNL", "EXIST_RADIO_PNL-" + cls) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// The title and class of a saved query, and the rows of the list it is
// kept from or restored into (E-0230 when the target is no list).
[[nodiscard]] Rc saved_list(MethCtx *ctx, int kind, std::string &title, std::string &cls, Array *&rows)
{
    if (title_and_class(ctx, kind, title, cls) != RC_OK)
        return RC_FAILED;
    return target_rows(ctx, rows);
}

} // namespace

std::string savedq_path(int kind)
{
    // Starts as an empty string, so the path is the bare file name if the call writes nothing.
    // Directory and name are joined without a separator, so the directory must bring its own.
    char dir[1024] = "";
    GetDirectoryName("VPDM_USER_DIR", dir, sizeof dir);
    return std::string(dir) + kFiles[kind];
}

Rc savedq_save(MethCtx *ctx, int kind)
{
    TraceScope trace("S_QUER_SaveInFile");
    std::string title, cls;
    Array *rows = nullptr;
    // Everything that can be refused is checked here, before start_file removes the old file; a
    // query without title or class leaves the last saved one in place.
    if (const Rc rc = saved_list(ctx, kind, title, cls, rows); rc != RC_OK)
        return rc;
    const std::string path = savedq_path(kind);
    if (start_file(path, ctx->frame, kind, cls) != RC_OK)
        return RC_FAILED;
    return put_rows(path, rows, "TITLE", title, true);
}

Rc QUER_MainLboxInit(MethCtx *ctx, uint16_t)
{
    TraceScope trace("QUER_MainLboxInit");
    const int kind = qtype_kind(ctx);
    if (kind < 0)
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "Methods", 2, "QUER_MainLboxInit", "QTYPE");
    std::string title, cls;
    Array *rows = nullptr;
    if (const Rc rc = saved_list(ctx, kind, title, cls, rows); rc != RC_OK)
        return rc;
    const std::string path = savedq_path(kind);
    if (kind != 2) {
        Rc rc = restore_panel(path, ctx->frame, "QUERY_CASE", "QUERY_CASE-" + cls);
        // No panel record for this class means that nothing was saved for it: the method ends
        // successfully and the condition rows stay as they are.
        if (rc == RC_NOT_FOUND)
            return RC_OK;
        if (rc != RC_OK)
            return rc;
        if (kind == 0) {
            rc = restore_panel(path, ctx->frame, "EXIST_RADIO_PNL", "EXIST_RADIO_PNL-" + cls);
            if (rc == RC_NOT_FOUND)
                return RC_OK;
            if (rc != RC_OK)
                return rc;
        }
    }
    // Asks for the records whose TITLE is that of the current query, the key under which
    // savedq_save wrote them.
    if (load_rows(path, ctx->target, "TITLE", title) != RC_OK)
        return RC_FAILED;
    return QUER_ConditionTitles(ctx->frame, ctx->target);
}

Rc METH_InsertToFile(MethCtx *ctx, uint16_t)
{
    return savedq_save(ctx, 0);
}

namespace {

// The FILE entity of the client data: 1 found (*file its descriptor), 5
// absent, 3 another kind (reported).
[[nodiscard]] Rc file_entity(const MethCtx *ctx, const MDscEl **file)
{
    *file = nullptr;
    // The same choice of client data as in query_of and FileEntityDrop; the three must agree, or
    // the entity found here would not be the one dropped later.
    Set *cld = ctx->cld ? ctx->cld : (ctx->frame ? ctx->frame->cld : nullptr);
    DataObj *o = cld ? SetGetAddressByName(cld, "FILE") : nullptr;
    if (!o)
        return RC_NOT_FOUND;
    if (o->kind != OBJ_ENTITY)
        return mess_report("S-0239-COMM-INV_FILE_SET_EL", "Methods", 1, "FILE");
    *file = static_cast<Entity *>(o)->descr;
    return RC_OK;
}

// Drops the FILE entity when the method ends, whatever the path.
struct FileEntityDrop {
    MethCtx *ctx;
    // False when the file came from a selected row, because there is then no FILE entity to
    // delete.
    bool active;
    ~FileEntityDrop()
    {
        Set *cld = ctx->cld ? ctx->cld : (ctx->frame ? ctx->frame->cld : nullptr);
        // Runs on return, after which a descriptor pointer obtained from file_entity must not be
        // used.
        if (active && cld)
            (void)DCOM_GEN_DeleteParam("", cld, "FILE");
    }
};

std::string chosen_path(const std::string &directory, const std::string &file)
{
    // A given directory is used as it stands, without adding a separator: "x/" and "a.sav" give
    // "x/a.sav". An empty one means the user folder.
    if (!directory.empty())
        return directory + file;
    char dir[1024] = "";
    GetDirectoryName("VPDM_USER_DIR", dir, sizeof dir);
    return std::string(dir) + file;
}

std::string query_class(const MethCtx *ctx)
{
    // Without a class name the text is empty, and the panel key becomes "QUERY_CASE-".
    return ctx->class_name ? str_rtrimmed(ctx->class_name) : std::string();
}

// The name and directory of a query's file (S-0225 without a name), and the
// rows of the target list.
[[nodiscard]] Rc file_and_rows(const MethCtx *ctx, const MDscEl *file, std::string &name, std::string &directory,
                               Array *&rows)
{
    name = gen::text_value(file, "FILE");
    directory = gen::text_value(file, "DIRECTORY");
    // An empty directory is accepted, since chosen_path has a default for it; an empty name is
    // not.
    if (name.empty())
        return mess_report("S-0225-COMM-FILE_NOT_DEFINED", "Frames Control");
    return target_rows(ctx, rows);
}

} // namespace

Rc QUER_SaveQuery(MethCtx *ctx, uint16_t)
{
    TraceScope trace("QUER_SaveQuery");
    const MDscEl *file = nullptr;
    Rc rc = file_entity(ctx, &file);
    if (rc == RC_FAILED)
        return RC_FAILED;
    // Set up after the failure test, so an entry of the wrong kind is reported but stays in the
    // client data.
    FileEntityDrop drop{ctx, rc == RC_OK};
    MDscOwner chosen;
    if (rc == RC_NOT_FOUND) {
        if (DFLT_MDscFileCreate(&chosen.d) != RC_OK)
            return RC_FAILED;
        if (!ctx->target || FRM_MDscCopySelectedRow(chosen.d, ctx->target, 0) != RC_OK)
            return mess_report("S-0247-COMM-NO_SELECTED", "Frames Control");
        // file now points into chosen, which is therefore declared outside this block.
        file = chosen.d;
    }
    std::string name, directory;
    Array *rows = nullptr;
    if (const Rc named = file_and_rows(ctx, file, name, directory, rows); named != RC_OK)
        return named;
    const int kind = qtype_kind(ctx);
    // An unknown QTYPE ends here without a message, before the file is listed or written.
    if (kind < 0)
        return RC_NOT_FOUND;
    const std::string cls = query_class(ctx);
    // The listing comes before any writing: with a code other than RC_OK an existing file of that
    // name keeps its contents.
    rc = DFLT_ListUserFile(directory.c_str(), name.c_str(), cls.c_str());
    if (rc != RC_OK)
        return rc;
    const std::string path = chosen_path(directory, name);
    if (start_file(path, ctx->frame, kind, cls) != RC_OK)
        return RC_FAILED;
    // List "COND" and class "PART" give the key "COND-PART". QUER_GetQuery builds the same text,
    // so a query is found again just for the same list and class.
    return put_rows(path, rows, "OBJECT_NAME", str_rtrimmed(ctx->target->id) + "-" + cls, false);
}

Rc QUER_GetQuery(MethCtx *ctx, uint16_t)
{
    TraceScope trace("QUER_GetQuery");
    const MDscEl *file = nullptr;
    Rc rc = file_entity(ctx, &file);
    if (rc == RC_FAILED)
        return RC_FAILED;
    // Reading has no fallback to a selected row, unlike QUER_SaveQuery.
    if (rc == RC_NOT_FOUND)
        return mess_report("S-0225-COMM-FILE_NOT_DEFINED", "Frames Control");
    FileEntityDrop drop{ctx, true};
    std::string name, directory;
    Array *rows = nullptr;
    if (const Rc named = file_and_rows(ctx, file, name, directory, rows); named != RC_OK)
        return named;
    const int kind = qtype_kind(ctx);
    const std::string path = chosen_path(directory, name);
    const std::string cls = query_class(ctx);
    // Opened merely to learn whether the file can be read. restore_panel clears its panel first,
    // so without this test a missing file would empty the panels.
    FILE *probe = kind >= 0 ? std::fopen(path.c_str(), "rb") : nullptr;
    if (probe) {
        std::fclose(probe);
        rc = RC_OK;
        if (kind != 2)
            rc = restore_panel(path, ctx->frame, "QUERY_CASE", "QUERY_CASE-" + cls);
        // Each step runs only while rc is RC_OK: a missing QUERY_CASE record skips the second
        // panel, the rows and the titles, and the method still returns RC_OK.
        if (rc == RC_OK && kind == 0)
            rc = restore_panel(path, ctx->frame, "EXIST_RADIO_PNL", "EXIST_RADIO_PNL-" + cls);
        if (rc == RC_FAILED)
            return RC_FAILED;
        if (rc == RC_OK && load_rows(path, ctx->target, "OBJECT_NAME", str_rtrimmed(ctx->target->id) + "-" + cls) != RC_OK)
            return RC_FAILED;
        if (rc == RC_OK && QUER_ConditionTitles(ctx->frame, ctx->target) != RC_OK)
            return RC_FAILED;
    }
    // Reached with or without a readable file, so the list is marked and refreshed in both cases.
    ctx->target->pending = 1;
    if (ctx->target->widget)
        frm_refresh_shown(ctx->target);
    return RC_OK;
}
