// db/objget.cpp - reading single objects through the class metadata.
//
// Locating an object (find_ident):
//   key holds ZZ_ID  -> the class itself when it has no subclasses (or when
//                       asked for this class only), else identifier 0's index
//                       table by ZZ_ID/DB_ZZ_ID;
//   otherwise        -> the first identifier whose keys are all in the key;
//                       its index table names the real class (a class without
//                       subclasses needs none).
// Nothing survives a call but the existence probes of test_object_exists
// (see ExistenceProbe): every cursor is closed, every descriptor freed, on
// every path (RAII holders below).
#include "db/objget.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "db/stmtbuild.h"
#include "platform/esql/esql.h"
#include "core/mdsc_builder.h"
#include "core/noncopyable.h"
#include "db/fsql_sqlda.h"
#include "db/row_shape.h"

namespace {

// Reads single objects and counts rows by turning class metadata and a caller's descriptor into
// select statements. A read first finds the class table that holds the object, if need be through
// an identifier's index table, then splits the wanted elements into columns and fields of
// referenced objects, fetches one row and copies the values back through a position map. Counting
// uses the same location step to narrow the tables it visits. The count layout, the existence
// probes and the key-column statements are static and shared between calls. Functions that take an
// end mode finish the transaction only after their cursors are closed.
constexpr const char *kArea = "Dynamic Transactions";
constexpr short kRetrieveKind = 1; // SelectTransaction kinds: object reads
constexpr short kIndexKind = 2;    //                          index-table and count reads

// A class name into a 33-byte variable, cut to 32 characters.
void copy_name(char *out, const char *name)
{
    // A 40-character name gives n = 32 and puts the terminator into out[32], the last byte of the
    // buffer.
    const size_t n = strnlen(name, 32);
    std::memmove(out, name, n);
    out[n] = '\0';
}

// The identity the descriptor holds; none (0, 0) when it holds none.
ObjectId held_id(const MDscEl *dsc)
{
    ObjectId id{0, 0};
    // A look-up that fails for whatever reason counts as no identity, so half a pair is never
    // used.
    return ETRN_FindObjectID(dsc, &id, nullptr) == RC_OK ? id : ObjectId{0, 0};
}

// Only the name counts: an element with a null value still makes an identifier's key complete in
// locate_object.
bool has_element(const MDscEl *dsc, const char *name)
{
    short idx = -1;
    if (dsc)
        MDscFindValue(dsc, name, &idx);
    return idx >= 0;
}

[[nodiscard]] short has_subclasses(const char *cls)
{
    return test_class_hierarchy(cls, 0) != 0;
}

// Ends the transaction after a read: a failure rolls back unless bit 2 is
// set; success, "not found", or a kept failure commit under bit 1. Answers
// rc, or 3 when the commit of a success fails.
[[nodiscard]] Rc end_read(Rc rc, short end_mode)
{
    // "Not found" is an answer, not a failure, so it never rolls back.
    bool failed = rc != RC_OK && rc != RC_NOT_FOUND;
    if (failed && !(end_mode & TRANS_END_NO_ROLLBACK)) {
        rollback_after_failure();
        return rc;
    }
    // A kept failure is returned even when its commit fails too, so the caller sees the first
    // error. With neither bit set, a success leaves the transaction as it is.
    if ((end_mode & TRANS_END_COMMIT) && trans_commit() != RC_OK && !failed)
        return RC_FAILED;
    return rc;
}

// Runs a select built by sql_create and fetches its first row into row;
// before_open, when given, is shown the select first.
[[nodiscard]] Rc select_first(const char *table, const MDscEl *where, const MDscEl *select_list, short kind,
                              short open_mode, SqlCursorOwner &cur, MDscEl **row,
                              const DbRetrieveBeforeOpen *before_open = nullptr)
{
    std::string text;
    SqldaOwner in;
    Rc rc = sql_create(SQL_KIND_SELECT, table, &text, &in.s, where, select_list, nullptr, 0);
    if (rc != RC_OK)
        return rc;
    // The callback runs before the cursor opens. The input area it is shown belongs to `in`, which
    // goes out of scope when this function returns.
    if (before_open != nullptr && *before_open) {
        FsqlReadAheadSelect own;
        own.text = text;
        own.in = in.s;
        (*before_open)(own);
    }
    rc = SelectTransaction(text.c_str(), in.s, select_list, kind, open_mode, &cur.c);
    if (rc != RC_OK)
        return rc;
    // The cursor stays open in the caller's cur. Callers read *row only while that cur lives, and
    // none of them frees the row.
    return FetchDB(row, cur.c);
}

// The layout of a count's row (one long), made once.
[[nodiscard]] Rc counter_layout(const MDscEl **out)
{
    // Callers borrow this descriptor and must not free it. A failed creation is cleared below, so
    // the next call tries again instead of using a partial layout.
    static MDscOwner counter;
    if (counter.d == nullptr) {
        const char *nm[] = {"COUNTER"};
        const short ty[] = {KDT_LONG_TYPE};
        const short le[] = {4};
        Rc rc = MDscCreate(&counter.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, nm, ty, le);
        if (rc != RC_OK) {
            MDscFree(counter.d, 1);
            counter.d = nullptr;
            return rc;
        }
    }
    *out = counter.d;
    return RC_OK;
}

// A descriptor that designates ZZ_ID/DB_ZZ_ID with the given identity.
[[nodiscard]] Rc id_descriptor(MDscEl **out, const ObjectId &id)
{
    Rc rc = ETRN_MDscCreateObjID(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, nullptr);
    if (rc != RC_OK)
        return rc;
    // Element 0 is ZZ_ID and element 1 DB_ZZ_ID. If a step fails, what was built stays in *out for
    // the caller's holder to free.
    DescrBuilder(*out).set_n(0, 0, &id.ZZ_ID);
    return MDscSetValueN(*out, 1, 0, &id.DB_ZZ_ID);
}

} // namespace

