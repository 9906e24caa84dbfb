// tools/files_func.cpp - the built-in dataset file functions 0 to 7 (see
// hardcode.h).
#include "tools/hardcode.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/blockfile.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_auth.h"
#include "tools/tool_opts.h"
#include "vault/areas.h"
#include "vault/dsetfile.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kArea = "Tools";
constexpr short kVaultFlags = OPEN_FLEXIBLE;
constexpr int kModeReadOnly = 256;  // owner read (0400)
constexpr int kModeReadWrite = 384; // owner read and write (0600)

enum : short {
    FILEEXIST = 0,
    FILECOPY = 1,
    FILEMOVE = 2,
    FILEDEL = 3,
    FILEACC = 4,
    POSTFILEACC = 5,
};

bool deferred()
{
    return settings_get()->deferred_unlock != 0;
}

[[nodiscard]] short short_of(const void *v)
{
    short s = 0;
    if (v != nullptr)
        std::memcpy(&s, v, sizeof s);
    return s;
}

std::string text_of(const MDscEl *d, const char *name)
{
    short idx = -1;
    const void *v = MDscFindValue(d, name, &idx);
    if (idx < 0 || v == nullptr || (d[idx].type != KDT_STR_TYPE && d[idx].type != KDT_SQL_TYPE))
        return {};
    return str_rtrimmed(static_cast<const char *>(v));
}

