// vault/vaultset.cpp - construction, registration and lookup of vault sets.
#include "vault/vaultset.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "vault/rbjournal.h"
#include "vault/vault_util.h"
#include "core/mdsc_builder.h"

namespace {

// Builds vault sets and records in them, class by class, which objects a run has handled and with
// what VAULT_STATUS. A class leads to its member through the name VAULT_ plus the class; the
// member is an Entity for a single object or an Array with one row per object. VAULT_InitProcess
// has to create the members first, as registration does not add missing ones. Registration and
// lookup both reduce an object to its main identifier and compare that by value. File registration
// first gathers both ends of a copy into one flat row, then takes the same path under DATASET.
const char *const kDefaultPairs[5][2] = {
    {"VAULT_DOC", "DOC"}, {"VAULT_ITEM", "ITEM"},       {"VAULT_FOLDER", "FOLDER"},
    {"VAULT_EO", "EO"},   {"VAULT_DATASET", "DATASET"},
};

// One value as comparable bytes: text without trailing blanks, others raw.
std::string value_key(const MDscEl &el)
{
    if (!el.value)
        return "";
    // "A1  " and "A1" compare equal. Other types compare byte by byte over their full length, so a
    // short 1 and a long 1 differ.
    if (type_is_text(el.type))
        return str_rtrimmed(static_cast<const char *>(el.value));
    return std::string(static_cast<const char *>(el.value), static_cast<std::size_t>(type_length(el.type, el.length)));
}

std::string member_name(const char *cls)
{
    // A member created under a name that does not follow this pattern is not found by its class.
    std::string name = std::string("VAULT_") + str_rtrimmed(cls);
    return name;
}

// The object's main-identifier key of cls, each key attribute required.
[[nodiscard]] Rc object_key(const char *cls, const MDscEl *object, MDscOwner &key)
{
    void *block = nullptr;
    if (MDscCreateIdentObj(key.out(), 0, 1, &block, cls, 0) != RC_OK)
        return RC_FAILED;
    // Checked before the copy, so that a key attribute the object lacks is reported by name and no
    // incomplete key gets compared.
    for (short i = 0; key.d[i].name; ++i)
        if (!vaultutil::has(object, key.d[i].name))
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, key.d[i].name, cls);
    return MDscCopyValues(key.d, object, 0) == RC_OK ? RC_OK : RC_FAILED;
}

// Whether the row descriptor d (bound to a row) carries the key's values.
bool same_key(const MDscEl *key, const MDscEl *d)
{
    // The key decides what is compared: further elements of d are ignored, and a key element
    // missing from d means no match.
    for (short i = 0; key[i].name; ++i) {
        short at = -1;
        MDscFindValue(d, key[i].name, &at);
        if (at < 0)
            return false;
        MDscEl probe = d[at];
        if (value_key(probe) != value_key(key[i]))
            return false;
    }
    return true;
}

bool key_empty(const MDscEl *key, const MDscEl *d)
{
    // A key element that d lacks counts as empty too. Registration uses this to tell an Entity
    // member that has no object yet from one already taken.
    for (short i = 0; key[i].name; ++i) {
        short at = -1;
        MDscFindValue(d, key[i].name, &at);
        if (at >= 0 && !MDscIfEmptyEl(d, at))
            return false;
    }
    return true;
}

// Finds the member of the class; -1 row when none matches. For an Array,
// *row receives the matching row's position.
DataObj *find_member(Set *set, const char *cls)
{
    // Without a set there is no member either; registration then does nothing and succeeds, while
    // the lookup fails.
    if (!set)
        return nullptr;
    return SetGetAddressByName(set, member_name(cls).c_str());
}

[[nodiscard]] Rc find_row(Array *a, const MDscEl *key, int32_t *row)
{
    *row = -1;
    for (int32_t r = 0; r < a->row_count; ++r) {
        // Binds the array's shared descriptor to row r. The comparison has to run before
        // ArrayMDscToBase unbinds it, and the unbinding comes before the break so that a match
        // does not leave the descriptor on that row.
        if (ArrayMDscToRow(a, r) != RC_OK)
            return RC_FAILED;
        const bool match = same_key(key, a->descr);
        ArrayMDscToBase(a);
        if (match) {
            *row = r;
            break;
        }
    }
    // Finding nothing is a success with *row at -1; a failure means a row could not be bound.
    return RC_OK;
}