// Looks one object up in the identifier's index table and hands back its real class and, if asked,
// its identity. Only the sign of zz_id_pos matters: from 0 up the condition is the identity pair
// of key, below 0 it is the identifier's key attributes with their values from key. cls must hold
// 33 bytes; cls and id change only when a row is found.
Rc search_in_identifier(short ident_id, const KeyInIdRec *keys, short key_count, const MDscEl *key, short zz_id_pos,
                        char *cls, ObjectId *id)
{
    TraceScope trace("search_in_identifier");
    IdentRec *ident = nullptr;
    Rc rc = get_ident(ident_id, &ident);
    if (rc != RC_OK)
        return rc;
    MDscOwner cond;
    if (zz_id_pos >= 0) {
        rc = ETRN_MDscCreateMDscID(&cond.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, key, nullptr);
    } else {
        // A caller that has already loaded the key list passes it in; otherwise it is fetched
        // here, and only RC_FAILED ends the call.
        if (!keys) {
            KeyInIdRec *k = nullptr;
            int16_t kc = 0;
            rc = get_keys_in_id(ident_id, &k, &kc);
            if (rc == RC_FAILED)
                return rc;
            keys = k;
            key_count = kc;
        }
        rc = identifier_descr(&cond.d, ident->CLASS_ID, keys, key_count);
        if (rc == RC_OK)
            rc = MDscCopyValues(cond.d, key, 0);
    }
    if (rc != RC_OK)
        return rc;

    MDscOwner sel;
    // The order is fixed by the code below, which reads the row by position: 0 and 1 are the
    // identity, 2 the class.
    const char *names[] = {"ZZ_ID", "DB_ZZ_ID", "ZZ_CLASS_ID"};
    const short types[] = {KDT_OBJECT_ID_TYPE, KDT_DB_ID_TYPE, KDT_STR_TYPE};
    const short lengths[] = {OBJ_ZZ_ID_LEN, OBJ_DB_ZZ_ID_LEN, OBJ_CLASS_ID_LEN};
    rc = MDscCreate(&sel.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 3, names, types, lengths);
    if (rc != RC_OK)
        return rc;

    SqlCursorOwner cur;
    MDscEl *row = nullptr;
    rc = select_first(ident->INDEX_TABLE, cond.d, sel.d, kIndexKind, OPEN_FLEXIBLE, cur, &row);
    if (rc != RC_OK)
        return rc;
    if (id) {
        // A null column reads 0, and callers take ZZ_ID 0 as "no identity found" and keep the
        // original key as condition.
        id->ZZ_ID = row[0].value ? *static_cast<const int32_t *>(row[0].value) : 0;
        id->DB_ZZ_ID = row[1].value ? *static_cast<const int16_t *>(row[1].value) : 0;
    }
    // Trailing blanks must go because the name is used for the catalogue look-up and compared
    // exactly in count_objects.
    std::string found = str_rtrimmed(row[2].value ? static_cast<const char *>(row[2].value) : "");
    copy_name(cls, found.c_str());
    return RC_OK;
}

namespace {

// find_ident; *searched tells whether an identifier's index table was read
// (the answer then depends on the key's values, not only on its names).
[[nodiscard]] Rc locate_object(char *cls, short this_class_only, const MDscEl *key, ClassCtlgRec **row, ObjectId *id,
                               bool *searched)
{
    TraceScope trace("find_ident");
    *searched = false;
    if (row)
        *row = nullptr;
    if (!key)
        return RC_NOT_FOUND;
    if (id)
        *id = ObjectId{0, 0};
    char own[33];
    obj_class_key(cls, own);
    // cls is input and output: first it receives the key form of the name, later perhaps the real
    // class found in an index table.
    copy_name(cls, own);

    ClassIdentRec *ids = nullptr;
    int16_t count = 0;
    if (obj_class_identifiers(cls, &ids, &count) != RC_OK)
        return RC_FAILED;

    // Each successful location ends here. A class without a catalogue row is reported as an
    // inconsistency and not returned as "not found", which callers would take for a missing
    // object.
    auto answer = [&](const char *name) -> Rc {
        ClassCtlgRec *r = nullptr;
        Rc found = get_class(name, &r);
        if (found != RC_OK)
            return mess_report("S-0413-TRANS-NOTCONSISTENTDB", kArea);
        if (row)
            *row = r;
        return RC_OK;
    };

    // ZZ_ID takes precedence: a key that also holds a complete identifier is still located by
    // identity.
    if (has_element(key, "ZZ_ID")) {
        // Without subclasses the object can only be in this class's own table, so no index table
        // is read and id stays (0, 0).
        if (this_class_only || !has_subclasses(cls))
            return answer(cls);
        if (count == 0)
            return mess_report("W-1043-TRANS-ISNOTIMPLEMENTED", kArea);
        IdentRec *ident = nullptr;
        Rc rc = get_ident(ids[0].IDENTIFIER_ID, &ident);
        // An identifier listed for the class but lacking its own record is an inconsistency; other
        // failures pass through unchanged.
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? mess_report("S-0413-TRANS-NOTCONSISTENTDB", kArea) : rc;
        if (!ident->INDEX_TABLE[0])
            return mess_report("S-0413-TRANS-NOTCONSISTENTDB", kArea);
        short zz = -1;
        MDscFindValue(key, "ZZ_ID", &zz);
        *searched = true;
        // The position is not negative here, which makes the search use the identity pair. On
        // success cls names the real class, and answer reads that class's catalogue row.
        rc = search_in_identifier(ids[0].IDENTIFIER_ID, nullptr, 0, key, zz, cls, id);
        return rc == RC_OK ? answer(cls) : rc;
    }

    // The first complete identifier decides. When its index table finds nothing, that result is
    // returned and later identifiers are not tried.
    for (int16_t i = 0; i < count; ++i) {
        KeyInIdRec *k = nullptr;
        int16_t kc = 0;
        Rc rc = get_keys_in_id(ids[i].IDENTIFIER_ID, &k, &kc);
        if (rc == RC_FAILED)
            return rc;
        // Without this an identifier with no keys would pass the test below for every key given.
        if (kc == 0)
            continue;
        bool complete = true;
        for (int16_t j = 0; j < kc && complete; ++j)
            complete = has_element(key, k[j].ATTR_NAME);
        if (!complete)
            continue;
        if (this_class_only)
            return answer(cls);
        IdentRec *ident = nullptr;
        rc = get_ident(ids[i].IDENTIFIER_ID, &ident);
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? mess_report("S-0413-TRANS-NOTCONSISTENTDB", kArea) : rc;
        if (ident->INDEX_TABLE[0]) {
            *searched = true;
            rc = search_in_identifier(ids[i].IDENTIFIER_ID, k, kc, key, -1, cls, id);
            return rc == RC_OK ? answer(cls) : rc;
        }
        // With no index table nothing tells which subclass holds the object, so only a class
        // without subclasses can be answered.
        if (has_subclasses(cls))
            return mess_report("S-0413-TRANS-NOTCONSISTENTDB", kArea);
        return answer(cls);
    }
    // Success with a null row is an answer of its own: db_retrieve reports it as an error, while
    // count_objects goes on to the subclasses.
    return RC_OK; // no identifier complete in the key: no catalogue row
}

} // namespace

