// gui/frm_objreg.cpp - the open-object registry.
#include "gui/frm_objreg.h"

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "db/objget.h"
#include "gui/frm_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr const char *kArea = "Methods";
constexpr std::size_t kFirst = 20;
constexpr std::size_t kStep = 10;

// The records; capacity() is the table's room as the rules above keep it.
std::vector<BcomObjRegRec> &table()
{
    static std::vector<BcomObjRegRec> records;
    return records;
}

std::size_t &room()
{
    static std::size_t capacity = 0;
    return capacity;
}

[[nodiscard]] Rc no_memory()
{
    table().clear();
    table().shrink_to_fit();
    room() = 0;
    return mess_report("S-0200-COMM-NOMEMORY", kArea);
}

bool same_class(const char *a, const char *b)
{
    return std::strncmp(a ? a : "", b ? b : "", 32) == 0;
}

} // namespace

Rc BCOM_ObjRegBlkAddRec(const BcomObjRegRec *record)
{
    if (!record)
        return RC_FAILED;
    auto &records = table();
    try {
        if (room() == 0) {
            records.reserve(kFirst);
            room() = kFirst;
        } else if (records.size() >= room()) {
            records.reserve(room() + kStep);
            room() += kStep;
        }
        records.push_back(*record);
    } catch (const std::bad_alloc &) {
        return no_memory();
    }
    records.back().cls[sizeof records.back().cls - 1] = '\0';
    return RC_OK;
}

Rc BCOM_ObjRegBlkSrchRec(int32_t kind, const char *cls, int32_t zz_id, short db_zz_id, BcomObjRegRec *out)
{
    for (const BcomObjRegRec &r : table()) {
        if (r.kind != kind || !same_class(r.cls, cls))
            continue;
        if (zz_id >= 1 && (r.zz_id != zz_id || r.db_zz_id != db_zz_id))
            continue;
        if (out)
            *out = r;
        return RC_OK;
    }
    return RC_NOT_FOUND;
}

Rc BCOM_ObjRegBlkDelRec(const FrmFrame *frame)
{
    auto &records = table();
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it->frame != frame)
            continue;
        records.erase(it);
        if (records.size() >= kFirst && room() - records.size() > kFirst) {
            try {
                records.shrink_to_fit();
            } catch (const std::bad_alloc &) {
                return no_memory();
            }
            room() = records.size() + kStep;
        }
        return RC_OK;
    }
    return RC_NOT_FOUND;
}

void frm_unregister(const FrmFrame *frame)
{
    (void)BCOM_ObjRegBlkDelRec(frame);
}

void BCOM_ObjRegBlkFree()
{
    table().clear();
    table().shrink_to_fit();
    room() = 0;
}

void BCOM_ObjRegBlkSize(short *count, short *capacity)
{
    if (count)
        *count = static_cast<short>(table().size());
    if (capacity)
        *capacity = static_cast<short>(room());
}

Rc BCOM_ObjectRegistration(FrmFrame *frame, int32_t kind, const char *cls, const MDscEl *object, short trans_mode)
{
    int32_t zz_id = 0;
    short db_zz_id = 0;
    if (object && object[0].name) {
        const void *id = MDscFindValue(object, "ZZ_ID", nullptr);
        const void *db = MDscFindValue(object, "DB_ZZ_ID", nullptr);
        if (id && db) {
            std::memcpy(&zz_id, id, sizeof zz_id);
            std::memcpy(&db_zz_id, db, sizeof db_zz_id);
        } else {
            ObjectId found{};
            const Rc rc = ETRN_Rtrv_GetObjectID(cls, 0, object, &found, nullptr, trans_mode);
            if (rc != RC_OK)
                return rc;
            zz_id = found.ZZ_ID;
            db_zz_id = found.DB_ZZ_ID;
        }
    }
    BcomObjRegRec hit{};
    if (BCOM_ObjRegBlkSrchRec(kind, cls, zz_id, db_zz_id, &hit) == RC_OK) {
        (void)FRM_Frm_ShowNormal(hit.frame);
        return RC_REFUSED;
    }
    BcomObjRegRec record{};
    record.frame = frame;
    record.zz_id = zz_id;
    record.db_zz_id = db_zz_id;
    std::snprintf(record.cls, sizeof record.cls, "%s", cls ? cls : "");
    record.kind = kind;
    return BCOM_ObjRegBlkAddRec(&record);
}