// A whole DATASET descriptor (without ZZ_ID and DB_ZZ_ID) holding the row's
// values of the class alias.
[[nodiscard]] Rc row_dataset(FrmObject *fro, const char *alias, MDscEl **out)
{
    MDscOwner full, part;
    if (MDscCreateDBObj(&full.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 0, "DATASET") != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(full.d);
    if (FRM_MDscCopyClFromCurrRow(&part.d, MDSC_NAMES_EACH, nullptr, fro, alias, 2) != RC_OK ||
        MDscCopyValues(full.d, part.d, 0) != RC_OK)
        return RC_FAILED;
    *out = full.release();
    return RC_OK;
}

// One value of a block line as text; false for a value holding a line end.
bool line_of(const MDscEl &el, std::string *out)
{
    out->clear();
    if (el.value == nullptr || IfEmpty(el.type, el.value))
        return true;
    char text[600] = "";
    short status = 0;
    if (type_is_text(el.type) && el.type != KDT_VARCHAR_TYPE)
        *out = static_cast<const char *>(el.value);
    else if (FBAS_Conv_Value(el.value, el.type, 0, static_cast<short>(mdsc_precision(el)), text, KDT_STR_TYPE,
                             sizeof text - 1, &status) == RC_OK)
        *out = text;
    *out = str_rtrimmed(*out);
    return out->find_first_of("\r\n") == std::string::npos;
}

// A block for the task runner, into the run's own run-tool interface file
// only; every line is checked before the first is written.
[[nodiscard]] Rc put_block(const char *name, const MDscEl *dset, const std::vector<short> &tail)
{
    if (FBAS_GetTaskRunIntrf() == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea, 1, name);
    std::vector<std::string> lines = {std::string(INTRF_BLOCK_HEAD) + name};
    for (const MDscEl *el = dset; el->name != nullptr; ++el) {
        std::string line;
        if (!line_of(*el, &line))
            return mess_report("S-0264-COMM-LINE_BREAK_IN_VALUE", kArea, 1, el->name);
        lines.push_back(line);
    }
    for (short v : tail)
        lines.push_back(std::to_string(v));
    lines.push_back(INTRF_BLOCK_END);
    for (std::string &l : lines)
        if (FBAS_PutToTaskRunIntrf(l.data()) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

// The field of the object named by id (or attribute), or null.
FrmField *field_named(FrmObject *fro, const char *name, const char *cls, const char *alias)
{
    FrmLookupQuiet quiet;
    if (FrmField *f = FRM_GetFldByID(name, fro))
        return f;
    return FRM_GetFldByName(name, cls, alias != nullptr && *alias != '\0' ? alias : nullptr, fro);
}

Rc set_short(FrmObject *fro, const FrmField *field, int32_t row, short value)
{
    return FRM_Fro_SetValueByID(fro, field->id, &value, row, 0) == RC_OK ? RC_OK : RC_FAILED;
}

[[nodiscard]] Rc two_datasets(short fn, const char *trg_al, const char *src_al, const char *perm_fld, FrmObject *fro,
                              int32_t row)
{
    if (trg_al == nullptr || *trg_al == '\0' || src_al == nullptr || *src_al == '\0')
        return RC_FAILED;
    MDscOwner target, source;
    if (row_dataset(fro, trg_al, &target.d) != RC_OK || row_dataset(fro, src_al, &source.d) != RC_OK)
        return RC_FAILED;
    Rc rc = DCOM_AUTH_ObjChk("DATASET", fn == FILECOPY ? 5 : 3, 0, source.d, 1);
    if (rc != RC_OK)
        return rc;
    const std::string rev = text_of(target.d, "REVISION");
    if (MDscFindValue(target.d, "REVISION", nullptr) != nullptr)
        DescrBuilder(target.d).set("REVISION", 0, rev.c_str());
    if ((rc = DCOM_AUTH_ObjChk("DATASET", 1, 0, target.d, 1)) != RC_OK)
        return rc;
    if ((rc = ECOM_MDscCopyFile(target.d, source.d, 0, kVaultFlags, 0)) != RC_OK)
        return rc;
    if (fn == FILECOPY) {
        if (perm_fld != nullptr) {
            const void *v = FRM_Fro_GetValueByID(fro, perm_fld, row);
            FrmField *f = FRM_GetFldByID(perm_fld, fro);
            const std::string perm =
                v != nullptr && f != nullptr && f->data_type == DataType::Str ? static_cast<const char *>(v) : "";
            int mode = 0;
            if (tool_same(perm, "RO"))
                mode = kModeReadOnly;
            else if (tool_same(perm, "RW"))
                mode = kModeReadWrite;
            if (mode != 0 && (rc = ECOM_MDscChangeFileModeOwner(target.d, -1, -1, mode, kVaultFlags, 0)) != RC_OK) {
                (void)ECOM_MDscRemoveFile(target.d, kVaultFlags, 0);
                return rc;
            }
        }
        if (settings_get()->unique_intrf_file == 1)
            return RC_OK;
        rc = ETRN_InsertObj("DATASET", target.d, 0, TRANS_END_CALLER, 0, 1, 0);
        if (rc == RC_OK || rc == RC_DUPLICATE)
            return RC_OK;
        // The copy is not registered: it goes again.
        const Rc removed = ECOM_MDscRemoveFile(target.d, kVaultFlags, 0);
        return removed == RC_OK ? RC_FAILED : removed;
    }
    // The row's relocation is committed before the source file goes, so a
    // later failure can never leave a row naming a removed file.
    rc = S_DatasetFileRelocationUpdate(source.d, target.d, TRANS_END_CALLER);
    if (rc == RC_OK && trans_commit() != RC_OK)
        rc = RC_FAILED;
    if (rc != RC_OK) {
        const Rc removed = ECOM_MDscRemoveFile(target.d, kVaultFlags, 0);
        return removed == RC_OK ? RC_FAILED : removed;
    }
    return ECOM_MDscRemoveFile(source.d, kVaultFlags, 0);
}

struct DatasetFields {
    FrmField *area_name = nullptr;
    FrmField *dset_name = nullptr;
    FrmField *saved_flag = nullptr;
    FrmField *saved_perm = nullptr;
};

[[nodiscard]] Rc look_up_fields(FrmObject *fro, const char *alias, DatasetFields *out)
{
    struct Wanted {
        const char *name;
        const char *cls;
        FrmField **slot;
    } wanted[] = {{"AREA_NAME", "AREA", &out->area_name},
                  {"DSET_NAME", "DATASET", &out->dset_name},
                  {"SAVED_PERM_FLAG", nullptr, &out->saved_flag},
                  {"SAVED_PERM", nullptr, &out->saved_perm}};
    for (Wanted &w : wanted) {
        *w.slot = field_named(fro, w.name, w.cls, w.cls != nullptr ? alias : nullptr);
        if (*w.slot == nullptr)
            return mess_report("S-0316-COMM-INV_INTER_OBJ_ATTR", kArea, 1, w.name);
    }
    return RC_OK;
}

[[nodiscard]] Rc one_dataset(short fn, const char *trg_al, FrmObject *fro, int32_t row, const DatasetFields &fields)
{
    MDscOwner dset;
    if (row_dataset(fro, trg_al, &dset.d) != RC_OK)
        return RC_FAILED;
    Rc rc = RC_OK;
    switch (fn) {
    case FILEEXIST: {
        if ((rc = DCOM_AUTH_ObjChk("DATASET", 5, 0, dset.d, 1)) != RC_OK)
            return rc;
        short exists = 0;
        if ((rc = ECOM_MDscFileExistCheck(dset.d, &exists, kVaultFlags, 0)) != RC_OK)
            return rc;
        return exists ? RC_OK : RC_NOT_FOUND;
    }
    case FILEDEL:
        if ((rc = DCOM_AUTH_ObjChk("DATASET", 3, 0, dset.d, 1)) != RC_OK)
            return rc;
        if (deferred())
            return put_block("RT_MDSC_REMOVE_FILE", dset.d, {0, 0});
        return ECOM_MDscRemoveFile(dset.d, kVaultFlags, 0);
    case FILEACC: {
        if ((rc = DCOM_AUTH_ObjChk("DATASET", 2, 0, dset.d, 1)) != RC_OK)
            return rc;
        short kind = 0;
        if ((rc = ECOM_ResolveDSetFileName(dset.d, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &kind,
                                           nullptr, nullptr, kVaultFlags, 0)) != RC_OK)
            return rc;
        int mode = kModeReadOnly;
        if (kind != 2 && (rc = ECOM_MDscGetFileModeOwner(dset.d, 0, 0, &mode, kVaultFlags, 0)) != RC_OK)
            return rc;
        if ((rc = ECOM_MDscChangeFileModeOwner(dset.d, -1, -1, kModeReadWrite, kVaultFlags, 0)) != RC_OK)
            return rc;
        if (set_short(fro, fields.saved_perm, row, static_cast<short>(mode & 0777)) != RC_OK)
            return RC_FAILED;
        return set_short(fro, fields.saved_flag, row, 2);
    }
    case POSTFILEACC: {
        if ((rc = DCOM_AUTH_ObjChk("DATASET", 2, 0, dset.d, 1)) != RC_OK)
            return rc;
        if (short_of(FRM_Fro_GetValueByID(fro, fields.saved_flag->id, row)) != 2)
            return RC_OK;
        const short mode = short_of(FRM_Fro_GetValueByID(fro, fields.saved_perm->id, row));
        if (deferred())
            rc = put_block("RT_MDSC_CHANGE_FILE_MODE_OWNER", dset.d, {-1, -1, mode, 0, 0});
        else
            rc = ECOM_MDscChangeFileModeOwner(dset.d, -1, -1, mode, kVaultFlags, 0);
        if (rc != RC_OK)
            return rc;
        return set_short(fro, fields.saved_flag, row, 3);
    }
    default:
        return RC_OK;
    }
}

} // namespace

Rc S_DatasetFileRelocationUpdate(const MDscEl *source, const MDscEl *target, short trans_flags)
{
    TraceScope trace("S_DatasetFileRelocationUpdate");
    if (source == nullptr || target == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    MDscOwner ident, fresh;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, "DATASET", 0) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(ident.d);
    if (MDscCopyValues(ident.d, target, 0) != RC_OK)
        return RC_FAILED;
    for (const char *name : {"AREA_KEY", "DSET_NAME"}) {
        const std::string v = text_of(target, name);
        if (!v.empty() &&
            MDscAddEl(&fresh.d, 1, name, KDT_STR_TYPE, static_cast<short>(v.size() + 1), 0, v.c_str()) != RC_OK)
            return RC_FAILED;
    }
    if (fresh.d == nullptr)
        return RC_OK;
    const Rc rc = ETRN_UpdateObj("DATASET", 0, ident.d, fresh.d, 0, trans_flags, 0);
    return rc == RC_OK || rc == RC_DUPLICATE ? RC_OK : rc;
}

Rc DCOM_FilesFunction(short fn, const char *alias, const char *trg_al, const char *src_al, const char *perm_fld,
                      MethCtx *ctx, uint16_t group, FrmObject *fro)
{
    TraceScope trace("DCOM_FilesFunction");
    if (fn < 0 || fn > 7 || fro == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    Array *a =
        fro->internal != nullptr && fro->internal->kind == OBJ_ARRAY ? static_cast<Array *>(fro->internal) : nullptr;
    const bool two = fn == FILECOPY || fn == FILEMOVE;
    DatasetFields fields;
    Rc rc = RC_OK;
    bool first = true;
    for (int32_t row : TOOL_HardCodeRows(ctx, group, fro)) {
        if (a != nullptr && ArraySetCurrent(a, row) != RC_OK)
            return RC_FAILED;
        if (two) {
            rc = two_datasets(fn, trg_al, src_al, perm_fld, fro, row < 0 ? 0 : row);
            if (rc != RC_OK)
                rollback_after_failure();
        } else {
            if (first && (rc = look_up_fields(fro, alias, &fields)) != RC_OK)
                return rc;
            rc = one_dataset(fn, trg_al, fro, row < 0 ? 0 : row, fields);
        }
        first = false;
        if (rc != RC_OK)
            break;
    }
    return rc;
}