Rc find_ident(char *cls, short this_class_only, const MDscEl *key, ClassCtlgRec **row, ObjectId *id)
{
    bool searched = false;
    return locate_object(cls, this_class_only, key, row, id, &searched);
}

// Splits the wanted elements into columns of the class's table and dotted fields of referenced
// objects. The map has one entry per element: column position + 1, or ~index of the dotted field,
// or 0 for an element of another class. Wanted ITEM_NO, OWNER.NAME, ITEM_NO, OWNER.PHONE give the
// map 1, -1, 1, -2 and the columns ITEM_NO, OWNER. The caller frees the map with free, also after
// a failure.
Rc descr_division(const char *cls, const MDscEl *result, MDscEl **select_list, MDscEl **udt_fields, short **map)
{
    TraceScope trace("descr_division");
    *select_list = nullptr;
    *udt_fields = nullptr;
    // The map starts as zeros, so skipped elements need no entry. The spare entry keeps a count of
    // 0 from asking for zero bytes, whose null answer would look like lack of memory.
    short n = MDscCount(result);
    *map = static_cast<short *>(std::calloc(static_cast<size_t>(n) + 1, sizeof(short)));
    if (!*map)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    std::vector<std::string> columns;
    // Gives a repeated name its existing position, so each column is selected once. New names go
    // to the end, which keeps positions already in the map valid.
    auto column_pos = [&](const std::string &c) -> short {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i] == c)
                return static_cast<short>(i);
        columns.push_back(c);
        return static_cast<short>(columns.size() - 1);
    };
    short udt_count = 0;
    for (short i = 0; i < n; ++i) {
        char cls_buf[33] = {};
        const char *field = nullptr;
        mdsc_split_class_name(cls, result[i].name, cls_buf, &field);
        // An element without a prefix counts as one of cls.
        if (cls_buf[0] && std::strcmp(cls_buf, cls) != 0)
            continue; // another class: untouched
        std::string f = field ? field : "";
        if (f.find('.') != std::string::npos) {
            Rc rc = MDscAddEl(udt_fields, 1, f.c_str(), result[i].type, result[i].length, 0, nullptr);
            if (rc != RC_OK)
                return rc;
            (*map)[i] = static_cast<short>(~udt_count);
            ++udt_count;
        } else {
            (*map)[i] = static_cast<short>(column_pos(f) + 1);
        }
    }
    // The row must also carry the attribute before the dot, because descr_post takes the reference
    // value from it.
    for (short u = 0; u < udt_count; ++u) {
        std::string f = (*udt_fields)[u].name;
        column_pos(f.substr(0, f.find('.')));
    }
    // The select list stays null, which db_retrieve takes as nothing to read.
    if (columns.empty())
        return RC_OK;
    std::vector<const char *> names;
    for (const std::string &c : columns)
        names.push_back(c.c_str());
    return MDscCreateDBObj_Part(select_list, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls,
                                static_cast<short>(names.size()), names.data());
}

