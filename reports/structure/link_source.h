// reports/structure/link_source.h - where the explosions read the product
// structure: the links in force of a parent revision and the revision of a
// child in force, behind one interface.
//
// The product database's source keeps, for one explosion, the links of each
// parent revision and each (key, status filter) revision choice it has read,
// so a sub-assembly used at several positions is read once. Every result is
// read whole before the explosion descends, and siblings are ordered here by
// byte order of the column (ties by the other key), so both engines give the
// same sequence.
//
// Failures (a database error, a Null where a number is needed) are thrown as
// RwBuildError with the esql status or 94 and the description.
#pragma once

#include "reports/rw_rows.h"
#include "reports/structure/structure_row.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct StructureLink {
    std::string childKey; // CHILD_ITEM, trimmed
    std::string findNo;   // FIND_NO as read
    double quantity = 0;  // a negative QUANTITY is 0
    bool asRequired = false;
    int32_t dateEffFrom = 0, dateEffThru = 0;
    int16_t extraInfo = 0;
    std::string vjBalloonNo, vjAssembly, vjLinkText; // the site columns, as read (Null: empty)
};

enum class SiblingOrder { ByChild, ByFindNo };

class StructureSource {
public:
    virtual ~StructureSource() = default;
    // The links in force of a parent revision (key and revision trimmed
    // before they are bound), in that order; repeatedOnly keeps only the
    // children with more than one link in force by date under the parent.
    // The list stays in place while the source lives.
    virtual const std::vector<StructureLink> &links(const std::string &parent, const std::string &revision,
                                                    SiblingOrder order, bool repeatedOnly) = 0;
    // The revision in force at the context's date, as read; "" for none.
    virtual const std::string &validRevision(const std::string &key, RevisionStatusFilter filter) = 0;
    // Statements run so far.
    virtual long queries() const = 0;
    // Reads ahead, many per statement, the links of the parent revisions and
    // the revisions in force of the keys that are not yet kept. Optional:
    // links() and validRevision() read what is missing one by one.
    virtual void prefetchLinks(const std::vector<std::pair<std::string, std::string>> &parents) { (void)parents; }
    virtual void prefetchRevisions(const std::vector<std::string> &keys, RevisionStatusFilter filter)
    {
        (void)keys;
        (void)filter;
    }
    // prefetchRevisions, reading with each revision in force the links of
    // that parent revision as well (prefetchLinks then finds them read).
    virtual void prefetchRevisionsWithLinks(const std::vector<std::string> &keys, RevisionStatusFilter filter)
    {
        prefetchRevisions(keys, filter);
    }
    // ITEM columns to read with the revisions in force from now on, so that
    // a builder finds the row of a chosen revision without reading it again.
    virtual void keepItemColumns(const std::vector<std::string> &columns) { (void)columns; }
    // The kept ITEM row (one row) of a trimmed key and revision; null when
    // it was not read with the revisions.
    virtual const RwRows *itemRow(const std::string &key, const std::string &revision) const
    {
        (void)key;
        (void)revision;
        return nullptr;
    }
};

// The product database's source for one explosion. withExtraInfo reads
// EXTRA_INFO (customisation mode 5). In customisation mode 6, where the link
// table has them (asked once for the source), it reads VJ_BALLOON_NO,
// VJ_ASSEMBLY and VJ_LINK_TEXT as well, and the order by find number of all
// children (not repeatedOnly) is by VJ_ASSEMBLY (ties by child key, then
// find number).
std::unique_ptr<StructureSource> rw_product_structure_source(const EffectivityContext &context, bool withExtraInfo);

// The revision rule on rows already read: (REVISION, STATUS, ZZ_SYSTIME) of
// the revisions in force, any order. Newest by ZZ_SYSTIME, then REVISION,
// wins; a newest of status 0 gives way to the newest older one whose status
// is neither 0 nor 8.
struct RevisionCandidate {
    std::string revision, systime;
    int status = 0;
};
std::string rw_choose_revision(std::vector<RevisionCandidate> candidates);

// Reads ahead, breadth first, every parent revision and child revision an
// explosion from the item down to maxLevel will ask for (each once).
void rw_prefetch_structure(StructureSource &source, const std::string &key, const std::string &revision,
                           int32_t levels, SiblingOrder order, bool repeatedOnly, RevisionStatusFilter filter);

// Rows of a product select (through PrepareSql), values bound; failures throw.
RwRows rw_product_rows(const std::string &sql, const std::vector<std::string> &values);

// Rows of a select over (key, revision) pairs, many pairs per statement:
// sql ends in a WHERE clause (or a condition and AND) to which the key and
// revision conditions are added, bound after the leading values; the rows by trimmed (key, revision). Failures throw.
std::map<std::pair<std::string, std::string>, RwRows>
rw_rows_by_pair(const std::string &sql, const char *keyColumn, const char *revisionColumn,
                const std::vector<std::pair<std::string, std::string>> &pairs, long *queries = nullptr,
                const std::vector<std::string> &leading = {});

// The same select's rows handed on as they are fetched, each with its trimmed
// (key, revision); columns, when given, gets the result's column names
// before the first row of each statement. Failures throw.
class RwRowView;
void rw_each_by_pair(const std::string &sql, const char *keyColumn, const char *revisionColumn,
                     const std::vector<std::pair<std::string, std::string>> &pairs, long *queries,
                     const std::vector<std::string> &leading,
                     const std::function<void(const std::pair<std::string, std::string> &, const RwRowView &)> &each,
                     const std::function<void(const std::vector<std::string> &)> &columns = {});

// The ITEM rows of (key, revision) pairs: those the source kept with its
// revisions in force (it must outlive this), the others read by sql as
// rw_rows_by_pair reads them (a kept row passes only when keep says so, as
// the conditions of sql would). Rows by trimmed (key, revision).
class ItemRowsOf {
public:
    ItemRowsOf(const std::string &sql, const std::vector<std::pair<std::string, std::string>> &pairs,
               const StructureSource &source, const std::function<bool(const RwRows &)> &keep = {});
    ItemRowsOf(const ItemRowsOf &) = delete;
    ItemRowsOf &operator=(const ItemRowsOf &) = delete;
    ItemRowsOf(ItemRowsOf &&) = default;
    // None when ITEM lacks the revision or it did not pass.
    const RwRows *find(const std::string &key, const std::string &revision) const;

private:
    const StructureSource &source_; // the kept rows are found there
    std::function<bool(const RwRows &)> keep_;
    std::map<std::pair<std::string, std::string>, RwRows> read_; // the others
};

// Values of one-row results by column name, the places found once for the
// column list the rows share (and again only when a row names others).
class RwColumnPlaces {
public:
    explicit RwColumnPlaces(std::vector<std::string> names) : names_(std::move(names)) {}
    // Takes the places of the rows' columns when they are not those of the
    // last rows used; before at() on rows not used yet. Rows used keep their
    // columns while they are in use.
    void use(const RwRows &rows);
    // The value of names[name] in the first row of the rows last used; Null when absent.
    const RwValue &at(const RwRows &rows, std::size_t name) const;

private:
    std::vector<std::string> names_, columns_;
    std::vector<int> places_;
    const RwRows *last_ = nullptr;
};

// Whether serial number s lies in [from, thru]; bounds that are not whole
// numbers match nothing (*bad then names the first such bound, trimmed).
bool rw_serial_in_range(const std::string &serial, const std::string &from, const std::string &thru,
                        std::optional<std::string> *bad = nullptr);
