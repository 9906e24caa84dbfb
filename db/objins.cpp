// db/objins.cpp - inserting objects of any class (see objins.h).
//
// The special characters a key text may hold are allowed per class by
// "inv_char.dat", a text record file in the installation folder (one record
// per allowed character and class, fields CHAR and CLASS). A missing file
// allows none.
#include "db/objins.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/files.h"
#include "core/recfile.h"
#include "core/rescache.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/trace.h"
#include "db/objins_run.h"
#include "db/fsql_trans.h"
#include "db/from_product.h"
#include "db/from_meta.h"
#include "db/element_names.h"
#include "db/linkref.h"
#include "db/objdesc.h"
#include "db/objins_class.h"
#include "db/objins_fill.h"
#include "db/objref.h"
#include "db/stmtbuild.h"
#include "db/store_kept_insert.h"
#include "db/store_refs.h"
#include "db/store_util.h"

using store::kArea;

namespace {

InsertedRecordKeep *g_inserted_keep = nullptr;

std::string class_title(const ClassCtlgRec *row)
{
    return store::dict_title(row->CLASS_NAME, row->CLASS_ID);
}

[[nodiscard]] Rc report_duplicate(const ClassCtlgRec *row, const MDscEl *record)
{
    std::string title = class_title(row);
    std::string designation = store::designation(row->CLASS_ID, record);
    mess_report("S-0402-TRANS-DUPLICATEDKEY", kArea, 2, title.c_str(), designation.c_str());
    return RC_DUPLICATE;
}

// INSERT of one record of the class, its notification, duplicate report and
// log entry. shape: the layout of the record when it is a copy of its
// shape's kept template (its elements are then the template's), else null.
[[nodiscard]] Rc insert_row(const ClassCtlgRec *row, const char *cls, const MDscEl *record, short report_duplicates,
                            short log_switch, const InsertPlaces &shape = nullptr)
{
    display_notification("N-0004-COMM-ADD", store::kNoteArea);
    // Whatever comes of it, the row may be in the table from here on.
    store::key_gap_stored(cls, record);
    Rc rc = shape && shape->takes_back ? store::run_kept_insert(cls, record, shape)
                                       : store::run_statement(SQL_KIND_INSERT, cls, record, nullptr);
    if (rc == RC_DUPLICATE && report_duplicates)
        return report_duplicate(row, record);
    if (rc == RC_OK && log_switch) {
        ObjectId id{};
        store::identity_of(record, &id);
        rc = store::log_entry(id, cls, 0);
    }
    return rc;
}

} // namespace

short inv_char_allowed(char ch, const char *cls)
{
    char dir[300] = {};
    std::string path = "inv_char.dat";
    if (get_fdir(dir) == RC_OK) {
        path = dir;
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += "inv_char.dat";
    }
    if (access(path.c_str(), R_OK) != 0) {
        mess_report("E-9150-INV-CHAR-FILE_MISSING", "Invalid Characters", 1, path.c_str());
        return 0;
    }
    // The record (CHAR, CLASS) that allows the character for the class.
    const char text[2] = {ch, '\0'};
    const std::string key_class = store::class_key(cls);
    MDscOwner key, found;
    if (MDscAddEl(&key.d, 1, "CHAR", KDT_STR_TYPE, 2, 0, text) != RC_OK ||
        MDscAddEl(&key.d, 1, "CLASS", KDT_STR_TYPE, 32, 0, key_class.c_str()) != RC_OK)
        return 0;
    return FLST_FindRecord(path.c_str(), &found.d, nullptr, nullptr, key.d) == RC_OK ? 1 : 0;
}