// Fills each dotted field from the object its attribute refers to. For OWNER.NAME the value of
// OWNER in the fetched row leads to the referenced object, and that object's NAME becomes the
// field's value. The first error stops the loop.
Rc descr_post(const char *cls, const MDscEl *row, MDscEl *udt_fields)
{
    TraceScope trace("descr_post");
    Rc rc = RC_OK;
    for (short u = 0; rc == RC_OK && udt_fields && udt_fields[u].name; ++u) {
        std::string f = udt_fields[u].name;
        std::string attr = f.substr(0, f.find('.'));
        // The split is at the first dot: A.B.C gives the attribute A and the wanted name B.C.
        std::string wanted = f.substr(f.find('.') + 1);
        short pos = -1;
        const void *value = MDscFindValue(row, attr.c_str(), &pos);
        // The position separates a missing column, which is an error, from a column that is null,
        // which is handled next.
        if (pos < 0) {
            rc = mess_report("S-0426-TRANS-INVALIDENUMREFERENCE", kArea, 2, cls, attr.c_str());
            break;
        }
        // An empty reference points to no object, so the field becomes null and the next one is
        // handled.
        if (!value || IfEmpty(row[pos].type, value)) {
            DescrBuilder(udt_fields).free_value_n(u);
            continue;
        }
        ClassAttr *a = nullptr;
        if (get_attr_descriptor(cls, attr.c_str(), &a, 0) != RC_OK || !a || a->ATTR_REF_TYPE != 2) {
            rc = mess_report("S-0426-TRANS-INVALIDENUMREFERENCE", kArea, 2, cls, attr.c_str());
            break;
        }
        MDscOwner lookup;
        if (a->ATTR_REFERENCE[0]) {
            // The look-up element takes type and length from the fetched column, so the value is
            // passed on in the form it was read.
            rc = MDscAddEl(&lookup.d, 1, a->ATTR_REFERENCE, row[pos].type, row[pos].length, 0, value);
        } else {
            rc = ETRN_MDscCreateMDscID(&lookup.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, row, nullptr);
        }
        if (rc != RC_OK)
            break;
        MDscOwner want;
        rc = MDscAddEl(&want.d, 1, wanted.c_str(), udt_fields[u].type, udt_fields[u].length, 0, nullptr);
        if (rc != RC_OK)
            break;
        if (!MDscIfEmpty(lookup.d)) {
            Rc found = UDTP_GetMDscByMDsc(a->CLASS_REFERENCE, "C#", 0, lookup.d, &want.d, nullptr);
            // The reference has a value but its object is gone. Passing "not found" on would
            // wrongly say that the object being read does not exist.
            if (found == RC_NOT_FOUND) {
                rc = mess_report("S-0413-TRANS-NOTCONSISTENTDB", kArea);
                break;
            }
            if (found != RC_OK) {
                rc = found;
                break;
            }
        }
        // want has a null value when the referenced column is null or no look-up took place; the
        // field is then cleared, so no earlier value remains.
        rc = want.d[0].value ? MDscSetValueN(udt_fields, u, 0, want.d[0].value) : MDscFreeValueN(udt_fields, u);
    }
    // The loop leaves by break and never by return, so that the frame "C#" used for the look-ups
    // is freed after an error too.
    UDTP_FrameFree("C#");
    return rc;
}

Rc db_retrieve(const char *cls, short this_class_only, const MDscEl *key, MDscEl *result, char *real_cls,
               short open_mode, short end_mode)
{
    return db_retrieve_reading_ahead(cls, this_class_only, key, result, real_cls, open_mode, end_mode, {});
}

// Locates the object, selects its row and copies the values into the caller's descriptor,
// converting them to its types. Result elements of another class stay as they were; null columns
// clear their element. real_cls, when given, is emptied first and set once the class is known, so
// it can be filled even if a later step fails.
Rc db_retrieve_reading_ahead(const char *cls, short this_class_only, const MDscEl *key, MDscEl *result,
                             char *real_cls, short open_mode, short end_mode, const DbRetrieveBeforeOpen &before_open)
{
    TraceScope trace("db_retrieve");
    char name[33];
    obj_class_key(cls, name);
    if (real_cls)
        real_cls[0] = '\0';
    // The work sits in a lambda so that each return passes through end_read once, and so that its
    // cursor and descriptors are gone before the transaction ends.
    Rc rc = [&]() -> Rc {
        ClassCtlgRec *row = nullptr;
        ObjectId id{0, 0};
        Rc r = find_ident(name, this_class_only, key, &row, &id);
        if (r != RC_OK)
            return r;
        // The key held neither ZZ_ID nor all keys of any identifier, so no single object is
        // designated.
        if (!row)
            return mess_report("S-0419-TRANS-RETRIEVENOTIDENTIFIER", kArea);
        MDscOwner by_id;
        const MDscEl *cond = key;
        // The index table gave the identity, which then replaces the caller's key as the
        // condition. With ZZ_ID 0 the key itself is used.
        if (id.ZZ_ID != 0) {
            r = id_descriptor(&by_id.d, id);
            if (r != RC_OK)
                return r;
            cond = by_id.d;
        }
        char real[33];
        // The select goes to the table of the class found, which may be a subclass of the one
        // asked for.
        obj_class_key(row->CLASS_ID, real);
        if (real_cls)
            copy_name(real_cls, real);

        MDscOwner sel, udt;
        short *raw_map = nullptr;
        r = descr_division(real, result, &sel.d, &udt.d, &raw_map);
        // The map is taken over before r is tested, because descr_division may fail after
        // allocating it.
        std::unique_ptr<short, decltype(&std::free)> map(raw_map, &std::free);
        if (r != RC_OK)
            return r;
        if (!sel.d)
            return RC_OK; // nothing of this class asked for
        SqlCursorOwner cur;
        MDscEl *fetched = nullptr;
        r = select_first(real, cond, sel.d, kRetrieveKind, open_mode, cur, &fetched, &before_open);
        if (r != RC_OK)
            return r;
        if (udt.d) {
            r = descr_post(real, fetched, udt.d);
            if (r != RC_OK)
                return r;
        }
        short n = MDscCount(result);
        for (short i = 0; r == RC_OK && i < n; ++i) {
            // Decodes the map: 2 reads column 1 of the fetched row, -2 reads dotted field ~(-2) =
            // 1, and 0 leaves the element alone. A failed conversion ends the loop with the
            // elements before it already set.
            short m = map.get()[i];
            if (m > 0) {
                const MDscEl &src = fetched[m - 1];
                r = src.value ? MDscSetValueTypeN(result, i, src.type, 0, src.value) : MDscFreeValueN(result, i);
            } else if (m < 0) {
                const MDscEl &src = udt.d[~m];
                r = src.value ? MDscSetValueTypeN(result, i, src.type, 0, src.value) : MDscFreeValueN(result, i);
            }
        }
        return r;
    }();
    return end_read(rc, end_mode);
}