// Lays out one file row: the identifier of DATASET, followed by a TO_ and a FROM_ element for each
// of four attributes, eight in all. *out is written at the very end, so a failure leaves it as it
// was, and the caller owns the result.
[[nodiscard]] Rc build_file_mdsc(MDscEl **out)
{
    MDscOwner d;
    void *block = nullptr;
    if (MDscCreateIdentObj(d.out(), 0, 1, &block, "DATASET", 0) != RC_OK)
        return RC_FAILED;
    MDscOwner keys;
    if (MDscCreateMDsc(keys.out(), 0, 0, nullptr, d.d) != RC_OK)
        return RC_FAILED;
    MDscOwner result;
    for (short i = 0; keys.d[i].name; ++i)
        if (MDscAddEl(result.out(), 1, keys.d[i].name, keys.d[i].type, keys.d[i].length, 0, nullptr) != RC_OK)
            return RC_FAILED;
    const struct {
        const char *cls, *attr;
    } pairs[] = {{"DATASET", "REVISION"}, {"DATASET", "DSET_NAME"}, {"AREA", "AREA_NAME"}, {"NETNODE", "NETNODE_NAME"}};
    // Type and length come from the attribute's own class: DSET_NAME of DATASET, for instance,
    // yields TO_DSET_NAME and FROM_DSET_NAME of the same type and length.
    for (const auto &p : pairs) {
        MDscOwner one;
        const char *names[] = {p.attr};
        if (MDscCreateDBObj_Part(one.out(), 0, 0, nullptr, p.cls, 1, names) != RC_OK || !one.d || !one.d[0].name)
            return RC_FAILED;
        for (const char *prefix : {"TO_", "FROM_"}) {
            const std::string name = std::string(prefix) + p.attr;
            if (MDscAddEl(result.out(), 1, name.c_str(), one.d[0].type, one.d[0].length, 0, nullptr) != RC_OK)
                return RC_FAILED;
        }
    }
    MDscSetEmptyAll(result.d);
    *out = result.release();
    return RC_OK;
}

} // namespace

Rc VAULT_SET_GetDefaultNames(char ***member_names, char ***class_names, short n)
{
    // Both outputs must be null on entry, so tables still in use are not overwritten. The upper
    // limit 5 is the number of rows in kDefaultPairs.
    if (!member_names || !class_names || *member_names || *class_names || n < 1 || n > 5)
        return RC_FAILED;
    char ***tables[2] = {member_names, class_names};
    for (int t = 0; t < 2; ++t) {
        char **table = static_cast<char **>(std::calloc(static_cast<std::size_t>(n), sizeof(char *)));
        // All names of a table share one block, with name i at offset i * VAULT_NAME_SIZE.
        // table[0] is therefore the start of the block, which VAULT_SET_FreeDefaultNames relies
        // on.
        char *block = static_cast<char *>(std::calloc(static_cast<std::size_t>(n) * VAULT_NAME_SIZE, 1));
        if (!table || !block) {
            std::free(table);
            std::free(block);
            // In the second round the first table has already been handed out; it is taken back so
            // that the caller has nothing to free after a failure.
            if (t == 1) {
                VAULT_SET_FreeDefaultNames(*member_names, nullptr);
                *member_names = nullptr;
            }
            return mess_report("S-0200-COMM-NOMEMORY", "Vault");
        }
        for (short i = 0; i < n; ++i) {
            table[i] = block + i * VAULT_NAME_SIZE;
            // Copies at most VAULT_NAME_SIZE - 1 characters into zeroed memory, so the name stays
            // terminated.
            std::strncpy(table[i], kDefaultPairs[i][t], VAULT_NAME_SIZE - 1);
        }
        *tables[t] = table;
    }
    return RC_OK;
}

void VAULT_SET_FreeDefaultNames(char **member_names, char **class_names)
{
    for (char **table : {member_names, class_names}) {
        if (!table)
            continue;
        // The names go first, since their block is reached through the table. Null tables are
        // skipped, so one table can be freed alone.
        std::free(table[0]);
        std::free(table);
    }
}

