// tools/erp_import.cpp - the import of the ERP's items.
#include "tools/erp_import.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/setup.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "tools/erp_binding.h"
#include "tools/erp_db.h"
#include "tools/erp_lookup.h"
#include "core/mdsc_builder.h"

namespace {

using namespace erp;
using cbom::number_bind;
using cbom::text_bind;

constexpr const char *kOwner = "INT_LCK";
constexpr const char *kErpRevision = "VESKST";

// Columns a new ERP item takes from here, never from the ERP.
const std::vector<std::string> &static_columns()
{
    static const std::vector<std::string> c = {
        "REVISION", "STATUS",        "SERIALIZED", "END_ITEM_FLG",   "DATE_EFF_FROM",  "VESK_PROJECT", "ENGINEER",
        "GENERIC",  "DATE_EFF_THRU", "IN_HOUSE",   "ENG_ITEM_GROUP", "CLASSIFICATION", "ITEM_TYPE",    "ENG_ITEM_REF"};
    return c;
}

bool is_static(const char *name)
{
    for (const std::string &c : static_columns())
        if (c == name)
            return true;
    return false;
}

void apply_statics(MDscEl *item, short in_house)
{
    const int16_t zero = 0, seven = 7, one = 1, empty_short = -32767;
    const int32_t forever = KDT_DATE_FOREVER, empty_date = KDT_EMPTY_DATE;
    DescrBuilder(item)
        .set_type("REVISION", KDT_STR_TYPE, 0, kErpRevision)
        .set_type("STATUS", KDT_SHORT_TYPE, 0, &seven)
        .set_type("SERIALIZED", KDT_SHORT_TYPE, 0, &zero)
        .set_type("END_ITEM_FLG", KDT_SHORT_TYPE, 0, &zero)
        .set_type("DATE_EFF_FROM", KDT_DATE_TYPE, 0, &empty_date)
        .set_type("VESK_PROJECT", KDT_STR_TYPE, 0, "")
        .set_type("ENGINEER", KDT_STR_TYPE, 0, "")
        .set_type("GENERIC", KDT_SHORT_TYPE, 0, &zero)
        .set_type("DATE_EFF_THRU", KDT_DATE_TYPE, 0, &forever)
        .set_type("IN_HOUSE", KDT_SHORT_TYPE, 0, &in_house)
        .set_type("ENG_ITEM_GROUP", KDT_SHORT_TYPE, 0, &empty_short)
        .set_type("CLASSIFICATION", KDT_SHORT_TYPE, 0, &zero)
        .set_type("ITEM_TYPE", KDT_SHORT_TYPE, 0, &one)
        .set_type("ENG_ITEM_REF", KDT_STR_TYPE, 0, "");
}

// The state of one import run.
struct ImportRun {
    Record rec; // the ERP's record ("ITEM" or "STANDARD_ITEM_SYNC")
    std::string pool;
    bool sync = false;
};

// Updates an existing ERP item with the non-empty values the ERP sent.
[[nodiscard]] Rc update_item(ImportRun &run, const Row &found, short in_house)
{
    Row item = table_record("ITEM");
    if (!item)
        return RC_FAILED;
    // A code the type does not know (reported by the copy) fails the item:
    // its element would stay empty and blank the stored column.
    if (MDscCopyValuesStrToUdtp(item.get(), run.rec.d, 0, kOwner, "ITEM") != RC_OK)
        return RC_FAILED;
    std::string text = "UPDATE ITEM SET ";
    std::vector<const MDscEl *> values;
    std::vector<Row> extra;
    for (short i = 0; item.get()[i].name; ++i) {
        const char *name = item.get()[i].name;
        if (is_static(name) || std::strcmp(name, "ITEM_KEY") == 0 || std::strncmp(name, "ZZ_", 3) == 0 ||
            std::strcmp(name, "DB_ZZ_ID") == 0 || !run.rec.has(name) || run.rec.get(name).empty())
            continue;
        values.push_back(&item.get()[i]);
        text += (values.size() > 1 ? ", " : "") + std::string(name) + " = &" + std::to_string(values.size());
    }
    Row house = table_record("ITEM");
    if (in_house != 0) {
        DescrBuilder(house.get()).set_long("IN_HOUSE", in_house);
        short idx = -1;
        MDscFindValue(house.get(), "IN_HOUSE", &idx);
        values.push_back(&house.get()[idx]);
        text += (values.size() > 1 ? ", " : "") + std::string("IN_HOUSE = &") + std::to_string(values.size());
    }
    if (values.empty())
        return RC_OK;
    short id_idx = -1, db_idx = -1;
    MDscFindValue(found.get(), "ZZ_ID", &id_idx);
    MDscFindValue(found.get(), "DB_ZZ_ID", &db_idx);
    if (id_idx < 0 || db_idx < 0)
        return RC_FAILED;
    values.push_back(&found.get()[id_idx]);
    values.push_back(&found.get()[db_idx]);
    text +=
        " WHERE ZZ_ID = &" + std::to_string(values.size() - 1) + " AND DB_ZZ_ID = &" + std::to_string(values.size());
    const Rc rc = exec_typed(text, values);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// Inserts a new ERP item and its ITEM_PROJECT row.
[[nodiscard]] Rc insert_item(ImportRun &run, const std::string &key, short in_house)
{
    Row item = table_record("ITEM");
    if (!item)
        return RC_FAILED;
    if (MDscCopyValuesStrToUdtp(item.get(), run.rec.d, 0, kOwner, "ITEM") != RC_OK)
        return RC_FAILED;
    apply_statics(item.get(), in_house);
    Rc rc = cbom::insert("ITEM", item.get());
    if (rc != RC_OK)
        return rc == RC_DUPLICATE ? RC_FAILED : rc;
    Row project = table_record("ITEM_PROJECT");
    if (!project)
        return RC_FAILED;
    DescrBuilder(project.get()).set_text("ITEM_KEY", key).set_text("PROJECT_ID", run.pool).set_long("ZZ_OWNER", 1);
    rc = cbom::insert("ITEM_PROJECT", project.get());
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// The ERP's next item; an apostrophe in its key skips it. 1 go on with key.
[[nodiscard]] Rc next_item(ImportRun &run, std::string &key)
{
    Rc rc = run.rec.run();
    if (rc != RC_OK)
        return rc;
    key = run.rec.get("ITEM_KEY");
    if (key.find('\'') != std::string::npos) {
        mess_report("E-0018-TRANS-INVLD_IDENT_FLD_VAL", "Dynamic Transactions", 3, "'", "ITEM_KEY", "ITEM");
        erp_write_log(1, key.c_str(), "'", "");
        return RC_REFUSED;
    }
    return RC_OK;
}

[[nodiscard]] Rc find_item(const std::string &key, Row &found)
{
    return cbom::select_row("SELECT ZZ_ID, DB_ZZ_ID, IN_HOUSE, REVISION FROM ITEM WHERE ITEM_KEY = &1",
                            {text_bind("ITEM", "ITEM_KEY", key)}, found);
}

[[nodiscard]] Rc import_changed(ImportRun &run)
{
    std::string key;
    Rc rc = next_item(run, key);
    if (rc == RC_REFUSED)
        (void)run.rec.set("OPERATION", "n");
    if (rc != RC_OK)
        return rc;
    if (!run.rec.has("OPERATION"))
        return RC_FAILED;
    const std::string op = run.rec.get("OPERATION");
    Row found;
    rc = find_item(key, found);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    if (rc == RC_OK) {
        const short in_house = static_cast<short>(cbom::number(found.get(), "IN_HOUSE"));
        Rc done = RC_OK;
        if (in_house == 1 && op == "i") {
            done = update_item(run, found, 0);
            if (done != RC_OK)
                erp_write_log(3, key.c_str(), "", "");
        } else if (in_house == 1 && op == "d") {
            done = commit();
            Row ident = table_record("ITEM");
            DescrBuilder(ident.get())
                .set_text("ITEM_KEY", key)
                .set_text("REVISION", cbom::text(found.get(), "REVISION"));
            MDscEl *k = nullptr;
            const char *names[] = {"ITEM_KEY", "REVISION"};
            const short types[] = {KDT_STR_TYPE, KDT_STR_TYPE};
            const short lengths[] = {38, 6};
            if (done == RC_OK &&
                MDscCreate(&k, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 2, names, types, lengths) == RC_OK) {
                DescrBuilder(k)
                    .set("ITEM_KEY", 0, key.c_str())
                    .set("REVISION", 0, cbom::text(found.get(), "REVISION").c_str());
                done = ETRN_DeleteObj("ITEM", 0, k, DEL_REF_CASCADE, TRANS_END_CALLER, 0);
            } else {
                done = RC_FAILED;
            }
            MDscFree(k, 1);
            if (done != RC_OK)
                mess_report("E-15-VESK_ZUV", "Import", 1, key.c_str());
        } else if (in_house != 1) {
            erp_write_log(2, key.c_str(), "", "");
        }
        if (done == RC_OK && commit() == RC_OK) {
            (void)run.rec.set("OPERATION", "s");
            return RC_DUPLICATE;
        }
        rollback();
        (void)run.rec.set("OPERATION", "n");
        return RC_REFUSED;
    }
    if (op == "i" && insert_item(run, key, 1) == RC_OK && commit() == RC_OK) {
        (void)run.rec.set("OPERATION", "s");
        return RC_OK;
    }
    rollback();
    (void)run.rec.set("OPERATION", "n");
    return RC_REFUSED;
}

[[nodiscard]] Rc import_sync(ImportRun &run)
{
    std::string key;
    Rc rc = next_item(run, key);
    if (rc != RC_OK)
        return rc;
    Row found;
    rc = find_item(key, found);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    if (rc == RC_OK) {
        Rc done = RC_OK;
        if (cbom::number(found.get(), "IN_HOUSE") == 1) {
            done = update_item(run, found, 2);
            if (done != RC_OK)
                erp_write_log(3, key.c_str(), "", "");
        } else {
            erp_write_log(2, key.c_str(), "", "");
        }
        if (done == RC_OK && commit() == RC_OK)
            return RC_DUPLICATE;
        rollback();
        return RC_REFUSED;
    }
    if (insert_item(run, key, 2) == RC_OK && commit() == RC_OK)
        return RC_OK;
    erp_write_log(4, key.c_str(), "", "");
    rollback();
    return RC_REFUSED;
}

// The lock of synchronisations: an exclusive lock on a file of the work
// folder, held for the run and released by the system when the process ends.
class SyncLock {
public:
    SyncLock()
    {
        const char *dir = std::getenv("VPDM_WRK_DIR");
        const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/vpdm-erp-sync.lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~SyncLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

[[nodiscard]] Rc turn_back_confirmed()
{
    const Rc rc = exec("UPDATE ITEM SET IN_HOUSE = 1 WHERE IN_HOUSE = 2", {});
    if (rc != RC_OK && rc != RC_NOT_FOUND) {
        rollback();
        return RC_FAILED;
    }
    return commit();
}

} // namespace

Rc MDscCreateStaticValForExtract(MDscEl **statics)
{
    if (!statics)
        return RC_FAILED;
    *statics = nullptr;
    Row item = table_record("ITEM");
    if (!item)
        return RC_FAILED;
    apply_statics(item.get(), 1);
    std::vector<const char *> names;
    for (const std::string &c : static_columns())
        names.push_back(c.c_str());
    std::vector<const char *> drop;
    for (short i = 0; item.get()[i].name; ++i)
        if (!is_static(item.get()[i].name))
            drop.push_back(item.get()[i].name);
    std::vector<std::string> keep(drop.begin(), drop.end());
    std::vector<const char *> ptrs;
    for (const std::string &k : keep)
        ptrs.push_back(k.c_str());
    MDscEl *d = item.release();
    if (!ptrs.empty())
        DescrBuilder(d).remove(ptrs.data(), static_cast<short>(ptrs.size()));
    *statics = d;
    return RC_OK;
}

Rc DCOM_ImportUpdatedItems(FrmObject *frame_object, short sync)
{
    TraceScope trace("DCOM_ImportUpdatedItems");
    Rc rc = ECOM_AUTH_ObjChk("ITEM", 10, 0, nullptr, 1);
    if (rc != RC_OK)
        return rc;
    AuthChecksOff off;
    std::optional<SyncLock> lock;
    if (sync) {
        lock.emplace();
        if (!lock->held())
            return mess_report("E-8011-COMM-ERP_SYNC_RUNNING", "Import");
    }
    ImportRun run;
    run.sync = sync != 0;
    char pool[16] = {};
    if (STUP_GetValue("POOL_PROJ", pool, KDT_STR_TYPE, 16, nullptr) == RC_OK)
        run.pool = rtrim(pool);
    bool session = false;
    rc = DLL_initialize_vesk_interface();
    session = true;
    // Without an open session nothing is read from the ERP.
    if (rc == RC_OK && run.sync)
        rc = turn_back_confirmed();
    if (rc == RC_OK && run.sync) {
        Record start;
        rc = start.build("SYNC_VESK_ITEM");
        if (rc == RC_OK)
            rc = start.run();
    }
    if (rc == RC_OK)
        rc = run.rec.build(run.sync ? "STANDARD_ITEM_SYNC" : "ITEM") == RC_OK ? RC_OK : RC_FAILED;
    bool items = rc == RC_OK;
    if (rc == RC_OK) {
        rc = DCOM_ImportLookUpTables();
        items = rc == RC_OK;
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
    }
    while (items && rc == RC_OK) {
        if (!run.sync)
            run.rec.clear_values_but("OPERATION");
        else
            run.rec.clear_values();
        const Rc one = run.sync ? import_sync(run) : import_changed(run);
        if (one == RC_OK && frame_object)
            (void)FRM_Fro_AddEl(frame_object, run.rec.d, 0, 0, 1);
        if (one == RC_NOT_FOUND)
            break;
        if (one != RC_OK && one != RC_REFUSED && one != RC_DUPLICATE)
            rc = one;
    }
    display_notification(rc == RC_OK ? "N-2004-VESK_INTERFACE" : "N-2005-VESK_INTERFACE_ERR", "Import");
    const Rc end = session ? DLL_end_vesk_interface() : RC_OK;
    Rc final_rc = RC_OK;
    if (run.sync && lock && lock->held()) {
        if (rc == RC_OK && items) {
            Row cond = table_record("ITEM");
            MDscEl *c = nullptr;
            const char *names[] = {"IN_HOUSE"};
            const short types[] = {KDT_SHORT_TYPE};
            const short lengths[] = {2};
            if (MDscCreate(&c, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, names, types, lengths) == RC_OK) {
                const int16_t one = 1;
                DescrBuilder(c).set("IN_HOUSE", 0, &one);
                const Rc drc = ETRN_DeleteGroup("ITEM", 0, c, DEL_REF_CASCADE, TRANS_END_CALLER, 0, 1);
                if (drc != RC_OK && drc != RC_NOT_FOUND)
                    final_rc = RC_FAILED;
            }
            MDscFree(c, 1);
        }
        const Rc trc = turn_back_confirmed();
        if (final_rc == RC_OK)
            final_rc = trc;
    }
    UDTP_FrameFree(kOwner);
    if (rc != RC_OK)
        return rc;
    if (end != RC_OK)
        return end;
    return final_rc;
}

Rc OnLineImport(MethCtx *ctx, uint16_t /*group*/)
{
    TraceScope trace("OnLineImport");
    Rc rc = ECOM_AUTH_ObjChk("ITEM", 10, 0, nullptr, 1);
    if (rc != RC_OK)
        return rc;
    const short saved = FSQL_GetTransState();
    FSQL_SetTransState(TRANS_IDLE);
    short connectivity = 0;
    if (STUP_GetValue("CONNECTIVITY", &connectivity, KDT_SHORT_TYPE, 2, nullptr) != RC_OK || connectivity == 0) {
        FSQL_SetTransState(saved);
        return mess_report("E-0002-CONNECTIVITY-NOT_SUPPORTED", "OnLineImport");
    }
    std::string sync;
    const Rc found = gen::option(ctx, "SYNC", 2, sync);
    if (found == RC_FAILED) {
        FSQL_SetTransState(saved);
        return RC_FAILED;
    }
    rc = found == RC_OK ? DCOM_ImportUpdatedItems(nullptr, 1) : DCOM_ImportUpdatedItems(ctx ? ctx->target : nullptr, 0);
    FSQL_SetTransState(saved);
    return rc;
}