// Answers the object's identity. A positive identity already in the object is returned at once,
// without a read and without applying end_mode. That shortcut is closed when the caller wants the
// real class and did not restrict the search to this class, since only a look-up can tell it.
Rc ETRN_Rtrv_GetObjectID(const char *cls, short this_class_only, const MDscEl *object, ObjectId *id, char *real_cls,
                         short end_mode)
{
    TraceScope trace("ETRN_Rtrv_GetObjectID");
    *id = ObjectId{0, 0};
    if (real_cls)
        real_cls[0] = '\0';
    short a = -1, b = -1;
    if (object) {
        MDscFindValue(object, "ZZ_ID", &a);
        MDscFindValue(object, "DB_ZZ_ID", &b);
    }
    if (a >= 0 && b >= 0 && (this_class_only || !real_cls)) {
        *id = held_id(object);
        if (id->ZZ_ID > 0)
            return RC_OK;
    }
    if (!object)
        return RC_NOT_FOUND;
    MDscOwner key, result;
    // The identity elements are left out of the key: with ZZ_ID in it, the search would go by
    // identity and never reach the identifiers.
    short positions[2] = {a, b};
    short excl = 0;
    // Moves the positions found to the front. With a = -1 and b = 3 the first entry becomes 3 and
    // excl 1. Writing never overtakes reading, so the array can be changed in the loop.
    for (short p : positions)
        if (p >= 0)
            positions[excl++] = p;
    // The key shares the object's values instead of copying them, so the object must stay
    // unchanged while key is in use.
    Rc rc = MDscCreateMDscExclude(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_SHARED, nullptr, object, positions, excl);
    if (rc == RC_OK)
        rc = ETRN_MDscCreateObjID(&result.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, nullptr);
    if (rc != RC_OK)
        return rc;
    rc = db_retrieve(cls, this_class_only, key.d, result.d, real_cls, OPEN_FLEXIBLE, end_mode);
    if (rc == RC_OK)
        *id = held_id(result.d);
    return rc;
}

