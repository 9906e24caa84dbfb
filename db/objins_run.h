// db/objins_run.h - what one run of many inserts keeps from one insert to
// the next (a BOM copy writes thousands of rows in one transaction).
//
// While a StoreInsertRun is open (process-wide, one thread; a nested one
// joins the open one):
//   - the objects the run's inserts stored are known present, by every
//     combination of their main identifier's keys, so a later reference to
//     one of them finds it without a select (store_refs.h, known_present);
//   - the loop test of a hierarchical link keeps, per lower end it has
//     searched from, the lower ends of the stored links below it, and adds
//     each link the run inserts to what it keeps, so the search below a
//     copied subtree reads every link once, not once per path.
//   - a range of a key column's values that a class's table holds no row of,
//     once a caller has read it (key_gap_keep), narrowed by every row of the
//     class the run's inserts write, so a key inside it is known to be free
//     without a select.
// They are forgotten as soon as the connection runs anything that may change
// or remove rows or end the transaction (esql_removal_count moves), and the
// link knowledge also when a link is stored without the loop test or an
// insert of a link class fails. A run opens the scope only where every row
// it writes to a link table, or to a table whose key range it keeps, goes
// through ETRN_InsertObj.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MDscEl;

class StoreInsertRun {
public:
    StoreInsertRun();
    ~StoreInsertRun();
    StoreInsertRun(const StoreInsertRun &) = delete;
    StoreInsertRun &operator=(const StoreInsertRun &) = delete;
};

// Around an operation of the run that changes no row of what the run knows
// (the counter of a key mask, say): what the run knew before it stays known,
// unless the operation undid written rows (esql_undo_serial moved). Outside
// a run the objects known present (store_refs.h) stay known the same way.
class StoreRunKeep {
public:
    StoreRunKeep();
    ~StoreRunKeep();
    StoreRunKeep(const StoreRunKeep &) = delete;
    StoreRunKeep &operator=(const StoreRunKeep &) = delete;

private:
    uint64_t removals_, undo_;
};

namespace store {

[[nodiscard]] bool insert_run_open();

// The loop test's knowledge of the links below a lower end. key: the table,
// the upper-end column names and the lower end's values (link_memo_key).
std::string link_memo_key(const std::string &table, const MDscEl *upper_with_values);
// A lower end the memo keeps, shared with the searches that read it: it
// stays alive while one of them holds it, whatever the memo forgets.
using LinkRow = std::shared_ptr<const MDscEl>;
// The lower ends of the links whose upper end the key names, when known,
// handed out as the memo keeps them (read only, no copy). false when not
// known.
[[nodiscard]] bool link_memo_find(const std::string &key, std::vector<LinkRow> *rows);
// A row of the caller's own handed over as a LinkRow (freed with its last holder).
LinkRow link_row(MDscEl *row);
// Keeps copies of the rows read for the key.
void link_memo_keep(const std::string &key, const std::vector<MDscEl *> &rows);
// A link the loop test has just passed (its upper end in the search's order
// with the link's values, and its lower end): added to what is kept once
// its insert has stored it (link_memo_insert_ended), else everything kept
// is forgotten.
void link_memo_tested(const std::string &table, const MDscEl *upper, const MDscEl *lower);
// An insert attempt begins: links tested before it (by an update, or an
// attempt that failed) are not its own.
void link_memo_insert_begins();
void link_memo_insert_ended(bool stored);
// A link goes in without the search: everything kept is forgotten.
void link_memo_forget();
// A run's caller that has just read which of some values have links below
// them (links of the class whose upper end is the one text column
// upper_column): the loop test learns that the others have none. read_at is
// esql_removal_count as the caller's select began; when it has moved since,
// nothing is learnt. Values whose links below are known already keep them.
void link_memo_none_below(const char *link_cls, const char *upper_column, const std::vector<std::string> &values,
                          uint64_t read_at);

// A range of values of a key column that the class's table is known to hold
// no row of: from `low` (included or not) up to `high` (excluded; none: no
// end). The run's inserts of the class narrow it to the values above theirs.
struct KeyGap {
    std::string low;
    bool low_included = true;
    std::string high;
    bool high_ends = false; // whether `high` ends the range
};
// Whether the value (trailing blanks cut) of the column (upper case) of the
// class (cls_key: store::class_key) lies in the range kept for it, compared
// as the engines sort fixed text (by bytes, trailing blanks ignored); a
// value holding a blank or a control byte never does.
[[nodiscard]] bool key_gap_holds(const std::string &cls_key, const std::string &column, const std::string &value);
// Keeps the range a caller read; read_at is esql_removal_count as its
// select began: when it has moved since, nothing is kept.
void key_gap_keep(const std::string &cls_key, const std::string &column, KeyGap gap, uint64_t read_at);
// A row of the class goes in (or may have gone in): a kept range of its
// class keeps only the values above the row's.
void key_gap_stored(const std::string &cls_key, const MDscEl *record);

} // namespace store