// Creates a set with one member per entry: kind 0 makes an Entity, kind 1 an Array, and any other
// kind is skipped. A failure after SetCreate leaves the partly filled set in *out.
Rc VAULT_InitProcess(const char *set_name, short n, const short *kinds, const short *key_only,
                     char *const *member_names, char *const *class_names, Set **out)
{
    TraceScope trace("VAULT_InitProcess");
    if (!out || !kinds || !key_only || !member_names || !class_names)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "VAULT_InitProcess");
    // A journal left by a process that died, or kept after an undo that
    // failed, is finished before this run touches a row or a file. One that
    // cannot be finished yet (its server still away) waits for the next
    // run; this one goes on and fails on that server if it needs it.
    if (FRB_JournalsWaiting())
        frb_settle_journals(OPEN_FLEXIBLE);
    *out = SetCreate(set_name);
    if (!*out)
        return RC_FAILED;
    for (short i = 0; i < n; ++i) {
        if (kinds[i] != 0 && kinds[i] != 1)
            continue;
        const std::string cls = str_rtrimmed(class_names[i]);
        MDscOwner body;
        void *block = nullptr;
        Rc rc;
        // In unattended runs the DATASET member has the file layout, whatever key_only says. It is
        // the layout DAPI_VAULT_SET_Resister_File fills.
        if (settings_get()->unattended && cls == "DATASET")
            rc = build_file_mdsc(body.out());
        else if (key_only[i])
            rc = MDscCreateIdentObj(body.out(), 0, 1, &block, cls.c_str(), 0);
        else
            rc = MDscCreateDBObj(body.out(), 0, 1, &block, 1, cls.c_str());
        // RC_NOT_FOUND for a class description becomes a plain failure and is not passed on to the
        // caller.
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? RC_FAILED : rc;
        const int16_t zero = 0;
        if (MDscAddEl(body.out(), 1, "VAULT_STATUS", KDT_SHORT_TYPE, 2, 0, &zero) != RC_OK)
            return RC_FAILED;
        MDscOwner service;
        if (MDscAddEl(service.out(), 1, "ZZ_UPDATE_ROW", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK)
            return RC_FAILED;
        // Only Array members get these two elements; registration sets ZZ_SEL_MARK on the rows it
        // adds.
        if (kinds[i] == 1 &&
            (MDscAddEl(service.out(), 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK ||
             MDscAddEl(service.out(), 1, "ZZ_ROW_ID", KDT_LONG_TYPE, 4, 0, nullptr) != RC_OK))
            return RC_FAILED;
        MDscEl *row = nullptr;
        void *row_block = nullptr;
        if (MDscCreateMDscUnion(&row, 0, 1, &row_block, service.d, body.d) != RC_OK)
            return RC_FAILED;
        // This also clears the zero given to VAULT_STATUS above, so the status is written again
        // below.
        MDscSetEmptyAll(row);
        short at = -1;
        MDscFindValue(row, "VAULT_STATUS", &at);
        if (at >= 0)
            DescrBuilder(row).set_n(at, 0, &zero);
        if (kinds[i] == 0) {
            Entity *e = EntityCreate(member_names[i], &row, 1);
            if (!e) {
                // The failed call leaves the descriptor with this function, which frees it.
                MDscFree(row, 1);
                return RC_FAILED;
            }
            if (SetAddEl(*out, e, 1) != RC_OK)
                return RC_FAILED;
        } else {
            ArrayOwner made;
            const Rc arc = ArrayCreateAdv(&made.a, row, 0, 1, nullptr, 0, 0);
            // The row served as the model for the array's columns and is freed whether or not the
            // array was made.
            MDscFree(row, 1);
            if (arc != RC_OK)
                return RC_FAILED;
            ObjSetName(made.a, member_names[i]);
            if (SetAddEl(*out, made.a, 1) != RC_OK)
                return RC_FAILED;
            made.release(); // the set holds its contents; its record is gone
        }
    }
    return RC_OK;
}

Rc VAULT_MakeDefaultSet(const char *set_name, VaultSetMembers members, Set **out)
{
    enum : short { kEntity = 0, kArray = 1 };
    // DATASET is the last pair of the default table, so taking four names leaves out just that
    // member.
    const short n = members == VaultSetMembers::WithDataset ? 5 : 4;
    // The order has to match kDefaultPairs: EO, the fourth, is the single Entity, the others are
    // Arrays. key_only is all zero, so members carry the full object description, apart from the
    // unattended DATASET.
    const short kinds[5] = {kArray, kArray, kArray, kEntity, kArray}, key_only[5] = {};
    char **member_names = nullptr, **class_names = nullptr;
    Rc rc = VAULT_SET_GetDefaultNames(&member_names, &class_names, n);
    if (rc != RC_OK)
        return rc;
    rc = VAULT_InitProcess(set_name, n, kinds, key_only, member_names, class_names, out);
    // The name tables are needed only while the set is being built and are freed on success and
    // failure alike.
    VAULT_SET_FreeDefaultNames(member_names, class_names);
    return rc;
}

Rc VAULT_SET_Registration(Set *set, const char *cls, const MDscEl *object, short status, short)
{
    TraceScope trace("VAULT_SET_Registration");
    // A class without a member is not tracked: the call succeeds and records nothing.
    DataObj *member = find_member(set, cls);
    if (!member)
        return RC_OK;
    MDscOwner key;
    if (object_key(cls, object, key) != RC_OK)
        return RC_FAILED;
    if (member->kind == OBJ_ENTITY) {
        Entity *e = static_cast<Entity *>(member);
        // An Entity member belongs to the first object registered. With E1 in it, registering E1
        // again changes the status, while E2 is passed over with success.
        const bool empty = key_empty(key.d, e->descr);
        if (!empty && !same_key(key.d, e->descr))
            return RC_OK;
        // Values are copied on the first registration alone; a later one for the same object
        // leaves its other attributes as they were.
        if (empty && MDscCopyValues(e->descr, object, 0) != RC_OK)
            return RC_FAILED;
        return MDscSetValue(e->descr, "VAULT_STATUS", 0, &status) == RC_OK ? RC_OK : RC_FAILED;
    }
    if (member->kind != OBJ_ARRAY)
        return RC_OK;
    Array *a = static_cast<Array *>(member);
    int32_t row = -1;
    if (find_row(a, key.d, &row) != RC_OK)
        return RC_FAILED;
    // An object gets one row: registered with -1 and later with 1, it still has a single row, now
    // with status 1. The selection mark is set when the row is added and not touched afterwards.
    if (row < 0) {
        if (ArrayAddRow(a, const_cast<MDscEl *>(object), 0) != RC_OK)
            return RC_FAILED;
        row = a->row_count - 1;
        const int16_t selected = 1;
        if (ArraySetValue(a, row, "ZZ_SEL_MARK", &selected) != RC_OK)
            return RC_FAILED;
    }
    return ArraySetValue(a, row, "VAULT_STATUS", &status) == RC_OK ? RC_OK : RC_FAILED;
}

Rc VAULT_IsProcessedObject(Set *set, const char *cls, const MDscEl *object, short *status)
{
    TraceScope trace("VAULT_IsProcessedObject");
    if (!status)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "VAULT_IsProcessedObject");
    DataObj *member = find_member(set, cls);
    Rc rc = RC_FAILED;
    if (member) {
        MDscOwner key;
        if (object_key(cls, object, key) != RC_OK)
            return RC_FAILED;
        *status = -1;
        rc = RC_OK;
        if (member->kind == OBJ_ENTITY) {
            Entity *e = static_cast<Entity *>(member);
            if (same_key(key.d, e->descr))
                *status = vaultutil::short_of(e->descr, "VAULT_STATUS", -1);
        } else if (member->kind == OBJ_ARRAY) {
            Array *a = static_cast<Array *>(member);
            int32_t row = -1;
            if (find_row(a, key.d, &row) != RC_OK)
                return RC_FAILED;
            if (row >= 0)
                *status = *static_cast<const int16_t *>(ArrayFindValue(a, row, "VAULT_STATUS", nullptr));
        }
    }
    // The answer is narrowed to 0, 1 or -1, where -1 covers both an unknown object and one
    // registered with another status. Without a member the result is a failure and the caller's
    // own *status passes through this test, so a caller should set it to -1 beforehand, as
    // VAULT_GetProcessesTargets does.
    if (*status != 0 && *status != 1)
        *status = -1;
    return rc;
}

