// gui/frm_cap.cpp - copying selected rows into the buffer and pasting them.
#include "gui/frm_cap.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"

#include <cstring>

namespace {

// Copies selected rows of a frame object into a buffer and pastes such a buffer into another
// object, with columns matched by name. CAP_Fro_CopySelectedToCAP swaps in the new copy only after
// the unload succeeded. CAP_Fro_Paste first compares the descriptors of both sides, then takes one
// of three paths: table functions for a table, a value copy for a single entity, or row inserts
// for a plain array.
MDscEl *descr_of(DataObj *object)
{
    if (!object)
        return nullptr;
    if (object->kind == OBJ_ENTITY)
        return static_cast<Entity *>(object)->descr;
    if (object->kind == OBJ_ARRAY)
        return ArrayGetMDsc(static_cast<Array *>(object));
    return nullptr;
}

// Without this filter two unrelated row layouts would match merely because both carry ZZ_ROW_ID.
bool is_service(const char *name)
{
    return std::strcmp(name, "ZZ_UPDATE_ROW") == 0 || std::strcmp(name, "ZZ_SEL_MARK") == 0 ||
        std::strcmp(name, "ZZ_ROW_ID") == 0;
}

// Whether a column is on both sides (the service elements every row carries aside).
bool shares_a_name(const MDscEl *a, const MDscEl *b)
{
    for (short i = 0; a && a[i].name; ++i) {
        if (is_service(a[i].name))
            continue;
        for (short j = 0; b && b[j].name; ++j)
            if (std::strcmp(a[i].name, b[j].name) == 0)
                return true;
    }
    return false;
}

} // namespace

DataObj *CAP_Fro_CopySelectedToCAP(DataObj **buffer, FrmObject *object, short mode)
{
    if (!buffer || !object)
        return nullptr;
    DataObj *copy = nullptr;
    // A failed unload may still have produced a copy, which is freed here. The returned pointer is
    // the same object as *buffer, so it must not be freed separately.
    if (FRM_Fro_UnloadSelected(object, &copy, mode) != RC_OK || !copy) {
        if (copy)
            ObjFree(copy, 1);
        return nullptr;
    }
    if (*buffer)
        ObjFree(*buffer, 1);
    *buffer = copy;
    return copy;
}

Rc CAP_Fro_Paste(DataObj *buffer, FrmObject *object, int32_t row, short mode, short select)
{
    if (!buffer)
        return RC_OK;
    if (!object || !object->internal)
        return RC_FAILED;
    // Runs before any row is deleted. It also settles the types: descr_of gives null for anything
    // but an entity or an array, so past this point a buffer that is not an entity can be cast to
    // Array.
    if (!shares_a_name(descr_of(buffer), descr_of(object->internal)))
        return RC_FAILED;
    // With row 4, pasting after gives 5. Replacing keeps 4: the old row is deleted first and the
    // new one goes in at its index.
    const int32_t at = mode == CAP_PASTE_AFTER ? row + 1 : row;
    if (object->kind == FRM_KIND_TABLE) {
        if (mode == CAP_PASTE_REPLACE) {
            const Rc rc = FRM_Tbl_DeleteRow(object, row);
            if (rc != RC_OK)
                return rc;
        }
        if (buffer->kind == OBJ_ENTITY)
            return FRM_Tbl_InsertRow(object, static_cast<Entity *>(buffer)->descr, 0, at, select, 1);
        return FRM_Tbl_InsertArray(object, static_cast<Array *>(buffer), at, select);
    }
    // A single object has no rows, so row, mode and select play no part and only the first row of
    // an array buffer is used.
    if (object->internal->kind == OBJ_ENTITY) {
        MDscEl *source = nullptr;
        if (buffer->kind == OBJ_ENTITY) {
            source = static_cast<Entity *>(buffer)->descr;
        } else {
            auto *rows = static_cast<Array *>(buffer);
            // Brings row 0 into the array's descriptor, which then serves as the source of the
            // values.
            if (rows->row_count < 1 || ArrayMDscToRow(rows, 0) != RC_OK)
                return RC_FAILED;
            source = ArrayGetMDsc(rows);
        }
        return MDscCopyValues(static_cast<Entity *>(object->internal)->descr, source, 0) == RC_OK ? RC_OK : RC_FAILED;
    }
    auto *target = static_cast<Array *>(object->internal);
    if (mode == CAP_PASTE_REPLACE && ArrayDeleteN(target, row) != RC_OK)
        return RC_FAILED;
    if (buffer->kind == OBJ_ENTITY)
        return ArrayInsN(target, at, static_cast<Entity *>(buffer)->descr, 0) == RC_OK ? RC_OK : RC_FAILED;
    auto *rows = static_cast<Array *>(buffer);
    for (int32_t i = 0; i < rows->row_count; ++i) {
        // Adding i keeps the buffer's order: three rows pasted at 5 land at 5, 6 and 7.
        if (ArrayMDscToRow(rows, i) != RC_OK || ArrayInsN(target, at + i, ArrayGetMDsc(rows), 0) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}
