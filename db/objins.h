// db/objins.h - inserting objects of any class.
//
// ETRN_InsertObj builds the class's full record (identity first), fills it
// from the caller's descriptor, system values and defaults, checks mandatory
// values, key characters, authorisation, references, date effectivity and
// user-defined type values, gives the object a new identity, writes its
// identifier index rows and its row (for a symmetric link class the mirror
// link first, in the same transaction) and the transaction log entries when
// "UPD_TRNS_LOG" asks for them. A lock or deadlock (6) is retried, up to ten
// attempts, unless the end mode is 0. The transaction rules are those of
// db/store_util.h.
//
// Results: 1 inserted, 4 duplicate, 5 unknown class, 6 lock after ten
// attempts, 3 reported failure.
#pragma once

#include <string>

#include "core/result.h"
#include "db/fsql_ddl.h"

struct MDscEl;
struct ClassCtlgRec;
struct IdentRec;

[[nodiscard]] Rc ETRN_InsertObj(const char *cls, MDscEl *object, short test_ident_refs, short end_mode,
                                short report_duplicates, short check_references, short check_dependent);

// While one is alive (the innermost one, when they nest), every insert that
// ETRN_InsertObj completes leaves here a copy of the record it wrote, the
// class's whole record with the identity it drew and the system values and
// defaults it filled in, in place of the one before: a caller that must go
// on from the new row need not read it back. The copy is the caller's after
// take(); what is left is freed with the scope.
class InsertedRecordKeep {
public:
    InsertedRecordKeep();
    ~InsertedRecordKeep();
    InsertedRecordKeep(const InsertedRecordKeep &) = delete;
    InsertedRecordKeep &operator=(const InsertedRecordKeep &) = delete;
    // The class key of the last insert kept (store::class_key), empty when none.
    [[nodiscard]] const std::string &cls() const { return cls_; }
    // The record of the last insert kept (null when none), the caller's to free.
    [[nodiscard]] MDscEl *take();
    // Keeps the record an insert of cls has just written.
    void keep(const std::string &cls, const MDscEl *record);

private:
    InsertedRecordKeep *outer_;
    std::string cls_;
    MDscEl *record_ = nullptr;
};
// Stores the other direction of a symmetric link: a copy of object with its
// two references exchanged, inserted as a new object of cls (with
// test_ident_refs and end_mode; duplicates not reported). 1 when it was stored
// or already exists; otherwise the insert's failure.
[[nodiscard]] Rc ETRN_SaveSymmetric(const char *cls, const MDscEl *object, short test_ident_refs, short end_mode);
[[nodiscard]] Rc insert_identifiers(const ClassCtlgRec *row, MDscEl *record, ObjectId *id, short report_duplicates,
                                    short check_links);
[[nodiscard]] Rc insert_to_ident_table(const ClassCtlgRec *row, const MDscEl *record, const IdentRec *ident,
                                       short report_duplicates);
// 1 when "inv_char.dat" in the installation folder allows ch in key texts
// of the class, else 0.
[[nodiscard]] short inv_char_allowed(char ch, const char *cls);