Rc insert_to_ident_table(const ClassCtlgRec *row, const MDscEl *record, const IdentRec *ident, short report_duplicates)
{
    TraceScope trace("insert_to_ident_table");
    KeyInIdRec *keys = nullptr;
    int16_t count = 0;
    Rc rc = get_keys_in_id(ident->IDENTIFIER_ID, &keys, &count);
    if (rc == RC_FAILED)
        return rc;
    if (count == 0)
        return mess_report("S-0405-TRANS-INVIDENTIFIER", kArea, 1, row->CLASS_NAME);
    MDscOwner index_row;
    for (int16_t k = 0; k < count; ++k) {
        short j = store::find_el(record, keys[k].ATTR_NAME);
        if (j < 0)
            return mess_report("S-0405-TRANS-INVIDENTIFIER", kArea, 1, row->CLASS_NAME);
        rc = MDscAddEl(&index_row.d, 1, record[j].name, record[j].type, record[j].length, 0, record[j].value);
        if (rc != RC_OK)
            return rc;
        index_row.d[k].flags |= record[j].flags & MDSC_PRECISION_MASK;
    }
    std::string cls = store::class_key(row->CLASS_ID);
    rc = MDscAddEl(&index_row.d, 1, "ZZ_CLASS_ID", KDT_STR_TYPE, OBJ_CLASS_ID_LEN, 0, cls.c_str());
    if (rc == RC_OK)
        rc =
            MDscAddEl(&index_row.d, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, OBJ_ZZ_ID_LEN, 0, store::el_value(record, "ZZ_ID"));
    if (rc == RC_OK)
        rc = MDscAddEl(&index_row.d, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, OBJ_DB_ZZ_ID_LEN, 0,
                       store::el_value(record, "DB_ZZ_ID"));
    if (rc != RC_OK)
        return rc;
    rc = store::run_statement(SQL_KIND_INSERT, ident->INDEX_TABLE, index_row.d, nullptr);
    if (rc == RC_DUPLICATE && report_duplicates)
        return report_duplicate(row, record);
    return rc;
}

namespace {

// The identifiers that insert_identifiers writes for the class: those of
// get_identifiers that get_ident finds. 1 when the class has identifiers,
// 5 when it has none, 3 when a look-up failed.
[[nodiscard]] Rc class_identifiers(const char *cls, std::vector<IdentRec *> *idents)
{
    ClassIdentRec *ids = nullptr;
    int16_t count = 0;
    Rc rc = get_identifiers(cls, &ids, &count);
    if (rc == RC_FAILED)
        return rc;
    const bool found = rc == RC_OK;
    if (!found)
        count = 0;
    for (int16_t i = 0; i < count; ++i) {
        IdentRec *ident = nullptr;
        rc = get_ident(ids[i].IDENTIFIER_ID, &ident);
        if (rc == RC_FAILED)
            return rc;
        if (rc == RC_OK)
            idents->push_back(ident);
    }
    return found ? RC_OK : RC_NOT_FOUND;
}

// insert_identifiers with the class key of the row, its identifiers and
// the places of the record's identity elements known.
[[nodiscard]] Rc insert_identifiers_at(const ClassCtlgRec *row, const std::string &cls,
                                       const std::vector<IdentRec *> &idents, MDscEl *record, short zz, short db,
                                       ObjectId *id, short report_duplicates, short check_links)
{
    Rc rc = RC_OK;
    for (IdentRec *ident : idents) {
        if (ident->LINK_TYPE != LINK_TYPE_HIERARCHICAL)
            continue;
        if (!check_links) {
            store::link_memo_forget(); // a link goes in unsearched
            continue;
        }
        rc = test_hierarhical(cls.c_str(), ident, record);
        if (rc != RC_OK)
            return rc;
    }
    {
        // Drawing identities ahead clears the counter's own rows alone.
        StoreRunKeep keep;
        rc = FSQL_TakeObjID(id);
    }
    if (rc != RC_OK)
        return rc;
    if (zz >= 0 && !store::set_own_number(record[zz], KDT_OBJECT_ID_TYPE, &id->ZZ_ID))
        rc = MDscSetValueTypeN(record, zz, KDT_OBJECT_ID_TYPE, 0, &id->ZZ_ID);
    if (rc == RC_OK && db >= 0 && !store::set_own_number(record[db], KDT_DB_ID_TYPE, &id->DB_ZZ_ID))
        rc = MDscSetValueTypeN(record, db, KDT_DB_ID_TYPE, 0, &id->DB_ZZ_ID);
    for (IdentRec *ident : idents) {
        if (rc != RC_OK)
            break;
        if (!ident->INDEX_TABLE[0] || store::trimmed(ident->INDEX_TABLE).empty())
            continue;
        rc = insert_to_ident_table(row, record, ident, report_duplicates);
    }
    return rc;
}

// insert_identifiers for the record of the row's class (class key cls),
// its identity elements at the layout's places; the class's identifiers
// are kept once they were all found. known: the class's entry (null when
// none is kept).
[[nodiscard]] Rc insert_own_identifiers(const ClassCtlgRec *row, const std::string &cls,
                                        const std::shared_ptr<InsertClass> &known, MDscEl *record,
                                        const InsertLayout &layout, ObjectId *id, short report_duplicates,
                                        short check_links)
{
    TraceScope trace("insert_identifiers");
    if (known && known->row == row && known->idents_known)
        return insert_identifiers_at(row, known->ident_cls, known->idents, record, layout.zz_id, layout.db_zz_id, id,
                                     report_duplicates, check_links);
    std::string ident_cls = store::class_key(row->CLASS_ID);
    std::vector<IdentRec *> idents;
    Rc rc = class_identifiers(ident_cls.c_str(), &idents);
    if (rc == RC_FAILED)
        return rc;
    if (rc == RC_OK) {
        const std::shared_ptr<InsertClass> entry = insert_class_entry(cls);
        if (entry->row == row) {
            entry->ident_cls = ident_cls;
            entry->idents = idents;
            entry->idents_known = true;
        }
    }
    return insert_identifiers_at(row, ident_cls, idents, record, layout.zz_id, layout.db_zz_id, id, report_duplicates,
                                 check_links);
}

// Whether any class refers to the class (class key cls, its catalogue row
// row), kept with the class's entry (known: null when none is kept).
bool class_referenced(const std::string &cls, const ClassCtlgRec *row, const std::shared_ptr<InsertClass> &known)
{
    if (known && known->row == row && known->referenced >= 0)
        return known->referenced != 0;
    const bool referenced = is_referenced_class(cls.c_str()) != 0;
    if (const std::shared_ptr<InsertClass> entry = insert_class_entry(cls); entry->row == row)
        entry->referenced = referenced ? 1 : 0;
    return referenced;
}

} // namespace

