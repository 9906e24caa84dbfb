// product/copybom.h - copy of a bill of materials into a target project.
//
// DCBOM_CopyBom makes, from one source item revision, a new item in the
// target project with a copy of its part list (recursively, to the depth the
// copy-BOM setup values fix), then copies or links the documents (with their
// datasets and files), folders and additional link rows of every item it
// copied. Every step writes a line to the run's log "CopyBom<date>-<time>.log"
// in the work folder.
//
// Invariants:
//  1. Items already copied in the run are reused (the copy list matches by
//     key only); a structure row that already exists counts as written.
//  2. Every row goes into the caller's transaction; nothing is committed here.
//     Every dataset file copied is recorded in the file-rollback journal, and
//     a copy that fails undoes those files before it returns, so a caller
//     that rolls back is left with neither rows nor files of the copy. A
//     caller that commits ends with FRB_EndTransaction.
//  3. A key made from a mask that does not fit its column is refused, never
//     cut; a file name made from a mask must be a plain file name.
//  4. A log never replaces another: a second run in the same minute writes
//     "...-2.log", then "-3" ...
//  5. The object authorisation switch is off during the copy and restored
//     afterwards, whatever the result.
//
// State: the loaded setup values (overrides stay for the process); the copy
// list, the structure rows read ahead and the first revisions found live for
// one call. One copy at a time per process.
//
// Results: 1, 2 (root not copied), 3 reported, 4 duplicate, 5 missing.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_services_item.h" // DCBOM_GetActiveRev
#include "product/copybom_db.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct MDscEl;

// One object a copy has made: its source and the new key and revision.
struct CopyListNode {
    std::string source_key, source_revision, new_key, new_revision;
    short subtree_done = 0;
};

// Rows of source items read ahead of their walk (their structure rows, their
// item rows): those of every revision of a key at once, handed out by key
// and revision.
class RowsAhead {
public:
    // Whether the rows of the key were read ahead (then view_of() has all).
    bool known(const std::string &key) const { return known_.count(key) != 0; }
    void mark_known(const std::string &key) { known_.insert(key); }
    void add(const std::string &key, const std::string &revision, const MDscEl *row);
    // The rows of head + (the keys) + tail of table, a select per hundred
    // keys, added by their key and revision columns; the keys marked known.
    // 1, or the select's failure.
    [[nodiscard]] Rc read(const std::string &head, const std::string &tail, const char *table, const char *key_column,
                          const char *revision_column, const std::vector<std::string> &keys);
    // The values of a column over every row read, each once, in no set order.
    std::vector<std::string> values_of(const char *column) const;
    // The rows of the key, every revision (none when not read).
    std::vector<const MDscEl *> all_of(const std::string &key) const;
    // The rows of the key's revision themselves, in the order read; they
    // stay while the rows are kept (until clear()).
    std::vector<const MDscEl *> view_of(const std::string &key, const std::string &revision) const;
    // The place of the column in a row kept here, as cbom::place_of finds
    // it: found again only for a row laid out otherwise than the row asked
    // about before (cbom::ColumnPlace).
    short place_in(const MDscEl *row, const char *column) const;
    void clear();

private:
    mutable std::vector<cbom::ColumnPlace> places_; // by the column names asked, forgotten with the rows
    cbom::KeptRows kept_; // the selects the rows are views of, and the views
    std::unordered_set<std::string> known_;
    std::unordered_map<std::string, std::vector<const MDscEl *>> rows_;
    std::unordered_map<std::string, std::vector<std::string>> revisions_; // of each key, in the order read
};

// The objects one copy has made, in the order it made them. A source key is
// found through a hash map of the key cut of trailing blanks, so a structure
// of n parts costs n look-ups, not n walks of the list.
class CopyList {
public:
    // The run's structure rows read ahead (see DCBOM_CopyPartList).
    RowsAhead ahead;
    // The item rows of the children those structure rows name, read with them.
    RowsAhead items_ahead;
    // The new item rows and structure rows, each laid out once for the run.
    cbom::RowMold item_rows, link_rows;
    const CopyListNode *find(const char *source_key) const;
    CopyListNode *find(const char *source_key);
    // Appends the node; false when its source key is listed already.
    bool add(CopyListNode node);
    // Whether the key is the new key of a listed node.
    bool made(const std::string &new_key) const { return made_.count(new_key) != 0; }
    void clear();
    std::vector<CopyListNode>::const_iterator begin() const { return nodes_.begin(); }
    std::vector<CopyListNode>::const_iterator end() const { return nodes_.end(); }

private:
    std::vector<CopyListNode> nodes_;
    std::unordered_map<std::string, std::size_t> index_;
    std::unordered_set<std::string> made_;
};

