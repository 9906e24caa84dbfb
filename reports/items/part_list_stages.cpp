// reports/items/part_list_stages.cpp - the stages after the parts list's
// main stage.
#include "reports/items/part_list_stages.h"

#include "reports/items/work_rows.h"

#include "reports/caches.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <map>
#include <set>

namespace {

// Runs the later stages of a parts-list build: it reads the links already written to
// R01_ItemPartList, fetches what belongs to them from the product database and writes that to
// local work tables. RunPartListStages drives one Stages object, which carries the skip mode and
// the count of skipped steps from stage to stage. The links are read first, since the serial,
// designator and alternate stages walk that list. Designators take two passes, single rows and
// then joined lines; alternates go straight into the same line table, and rw_join_lines wraps
// both.
const std::vector<std::string> kKeys = {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "REVISION", "FIND_NO"};

struct Link {
    std::string parent, parent_revision, child, revision, find_no;
    std::vector<RwCell> keys() const { return {parent, parent_revision, child, revision, find_no}; }
};

// Rows of a link table read once per parent revision, by child and find number.
using LinkRows = std::map<std::pair<std::string, std::string>, std::vector<std::vector<RwValue>>>;

// Puts the key columns first and the table's own after them. Link::keys() gives its cells in the
// same order, because names and cells are two separate lists that match by position: QUANTITY is
// the sixth name of the designator table and the sixth cell of its rows.
std::vector<std::string> with_keys(std::vector<std::string> more)
{
    std::vector<std::string> all = kKeys;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// The state of one build's later stages.
class Stages {
public:
    explicit Stages(RwWorkDb &db) : db_(db) {}

    bool fail(const std::string &text)
    {
        mdlSysUtil::ShowMsg(text);
        return false;
    }
    // A failing step: skipped and counted in skip mode, else the error.
    bool step_failed(const std::string &text)
    {
        // Outside skip mode the caller gets false and has to stop. In skip mode nothing is shown
        // yet: the count feeds the one warning of warn_skipped, and true lets the caller go on.
        if (!skip_mode_)
            return fail(text);
        ++skipped_;
        return true;
    }

    bool links(std::vector<Link> *out)
    {
        RwRows rows;
        if (!db_.query("SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, REVISION, FIND_NO FROM R01_ItemPartList"
                       " ORDER BY rowid",
                       {}, &rows))
            return fail(rw_error_text(db_.code(), db_.error()));
        for (const auto &r : rows.rows)
            out->push_back({rw_trim(rw_text(r[0])), rw_trim(rw_text(r[1])), rw_trim(rw_text(r[2])),
                            rw_trim(rw_text(r[3])), rw_trim(rw_text(r[4]))});
        return true;
    }

    // The distinct parent revisions of the written links.
    bool parents(std::vector<std::pair<std::string, std::string>> *out)
    {
        RwRows rows;
        if (!db_.query("SELECT DISTINCT PARENT_ITEM, PARENT_REVISION FROM R01_ItemPartList", {}, &rows))
            return fail(rw_error_text(db_.code(), db_.error()));
        for (const auto &r : rows.rows)
            out->emplace_back(rw_trim(rw_text(r[0])), rw_trim(rw_text(r[1])));
        return true;
    }

    // For each parent revision of the links, the product row that select
    // (item and revision bound) reads first; update (its values from
    // values_of, then PARENT_ITEM and PARENT_REVISION bound) writes it into the
    // parent's links. A parent revision that is gone is passed over.
    template <class ValuesOf> bool update_parents(const std::string &select, const std::string &update, ValuesOf values_of)
    {
        std::vector<std::pair<std::string, std::string>> list;
        if (!parents(&list))
            return false;
        for (const auto &[item, revision] : list) {
            RwRows rows;
            if (rw_zuv_query(mdlSysUtil::PrepareSql(select), {item, revision}, 1, &rows) != 0)
                return fail(rw_zuv_error_text());
            if (rows.empty())
                continue;
            std::vector<RwCell> cells = values_of(rows.rows[0]);
            // The key goes behind the values because the update's placeholders are bound in order,
            // SET before WHERE. For parent A/1 and its stamp the cells are stamp, A, 1.
            cells.emplace_back(item);
            cells.emplace_back(revision);
            std::string error;
            if (!rw_work_exec(db_, update, cells, &error))
                return fail(rw_error_text(3022, error));
        }
        return true;
    }

    // Each parent's ZZ_SYSTIME, by which the latest parent revision is judged.
    bool parent_stamps()
    {
        return update_parents(
            "SELECT ZZ_SYSTIME FROM ITEM WHERE ITEM_KEY = ? AND REVISION = ?",
            "UPDATE R01_ItemPartList SET PARENT_SYSTIME = ? WHERE PARENT_ITEM = ? AND PARENT_REVISION = ?",
            [](const std::vector<RwValue> &row) { return std::vector<RwCell>{rw_trim(rw_text(row[0]))}; });
    }

    // The rows of select_from (selecting CHILD_ITEM, FIND_NO and then the
    // wanted columns, with PARENT_ITEM and PARENT_REVISION bound) for every
    // parent revision of the links; false when a query failed.
    bool by_parent(const std::vector<Link> &links, const std::string &sql, LinkRows *out, std::string *error)
    {
        // Several links share a parent revision, and one query brings the rows of all its
        // children. The set keeps A/1 with links to C1, C2 and C3 from being queried three times.
        std::set<std::pair<std::string, std::string>> done;
        bool ok = true;
        for (const Link &l : links) {
            if (!done.emplace(l.parent, l.parent_revision).second)
                continue;
            RwRows rows;
            if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), {l.parent, l.parent_revision}, 0, &rows) != 0) {
                *error = rw_zuv_error_text();
                ok = false;
                // Without skip mode the first failing query ends the read. In skip mode each
                // failing parent revision is counted once and the others are still read, so the
                // caller may get part of the rows.
                if (!skip_mode_)
                    return false;
                ++skipped_;
                continue;
            }
            for (auto &r : rows.rows) {
                // The first two columns become the key and are cut off the stored row, so index 0
                // of a result is the third selected column. A statement passed in must therefore
                // start with CHILD_ITEM, FIND_NO.
                auto key = std::make_pair(rw_trim(rw_text(r[0])), rw_trim(rw_text(r[1])));
                (*out)[std::move(key)].emplace_back(r.begin() + 2, r.end());
            }
        }
        return ok || skip_mode_;
    }
    static const std::vector<std::vector<RwValue>> &rows_of(const LinkRows &rows, const Link &l)
    {
        // Static, so that a reference can be returned for a link without rows and callers can loop
        // over it without a test.
        static const std::vector<std::vector<RwValue>> none;
        const auto it = rows.find({l.child, l.find_no});
        return it == rows.end() ? none : it->second;
    }

    bool serial_effectivity(const std::vector<Link> &links)
    {
        RwTableAppender out(db_, "R01_ItemPartListSerialEffect", with_keys({"SERIAL_FROM", "SERIAL_THRU", "END_ITEM"}));
        if (!out.ok())
            return fail(rw_error_text(3078, out.error()));
        LinkRows serials;
        std::string error;
        if (!by_parent(links,
                       "SELECT CHILD_ITEM, FIND_NO, SERIAL_FROM, SERIAL_THRU, END_ITEM FROM SRL_EFFCT_DEF WHERE"
                       " PARENT_ITEM = ? AND PARENT_REVISION = ?",
                       &serials, &error))
            return fail(error);
        for (const Link &l : links)
            for (const auto &r : rows_of(serials, l)) {
                auto cells = l.keys();
                for (const RwValue &v : r)
                    cells.push_back(v ? RwCell(rw_trim(*v)) : RwCell());
                if (!out.append(cells))
                    return fail(rw_error_text(3022, out.error()));
            }
        return true;
    }

    // Designators of every link; *wrote tells whether there was one.
    bool designators(const std::vector<Link> &links, bool *wrote)
    {
        RwTableAppender out(db_, "R01_ItemPartListRefDes",
                            with_keys({"QUANTITY", "DESIGNATION_SIDE", "DESIGNATION_KEY", "Designation_Text",
                                       "Designation_Number"}));
        if (!out.ok())
            return fail(rw_error_text(3078, out.error()));
        // Skip mode starts here and no stage switches it off. With link options 1 to 3 a failing
        // supplier step is therefore counted too, while with the others it ends the build. The
        // result of by_parent can be dropped because its failures are already in the count.
        skip_mode_ = true;
        LinkRows designators;
        std::string error;
        (void)by_parent(links,
                        "SELECT CHILD_ITEM, FIND_NO, DESIGNATION_KEY, DESIGNATION_SIDE, QUANTITY FROM REF_DES_DEF"
                        " WHERE PARENT_ITEM = ? AND PARENT_REVISION = ?",
                        &designators, &error);
        for (const Link &l : links) {
            for (const auto &r : rows_of(designators, l)) {
                std::string key = rw_trim(rw_text(r[0]));
                if (key.empty())
                    key = "#Empty#";
                const RwCell quantity = rw_quantity_cell(rw_text(r[2]));
                // The position counts from 1. For R10 it is 2, which gives the text R and the
                // number 10. When it lies past the end, the number stays NULL and the whole key
                // becomes the text.
                const std::size_t n = static_cast<std::size_t>(mdlSysUtil::TrailingDigitsStart(key));
                RwCell number;
                if (n <= key.size())
                    number = rw_number_cell(key.substr(n - 1));
                auto cells = l.keys();
                cells.insert(cells.end(), {quantity, rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_UP/DOWN", r[1])),
                                           key, key.substr(0, n - 1), number});
                // A row that cannot be written is counted and leaves *wrote as it was. If no row
                // is written at all, the caller leaves out the line stage.
                if (!out.append(cells)) {
                    step_failed(out.error());
                    continue;
                }
                *wrote = true;
            }
        }
        return true;
    }

    // The lines of each link from its entries; entries gives a link's entries.
    template <typename Entries> bool lines(const std::vector<Link> &links, Entries entries)
    {
        RwTableAppender out(db_, "R01_ItemPartListRefDesBuild", with_keys({"Designation_Line", "Designation_List"}));
        // Lines are wrapped to the length the work table declares for Designation_List; without a
        // usable length, 255 is taken.
        const int width = rw_declared_length(db_, "R01_ItemPartListRefDesBuild", "Designation_List");
        if (!out.ok())
            return step_failed(rw_error_text(3078, out.error()));
        for (const Link &l : links) {
            std::vector<std::string> list;
            if (!entries(l, &list))
                return false;
            // Line numbers start again at 1 for each link. A link without entries gets no row,
            // since rw_join_lines gives no line for an empty list.
            long long number = 1;
            for (const std::string &line : rw_join_lines(list, static_cast<std::size_t>(width > 0 ? width : 255))) {
                auto cells = l.keys();
                cells.insert(cells.end(), {number++, line});
                if (!out.append(cells) && !step_failed(out.error()))
                    return false;
            }
        }
        return true;
    }

    // The entries of every link's designators, in designator order.
    bool designator_entries(std::map<std::vector<std::string>, std::vector<std::string>> *out)
    {
        // Sorting by text and then number puts R10 behind R4, where the plain key would put it
        // behind R1. Rows are pushed in that order, so each link's vector comes out sorted.
        RwRows rows;
        if (!db_.query("SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, REVISION, FIND_NO, DESIGNATION_KEY,"
                       " DESIGNATION_SIDE FROM R01_ItemPartListRefDes ORDER BY Designation_Text, Designation_Number",
                       {}, &rows))
            return step_failed(rw_error_text(db_.code(), db_.error()));
        for (const auto &r : rows.rows)
            (*out)[{rw_text(r[0]), rw_text(r[1]), rw_text(r[2]), rw_text(r[3]), rw_text(r[4])}].push_back(
                rw_text(r[5]) + " " + rw_text(r[6]));
        return true;
    }

    bool alternate_entries(const std::string &sql, const std::vector<std::string> &values, std::vector<std::string> *list)
    {
        RwRows rows;
        if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 0, &rows) != 0)
            return fail(rw_zuv_error_text());
        for (const auto &r : rows.rows)
            list->push_back(rw_trim(rw_text(r[0])));
        return true;
    }

    // The DISTINCT leaves out the child's revision, because suppliers are read by item alone: C1
    // in two revisions is read once per parent revision. A child under two parent revisions is
    // read twice, and DedupVendorManuf runs once all rows are in.
    bool suppliers()
    {
        RwRows combos;
        if (!db_.query("SELECT DISTINCT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM FROM R01_ItemPartList", {}, &combos))
            return step_failed(rw_error_text(db_.code(), db_.error()));
        RwTableAppender out(db_, "ITM_VND_MNF",
                            {"ITEM_KEY", "VENDOR_ID", "MANUF_ID", "VENDOR_DESCRIPTION", "VENDOR_CAT_NO", "MANUF_CAT_NO"});
        if (!out.ok())
            return step_failed(rw_error_text(3078, out.error()));
        for (const auto &c : combos.rows) {
            const std::string child = rw_trim(rw_text(c[2]));
            RwRows rows;
            // The outer join keeps a supplier whose VENDOR_ID has no row in VENDORS; its
            // description is then NULL.
            if (rw_zuv_query(mdlSysUtil::PrepareSql(
                                 "SELECT ITM_VND_MNF.VENDOR_ID, ITM_VND_MNF.MANUF_ID, VENDORS.DESCRIPTION,"
                                 " ITM_VND_MNF.VENDOR_CAT_NO, ITM_VND_MNF.MANUF_CAT_NO FROM ITM_VND_MNF LEFT OUTER JOIN"
                                 " VENDORS ON ITM_VND_MNF.VENDOR_ID = VENDORS.FIRM_ID WHERE ITM_VND_MNF.ITEM_KEY = ?"),
                             {child}, 0, &rows) != 0) {
                if (!step_failed(rw_zuv_error_text()))
                    return false;
                continue;
            }
            for (const auto &r : rows.rows) {
                std::vector<RwCell> cells{child};
                for (const RwValue &v : r)
                    cells.push_back(v ? RwCell(rw_trim(*v)) : RwCell());
                if (!out.append(cells) && !step_failed(out.error()))
                    return false;
            }
        }
        std::string error;
        if (!mdlAccesDbUtil::DedupVendorManuf(&error))
            return step_failed(rw_error_text(3022, error));
        return true;
    }

    // A parent revision that is gone keeps empty dates.
    bool parent_effectivity()
    {
        return update_parents("SELECT ITEM.DATE_EFF_FROM, ITEM.DATE_EFF_THRU FROM ITEM WHERE"
                              " ITEM.ITEM_KEY = ? AND ITEM.REVISION = ?",
                              "UPDATE R01_ItemPartList SET PARENT_DATE_EFF_FROM = ?, PARENT_DATE_EFF_THRU = ?"
                              " WHERE PARENT_ITEM = ? AND PARENT_REVISION = ?",
                              [](const std::vector<RwValue> &row) {
                                  return std::vector<RwCell>{rw_number_cell(rw_text(row[0])),
                                                             rw_number_cell(rw_text(row[1]))};
                              });
    }

    // Shows nothing when no step was skipped. The message is the count followed directly by
    // message 41, so that text has to bring its own leading blank.
    void warn_skipped() const
    {
        if (skipped_ > 0)
            mdlSysUtil::ShowMsg(std::to_string(skipped_) + mdlAccesDbUtil::GetSysMessage(41, 0, 0, ""), std::nullopt,
                                "W");
    }

