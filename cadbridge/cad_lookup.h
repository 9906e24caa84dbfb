// cadbridge/cad_lookup.h - what the bridge's look-ups share: an object query
// by equal values (PRL_get_objects) that closes itself, and attribute reads
// of a row with their trailing blanks removed.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cadbridge/cad_internal.h"
#include "core/noncopyable.h"

namespace cad {

using Values = std::vector<std::pair<const char *, std::string>>;

// A descriptor of the bridge's own, freed when it goes.
struct OwnedDescr : NonCopyable {
    ApiDescrHandle h = nullptr;
    OwnedDescr() = default;
    ~OwnedDescr()
    {
        if (h != nullptr)
            PRL_DescrFree(&h);
    }
};

// Adds the values to the descriptor in their order: 1, or the first failure.
int add_values(OwnedDescr &d, const Values &values);

// Inserts the object the descriptor describes (PRL_InsertObj), the API
// messages cleared first and a failure shown, and frees the descriptor; the
// API library's result.
int insert_shown(const char *class_name, ApiDescrHandle &d, short mode);

// An attribute (at most 256 characters) of the first row of a class whose
// attributes equal the values: 1, or the query's or the read's result.
int first_row_attr(const char *class_name, const Values &values, const char *name, std::string &out);

// The rows of a class whose attributes equal the values; closed when it goes.
class ObjectQuery : NonCopyable {
public:
    ObjectQuery() = default;
    ~ObjectQuery() { PRL_QueryClose(&query_); }
    // 1 rows, 5 none, else the API library's failure.
    int run(const char *class_name, const Values &values);
    ApiDescrHandle first() const { return first_; }
    ApiDescrHandle row(int32_t index) { return PRL_GoNum(query_, index); }
    int32_t count() const;
    ApiQueryHandle *handle() { return &query_; }

private:
    ApiQueryHandle query_ = nullptr;
    ApiDescrHandle first_ = nullptr;
};

// The row of an area by its key (PRL_get_area); closed when it goes.
class AreaQuery : NonCopyable {
public:
    AreaQuery() = default;
    ~AreaQuery() { PRL_QueryClose(&query_); }
    // 1 found, else the API library's result.
    int run(const char *area_key);
    ApiDescrHandle row() const { return row_; }

private:
    ApiQueryHandle query_ = nullptr;
    ApiDescrHandle row_ = nullptr;
};

// An attribute of a row as text (at most size - 1 characters), trailing
// blanks removed; the API library's result.
int read_attr(ApiDescrHandle row, const char *name, std::string &out, short size = static_cast<short>(kField) + 1);
// The same text, empty when the row lacks the attribute or it cannot be read.
std::string attr_text(ApiDescrHandle row, const char *name, short size = static_cast<short>(kField) + 1);
// The revision of a class's key in effect today, blanks removed; the API
// library's result.
int effective_revision(const char *class_name, const char *key_name, const char *key, std::string &revision);
// The decimal integer at the beginning of a text (0 when it has none).
short leading_int(const std::string &text);
// A dataset record's name, format, area and origin area from a DATASET row:
// 1, or 3 when one cannot be read.
int dset_record_of(ApiDescrHandle row, CadDsetRecord &dset);
// The full path of the file of a dataset record (name and area key filled):
// the area's path and the name; 1, or the failing step's code (traced).
int dset_full_path(CadDsetRecord &dset, char *out, int32_t size);

// The rows of a class whose key attribute equals one of the keys (taken as
// they are, no wildcards), by queries of at most per_query keys each (a
// query by data binds fewer than a hundred values; PostgreSQL may plan a
// query of many OR-ed keys as a scan of the table), the further conditions
// joined with AND, in the sort's order within each query; row gets the
// texts of the fields (at most 256 characters, blanks removed). 1 (also for
// no rows), 3 when a query failed.
int rows_of_keys(const char *class_name, const char *key_name, const std::vector<std::string> &keys,
                 const std::vector<CadCondition> &more, const std::vector<const char *> &fields,
                 const std::vector<const char *> &sort,
                 const std::function<void(const std::vector<std::string> &)> &row, std::size_t per_query = 90);
// The revisions of a class's keys in effect at a date (a text in the date
// template), by key: among the revisions in force at the date the newest
// stored one (the latest ZZ_SYSTIME), the rule of PRL_GetEffectiveRev, read
// by rows_of_keys. A key without a revision in force is not in the map. 1,
// or 3.
int effective_revisions(const char *class_name, const char *key_name, const std::vector<std::string> &keys,
                        const std::string &date, std::unordered_map<std::string, std::string> &out,
                        std::size_t per_query = 90);

} // namespace cad

namespace cad {

// The rows of a class whose attributes equal the values into the caller's
// handle and first row (PRL_get_objects); the API library's result.
int objects_of_values(const char *class_name, const Values &values, ApiQueryHandle *query, ApiDescrHandle *first);

// An insertion or deletion of one object of a class from the values, in
// their order, with the transaction end mode; the API library's result.
int object_of_values(int (*call)(const char *, ApiDescrHandle, short), const char *class_name, const Values &values,
                     short mode);

} // namespace cad

namespace cad {

// The default of a catalogue row: its VALUE, else "0" for an attribute of a
// user-defined type; false without one (rc the read's result).
bool catalogue_default(ApiDescrHandle row, std::string &value, int &rc);
// The structure children of an item revision (PRL_get_item_sons: one row per
// child with its item attributes); closed when it goes.
class ItemSons : NonCopyable {
public:
    ItemSons() = default;
    ~ItemSons() { PRL_QueryClose(&query_); }
    // 1 children, 5 none, else the API library's failure.
    int run(const char *item_key, const char *revision);
    ApiDescrHandle row(int32_t index) { return PRL_GoNum(query_, index); }
    int32_t count() const;

private:
    ApiQueryHandle query_ = nullptr;
};

// Forgets the work area that the replacement of an order's dataset file
// keeps for the session's user and project (the session closed).
void forget_eo_work_area();

} // namespace cad