// The open log of one run.
struct CopyBomLog {
    FILE *file = nullptr;
    std::string name;
};

// Whether a copy on a server engine first runs with its inserts sent ahead
// and, when one of them fails, is undone and run again row by row (on by
// default); off, every copy runs row by row. The results are the same.
void DCBOM_SendInsertsAhead(bool on);
[[nodiscard]] Rc DCBOM_CopyBom(const MDscEl *params, const MDscEl *setup, const MDscEl *manual_ids, char **new_key,
                               char **new_revision, char **log_name);
[[nodiscard]] Rc DCBOM_CopyPartList(const char *source_key, const char *source_revision, short depth, CopyBomLog &log,
                                    CopyList &copy_list, MDscEl *&params, const MDscEl *manual_ids, char **new_key,
                                    char **new_revision);
[[nodiscard]] Rc DCBOM_AccessToProject(const char *link_table, const char *project, const char *key, short owner,
                                       short pool_test);
Rc DCBOM_CopyBomMask(const char *mask, const char *source_id, char **target);
[[nodiscard]] Rc DCBOM_CopyBomIsStandard(const char *class_name, const char *project_link_table, const MDscEl *object,
                                         short *is_standard);
// Opens the log on the first line (returning its name, malloc'ed, in
// *opened when given); without a format closes it.
void DCBOM_LogLine(CopyBomLog &log, const char *format, int count, const char *a1 = nullptr, const char *a2 = nullptr,
                   const char *a3 = nullptr, const char *a4 = nullptr, const char *a5 = nullptr,
                   char **opened = nullptr);

[[nodiscard]] Rc DCBOM_CopyListFind(const CopyList &list, const char *source_key, char **new_key, char **new_revision,
                                    short *flag);
Rc DCBOM_CopyListMarkDone(CopyList &list, const char *source_key);
[[nodiscard]] Rc DCBOM_CopyListAdd(CopyList &list, const char *source_key, const char *source_revision,
                                   const char *new_key, const char *new_revision);
void DCBOM_CopyListFree(CopyList &list);

// The stages after the part list.
[[nodiscard]] Rc DCBOM_CopyDocuments(const CopyList &copy_list, const MDscEl *params, CopyBomLog &log);
[[nodiscard]] Rc DCBOM_CopyFolders(const CopyList &copy_list, const MDscEl *params, CopyBomLog &log);
[[nodiscard]] Rc DCBOM_CopyOtherLinks(const CopyList &copy_list, CopyBomLog &log);

// Shared by the stages: a short copy-BOM setup value under the default class
// (5 when the key is missing, nothing reported); while a CopyRunScope is
// held each value found is read once.
[[nodiscard]] Rc cbom_setup(const char *name, short &value, const char *cls = nullptr);
// Forgets the setup values the run has read (after it stored overrides).
void cbom_setup_forget();
// While a CopyRunScope is held, a number that stays the same as long as the
// values cbom_setup has kept do (they are forgotten when it moves); 0
// outside a run, where nothing is kept.
uint64_t cbom_setup_kept_serial();
// The not-released handling: E-9042 without CB_NOT_RELEASED, else the
// question (yes when unattended). 1 goes on; otherwise the result.
[[nodiscard]] Rc cbom_not_released(short allow, const char *word, const std::string &key, const std::string &revision);
// The duplicate question: 1 yes (or unattended), else the answer.
[[nodiscard]] Rc cbom_ask_duplicate(const char *word, const std::string &key);
// A new key from a mask whose result must fit width characters: 1 with
// *key set or left empty (no marker); 3 after E-9047 when it does not fit.
[[nodiscard]] Rc cbom_mask_key(const std::string &mask, const std::string &source, size_t width, const char *word,
                               std::string &key);
// Held for one copy: what the copy's stages find once for the whole run
// (the first revision of a class) is kept while one is held.
class CopyRunScope {
public:
    CopyRunScope();
    ~CopyRunScope();
    CopyRunScope(const CopyRunScope &) = delete;
    CopyRunScope &operator=(const CopyRunScope &) = delete;
};
// A generated key (store 1: kept as the mask's current key) of a class's
// key attribute for the session's current project; 1, or the generator's
// code (a missing mask reported as W-1013 unless asked not to).
[[nodiscard]] Rc cbom_generate(const char *cls, const char *key_name, bool store, std::string &key,
                               bool report_missing = true);
