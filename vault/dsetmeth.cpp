// vault/dsetmeth.cpp - the script methods of the dataset frames.
#include "vault/dsetmeth.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "core/files.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/tmpname.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objupd.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/frm_display.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_services.h"
#include "meta/objects/linksvc.h"
#include "meta/objects/objsvc.h"
#include "meta/query/linkdescr.h"
#include "methods/from_vault.h"
#include "vault/areas.h"
#include "vault/dsetfile.h"
#include "vault/vault_util.h"
#include "methods/common/gen_util.h"
#include "core/mdsc_builder.h"

using vaultutil::text;

namespace {

constexpr const char *kDeleted = "DELETED_FILES";
constexpr short kFlags = OPEN_FLEXIBLE;
constexpr short kMode = 2; // the mode value the methods hand to the file layer

Entity *entity_of(FrmObject *o)
{
    return o && o->internal && o->internal->kind == OBJ_ENTITY ? static_cast<Entity *>(o->internal) : nullptr;
}

// Sets a field of a panel, or of a list's current row, and shows it.
[[nodiscard]] Rc set_field(FrmObject *o, const char *field_id, const void *value)
{
    if (!FRM_GetFldByID(field_id, o))
        return RC_FAILED;
    Array *a = gen::array_of(o);
    return FRM_Fro_SetValueByID(o, field_id, value, a ? a->cur_index : -1, 1);
}

// A descriptor of cls (identifier or whole row) filled by name from values.
[[nodiscard]] Rc filled(const char *cls, bool ident, const MDscEl *values, MDscOwner &out)
{
    void *block = nullptr;
    const Rc rc =
        ident ? MDscCreateIdentObj(out.out(), 0, 1, &block, cls, 0) : MDscCreateDBObj(out.out(), 0, 1, &block, 1, cls);
    if (rc != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(out.d);
    return values ? (MDscCopyValues(out.d, values, 0) == RC_OK ? RC_OK : RC_FAILED) : RC_OK;
}

// The dataset the method works on: the selected node of a browser frame, else
// the first selected row of the target list. Its values into *row (borrowed
// copy owned by out).
[[nodiscard]] Rc selected_dataset(MethCtx *ctx, FrmObject *target, MDscOwner &out)
{
    if (target && ECOM_GEN_FrmBrow(target) == RC_OK) {
        // The node stands in the browser's Array as its current row.
        Array *nodes = gen::array_of(target);
        if (!nodes || nodes->cur_index < 0)
            return RC_FAILED;
        return ArrayCopyFromRow(nodes, nodes->cur_index, out.out(), 0, 0) == RC_OK ? RC_OK : RC_FAILED;
    }
    Array *rows = gen::array_of(target);
    if (!rows)
        return RC_FAILED;
    int32_t row = -1;
    if (ctx->row_count > 0 && ctx->row_ids) {
        if (FRM_GetRowNoByRowID(target, ctx->row_ids[0], &row) != RC_OK)
            return RC_FAILED;
    } else {
        row = FRM_Fro_GetFirstSelectedElNum(target);
    }
    if (row < 0)
        row = rows->cur_index;
    if (row < 0)
        return RC_FAILED;
    return ArrayCopyFromRow(rows, row, out.out(), 0, 0) == RC_OK ? RC_OK : RC_FAILED;
}

// Replaces the client data's DELETED_FILES by the moved rows (none: removed).
void store_deleted(MethCtx *ctx, ArrayOwner &deleted)
{
    if (!ctx->cld)
        return;
    while (SetGetAddressByName(ctx->cld, kDeleted))
        SetDelElByName(ctx->cld, kDeleted);
    if (deleted.a && deleted.a->row_count > 0) {
        ObjSetName(deleted.a, kDeleted);
        if (SetAddEl(ctx->cld, deleted.a, 1) == RC_OK)
            deleted.release(); // the client data frees it from now on
    }
}

[[nodiscard]] Rc area_kind(const std::string &area_key, short *kind)
{
    MDscOwner key, row;
    if (MDscAddEl(key.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, area_key.c_str()) != RC_OK)
        return RC_FAILED;
    if (MDscAddEl(row.out(), 1, "IS_REL_AREA", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK)
        return RC_FAILED;
    const Rc rc = db_retrieve("AREA", 0, key.d, row.d, nullptr, kFlags, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    *kind = vaultutil::short_of(row.d, "IS_REL_AREA", 0);
    return RC_OK;
}

[[nodiscard]] Rc working_area(const char *cls, std::string &area)
{
    char value[33] = {};
    if (STUP_GetValue("WORKING_AREA", value, KDT_STR_TYPE, 32, cls) != RC_OK || str_rtrimmed(value).empty())
        return mess_report("E-5005-NO-SETUP-PAR", "FILES", 1, "WORKING_AREA");
    area = str_rtrimmed(value);
    return RC_OK;
}

// The selected dataset of the list (its values), with the row of its file
// (source, by identifier) and an empty-but-for-values row for the copy
// (target).
[[nodiscard]] Rc copy_rows(MethCtx *ctx, FrmObject *list, const char *cls, MDscOwner &values, MDscOwner &source,
                           MDscOwner &target)
{
    const Rc rc = selected_dataset(ctx, list, values);
    if (rc != RC_OK)
        return rc;
    return filled(cls, true, values.d, source) == RC_OK && filled(cls, false, values.d, target) == RC_OK ? RC_OK
                                                                                                         : RC_FAILED;
}

// Copies the dataset file of source to target; where target's file exists
// already the user is asked first (named by name and area) and a yes
// replaces it.
[[nodiscard]] Rc copy_asking(MDscEl *target, MDscEl *source, const std::string &name, const std::string &area)
{
    short exists = 0;
    Rc rc = ECOM_MDscFileExistCheck(target, &exists, kFlags, 0);
    if (rc != RC_OK)
        return rc;
    if (exists) {
        const Rc answer = display_question("Q-1044-FILE-EXIST", "DATASET", 2, name.c_str(), area.c_str());
        if (answer != RC_OK)
            return answer == RC_DB_ERROR ? RC_FAILED : answer;
    }
    return ECOM_MDscCopyFile(target, source, exists ? 1 : 0, kMode, 0);
}

} // namespace

std::string dset_default_name_source()
{
    // The temporary-name service hands out a name backed by a file it made
    // exclusively; only the name is wanted.
    char path[TMPNAME_MAX];
    const int fd = tmpname_create(path);
    if (fd < 0)
        return "";
    ::close(fd);
    ::unlink(path);
    FBAS_StripDirPart(path);
    return path;
}

DsetNameSource dset_name_source = &dset_default_name_source;

Rc DSET_CheckEnteredName(const std::string &name)
{
    if (vault_dset_name_ok(name))
        return RC_OK;
    return mess_report("E-4017-DSET-BAD_NAME", "DATASET", 1, name.c_str());
}

Rc DSET_FileMoveToPreRel(const MDscEl *dataset_id, const char *eo_id, Array **deleted)
{
    TraceScope trace("DSET_FileMoveToPreRel");
    const std::string eo = str_rtrimmed(eo_id ? eo_id : "");
    if (eo.empty())
        return RC_OK;
    MDscOwner row;
    if (filled("DATASET", false, nullptr, row) != RC_OK)
        return RC_FAILED;
    Rc rc = db_retrieve("DATASET", 0, dataset_id, row.d, nullptr, OPEN_UPDATE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    if (!text(row.d, "STORAGE_ID").empty())
        return RC_OK;
    const std::string area = text(row.d, "AREA_KEY");
    short kind = 0;
    rc = area_kind(area, &kind);
    if (rc != RC_OK)
        return rc;
    if (kind == AREA_KIND_PRERELEASE)
        return mess_report("W-1036-DSET-ALREADY_LOCKED", "DATASET");
    MDscOwner target;
    if (filled("DATASET", false, row.d, target) != RC_OK || MDscSetValue(target.d, "AREA_KEY", 0, eo.c_str()) != RC_OK)
        return RC_FAILED;
    rc = ECOM_MDscCopyFile(target.d, row.d, 1, kFlags, 0);
    if (rc == RC_OK)
        rc = ECOM_MDscChangeFileModeOwner(target.d, -1, -1, 0400, kFlags, 0);
    if (rc != RC_OK || kind != AREA_KIND_WORK)
        return rc;
    if (!*deleted && ArrayCreateAdv(deleted, row.d, 0, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    if (ArrayAddRow(*deleted, row.d, 0) != RC_OK)
        return RC_FAILED;
    MDscOwner upd;
    if (MDscAddEl(upd.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, eo.c_str()) != RC_OK ||
        MDscAddEl(upd.out(), 1, "ORIG_AREA_KEY", KDT_STR_TYPE, 30, 0, area.c_str()) != RC_OK)
        return RC_FAILED;
    return ETRN_UpdateObj("DATASET", 0, dataset_id, upd.d, 2, TRANS_END_NO_ROLLBACK, 1);
}

static Rc METH_DSET_GetCurrNetnode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DSET_GetCurrNetnode");
    std::string disp, field;
    disp = gen::option_value(ctx, "DISP", 2);
    if (gen::option(ctx, "TRGT_FLD", 2, field) != RC_OK)
        return mess_report("E-0354-COMM-UNKN_FIELD", "Resolve Field", 1, "");
    str_rtrim(field);
    MDscEl *node = nullptr;
    const Rc rc = ECOM_GetCurNND(&node, 0);
    if (rc != RC_OK)
        return rc;
    const std::string key = text(node, "NETNODE_KEY");
    if (!FRM_GetFldByID(field.c_str(), ctx->target))
        return RC_FAILED;
    Array *a = gen::array_of(ctx->target);
    return FRM_Fro_SetValueByID(ctx->target, field.c_str(), key.c_str(), a ? a->cur_index : -1, disp == "ON" ? 1 : 0);
}

static Rc METH_DSET_RefreshDatasetDetails(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DSET_RefreshDatasetDetails");
    FrmFrame *frame = ctx->frame;
    FrmFrame *invoking = frame && frame->invoking_obj ? frame->invoking_obj->frame : (frame ? frame->parent : nullptr);
    if (!frame || frame->object_count < 1 || !invoking)
        return RC_FAILED;
    FrmObject *from = &frame->objects[0];
    FrmObject *to = FRM_GetObjByID("DATASET_ATTR_BASE", invoking);
    if (!to)
        return RC_FAILED;
    Rc rc = RC_FAILED;
    for (const char *field : {"AREA_NAME", "AREA_KEY", "NETNODE_KEY"}) {
        const void *v = FRM_Pnl_GetValueByID(field, from);
        if (!v || !FRM_GetFldByID(field, to))
            return RC_FAILED;
        rc = FRM_Pnl_SetValueByID(field, to, v, 1);
    }
    return rc;
}

static Rc METH_DSET_SetFileName(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DSET_SetFileName");
    std::string base;
    if (gen::option(ctx, "D_ID", 2, base) == RC_FAILED)
        return RC_FAILED;
    str_rtrim(base);
    const char *gen = std::getenv("PRL_FILE_GEN");
    const bool generate = gen && (std::strcmp(gen, "Y") == 0 || std::strcmp(gen, "y") == 0);
    std::string name;
    if (!generate) {
        if (str_rtrimmed(base).empty())
            return mess_report("W-0106-FILENAME_EMPTY", "DATASET", 1, "DATASET");
        name = base;
    } else {
        const char *retries_text = std::getenv("PRL_FILE_RETRIES");
        const long retries = retries_text ? std::strtol(retries_text, nullptr, 10) : 0;
        const long attempts = retries < 0 ? 1 : retries + 1;
        for (long attempt = 0; attempt < attempts && name.empty(); ++attempt) {
            const std::string generated = dset_name_source();
            if (generated.empty())
                break;
            const std::string candidate = base + generated;
            int32_t count = 0;
            const Rc rc = count_records("DATASET", &count, 1, "DSET_NAME", candidate.c_str());
            if (rc != RC_OK)
                return rc;
            if (count == 0)
                name = candidate;
        }
        if (name.empty())
            return mess_report("E-0362-COMM-FILE-ERRCRT", "");
    }
    if (DSET_CheckEnteredName(str_rtrimmed(name)) != RC_OK)
        return RC_FAILED;
    std::string obj_id, field;
    FrmObject *target = ctx->target;
    if (gen::option(ctx, "FILE_OBJ", 2, obj_id) == RC_OK)
        target = FRM_GetObjByID(str_rtrimmed(obj_id).c_str(), ctx->frame);
    if (gen::option(ctx, "FILE_FIELD", 2, field) != RC_OK)
        return mess_report("E-0116-COMM-PAR_NOT_DEFINED", "", 2, "FILE_FIELD", ctx->options ? ctx->options : "");
    str_rtrim(field);
    if (!target)
        return RC_FAILED;
    return set_field(target, field.c_str(), name.c_str());
}

static Rc METH_DSET_FileEntryValidate(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DSET_FileEntryValidate");
    std::string value;
    Rc rc = gen::option(ctx, "SKIPFNEXQ", 0, value);
    if (rc == RC_FAILED)
        return RC_FAILED;
    const bool ask = rc != RC_OK;
    std::string name, area_name;
    if (gen::option(ctx, "DSET_NAME", 2, name) != RC_OK || gen::option(ctx, "AREA_NAME", 2, area_name) != RC_OK)
        return RC_FAILED;
    str_rtrim(name);
    str_rtrim(area_name);
    if (name.size() + area_name.size() > 255)
        return RC_FAILED;
    if (DSET_CheckEnteredName(name) != RC_OK)
        return RC_FAILED;
    const std::string full = area_name + name;
    short exists = 0;
    (void)FBAS_FileExistCheck(full.c_str(), &exists);
    if (!exists && ask) {
        const Rc answer = display_question("Q-1035-FILE-UNKNOWN_FILE", "DATASET", 1, full.c_str());
        if (answer != RC_OK)
            return answer == RC_DB_ERROR ? RC_FAILED : answer;
    }
    std::string upd, area_key;
    if (gen::option(ctx, "UPD", 2, upd) == RC_OK)
        return RC_OK;
    if (gen::option(ctx, "AREA_KEY", 2, area_key) != RC_OK)
        return RC_FAILED;
    str_rtrim(area_key);
    int32_t count = 0;
    rc = count_records("DATASET", &count, 2, "AREA_KEY", area_key.c_str(), "DSET_NAME", name.c_str());
    if (rc != RC_OK)
        return rc;
    if (count > 0) {
        mess_report("E-3020-DSET-DUPDEFIN", "DATASET", 2, area_key.c_str(), name.c_str());
        return RC_DUPLICATE;
    }
    return RC_OK;
}

static Rc METH_DSET_FileMoveToPreRel(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DSET_FileMoveToPreRel");
    ArrayOwner deleted;
    Entity *panel = entity_of(ctx->target);
    if (!panel) {
        store_deleted(ctx, deleted);
        return RC_OK;
    }
    std::string lnk;
    DataObj *insert = ctx->cld ? SetGetAddressByName(ctx->cld, "INSERT_OBJ") : nullptr;
    const bool inserting = insert && gen::option(ctx, "LNK_DSET", 1, lnk) == RC_OK;
    MDscOwner dset_id, doc_id;
    Rc rc = RC_OK;
    if (inserting) {
        DataObj *doc = FRM_CurrObjGet(ctx->frame, "DOC", 0);
        if (filled("DATASET", true, ObjGetMDsc(insert), dset_id) != RC_OK)
            rc = RC_FAILED;
        else if (!doc)
            rc = mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", "Dataset", 1, "DOC");
        else
            rc = filled("DOC", true, ObjGetMDsc(doc), doc_id);
    } else {
        MDscOwner link;
        rc = filled("DOC_DATASET", true, panel->descr, link);
        if (rc == RC_OK)
            rc = filled("DOC", true, panel->descr, doc_id);
        if (rc == RC_OK)
            rc = filled("DATASET", true, panel->descr, dset_id);
        if (rc == RC_OK) {
            const std::string rev = text(panel->descr, "DSET_REVISION");
            rc = MDscSetValue(dset_id.d, "REVISION", 0, rev.c_str()) == RC_OK ? RC_OK : RC_FAILED;
        }
        if (rc == RC_OK)
            rc = ECOM_AUTH_ObjChk(ctx->class_name ? ctx->class_name : "DOC_DATASET", 1, 1, link.d, 1);
    }
    char eo_buf[64] = {};
    char *eo = eo_buf;
    if (rc == RC_OK)
        rc = DCOM_CheckLockObj("DOC", doc_id.d, &eo);
    const std::string eo_id = eo ? str_rtrimmed(eo) : "";
    if (eo && eo != eo_buf)
        std::free(eo);
    if (rc == RC_OK && !eo_id.empty()) {
        rc = DSET_FileMoveToPreRel(dset_id.d, eo_id.c_str(), &deleted.a);
        FrmObject *list = ctx->frame ? ctx->frame->invoking_obj : nullptr;
        Array *rows = gen::array_of(list);
        if (inserting && rows && rows->cur_index >= 0) {
            if (rc == RC_OK) {
                (void)ArraySetValue(rows, rows->cur_index, "AREA_KEY", eo_id.c_str());
                list->pending = 1;
                frm_refresh_shown(list);
            } else if (rc == RC_FAILED) {
                frm_remove_row(list, rows->cur_index);
            }
        }
    }
    store_deleted(ctx, deleted);
    return rc;
}

namespace {

// The class behind the link's source: a link frame names it by its basic
// alias ("M1" ...), whose current object is stored under the class's name;
// any other text is taken as the class itself.
[[nodiscard]] Rc source_class(const char *link_class, std::string &src)
{
    const bool alias = src == "LNK" ||
        (src.size() > 1 && src[0] == 'M' && src.find_first_not_of("0123456789", 1) == std::string::npos);
    if (!alias)
        return RC_OK;
    LinkDescrOwner ld;
    char cls[33] = {};
    if (DQUR_CreateLinkDescriptor(link_class, nullptr, nullptr, &ld.ld, &ld.count) != RC_OK ||
        DQUR_GetClassByBasicAlias(link_class, ld.ld, ld.count, src.c_str(), cls) != RC_OK)
        return RC_FAILED;
    src = str_rtrimmed(cls);
    return RC_OK;
}

} // namespace

static Rc METH_DSET_FileMoveFromPreRel(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_DSET_FileMoveFromPreRel");
    char link_class[33] = {}, trg[33] = {}, src[33] = {};
    ArrayOwner deleted;
    Rc rc = DCOM_Link_GetParam(ctx, link_class, trg, src);
    std::string src_cls = str_rtrimmed(src);
    if (rc == RC_OK)
        rc = source_class(link_class, src_cls);
    DataObj *source = rc == RC_OK ? FRM_CurrObjGet(ctx->frame, src_cls.c_str(), 1) : nullptr;
    if (rc == RC_OK && !source)
        rc = mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", "Dataset", 1, src_cls.c_str());
    Array *rows = gen::array_of(ctx->target);
    if (rc == RC_OK && !rows)
        rc = RC_FAILED;
    const bool from_doc = rc == RC_OK && (src_cls == "DOC" || std::strcmp(source->name, "DOC") == 0);
    const MDscEl *source_values = rc == RC_OK ? ObjGetMDsc(source) : nullptr;
    const short first = group ? 0 : ctx->position;
    const short last = group ? static_cast<short>(ctx->row_count - 1) : ctx->position;
    for (short i = first; rc == RC_OK && i >= 0 && i <= last && i < ctx->row_count; ++i) {
        int32_t row = -1;
        if (ctx->row_ids[i] == -1 || FRM_GetRowNoByRowID(ctx->target, ctx->row_ids[i], &row) != RC_OK || row < 0)
            continue;
        ctx->position = i;
        MDscOwner row_values, doc_id, dset_id, link;
        if (ArrayCopyFromRow(rows, row, row_values.out(), 0, 0) != RC_OK)
            return RC_FAILED;
        const MDscEl *doc_values = from_doc ? source_values : row_values.d;
        const MDscEl *dset_values = from_doc ? row_values.d : source_values;
        if (filled("DOC", true, doc_values, doc_id) != RC_OK || filled("DATASET", true, dset_values, dset_id) != RC_OK)
            return RC_FAILED;
        if (!from_doc) {
            const std::string rev = text(source_values, "DSET_REVISION");
            if (!rev.empty())
                DescrBuilder(dset_id.d).set("REVISION", 0, rev.c_str());
        }
        if (filled("DOC_DATASET", true, doc_id.d, link) != RC_OK || MDscCopyValues(link.d, dset_id.d, 0) != RC_OK)
            return RC_FAILED;
        const std::string dset_rev = text(dset_id.d, "REVISION");
        DescrBuilder(link.d)
            .set("DSET_REVISION", 0, dset_rev.c_str())
            .set("REVISION", 0, text(doc_id.d, "REVISION").c_str());
        rc = ECOM_AUTH_ObjChk(link_class, 4, 1, link.d, 1);
        if (rc != RC_OK)
            break;
        char eo_buf[64] = {};
        char *eo = eo_buf;
        rc = DCOM_CheckLockObj("DOC", doc_id.d, &eo);
        const std::string eo_id = eo ? str_rtrimmed(eo) : "";
        if (eo && eo != eo_buf)
            std::free(eo);
        if (rc == RC_NOT_FOUND) {
            rc = RC_OK;
            continue;
        }
        if (rc != RC_OK || eo_id.empty())
            continue;
        MDscOwner dset;
        if (filled("DATASET", false, nullptr, dset) != RC_OK)
            return RC_FAILED;
        rc = db_retrieve("DATASET", 0, dset_id.d, dset.d, nullptr, OPEN_UPDATE, TRANS_END_NO_ROLLBACK);
        if (rc == RC_NOT_FOUND) {
            rc = RC_OK;
            continue;
        }
        if (rc != RC_OK || !text(dset.d, "STORAGE_ID").empty())
            continue;
        short kind = 0;
        rc = area_kind(text(dset.d, "AREA_KEY"), &kind);
        if (rc == RC_NOT_FOUND) {
            rc = RC_OK;
            continue;
        }
        if (rc != RC_OK || kind != AREA_KIND_PRERELEASE)
            continue;
        const std::string orig = text(dset.d, "ORIG_AREA_KEY");
        if (orig.empty())
            continue;
        if (!deleted.a && ArrayCreateAdv(&deleted.a, dset.d, 0, 1, nullptr, 0, 0) != RC_OK)
            return RC_FAILED;
        if (ArrayAddRow(deleted.a, dset.d, 0) != RC_OK)
            return RC_FAILED;
        MDscOwner target;
        if (filled("DATASET", false, dset.d, target) != RC_OK || MDscSetValue(target.d, "AREA_KEY", 0, orig.c_str()) != RC_OK)
            return RC_FAILED;
        rc = ECOM_MDscCopyFile(target.d, dset.d, 1, kFlags, 0);
        if (rc != RC_OK)
            break;
        MDscOwner upd;
        if (MDscAddEl(upd.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, orig.c_str()) != RC_OK)
            return RC_FAILED;
        AuthChecksOff off;
        rc = ETRN_UpdateObj("DATASET", 0, dset_id.d, upd.d, 2, TRANS_END_NO_ROLLBACK, 1);
    }
    store_deleted(ctx, deleted);
    return rc;
}

static Rc METH_DSET_FileCopyToWork(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DSET_FileCopyToWork");
    const char *cls = ctx->class_name ? ctx->class_name : "DATASET";
    MDscOwner values, source, target;
    Rc rc = copy_rows(ctx, ctx->target, cls, values, source, target);
    if (rc != RC_OK)
        return rc;
    std::string area;
    if ((rc = working_area(cls, area)) != RC_OK)
        return rc;
    if (MDscSetValue(target.d, "AREA_KEY", 0, area.c_str()) != RC_OK)
        return RC_FAILED;
    return copy_asking(target.d, source.d, text(values.d, "DSET_NAME"), area);
}

static Rc METH_DSET_FileCopy(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DSET_FileCopy");
    const char *cls = ctx->class_name ? ctx->class_name : "DATASET";
    MethCtx *opener = ctx->frame ? ctx->frame->invocation_ctx : nullptr;
    Entity *panel = entity_of(ctx->target);
    if (!opener || !panel || !panel->descr)
        return RC_FAILED;
    MDscOwner values, source, target;
    const Rc rc = copy_rows(opener, opener->target, cls, values, source, target);
    if (rc != RC_OK)
        return rc;
    if (MDscCopyValues(target.d, panel->descr, 0) != RC_OK)
        return RC_FAILED;
    const std::string name = text(panel->descr, "DSET_NAME");
    if (DSET_CheckEnteredName(name) != RC_OK)
        return RC_FAILED;
    return copy_asking(target.d, source.d, name, text(panel->descr, "AREA_NAME"));
}

static Rc METH_DSET_FileCopyToControlled(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DSET_FileCopyToControlled");
    const char *cls = ctx->class_name ? ctx->class_name : "DATASET";
    MDscOwner values, target, source;
    Rc rc = selected_dataset(ctx, ctx->target, values);
    if (rc != RC_OK)
        return rc;
    if (filled(cls, true, values.d, target) != RC_OK)
        return RC_FAILED;
    short kind = -1;
    char full[DSET_PATH_SIZE] = {};
    rc = ECOM_ResolveDSetFileName(target.d, nullptr, full, nullptr, nullptr, nullptr, nullptr, nullptr, &kind, nullptr,
                                  nullptr, kFlags, 0);
    if (rc != RC_OK)
        return rc;
    if (kind != AREA_KIND_PRERELEASE)
        return mess_report("E-0312-FILE-OPERATION", "METH_DSET_FileCopyToControlled");
    rc = DCOM_AUTH_ObjChk(cls, 2, 0, values.d, 1);
    if (rc != RC_OK)
        return rc;
    std::string area;
    if ((rc = working_area(cls, area)) != RC_OK)
        return rc;
    if (filled(cls, false, values.d, source) != RC_OK || MDscSetValue(source.d, "AREA_KEY", 0, area.c_str()) != RC_OK)
        return RC_FAILED;
    return copy_asking(target.d, source.d, text(values.d, "DSET_NAME"), text(values.d, "AREA_KEY"));
}

const MethTable dsetmeth_method_table[] = {
    {"GetCurrNetnode", meth_address(&METH_DSET_GetCurrNetnode)},
    {"RefreshDsetDtls", meth_address(&METH_DSET_RefreshDatasetDetails)},
    {"SetFileName", meth_address(&METH_DSET_SetFileName)},
    {"DsetValidate", meth_address(&METH_DSET_FileEntryValidate)},
    {"DsetFileToPre", meth_address(&METH_DSET_FileMoveToPreRel)},
    {"DsetFileFromPre", meth_address(&METH_DSET_FileMoveFromPreRel)},
    {"CopyFileWork", meth_address(&METH_DSET_FileCopyToWork)},
    {"CopyFile", meth_address(&METH_DSET_FileCopy)},
    {"CopyFileControl", meth_address(&METH_DSET_FileCopyToControlled)},
};

Rc DSET_RegisterMethods()
{
    return meth_register_rows(dsetmeth_method_table);
}