Rc DAPI_CreateFileMdsc(MDscEl **out)
{
    if (!out)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "DAPI_CreateFileMdsc");
    *out = nullptr;
    // On success the caller owns the descriptor; on failure *out stays null.
    return build_file_mdsc(out);
}

Rc DAPI_VAULT_SET_Resister_File(Set *set, const MDscEl *source, const MDscEl *target, short flags)
{
    TraceScope trace("DAPI_VAULT_SET_Resister_File");
    // A source with a non-blank STORAGE_ID is not registered, and the call still succeeds.
    if (!vaultutil::text(source, "STORAGE_ID").empty())
        return RC_OK;
    MDscOwner row;
    if (build_file_mdsc(row.out()) != RC_OK)
        return RC_FAILED;
    if (MDscCopyValues(row.d, source, 0) != RC_OK)
        return RC_FAILED;
    // The TO_ elements describe the target and the FROM_ elements the source; an attribute missing
    // at one end is stored as blank text.
    for (const char *attr : {"REVISION", "DSET_NAME"}) {
        const std::string to = vaultutil::text(target, attr), from = vaultutil::text(source, attr);
        if (MDscSetValue(row.d, (std::string("TO_") + attr).c_str(), 0, to.c_str()) != RC_OK ||
            MDscSetValue(row.d, (std::string("FROM_") + attr).c_str(), 0, from.c_str()) != RC_OK)
            return RC_FAILED;
    }
    // Both ends take the same route: AREA_KEY leads to the AREA row, its NETNODE_KEY to the
    // NETNODE row, and the two names found go into the file row. The two arrays must keep the same
    // order, or the ends would be swapped.
    const MDscEl *ends[2] = {target, source};
    const char *prefixes[2] = {"TO_", "FROM_"};
    for (int i = 0; i < 2; ++i) {
        MDscOwner key, area, nkey, node;
        const std::string area_key = vaultutil::text(ends[i], "AREA_KEY");
        if (MDscAddEl(key.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, area_key.c_str()) != RC_OK ||
            MDscAddEl(area.out(), 1, "AREA_NAME", KDT_STR_TYPE, 255, 0, "") != RC_OK ||
            MDscAddEl(area.out(), 1, "NETNODE_KEY", KDT_STR_TYPE, 15, 0, "") != RC_OK)
            return RC_FAILED;
        // A failed read ends the call with its code before anything is registered, so the set does
        // not receive a row with half its names.
        Rc rc = db_retrieve("AREA", 1, key.d, area.d, nullptr, flags, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK)
            return rc;
        const std::string area_name = vaultutil::text(area.d, "AREA_NAME");
        if (MDscSetValue(row.d, (std::string(prefixes[i]) + "AREA_NAME").c_str(), 0, area_name.c_str()) != RC_OK)
            return RC_FAILED;
        const std::string host = vaultutil::text(area.d, "NETNODE_KEY");
        if (MDscAddEl(nkey.out(), 1, "NETNODE_KEY", KDT_STR_TYPE, 15, 0, host.c_str()) != RC_OK ||
            MDscAddEl(node.out(), 1, "NETNODE_NAME", KDT_STR_TYPE, 60, 0, "") != RC_OK)
            return RC_FAILED;
        rc = db_retrieve("NETNODE", 1, nkey.d, node.d, nullptr, flags, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK)
            return rc;
        const std::string node_name = vaultutil::text(node.d, "NETNODE_NAME");
        if (MDscSetValue(row.d, (std::string(prefixes[i]) + "NETNODE_NAME").c_str(), 0, node_name.c_str()) != RC_OK)
            return RC_FAILED;
    }
    // Status 0 makes later lookups report the file as processed. Rows are told apart by the
    // DATASET identifier, so a second file with the same identifier updates the existing row's
    // status and adds none.
    return VAULT_SET_Registration(set, "DATASET", row.d, 0);
}