Rc insert_identifiers(const ClassCtlgRec *row, MDscEl *record, ObjectId *id, short report_duplicates, short check_links)
{
    TraceScope trace("insert_identifiers");
    std::string cls = store::class_key(row->CLASS_ID);
    std::vector<IdentRec *> idents;
    Rc rc = class_identifiers(cls.c_str(), &idents);
    if (rc == RC_FAILED)
        return rc;
    return insert_identifiers_at(row, cls, idents, record, store::find_el(record, "ZZ_ID"),
                                 store::find_el(record, "DB_ZZ_ID"), id, report_duplicates, check_links);
}

Rc ETRN_InsertObj(const char *cls_in, MDscEl *object, short test_ident_refs, short end_mode, short report_duplicates,
                  short check_refs, short check_dependent)
{
    TraceScope trace("ETRN_InsertObj");
    const short log_switch = FSQL_GetUpdTrnsLog();
    const std::string cls = store::class_key(cls_in);
    store::StoreTxn txn(end_mode);

    // The catalogue's answers for the class are asked for where they are
    // used unless they are kept. The class's entry is held from one use to
    // the next while no metadata entry was discarded (its answers hold as
    // long); else it is looked up again.
    std::shared_ptr<InsertClass> held;
    uint64_t held_at = 0;
    const auto kept_entry = [&]() -> const std::shared_ptr<InsertClass> & {
        if (!held || held_at != RsrcDiscardCount()) {
            held = insert_class_kept(cls);
            held_at = RsrcDiscardCount();
        }
        return held;
    };
    ClassCtlgRec *row = nullptr;
    Rc rc = RC_OK;
    if (const std::shared_ptr<InsertClass> &known = kept_entry(); known && known->row) {
        row = known->row;
    } else {
        rc = get_class(cls.c_str(), &row);
        if (rc != RC_OK)
            return rc;
        insert_class_entry(cls)->row = row;
    }
    // The record goes back to its shape's template when the insert is done.
    struct Record {
        MDscEl *d = nullptr;
        InsertPlaces layout;
        Record() = default;
        Record(const Record &) = delete;
        Record &operator=(const Record &) = delete;
        ~Record() { insert_record_done(layout, d); }
    } record;
    InsertPlaces &layout = record.layout;
    rc = insert_fill_record(cls.c_str(), &record.d, object, &layout);
    // A copy of the shape's template has its names, which nothing below
    // changes: the checks that look for records of the same names ask those.
    std::optional<KnownNames> names_known;
    if (rc == RC_OK && layout && layout->takes_back)
        names_known.emplace(record.d, layout->names);
    if (rc == RC_OK)
        rc = store_authorised(cls.c_str(), 1, 1, record.d);

    IdentRec *main_ident = nullptr;
    bool symmetric = false;
    if (rc == RC_OK) {
        if (const std::shared_ptr<InsertClass> &known = kept_entry(); known && known->row == row && known->main) {
            main_ident = known->main;
        } else {
            Rc m = get_main_ident(cls.c_str(), &main_ident);
            if (m == RC_FAILED)
                rc = RC_FAILED;
            if (m != RC_OK) {
                main_ident = nullptr;
            } else if (const std::shared_ptr<InsertClass> entry = insert_class_entry(cls); entry->row == row) {
                entry->main = main_ident;
            }
        }
        symmetric = main_ident && main_ident->LINK_TYPE == LINK_TYPE_SYMMETRIC;
    }

    int attempts = 0;
    if (rc == RC_OK) {
        do {
            ++attempts;
            rc = RC_OK;
            store::link_memo_insert_begins();
            if (check_refs) {
                Rc r = test_ref_to_other_obj(cls.c_str(), record.d, test_ident_refs);
                rc = r == RC_NOT_FOUND ? RC_FAILED : r;
            }
            if (rc == RC_OK)
                rc = EFFE_Consistancy(record.d, cls.c_str(), 0, end_mode);
            if (rc == RC_OK)
                rc = UDTP_CheckValues(cls.c_str(), record.d, check_dependent) == RC_OK ? RC_OK : RC_FAILED;
            if (rc == RC_OK && symmetric) {
                MDscOwner mirror;
                ObjectId mirror_id{};
                rc = store_swap_references(cls.c_str(), main_ident, record.d, &mirror.d);
                if (rc == RC_OK)
                    rc = insert_identifiers(row, mirror.d, &mirror_id, report_duplicates, check_refs);
                if (rc == RC_OK)
                    rc = insert_row(row, cls.c_str(), mirror.d, report_duplicates, log_switch);
            }
            if (rc == RC_OK) {
                ObjectId id{};
                rc = insert_own_identifiers(row, cls, kept_entry(), record.d, *layout, &id, report_duplicates,
                                            check_refs);
                if (rc == RC_OK)
                    rc = insert_row(row, cls.c_str(), record.d, report_duplicates, log_switch, layout);
            }
        } while (rc == RC_LOCKED && attempts < store::kMaxAttempts && end_mode != TRANS_END_CALLER && !txn.nested());
    }
    if (rc == RC_LOCKED)
        mess_report("E-0001-TRANS-DEADLOCK", kArea, 1, row ? row->CLASS_NAME : cls.c_str());
    store::link_memo_insert_ended(rc == RC_OK);

    if (rc == RC_OK)
        store::note_inserted(cls, record.d, layout->keys, class_referenced(cls, row, kept_entry()));
    if (rc == RC_OK && g_inserted_keep != nullptr)
        g_inserted_keep->keep(cls, record.d);
    if (rc == RC_OK) {
        ProcSettings *s = settings_get();
        if (!s->interactive && s->library_mode && !s->last_inserted) {
            MDscEl *copy = nullptr;
            if (MDscCreateMDsc(&copy, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, record.d) == RC_OK &&
                MDscCopyValues(copy, record.d, 0) == RC_OK)
                s->last_inserted = copy;
            else if (copy)
                MDscFree(copy, 1);
        }
    }
    return txn.finish(rc, "N-0204-TRANS-NO_ADD");
}