namespace {

// The count of test_object for the class name (its key form): *own_table
// tells whether it was counted in the class's own table alone, found so from
// the class metadata and the condition's names (no index table read).
[[nodiscard]] Rc count_objects(const char *name, short this_class_only, const MDscEl *condition, int32_t limit,
                               int32_t *count, bool *own_table)
{
    *count = 0;
    *own_table = false;
    SqlWhereLease in;
    if (condition) {
        Rc r = sql_create_where_kept(name, condition, &in);
        if (r != RC_OK)
            return r;
    }
    // The text belongs to the lease `in`, which must therefore live until the last statement below
    // has run.
    const std::string &where = in.text();
    std::vector<std::string> tables{name};
    if (!this_class_only) {
        char found[33];
        // locate_object overwrites the name it is given, while name is still needed for the
        // comparison and the subclass search.
        copy_name(found, name);
        ClassCtlgRec *row = nullptr;
        ObjectId id{0, 0};
        bool searched = false;
        Rc r = locate_object(found, 0, condition, &row, &id, &searched);
        if (r != RC_OK)
            return r;
        // The index table has already found the one object, so no further select is needed.
        if (row && id.ZZ_ID != 0) {
            *count = 1;
            return RC_OK;
        }
        if (row) {
            // Only the table of the located class is counted. *own_table is refused once an index
            // table was read, because the answer then depended on values and would not hold for
            // other conditions with the same names.
            tables = {found};
            *own_table = !searched && std::strcmp(found, name) == 0;
        } else {
            // No identifier is complete in the condition, so matching rows may be in the class's
            // table or in that of any subclass.
            char(*subs)[33] = nullptr;
            int16_t ns = 0;
            r = get_class_hierarchy(name, &subs, &ns, 1, 0);
            if (r != RC_OK)
                return r;
            std::unique_ptr<char[][33]> own(subs);
            short ident = 0, match = 0;
            if (ns > 0 && is_identifier(name, condition, &ident, &match) == RC_OK && match == -1 && ident != 0) {
                IdentRec *ir = nullptr;
                if (get_ident(ident, &ir) == RC_OK && ir->INDEX_TABLE[0]) {
                    // One count in the index table, restricted to the class and its subclasses.
                    MDscOwner bound;
                    // Starts with the condition's elements, then receives the class names. This
                    // order must match the question marks in the text, where those of the
                    // condition come first.
                    Rc b = MDscCreateMDsc(&bound.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_SHARED, nullptr, condition);
                    std::string text = "SELECT count(*) FROM " + std::string(ir->INDEX_TABLE) + where + " AND (";
                    // s = -1 stands for the class itself. With two subclasses s runs -1, 0, 1 and
                    // gives three comparisons and the elements ZZ_CLASS_ID0 to ZZ_CLASS_ID2.
                    for (int16_t s = -1; b == RC_OK && s < ns; ++s) {
                        const char *c = s < 0 ? name : subs[s];
                        text += s < 0 ? "ZZ_CLASS_ID=?" : " OR ZZ_CLASS_ID=?";
                        char el[24];
                        std::snprintf(el, sizeof el, "ZZ_CLASS_ID%d", s + 1);
                        b = MDscAddEl(&bound.d, 1, el, KDT_STR_TYPE, OBJ_CLASS_ID_LEN, 0, c);
                    }
                    text += ")";
                    if (b != RC_OK)
                        return b;
                    SqldaOwner in2;
                    b = FSQL_CreateSQLDAByMDsc(bound.d, &in2.s, 1, 1);
                    if (b != RC_OK)
                        return b;
                    const MDscEl *counter = nullptr;
                    b = counter_layout(&counter);
                    if (b != RC_OK)
                        return b;
                    SqlCursorOwner cur;
                    b = SelectTransaction(text.c_str(), in2.s, counter, kIndexKind, OPEN_FLEXIBLE, &cur.c);
                    MDscEl *row2 = nullptr;
                    if (b == RC_OK)
                        b = FetchDB(&row2, cur.c);
                    if (b == RC_OK && row2[0].value)
                        *count = *static_cast<const int32_t *>(row2[0].value);
                    return b == RC_NOT_FOUND ? RC_OK : b;
                }
            }
            // Without a usable index table the subclasses' own tables are counted one after
            // another, behind the class's table.
            for (int16_t s = 0; s < ns; ++s)
                tables.emplace_back(subs[s]);
        }
    }
    const MDscEl *counter = nullptr;
    Rc r = counter_layout(&counter);
    if (r != RC_OK)
        return r;
    for (const std::string &t : tables) {
        // A negative limit counts everything. Otherwise the loop stops between tables once enough
        // rows are known; a table's count is added whole, so limit 1 can still end with 7. A limit
        // of 0 also stops after the first table that has rows.
        if (limit >= 0 && *count != 0 && *count >= limit)
            break;
        // A table name cannot be a bound value and becomes part of the text, so it must be a plain
        // identifier.
        if (!esql_valid_identifier(t))
            return mess_report("S-0002-TRNS-DYNSYNTAX", "Dynamic_SQL", 1, t.c_str());
        std::string text = "SELECT count(*) FROM " + t + " " + where;
        SqlCursorOwner cur;
        // The condition and its input area were made once for the class asked for and serve each
        // table in the list.
        r = SelectTransaction(text.c_str(), in.sqlda(), counter, kIndexKind, OPEN_FLEXIBLE, &cur.c);
        MDscEl *row = nullptr;
        if (r == RC_OK)
            r = FetchDB(&row, cur.c);
        if (r == RC_NOT_FOUND)
            r = RC_OK;
        if (r != RC_OK)
            return r;
        if (row[0].value)
            *count += *static_cast<const int32_t *>(row[0].value);
    }
    return RC_OK;
}

// An existence probe kept for a class and a condition's shape: the select
// of the class's own table that stops at the first row, with the condition's
// input area, refilled with each call's values. It stands while the class
// metadata and table descriptions stay as they were when it was made (a
// connect, a disconnect, a metadata read or a dropped description make them
// anew), and only where that table alone was counted for the shape without
// reading an index table. At most kMaxExistenceProbes are kept, emptied when
// full unless one is in use; a probe in use (a call from inside its own
// statement) is passed over.
struct ExistenceProbe : NonCopyable {
    std::string cls;
    // Matched against later conditions; a probe is used only for a condition of the same shape.
    RowShape shape;
    // The description generation read when the probe was made; a differing current number makes
    // find_probe pass it over.
    unsigned long generation = 0;
    std::string text;
    FsqlKeptInput input;
    // Set while the probe's statement runs, so that a nested call neither refills its input area
    // nor clears it away.
    bool busy = false;