private:
    RwWorkDb &db_;
    bool skip_mode_ = false;
    long skipped_ = 0;
};

} // namespace

// Fills a line until the next entry with its separator would pass width. With width 14, R1 TOP and
// R2 TOP make 6 + 2 + 6 = 14 and share a line; R3 TOP would make 22 and opens the next. Entries
// are not split, and the length is counted in bytes.
std::vector<std::string> rw_join_lines(const std::vector<std::string> &entries, std::size_t width)
{
    std::vector<std::string> lines;
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The first entry is taken without a width test; measured against an empty text, an
        // overlong one would push an empty line ahead of itself.
        if (i == 0) {
            text = entries[i];
            continue;
        }
        std::string candidate = text + ", " + entries[i];
        if (candidate.size() > width) {
            lines.push_back(text);
            text = entries[i];
        } else {
            text = std::move(candidate);
        }
    }
    // The last line is still in text. The test keeps an empty list from giving one empty line.
    if (!entries.empty())
        lines.push_back(text);
    return lines;
}

namespace mdlCrystalItem {

// Link options 1 to 3 read designators, 4 to 6 the child's global alternates, 7 the local
// alternates of the link; another value, 0 included, writes no lines. Each early return comes
// after fail has shown its message, and it leaves out the warning at the end.
bool RunPartListStages(const PartListArgs &a, int16_t effect_mode)
{
    Stages s(*rw().LocalDb);
    std::vector<Link> links;
    if (!s.links(&links) || !s.parent_stamps())
        return false;
    if (a.WithEffectivity == 1 && effect_mode == 1 && !s.serial_effectivity(links))
        return false;
    if (a.LinkOption >= 1 && a.LinkOption <= 3) {
        bool wrote = false;
        if (!s.designators(links, &wrote))
            return false;
        std::map<std::vector<std::string>, std::vector<std::string>> entries;
        // Without a designator row there is nothing to join. The result of the second pass is
        // dropped because skip mode is on by now and its failures go into the count.
        if (wrote && s.designator_entries(&entries))
            (void)s.lines(links, [&entries](const Link &l, std::vector<std::string> *list) {
                const auto it = entries.find({l.parent, l.parent_revision, l.child, l.revision, l.find_no});
                if (it != entries.end())
                    *list = it->second;
                return true;
            });
    } else if (a.LinkOption >= 4 && a.LinkOption <= 6) {
        // Global alternates depend on the child alone, so one query serves all its revisions and
        // find numbers. A list is cached after its query succeeded, an empty one too, so a child
        // without alternates is not asked for again.
        std::map<std::string, std::vector<std::string>> by_child;
        if (!s.lines(links, [&s, &by_child](const Link &l, std::vector<std::string> *list) {
                const auto it = by_child.find(l.child);
                if (it != by_child.end()) {
                    *list = it->second;
                    return true;
                }
                if (!s.alternate_entries("SELECT ALTERNATE_ITEM FROM ALTR_GLOBAL WHERE ITEM_KEY = ? ORDER BY"
                                         " ALTERNATE_ITEM",
                                         {l.child}, list))
                    return false;
                by_child[l.child] = *list;
                return true;
            }))
            return false;
    } else if (a.LinkOption == 7) {
        LinkRows alternates;
        std::string error;
        // Skip mode is off on this path, so one failing parent revision is enough to end the
        // build.
        if (!s.by_parent(links,
                         "SELECT CHILD_ITEM, FIND_NO, ALTERNATE_ITEM FROM ALTR_LCL_DEF WHERE PARENT_ITEM = ? AND"
                         " PARENT_REVISION = ? ORDER BY ALTERNATE_ITEM",
                         &alternates, &error))
            return s.fail(error);
        if (!s.lines(links, [&alternates](const Link &l, std::vector<std::string> *list) {
                for (const auto &r : Stages::rows_of(alternates, l))
                    list->push_back(rw_trim(rw_text(r[0])));
                return true;
            }))
            return false;
    }
    if (a.WithSupplierDetails == 1 && !s.suppliers())
        return false;
    bool result = true;
    if (a.WithParentEffectivity == 1)
        result = SetParentEffectivity();
    s.warn_skipped();
    return result;
}

// Works on the links already in R01_ItemPartList. It has a Stages object of its own, so a failure
// here is shown and returned, not added to the caller's count of skipped steps.
bool SetParentEffectivity()
{
    Stages s(*rw().LocalDb);
    return s.parent_effectivity();
}

} // namespace mdlCrystalItem