InsertedRecordKeep::InsertedRecordKeep() : outer_(g_inserted_keep)
{
    g_inserted_keep = this;
}

InsertedRecordKeep::~InsertedRecordKeep()
{
    g_inserted_keep = outer_;
    if (record_ != nullptr)
        MDscFree(record_, 1);
}

MDscEl *InsertedRecordKeep::take()
{
    MDscEl *r = record_;
    record_ = nullptr;
    return r;
}

void InsertedRecordKeep::keep(const std::string &cls, const MDscEl *record)
{
    if (record_ != nullptr)
        MDscFree(record_, 1);
    record_ = nullptr;
    cls_.clear();
    MDscEl *copy = nullptr;
    if (MDscCreateMDsc(&copy, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, record) == RC_OK &&
        MDscCopyValuesByOrder(copy, record, 0) == RC_OK) {
        record_ = copy;
        cls_ = cls;
    } else if (copy != nullptr) {
        MDscFree(copy, 1);
    }
}

Rc ETRN_SaveSymmetric(const char *cls, const MDscEl *object, short test_ident_refs, short end_mode)
{
    TraceScope trace("ETRN_SaveSymmetric");
    MDscOwner copy;
    Rc rc = swapped_copy(cls, object, true, &copy.d);
    if (rc == RC_OK)
        rc = ETRN_InsertObj(cls, copy.d, test_ident_refs, end_mode, 0, 1, 1);
    return rc == RC_DUPLICATE ? RC_OK : rc; // the link in that direction is there already
}