    ExistenceProbe() = default;
    // The input area is freed here alone; the class cannot be copied, so no second object frees it
    // again.
    ~ExistenceProbe() { fsql_free_kept_input(&input); }
};

constexpr std::size_t kMaxExistenceProbes = 32;

std::vector<std::unique_ptr<ExistenceProbe>> &existence_probes()
{
    // The probes are held by pointer, so one that is running stays at its address when a nested
    // call adds another and the vector grows.
    static std::vector<std::unique_ptr<ExistenceProbe>> kept;
    return kept;
}

// *shape_kept becomes true even when the matching probe is busy and null is returned. The caller
// then counts in the ordinary way and does not keep a second probe for that shape.
ExistenceProbe *find_probe(const char *name, const MDscEl *condition, bool *shape_kept)
{
    *shape_kept = false;
    const unsigned long generation = fsql_description_generation();
    for (const auto &p : existence_probes()) {
        if (p->generation != generation || p->cls != name || !p->shape.matches(condition))
            continue;
        *shape_kept = true;
        if (!p->busy)
            return p.get();
    }
    return nullptr;
}

// Keeps the probe of the class's own table for the condition's shape; a
// probe that cannot be made is not kept (the count stands for the next call).
void keep_probe(const char *name, const MDscEl *condition)
{
    auto &kept = existence_probes();
    // Read before the statement is made: if descriptions change meanwhile, the probe carries the
    // older number and is not used afterwards.
    const unsigned long generation = fsql_description_generation();
    // The store is emptied before a probe of a new generation enters, so the kept ones share one
    // generation and looking at the first is enough.
    if (kept.size() >= kMaxExistenceProbes || (!kept.empty() && kept.front()->generation != generation)) {
        // A busy probe is still referenced by a run_probe further up the call stack, so nothing
        // may be cleared; the new probe is simply not kept.
        for (const auto &p : kept)
            if (p->busy)
                return;
        kept.clear();
    }
    auto p = std::make_unique<ExistenceProbe>();
    std::string where;
    if (sql_create_kept(SQL_KIND_WHERE, name, &where, &p->input, condition, nullptr) != RC_OK)
        return;
    p->cls = name;
    p->shape = RowShape::of(condition);
    p->generation = generation;
    p->text = "SELECT 1 FROM " + std::string(name) + " " + where;
    kept.push_back(std::move(p));
}

// Whether the probe's select finds a row for the condition's values.
[[nodiscard]] Rc run_probe(ExistenceProbe &probe, const MDscEl *condition, bool *exists)
{
    // The values go in the order of the condition's elements. The matching shape ensures that they
    // fit the kept input area one for one.
    std::vector<const void *> values;
    values.reserve(probe.shape.elements.size());
    for (short i = 0; condition[i].name; ++i)
        values.push_back(condition[i].value);
    Rc rc = fsql_refill_input(&probe.input, values.data());
    if (rc != RC_OK)
        return rc;
    const MDscEl *layout = nullptr;
    if ((rc = counter_layout(&layout)) != RC_OK)
        return rc;
    probe.busy = true;
    // Resets the flag on every way out. It is declared before the cursor and so destroyed after
    // it: the probe stays busy until its cursor is closed.
    struct Release {
        bool &busy;
        ~Release() { busy = false; }
    } release{probe.busy};
    SqlCursorOwner cur;
    rc = SelectTransaction(probe.text.c_str(), probe.input.sqlda, layout, kIndexKind, OPEN_FLEXIBLE, &cur.c);
    MDscEl *row = nullptr;
    if (rc == RC_OK)
        rc = FetchDB(&row, cur.c);
    // One fetched row proves existence. Not finding a row is a successful answer, with *exists
    // left as the caller set it.
    if (rc == RC_OK)
        *exists = true;
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

} // namespace

// Counts the objects of a class that meet the condition, with subclasses unless this_class_only is
// set. A limit lets the count stop early, so *count is then exact only below the limit.
Rc test_object(const char *cls, short this_class_only, const MDscEl *condition, int32_t limit, int32_t *count,
               short end_mode)
{
    TraceScope trace("test_object");
    char name[33];
    obj_class_key(cls, name);
    bool own_table = false;
    Rc rc = count_objects(name, this_class_only, condition, limit, count, &own_table);
    if (rc == RC_OK && *count == 0 && !condition && !this_class_only)
        rc = RC_NOT_FOUND;
    return end_read(rc, end_mode);
}

Rc test_object_exists(const char *cls, const MDscEl *condition, bool *exists, short end_mode)
{
    TraceScope trace("test_object_exists");
    *exists = false;
    int32_t count = 0;
    // Without condition elements there is no shape to keep a probe for. test_object ends the
    // transaction itself, hence no end_read here.
    if (condition == nullptr || condition[0].name == nullptr) {
        const Rc rc = test_object(cls, 0, condition, 1, &count, end_mode);
        *exists = count != 0;
        return rc;
    }
    char name[33];
    obj_class_key(cls, name);
    bool shape_kept = false;
    // A kept probe skips the search for the class: it exists only for shapes already shown to need
    // the class's own table alone.
    if (ExistenceProbe *probe = find_probe(name, condition, &shape_kept))
        return end_read(run_probe(*probe, condition, exists), end_mode);
    bool own_table = false;
    // Limit 1 ends the count at the first table with a matching row.
    const Rc rc = count_objects(name, 0, condition, 1, &count, &own_table);
    *exists = count != 0;
    // shape_kept is true here when a probe of this shape exists but was busy, so a second one is
    // not made.
    if (rc == RC_OK && own_table && !shape_kept)
        keep_probe(name, condition);
    return end_read(rc, end_mode);
}

namespace {

// The statement of a key-column select and its lists, kept by table, kind
// and column names: they depend on nothing else, and the names passed the
// identifier check when they were built. At most kMaxKeyColumnStatements
// are kept, never replaced: a text lent to the SQL layer stays where it is.
struct KeyColumnStatement {
    std::string table;
    // Part of the look-up key, since the same table and columns give different statements for
    // counts and for whole rows.
    bool count_only;
    std::vector<std::string> columns;
    std::string text;
    // Holds one more entry than there are columns; the last one stays unfilled.
    std::vector<QueryDescrEl> values; // the names; no values
    SelListEl sel[2];
};

constexpr std::size_t kMaxKeyColumnStatements = 64;

std::vector<std::unique_ptr<KeyColumnStatement>> &key_column_statements()
{
    // Held by pointer, so the address of a statement in use does not change when the vector grows.
    static std::vector<std::unique_ptr<KeyColumnStatement>> kept;
    return kept;
}

const KeyColumnStatement *find_key_column_statement(const char *table, bool count_only, int n,
                                                    const char *const *columns)
{
    for (const auto &k : key_column_statements()) {
        if (k->count_only != count_only || static_cast<int>(k->columns.size()) != n || k->table != table)
            continue;
        // Columns must agree in order too: A, B and B, A are kept as two statements. A null name
        // matches none and goes on to the build step.
        bool same = true;
        for (int i = 0; i < n && same; ++i)
            same = columns[i] != nullptr && k->columns[static_cast<size_t>(i)] == columns[i];
        if (same)
            return k.get();
    }
    return nullptr;
}

// Builds the statement, refusing a name that is not a plain identifier.
[[nodiscard]] Rc build_key_column_statement(const char *table, bool count_only, int n, const char *const *columns,
                                            KeyColumnStatement *out)
{
    std::string tab = table ? table : "";
    if (!esql_valid_identifier(tab))
        return mess_report("S-0002-TRNS-DYNSYNTAX", "Dynamic_SQL", 1, tab.c_str());
    // Without pairs a read of whole rows would take the entire table: refused.
    if (!count_only && n == 0)
        return mess_report("S-0424-TRANS-WHERE_IS_EMPTY", kArea);
    // For table T and columns A, B the count text becomes "SELECT count(*) FROM T WHERE A=&1 AND
    // B=&2 "; the markers count from 1. With no columns the count text has no WHERE and covers the
    // whole table.
    std::string text = count_only ? "SELECT count(*) FROM " + tab + " " : "SELECT * FROM " + tab + " WHERE ";
    std::vector<QueryDescrEl> values(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        std::string c = columns[i] ? columns[i] : "";
        if (!esql_valid_identifier(c))
            return mess_report("S-0002-TRNS-DYNSYNTAX", "Dynamic_SQL", 1, c.c_str());
        if (i == 0) {
            text += count_only ? "WHERE " : "";
            text += c;
            text += "=&1 ";
        } else {
            text += "AND ";
            text += c;
            text += "=&";
            text += std::to_string(i + 1);
            text += ' ';
        }
        sql_list_name(values[i], tab.c_str(), c.c_str());
        out->columns.push_back(std::move(c));
    }
    out->table = std::move(tab);
    out->count_only = count_only;
    out->text = std::move(text);
    out->values = std::move(values);
    // Only entry 0 is filled next; entry 1 stays zeroed.
    std::memset(out->sel, 0, sizeof out->sel);
    sql_list_name(out->sel[0], out->table.c_str(), count_only ? "COUNT" : "*");
    return RC_OK;
}

// Shared body of the three variadic functions below: takes the pairs, finds or builds the
// statement, then runs it with this call's values.
[[nodiscard]] Rc key_column_select(const char *table, bool count_only, void *buffer, short record_length,
                                   short max_rows, short *rows, int n, va_list ap)
{
    // Checked before an argument is read: the arrays hold four pairs, and values has a fifth entry
    // that stays zeroed behind the last.
    if (n < 0 || n > 4)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "count_records");
    const char *columns[4] = {};
    void *given[4] = {};
    for (int i = 0; i < n; ++i) {
        // Each pair is a column name and a pointer to its value. The arguments are untyped, so
        // fewer pairs than n, or a value passed in place of its address, is undefined behaviour.
        columns[i] = va_arg(ap, const char *);
        given[i] = va_arg(ap, void *);
    }
    const KeyColumnStatement *k = find_key_column_statement(table ? table : "", count_only, n, columns);
    std::unique_ptr<KeyColumnStatement> built;
    if (k == nullptr) {
        built = std::make_unique<KeyColumnStatement>();
        if (Rc rc = build_key_column_statement(table, count_only, n, columns, built.get()); rc != RC_OK)
            return rc;
        k = built.get();
        // The move leaves the statement at its address, so k stays valid. When the store is full,
        // `built` keeps the statement for this call only.
        if (key_column_statements().size() < kMaxKeyColumnStatements)
            key_column_statements().push_back(std::move(built));
    }
    // The names are copied and the value pointers set in the copy, so a kept statement never holds
    // a pointer of an earlier caller.
    QueryDescrEl values[5] = {};
    for (int i = 0; i < n; ++i) {
        values[i] = k->values[static_cast<size_t>(i)];
        values[i].value = given[i];
    }
    return FSQL_select_to_buffer_base(k->text.c_str(), k->sel, values, buffer, rows, record_length, max_rows,
                                      OPEN_FLEXIBLE);
}

} // namespace

// The count is written straight into *count as a one-row result. For example count_records("T",
// &c, 1, "A", &a) counts the rows whose A equals a; with n = 0 the whole table is counted.
Rc count_records(const char *table, int32_t *count, int n, ...)
{
    TraceScope trace("count_records");
    *count = 0;
    va_list ap;
    va_start(ap, n);
    short rows = 0;
    Rc rc = key_column_select(table, true, count, static_cast<short>(sizeof(int32_t)), 1, &rows, n, ap);
    va_end(ap);
    return rc;
}

// Turns a count into a result code: RC_OK from one row up, RC_NOT_FOUND for none, other failures
// unchanged. With n = 0 it tells whether the table has a row at all.
Rc record_exists(const char *table, int n, ...)
{
    TraceScope trace("record_exists");
    int32_t count = 0;
    va_list ap;
    va_start(ap, n);
    short rows = 0;
    Rc rc = key_column_select(table, true, &count, static_cast<short>(sizeof(int32_t)), 1, &rows, n, ap);
    va_end(ap);
    if (rc == RC_NOT_FOUND)
        return RC_NOT_FOUND;
    if (rc != RC_OK)
        return rc;
    return count > 0 ? RC_OK : RC_NOT_FOUND;
}

// Reads whole rows into buffer, which must have room for max_rows records of the table. At least
// one pair is needed, because the build step refuses to read rows without a condition.
Rc get_records(const char *table, void *buffer, short max_rows, int n, ...)
{
    TraceScope trace("get_records");
    va_list ap;
    va_start(ap, n);
    short rows = 0;
    Rc rc = key_column_select(table, false, buffer, 0, max_rows, &rows, n, ap);
    va_end(ap);
    // A read that succeeds without delivering a row is turned into "not found", so RC_OK means
    // that the buffer holds at least one record.
    if (rc == RC_OK && rows == 0)
        return RC_NOT_FOUND;
    return rc;
}
