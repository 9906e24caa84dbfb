// api/masschange/api_top_rules.cpp - the mass-change rule exports: a rule stored with its
// object, replacing object and affected parents, changed, deleted and
// reordered. Every storage call runs inside the call's transaction; the
// call ends it once by the caller's commit mode, so a refused rule leaves
// nothing behind under modes 0 and 1 and an update that fails keeps the old
// rule.
#include <algorithm>
#include <set>
#include <unordered_map>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/query/api_qengine.h"
#include "api/masschange/api_top.h"
#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins_run.h"
#include "mbc/mbc_knownrefs.h"
#include "mbc/mbc_logical.h"
#include "mbc/mbc_marks.h"
#include "mbc/mbc_realobj.h"
#include "vault/cocommon.h"

namespace {

using api::NamedText;
constexpr const char *kRules = "MBC_RULES";
constexpr const char *kArea = "VPDM API";
// Find numbers of one call: ORDER_NO 1000 to 1999.
constexpr int kMaxFindNumbers = mbc::kDesignationBand - mbc::kFindNoBand;

// Overwrites the value already held under this exact name or appends a new pair. Names therefore
// stay as unique as they were, which matters because top_find returns the first match: an appended
// second value under the same name would not be seen.
void put(std::vector<NamedText> &values, const char *name, const std::string &value)
{
    for (NamedText &v : values)
        if (v.name == name) {
            v.value = value;
            return;
        }
    values.push_back({name, value});
}

bool empty_or_absent(const std::vector<NamedText> &values, const char *name)
{
    // Trailing blanks do not count as a value, so a text of spaces is treated like a missing one
    // and may be given a default.
    const NamedText *v = api::top_find(values, name);
    return v == nullptr || str_rtrimmed(v->value).empty();
}

// 0 (or empty): the object exists.
bool reads_existing(const std::vector<NamedText> &values, const char *name)
{
    const NamedText *v = api::top_find(values, name);
    if (v == nullptr || str_rtrimmed(v->value).empty())
        return true;
    // atoi reads a text without leading digits as 0, so such a text also means an existing object;
    // "1" means a new one.
    return std::atoi(v->value.c_str()) == 0;
}

// Checks for presence, not content: a mandatory name with an empty value passes. It goes on after
// a missing field, so the caller gets one message per missing name, and the result of the last
// report is returned. S_TOP_SetDefaultFields relies on this check having passed.
Rc S_TOP_CheckInput(const std::vector<NamedText> &values)
{
    Rc rc = RC_OK;
    for (const char *need : {"MBC_ID", "ACTION_TYPE", "OPERATOR_TYPE", "RULE_CLASS", "REVISION"})
        if (api::top_find(values, need) == nullptr)
            rc = mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", kArea, 1, need);
    if (const NamedText *cls = api::top_find(values, "RULE_CLASS")) {
        // The name of the mandatory key depends on the class: a RULE_CLASS of "item " is trimmed
        // and uppered to "ITEM", so ITEM_KEY must be present. top_insert_rule builds the same name
        // when it fetches the key.
        const std::string key = str_uppered(str_rtrimmed(cls->value)) + "_KEY";
        if (api::top_find(values, key.c_str()) == nullptr)
            rc = mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", kArea, 1, key.c_str());
    }
    return rc;
}

// The highest POSITION_NUMBER of the change's rules read as a number, plus 1.
Rc S_TOP_GetRulePosNum(const std::string &change, short *next)
{
    *next = 1;
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", change, 31) != RC_OK)
        return RC_FAILED;
    mbc::Rows rules;
    const Rc rc = mbc::select_rows(kRules, where.d, rules, 2);
    // A change without rules is no error: its first rule gets number 1.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    // Positions are texts, so they are compared as numbers: "9" and "10" give 11, while a
    // comparison as text would put "9" highest. An empty position counts as 0.
    int highest = 0;
    for (const mbc::Row &r : rules)
        highest = std::max(highest, std::atoi(mbc::text(r.get(), "POSITION_NUMBER").c_str()));
    *next = static_cast<short>(highest + 1);
    return RC_OK;
}

// Defaults of a new rule written as texts; the change's row for its dates.
Rc S_TOP_SetDefaultFields(std::vector<NamedText> &values, mbc::Row &change_row)
{
    // The pointer is used without a test, so this may run only after S_TOP_CheckInput has found
    // MBC_ID present.
    const std::string change = str_rtrimmed(api::top_find(values, "MBC_ID")->value);
    put(values, "RULE_LINK_TYPE", "101");
    short n = 1;
    Rc rc = S_TOP_GetRulePosNum(change, &n);
    if (rc != RC_OK)
        return rc;
    // One number serves three attributes. If the highest position is 3, whichever of the order,
    // position and id is empty becomes "4"; a value the caller gave is kept. This lets
    // PRL_TOP_UpdateRule put a rule back under its old id and order.
    for (const char *a : {"RULE_ORDER_NO", "POSITION_NUMBER", "RULE_ID"})
        if (empty_or_absent(values, a))
            put(values, a, std::to_string(n));
    // From here, put without a preceding test replaces whatever the caller sent: the status,
    // OBJ_SIGN, RULE_ON_REFS and TRG_OF_LINK of a stored rule do not come from the input.
    put(values, "RULE_STATUS", "1");
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", change, 31) != RC_OK)
        return RC_FAILED;
    mbc::Rows found;
    // The change itself must be stored: if no row is found, that result goes back and ends the
    // insert before anything is written.
    if ((rc = mbc::select_rows("MBC", where.d, found, 2)) != RC_OK)
        return rc;
    // Moved out of the local rows so that it outlives them; rule_row takes the effectivity dates
    // from it later.
    change_row = std::move(found.front());
    put(values, "OBJ_SIGN", "0");
    put(values, "RULE_ON_REFS", "0");
    put(values, "TRG_OF_LINK", "");
    // The caller's text acts as a switch: with any non-blank value the attribute becomes
    // ALTR_LCL_DEF, otherwise it is empty.
    put(values, "REFERENCE_CLASS", empty_or_absent(values, "REFERENCE_CLASS") ? "" : "ALTR_LCL_DEF");
    // "0" is what reads_existing takes for an object that is already stored, so by default both
    // the object and its replacement have to exist.
    for (const char *a : {"OBJ_NEW_OLD", "REPLACEMENT_NEW_OLD"})
        if (empty_or_absent(values, a))
            put(values, a, "0");
    return RC_OK;
}

// The first identifier of cls with its first attribute = key and REVISION.
Rc object_ident(const std::string &cls, const std::string &key, const std::string &revision, MDscOwner &out)
{
    void *block = nullptr;
    out.reset();
    // An identifier without elements is refused here because the key below is written to element
    // 0.
    if (MDscCreateIdentObj(out.out(), 0, 1, &block, cls.c_str(), 0) != RC_OK || out.d[0].name == nullptr)
        return RC_FAILED;
    MDscSetEmptyAll(out.d);
    // The key goes in under the name of the first element, whatever the class calls it, so one
    // function serves classes with differently named keys.
    if (mbc::set_text(out.d, out.d[0].name, key.c_str()) != RC_OK)
        return RC_FAILED;
    // A class whose identifier has no REVISION is identified by its key alone; the revision given
    // for it is then ignored.
    if (mbc::has(out.d, "REVISION") && mbc::set_text(out.d, "REVISION", revision.c_str()) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// Separates a look-up that failed, whose code is returned unchanged, from one that worked and
// found nothing, which is reported with the key and the class.
Rc must_exist(const std::string &cls, const MDscEl *ident, const std::string &key, const char *area)
{
    bool exists = false;
    const Rc rc = test_object_exists(cls.c_str(), ident, &exists, 2);
    if (rc != RC_OK)
        return rc;
    if (!exists)
        return mess_report("E-6016-TOP-OBJECT_NOT_EXIST", area, 2, key.c_str(), cls.c_str());
    return RC_OK;
}

// A full record of cls (no row ids) filled by name from the sources in order.
Rc record_from(const char *cls, std::initializer_list<const MDscEl *> sources, MDscOwner &out)
{
    void *block = nullptr;
    out.reset();
    if (MDscCreateDBObj(out.out(), 0, 1, &block, 0, cls) != RC_OK)
        return RC_FAILED;
    // With an empty source list the record stays in this state, with its names and no values.
    // S_TOP_InsertPositionKeys uses that as a template for its rows.
    MDscSetEmptyAll(out.d);
    for (const MDscEl *s : sources)
        if (s != nullptr && MDscCopyValues(out.d, s, 0) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

// One rule object row: the object's logical object among the change's.
Rc insert_rule_object(const MDscEl *rule, const std::string &cls, const MDscEl *ident, short replacement, short new_old)
{
    mbc::Row logical;
    // The rule's object row does not hold the object's own key but the OBJECT_ID of its logical
    // object, so that one has to be known before the row can be built.
    Rc rc = S_TOP_CheckForLogicalObj("MBC_OBJECTS", rule, cls.c_str(), ident, logical, 1);
    if (rc != RC_OK)
        return rc;
    MDscOwner row;
    if (record_from("MBC_RULES_OBJS", {rule}, row) != RC_OK)
        return RC_FAILED;
    MDscOwner id;
    // OBJECT_ID passes through a descriptor of one element, so nothing else from the logical row
    // can overwrite what was copied from the rule. REPLACEMENT is 0 for the rule's object and 1
    // for the one replacing it.
    if (mbc::add_from(id, logical.get(), "OBJECT_ID") != RC_OK || MDscCopyValues(row.d, id.d, 0) != RC_OK ||
        mbc::set_short(row.d, "REPLACEMENT", replacement) != RC_OK ||
        mbc::set_short(row.d, "OBJ_NEW_OLD", new_old) != RC_OK)
        return RC_FAILED;
    return mbc::insert_row("MBC_RULES_OBJS", row.d, 2);
}

// A position key waiting to be stored. insert_parents gathers these over the whole parent list
// because the limits in S_TOP_InsertPositionKeys can be checked only once the total is known.
struct PendingKey {
    std::string object_id;
    std::string key;
    bool designation;
};

// Numbers the gathered keys in list order, in two separate bands. Find numbers start at
// kFindNoBand and designations at kDesignationBand: a designation, a find number and another
// designation get 2000, 1000 and 2001.
Rc S_TOP_InsertPositionKeys(const std::vector<PendingKey> &pending)
{
    // Both kinds are counted before the first insert, so a list that is too long is refused
    // without storing part of its keys.
    int finds = 0, designations = 0;
    for (const PendingKey &p : pending)
        (p.designation ? designations : finds)++;
    // One find number more than the band holds would get the first ORDER_NO of the designations,
    // and the two kinds could no longer be told apart by number.
    if (finds > kMaxFindNumbers)
        return mess_report("E-6018-TOP-TOO_MANY_POSITIONS", kArea, 1, std::to_string(kMaxFindNumbers).c_str());
    // ORDER_NO is a short. With the band at 2000, 30767 designations are allowed; the last gets
    // 32766 and the counter then stands at 32767, the highest value that a 16-bit short holds.
    if (designations > 32767 - mbc::kDesignationBand)
        return mess_report("E-6018-TOP-TOO_MANY_POSITIONS", kArea, 1,
                           std::to_string(32767 - mbc::kDesignationBand).c_str());
    short next_find = mbc::kFindNoBand, next_designation = mbc::kDesignationBand;
    MDscOwner layout; // the record of OBJECTS_KEYS, read once
    if (!pending.empty() && record_from("OBJECTS_KEYS", {}, layout) != RC_OK)
        return RC_FAILED;
    for (const PendingKey &p : pending) {
        MDscOwner row;
        // Each row is made from the template, so the description of OBJECTS_KEYS is not fetched
        // again for every key.
        if (MDscCreateMDsc(row.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, layout.d) != RC_OK)
            return RC_FAILED;
        MDscSetEmptyAll(row.d);
        // A key row points at the logical object of the parent, not at the parent itself. A parent
        // with several positions has several rows with the same OBJECT_ID and different ORDER_NO.
        if (mbc::set_text(row.d, "OBJECT_ID", p.object_id.c_str()) != RC_OK ||
            mbc::set_text(row.d, "CLASS_KEY", p.key.c_str()) != RC_OK ||
            mbc::set_short(row.d, "ORDER_NO", p.designation ? next_designation++ : next_find++) != RC_OK)
            return RC_FAILED;
        const Rc rc = mbc::insert_row("OBJECTS_KEYS", row.d, 2, 0);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Where the names a parent row is read by lie in it (found again for a row
// of other names): the identifier layout's, and those naming its parent
// and its position.
struct ParentNames {
    // The names of the row last located, together with the naming setting in force then. Both must
    // still match for the positions below to be reused.
    std::vector<std::string> names;
    int setting = -1;
    std::vector<short> ident_at; // per element of the identifier layout
    // -1 means that the row has no element of that name; parent_ident and insert_parents test for
    // it before they index the row.
    short item_key = -1, parent_item = -1, designation_key = -1, find_no = -1;

    // Must be called for a row before parent_ident uses the positions. Rows of one query normally
    // share their names, so the search by name is done for the first row and later rows pay for
    // the comparison alone.
    void locate(const MDscEl *row, const MDscEl *layout)
    {
        const int now = mbc::names_setting();
        if (now == setting && mbc::names_are(row, names))
            return;
        names.clear();
        for (short i = 0; row[i].name != nullptr; ++i)
            names.emplace_back(row[i].name);
        setting = now;
        // The index starts at -1 and keeps that value when the name is not found, which is how an
        // absent attribute gets its mark.
        auto at = [row](const char *name) {
            short i = -1;
            MDscFindValue(row, name, &i);
            return i;
        };
        ident_at.clear();
        // Keeps one entry per layout element, absent ones included, so that entry i belongs to
        // element i of the identifier when the values are copied by position.
        for (short i = 0; layout[i].name != nullptr; ++i)
            ident_at.push_back(at(layout[i].name));
        item_key = at("ITEM_KEY");
        parent_item = at("PARENT_ITEM");
        designation_key = at("DESIGNATION_KEY");
        find_no = at("FIND_NO");
    }
};

// The parent a row names: a part-list link row names its parent item. The
// layout is the first identifier of cls (read once by the caller); out may
// hold the previous parent's, made again in place. names: the row's, located.
Rc parent_ident(const std::string &cls, const MDscEl *layout, const MDscEl *row, const ParentNames &names,
                MDscOwner &out)
{
    // The reset fails while out holds no usable descriptor, as for the first parent; it is then
    // built from the layout. Later parents reuse the same memory.
    if (!mbc::reset_values(out.d)) {
        out.reset();
        if (MDscCreateMDsc(out.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, layout) != RC_OK ||
            out.d[0].name == nullptr)
            return RC_FAILED;
    }
    // Clears what the previous parent left, so that an attribute this row lacks does not keep the
    // value of the parent before it.
    MDscSetEmptyAll(out.d);
    // A row with an ITEM_KEY names the item directly and is read by name below, even if it also
    // has a PARENT_ITEM. Only a row with PARENT_ITEM alone is taken as a link.
    if (cls == "ITEM" && names.item_key < 0 && names.parent_item >= 0) {
        const short at = names.parent_item;
        // The second identifier value is taken from the element right after PARENT_ITEM, by place
        // and not by name. The column order of the parents' query therefore matters, and a row
        // ending with PARENT_ITEM is refused.
        if (row[at + 1].name == nullptr || out.d[1].name == nullptr)
            return RC_FAILED;
        return MDscSetValueTypeN(out.d, 0, row[at].type, 0, row[at].value) == RC_OK &&
                MDscSetValueTypeN(out.d, 1, row[at + 1].type, 0, row[at + 1].value) == RC_OK
            ? RC_OK
            : RC_FAILED;
    }
    // As MDscCopyValues by name, the names found once.
    return MDscCopyValuesBySrcPos(out.d, row, 0, names.ident_at.data(), static_cast<short>(names.ident_at.size())) ==
            RC_OK
        ? RC_OK
        : RC_FAILED;
}

// The affected parents' rows. Those of an Array in memory are read one at a
// time into one row made again in place for each (found through the row
// index, they read without failing); those of a file-backed Array are
// copied up front, so that a row that does not read refuses the call before
// anything is stored.
class ParentRows {
public:
    // Has to succeed before size and at are used. The Array is not owned here and must outlive
    // this object.
    Rc open(Array *parents)
    {
        a_ = parents;
        if (a_->row_file != 0) {
            if (mbc::rows_of(a_, copies_) != RC_OK)
                return RC_FAILED;
            count_ = static_cast<int32_t>(copies_.size());
            return RC_OK;
        }
        // A single row needs no index; with more rows the index lets at() reach row i directly.
        if (a_->row_count > 1 && ArrayIndexRows(a_) != RC_OK)
            return RC_FAILED;
        count_ = a_->row_count;
        return RC_OK;
    }
    int32_t size() const { return count_; }
    // Row i as a copy of it would hold it (null: it did not read).
    const MDscEl *at(int32_t i)
    {
        // These copies live as long as this object. A row from memory, by contrast, lies in
        // current_ and is overwritten by the next call of at(), so the caller must be done with
        // row i before asking for the next.
        if (a_->row_file != 0)
            return copies_[static_cast<std::size_t>(i)].get();
        if (!mbc::reset_values(current_.d)) {
            current_.reset();
            if (MDscCreateMDsc(current_.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, a_->descr) != RC_OK)
                return nullptr;
        }
        return ArrayCopyFromRow(a_, i, current_.out(), 0, 1) == RC_OK ? current_.d : nullptr;
    }

private:
    Array *a_ = nullptr;
    mbc::Rows copies_;
    MDscOwner current_;
    int32_t count_ = 0;
};

// The affected parents of the rule with their position keys and marks.
Rc insert_parents(const MDscEl *rule, const std::string &cls, Array *parents)
{
    ParentRows rows;
    // A rule needs at least one affected parent: no Array, one that cannot be opened and an empty
    // one are refused with the same message.
    if (parents == nullptr || rows.open(parents) != RC_OK || rows.size() == 0)
        return mess_report("E-6017-TOP-AFO_NOT_FOUND", "TOP");
    // Every row stored below goes through ETRN_InsertObj: one run of inserts
    // lets the generated OBJECT_IDs of the logical objects pass over the
    // stored ones without a look-up each.
    StoreInsertRun inserts;
    // The first identifier of the class, read once for every parent.
    MDscOwner layout;
    {
        void *block = nullptr;
        if (MDscCreateIdentObj(layout.out(), 0, 1, &block, cls.c_str(), 0) != RC_OK || layout.d == nullptr ||
            layout.d[0].name == nullptr)
            return RC_FAILED;
    }
    // Shared by the parents of this call: TOP_LogicalKey and S_TOP_CheckForLogicalObj both get it,
    // so what was found out for one parent can serve the next.
    LogicalIndex index;
    // A parent's new row is not asked for again: what was stored for it is
    // remembered here.
    index.keeps_created = false;
    std::unordered_map<std::string, std::string> stored; // parent key -> its logical OBJECT_ID
    stored.reserve(static_cast<std::size_t>(rows.size()));
    index.by_key.reserve(static_cast<std::size_t>(rows.size()));
    std::vector<PendingKey> pending;
    // Only a class with an MBC_ID attribute can carry the mark of the change, so this is asked
    // once before the loop.
    const bool marks = mbc::class_has(cls.c_str(), "MBC_ID");
    std::string previous;
    MDscOwner ident; // each parent's in turn
    ParentNames names;
    // A parent may appear in several rows, once per position. An item listed three times with find
    // numbers 10, 20 and 30 gets one RULE_AFFC_OBJS row, one mark and three position keys.
    for (int32_t i = 0; i < rows.size(); ++i) {
        const MDscEl *r = rows.at(i);
        if (r == nullptr)
            return mess_report("E-6017-TOP-AFO_NOT_FOUND", "TOP");
        names.locate(r, layout.d);
        if (parent_ident(cls, layout.d, r, names, ident) != RC_OK)
            return RC_FAILED;
        // This key identifies the parent within the call. An empty key is not looked up in stored,
        // so the existence test is then made for that row.
        const std::string key = TOP_LogicalKey(cls.c_str(), ident.d, &index);
        Rc rc = RC_OK;
        // A parent named before was found then: it is there still.
        const auto seen = key.empty() ? stored.end() : stored.find(key);
        if (seen == stored.end()) {
            bool exists = false;
            rc = test_object_exists(cls.c_str(), ident.d, &exists, 2);
            if (rc != RC_OK)
                return rc;
            if (!exists)
                return RC_FAILED;
        }
        if (key != previous && seen == stored.end()) {
            mbc::Row affected;
            if ((rc = S_TOP_CheckForLogicalObj("RULE_AFFC_OBJS", rule, cls.c_str(), ident.d, affected, 1, &index,
                                               &key)) != RC_OK)
                return rc;
            if (!affected)
                return RC_FAILED;
            if ((rc = mbc::insert_row("RULE_AFFC_OBJS", affected.get(), 2)) != RC_OK)
                return rc;
            // The id is read before the next line moves the row into the index; after that,
            // affected can no longer be read. The position keys of later rows with this parent
            // take the id from here.
            stored[key] = mbc::text(affected.get(), "OBJECT_ID");
            TOP_GiveBackRow(index, "RULE_AFFC_OBJS", std::move(affected));
            if (marks) {
                // The mark is the parent's own identifier plus the rule's MBC_ID; with it the
                // class record of the parent is updated to name the change.
                MDscOwner mark;
                if (mbc::union_of_into(ident.d, nullptr, mark) != RC_OK || mbc::add_from(mark, rule, "MBC_ID") != RC_OK)
                    return RC_FAILED;
                if ((rc = TOP_UpdateClassRecord(mark.d, cls.c_str(), "MBC_ID", 1)) != RC_OK)
                    return rc;
            }
        }
        previous = key;
        // Position keys exist for items only. The duplicate handling above applies to the other
        // classes too.
        if (cls != "ITEM")
            continue;
        std::string position;
        bool designation = false;
        // A designation key names the position when the row gives one, else
        // the find number does.
        if (names.designation_key >= 0)
            position = mbc::text(r, "DESIGNATION_KEY");
        // A row gives at most one position key. With DESIGNATION_KEY "R12" and FIND_NO 10 the key
        // is "R12" in the designation band and the 10 is not used; with an empty designation it is
        // "10" in the find number band; with neither, no key is stored.
        designation = !position.empty();
        if (position.empty() && names.find_no >= 0)
            position = mbc::value_text(r[names.find_no]);
        if (!position.empty())
            pending.push_back({stored[key], position, designation});
    }
    // Runs after the loop because the numbering and its limits cover the positions of all parents
    // together.
    return S_TOP_InsertPositionKeys(pending);
}

// The rule row typed from the texts that name its attributes.
Rc rule_row(const std::vector<NamedText> &values, const MDscEl *change_row, MDscOwner &out)
{
    // Input names that MBC_RULES does not have are left out here, not refused. The caller still
    // holds them in values and reads what it needs for the rule's objects from there.
    std::vector<NamedText> own;
    for (const NamedText &v : values)
        if (mbc::class_has(kRules, v.name.c_str()))
            own.push_back(v);
    // Lengths are checked while the values are still texts, so an overlong one refuses the rule
    // before it is converted.
    if (api::check_lengths(kRules, own) != RC_OK)
        return RC_FAILED;
    MDscOwner typed;
    if (api::typed_descr(kRules, own, typed.out()) != RC_OK)
        return RC_FAILED;
    // The typed descriptor has only the attributes that were given; copying it into a full record
    // leaves the others empty but present, so the dates below have a place to go.
    if (record_from(kRules, {typed.d}, out) != RC_OK)
        return RC_FAILED;
    for (const auto &[rule_attr, change_attr] :
         {std::pair{"RULE_EFF_FROM", "EFFC_FROM_DATE"}, std::pair{"RULE_EFF_TO", "EFFC_TO_DATE"}}) {
        // Each date is treated alone: a rule with its own start and no end keeps the start and
        // takes the end of the change.
        if (!empty_or_absent(values, rule_attr))
            continue;
        short at = -1, to = -1;
        MDscFindValue(change_row, change_attr, &at); // checked below
        MDscFindValue(out.d, rule_attr, &to);        // checked below
        // A change without a date leaves the rule's date empty. The value is copied with its type
        // from the change's row, so no conversion through text takes place.
        if (at >= 0 && to >= 0 && change_row[at].value != nullptr &&
            MDscSetValueTypeN(out.d, to, change_row[at].type, 0, change_row[at].value) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// The affected items of a change whose only rule is going (their marks are
// cleared after it).
Rc items_of_last_rule(const std::string &change, mbc::Rows &items)
{
    // An empty list on success tells top_delete_rule that there are no marks to clear.
    items.clear();
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", change, 31) != RC_OK)
        return RC_FAILED;
    // The rule to be deleted is still counted, so this has to run before the deletion; afterwards
    // the count would be off by one and the affected objects of the rule would be gone.
    const int32_t rules = mbc::count_rows(kRules, where.d);
    if (rules < 0)
        return RC_FAILED;
    // With two or more rules the others still keep the change in use, so no item is collected.
    if (rules != 1)
        return RC_OK;
    const Rc rc = S_TOP_GetMBCAffectedObjects(change.c_str(), "ITEM", items, 1);
    // A last rule that affects no items is a normal case, not a failure.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// Rows of a table naming the logical object (same MBC_ID and OBJECT_ID).
int32_t users_of(const char *table, const std::string &change, const std::string &object_id)
{
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", change, 31) != RC_OK ||
        mbc::add_text(where, "OBJECT_ID", object_id, 31) != RC_OK)
        return -1;
    // A negative result means that the count failed. Callers must keep it apart from 0, which
    // allows the logical object to be deleted.
    return mbc::count_rows(table, where.d);
}

// A logical object no rule row names any more goes, with its key rows.
Rc drop_unused_logical(const std::string &change, const std::string &object_id)
{
    // A logical object can be shared: another rule of the same change may name it as its object or
    // as an affected parent. Both tables must be free of it before it goes.
    const int32_t objs = users_of("MBC_RULES_OBJS", change, object_id);
    const int32_t affc = users_of("RULE_AFFC_OBJS", change, object_id);
    if (objs < 0 || affc < 0)
        return RC_FAILED;
    if (objs + affc > 0)
        return RC_OK;
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", change, 31) != RC_OK ||
        mbc::add_text(where, "OBJECT_ID", object_id, 31) != RC_OK)
        return RC_FAILED;
    mbc::Rows logical;
    Rc rc = mbc::select_rows("MBC_OBJECTS", where.d, logical, 2);
    // Nothing stored under this id means there is nothing left to remove, which counts as success.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    for (const mbc::Row &l : logical) {
        MDscOwner key;
        // The test of rc covers the select before the first round and the delete of the previous
        // round, so a failure stops the loop at the next row.
        if (rc != RC_OK || co::ident_of("MBC_OBJECTS", l.get(), key) != RC_OK)
            return RC_FAILED;
        rc = mbc::delete_row("MBC_OBJECTS", key.d, 2);
    }
    return rc;
}

// Deletes the rows of one table that belong to the rule and adds their OBJECT_IDs to logical. The
// caller passes the same set for both tables, so an id named in each is examined once later.
Rc delete_rows_of(const char *table, const MDscEl *rule_key, std::set<std::string> &logical)
{
    mbc::Rows rows;
    Rc rc = mbc::select_rows(table, rule_key, rows, 2);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (const mbc::Row &r : rows) {
        // The id has to be noted before its row is deleted, since the row is the only link from
        // the rule to the logical object.
        if (mbc::has(r.get(), "OBJECT_ID"))
            logical.insert(mbc::text(r.get(), "OBJECT_ID"));
        MDscOwner key;
        // Rows are found by the rule's key but deleted one by one under their own identifier.
        if (co::ident_of(table, r.get(), key) != RC_OK)
            return RC_FAILED;
        if ((rc = mbc::delete_row(table, key.d, 2)) != RC_OK)
            return rc;
    }
    return RC_OK;
}

// The session is tested first, so a call without one fails for that reason even if its argument is
// null as well.
Rc session_and(const void *arg, const char *fn)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    return arg == nullptr ? api::bad_param(fn) : RC_OK;
}

// MBC_ID and RULE_ID of a descriptor, or the S-0208 refusal.
Rc rule_names(ApiDescrHandle h, const char *fn, std::string &change, std::string &rule_id)
{
    // PRL_TOP_ChangeRuleOrder depends on this test for its second rule, because session_and looks
    // at the first one alone.
    if (h == nullptr)
        return api::bad_param(fn);
    const std::vector<NamedText> v = api::texts_of(api::as_mdsc(h));
    const NamedText *c = api::top_find(v, "MBC_ID");
    const NamedText *r = api::top_find(v, "RULE_ID");
    // Both names must be present, but their values may be empty; an empty id then simply has to
    // match a stored rule in top_rule_keys.
    if (c == nullptr || r == nullptr)
        return api::bad_param(fn);
    change = str_rtrimmed(c->value);
    rule_id = str_rtrimmed(r->value);
    return RC_OK;
}

// Gives the caller a copy of its own, because stored belongs to the export and ends with it. A
// null out means the caller does not want the stored rule back and is no error.
Rc hand_out(const MDscOwner &stored, ApiDescrHandle *out)
{
    if (out == nullptr)
        return RC_OK;
    MDscEl *copy = nullptr;
    if (api::copy_descriptor(&copy, stored.d) != RC_OK)
        return RC_FAILED;
    *out = api::as_handle(copy);
    return RC_OK;
}

// A rule key without its RULE_ORDER_NO.
Rc drop_order(MDscEl *key)
{
    // The order number is in the key only because top_rule_keys was asked to add it for reading.
    // It has to come out before store_order, or the update would use the old number as part of the
    // key.
    const char *names[] = {"RULE_ORDER_NO"};
    return MDscDeleteEl(key, names, 1) == RC_OK ? RC_OK : RC_FAILED;
}

// RULE_ORDER_NO of one rule stored.
Rc store_order(const MDscEl *key, short order)
{
    // Holds the order number alone, so the other attributes of the rule are not part of the
    // update.
    MDscOwner values;
    if (mbc::add_short(values, "RULE_ORDER_NO", order) != RC_OK)
        return RC_FAILED;
    return mbc::update_row(kRules, key, values.d, 2, 0);
}

// The start of a call on a stored rule: a session, the rule's change and
// id (rule_names), then a valid mode (S-0208 naming fn otherwise).
[[nodiscard]] Rc rule_call(ApiDescrHandle rule, short mode, const char *fn, std::string &change,
                           std::string &rule_id)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    const Rc rc = rule_names(rule, fn, change, rule_id);
    if (rc != RC_OK)
        return rc;
    return api::valid_mode(mode) ? RC_OK : api::bad_param(fn);
}

} // namespace

namespace api {

// Compares names exactly, case included, and returns the first match or null. The pointer leads
// into values and is valid only until that vector changes; a put that appends may move the
// elements.
const NamedText *top_find(const std::vector<NamedText> &values, const char *name)
{
    for (const NamedText &v : values)
        if (v.name == name)
            return &v;
    return nullptr;
}

// Turns MBC_ID and RULE_ID into the identifier of the stored rule, with the attributes in extra
// added to it. An unknown rule comes back as the result of the select, so the exports that change
// a rule also use this as their existence test.
Rc top_rule_keys(const std::string &change, const std::string &rule_id, const std::vector<std::string> &extra,
                 MDscOwner &out)
{
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", change, 31) != RC_OK || mbc::add_text(where, "RULE_ID", rule_id, 31) != RC_OK)
        return RC_FAILED;
    mbc::Rows rules;
    const Rc rc = mbc::select_rows(kRules, where.d, rules, 2);
    if (rc != RC_OK)
        return rc;
    void *block = nullptr;
    out.reset();
    if (MDscCreateIdentObj(out.out(), 0, 1, &block, kRules, 0) != RC_OK)
        return RC_FAILED;
    // Extras become elements of the key itself. A caller that goes on to update them has to take
    // them out again, as the order calls do with drop_order.
    for (const std::string &e : extra)
        if (mbc::add_from(out, rules.front().get(), e.c_str()) != RC_OK)
            return RC_FAILED;
    return MDscCopyValues(out.d, rules.front().get(), 0) == RC_OK ? RC_OK : RC_FAILED;
}

// Runs as a chain in which each step is skipped once rc is no longer RC_OK: check, defaults, typed
// row, object, then the inserts, and last the read-back. values is taken by copy because the
// defaults are written into it. Ending the transaction is left to the caller.
Rc top_insert_rule(std::vector<NamedText> values, Array *parents, MDscOwner *stored)
{
    // The change, the rule and the logical objects stored here are checked
    // once, not by every row that refers to them.
    mbc::KnownRefsScope known;
    Rc rc = S_TOP_CheckInput(values);
    mbc::Row change_row;
    if (rc == RC_OK)
        rc = S_TOP_SetDefaultFields(values, change_row);
    MDscOwner rule;
    if (rc == RC_OK)
        rc = rule_row(values, change_row.get(), rule);
    // This line also runs after a failed check, when RULE_CLASS may be missing, hence the fallback
    // to an empty class.
    const std::string cls =
        str_uppered(str_rtrimmed(top_find(values, "RULE_CLASS") ? top_find(values, "RULE_CLASS")->value : ""));
    // Taken after the defaults were put in; values is not changed from here on, so these pointers
    // stay valid.
    const NamedText *key = rc == RC_OK ? top_find(values, (cls + "_KEY").c_str()) : nullptr;
    const NamedText *revision = top_find(values, "REVISION");
    if (rc == RC_OK && (key == nullptr || revision == nullptr))
        rc = RC_FAILED;
    MDscOwner ident;
    if (rc == RC_OK)
        rc = object_ident(cls, str_rtrimmed(key->value), str_rtrimmed(revision->value), ident);
    const bool existing = reads_existing(values, "OBJ_NEW_OLD");
    // An object announced as new is not looked up. One announced as existing must be found before
    // the first row of the rule is written.
    if (rc == RC_OK && existing)
        rc = must_exist(cls, ident.d, str_rtrimmed(key->value), "TOP_OBJECTS");
    // The rule row goes in before its object and parent rows, which are built from the same record
    // and refer to the rule.
    if (rc == RC_OK)
        rc = mbc::insert_row(kRules, rule.d, 2);
    // The input flag and the stored one differ: OBJ_NEW_OLD "0" (existing) is stored as 1 in the
    // object row and "1" (new) as 0.
    if (rc == RC_OK)
        rc = insert_rule_object(rule.d, cls, ident.d, 0, existing ? 1 : 0);
    if (rc == RC_OK) {
        // Id and revision count only together; with one of them missing, the rule is handled as
        // having no replacement.
        if (!empty_or_absent(values, "REPLACEMENT_ID") && !empty_or_absent(values, "REPLACEMENT_REVISION")) {
            const std::string rkey = str_rtrimmed(top_find(values, "REPLACEMENT_ID")->value);
            MDscOwner rident;
            rc = object_ident(cls, rkey, str_rtrimmed(top_find(values, "REPLACEMENT_REVISION")->value), rident);
            const bool rexisting = reads_existing(values, "REPLACEMENT_NEW_OLD");
            if (rc == RC_OK && rexisting)
                rc = must_exist(cls, rident.d, rkey, "TOP_NewObjects");
            // The replacement uses another coding than the object: existing is stored as 1 and new
            // as 2, under REPLACEMENT 1. Its class is that of the rule, since the input names no
            // other.
            if (rc == RC_OK)
                rc = insert_rule_object(rule.d, cls, rident.d, 1, rexisting ? 1 : 2);
        } else if (std::atoi(top_find(values, "ACTION_TYPE")->value.c_str()) == 2) {
            // Action type 2 cannot do without a replacement. With other types a missing one is
            // accepted and the rule has one object row.
            rc = mess_report("E-5004-MBC-RULE_PARAM_MISSING", "TOP_InsertRuleObjects", 1, "Replacment_Key");
        }
    }
    if (rc == RC_OK)
        rc = insert_parents(rule.d, cls, parents);
    // Reads the rule back by the ids in values, which include a RULE_ID that was defaulted: if the
    // rule was given id "4" above, "4" is asked for here. A null stored skips the read.
    if (rc == RC_OK && stored != nullptr)
        rc = top_rule_objects(str_rtrimmed(top_find(values, "MBC_ID")->value),
                              str_rtrimmed(top_find(values, "RULE_ID")->value), *stored);
    return rc;
}

// The order of the steps matters: the items are collected while the rule still exists, its
// dependent rows go before the rule row, unused logical objects after both, and the item marks
// last.
Rc top_delete_rule(const std::string &change, const std::string &rule_id)
{
    MDscOwner key;
    Rc rc = top_rule_keys(change, rule_id, {}, key);
    if (rc != RC_OK)
        return rc;
    mbc::Rows items;
    if ((rc = items_of_last_rule(change, items)) != RC_OK)
        return rc;
    std::set<std::string> logical;
    for (const char *table : {"RULE_AFFC_OBJS", "MBC_RULES_OBJS"})
        if ((rc = delete_rows_of(table, key.d, logical)) != RC_OK)
            return rc;
    if ((rc = mbc::delete_row(kRules, key.d, 2)) != RC_OK)
        return rc;
    // Possible only now: drop_unused_logical counts the rows that name the object, and this rule's
    // own rows would have kept it in use.
    for (const std::string &id : logical)
        if ((rc = drop_unused_logical(change, id)) != RC_OK)
            return rc;
    // The list is empty unless this was the last rule of the change, so items of a change that
    // still has rules keep their marks.
    for (const mbc::Row &item : items)
        if ((rc = MBC_UpdateItemMBCId(item.get())) != RC_OK)
            return rc;
    return RC_OK;
}

} // namespace api

VPDMAPI_EXPORT int PRL_TOP_InsertRule(ApiDescrHandle rule, ApiQueryHandle parents, ApiDescrHandle *out, short mode)
{
    Rc rc = session_and(rule, "PRL_TOP_InsertRule");
    if (rc != RC_OK)
        return rc_number(rc);
    // Refusals up to this point return without end_call: nothing has been written and the
    // transaction is left as the caller had it.
    if (!api::valid_mode(mode))
        return rc_number(api::bad_param("PRL_TOP_InsertRule"));
    MDscOwner stored;
    rc = api::top_insert_rule(api::texts_of(api::as_mdsc(rule)), reinterpret_cast<Array *>(parents), &stored);
    // The outcome goes through end_call whether the insert worked or not, and the result of ending
    // the transaction replaces rc. The stored rule is handed out only if that succeeded as well.
    rc = api::end_call(rc, mode);
    if (rc == RC_OK)
        rc = hand_out(stored, out);
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_TOP_DeleteRule(ApiDescrHandle rule, short mode)
{
    std::string change, rule_id;
    Rc rc = rule_call(rule, mode, "PRL_TOP_DeleteRule", change, rule_id);
    if (rc != RC_OK)
        return rc_number(rc);
    // The deletion is evaluated first and its result decides how end_call finishes the
    // transaction.
    return rc_number(api::end_call(api::top_delete_rule(change, rule_id), mode));
}

// Replaces the rule by deleting it and inserting it anew between one pair of transaction ends. The
// affected rows go with the old rule, so parents has to list the affected parents in full again,
// including unchanged ones.
VPDMAPI_EXPORT int PRL_TOP_UpdateRule(ApiDescrHandle rule, ApiQueryHandle parents, ApiDescrHandle *out, short mode)
{
    std::string change, rule_id;
    Rc rc = rule_call(rule, mode, "PRL_TOP_UpdateRule", change, rule_id);
    if (rc != RC_OK)
        return rc_number(rc);
    MDscOwner keys;
    // Starts from the stored identifier and order number, so the new rule keeps its place in the
    // sequence when the caller sends no RULE_ORDER_NO.
    rc = api::top_rule_keys(change, rule_id, {"RULE_ORDER_NO"}, keys);
    std::vector<api::NamedText> values = api::texts_of(keys.d);
    // The caller's texts win over the stored keys. Stored attributes outside the key are not
    // carried over: what the caller leaves out is defaulted or stays empty.
    for (const api::NamedText &v : api::texts_of(api::as_mdsc(rule)))
        put(values, v.name.c_str(), v.value);
    // Has to come before the insert, which stores the rule under the same id.
    if (rc == RC_OK)
        rc = api::top_delete_rule(change, rule_id);
    MDscOwner stored;
    if (rc == RC_OK)
        rc = api::top_insert_rule(values, reinterpret_cast<Array *>(parents), &stored);
    rc = api::end_call(rc, mode);
    if (rc == RC_OK)
        rc = hand_out(stored, out);
    return rc_number(rc);
}

// Exchanges the order numbers of two rules: with 2 and 5 stored, the first ends with 5 and the
// second with 2. The other attributes of both rules are left alone.
VPDMAPI_EXPORT int PRL_TOP_ChangeRuleOrder(ApiDescrHandle first, ApiDescrHandle second, short mode)
{
    const char *fn = "PRL_TOP_ChangeRuleOrder";
    Rc rc = session_and(first, fn);
    if (rc != RC_OK)
        return rc_number(rc);
    std::string c1, r1, c2, r2;
    if ((rc = rule_names(first, fn, c1, r1)) != RC_OK || (rc = rule_names(second, fn, c2, r2)) != RC_OK)
        return rc_number(rc);
    if (!api::valid_mode(mode))
        return rc_number(api::bad_param(fn));
    MDscOwner a, b;
    rc = api::top_rule_keys(c1, r1, {"RULE_ORDER_NO"}, a);
    if (rc == RC_OK)
        rc = api::top_rule_keys(c2, r2, {"RULE_ORDER_NO"}, b);
    if (rc == RC_OK) {
        // Both numbers are read before either key loses its order element and before the first
        // update, otherwise one of them would be lost.
        const short oa = mbc::get_short(a.d, "RULE_ORDER_NO", 0), ob = mbc::get_short(b.d, "RULE_ORDER_NO", 0);
        rc = drop_order(a.d);
        if (rc == RC_OK)
            rc = drop_order(b.d);
        // Between the two updates both rules carry the same number; the shared transaction keeps
        // this from remaining if the second update fails.
        if (rc == RC_OK)
            rc = store_order(a.d, ob);
        if (rc == RC_OK)
            rc = store_order(b.d, oa);
    }
    return rc_number(api::end_call(rc, mode));
}

// Renumbers rules by their place in the Array: row 0 gets order 1, row 1 gets 2 and so on. Rules
// of the change that are not listed keep their number, so the caller should pass the complete
// sequence.
VPDMAPI_EXPORT int PRL_TOP_ChangeRuleOrderMultiple(ApiQueryHandle rules, short mode)
{
    const char *fn = "PRL_TOP_ChangeRuleOrderMultiple";
    Rc rc = session_and(rules, fn);
    if (rc != RC_OK)
        return rc_number(rc);
    if (!api::valid_mode(mode))
        return rc_number(api::bad_param(fn));
    mbc::Rows rows;
    // The rows are copied before anything is stored, so a failure here can return without ending
    // the transaction.
    if (mbc::rows_of(reinterpret_cast<Array *>(rules), rows) != RC_OK)
        return rc_number(RC_FAILED);
    for (size_t i = 0; rc == RC_OK && i < rows.size(); ++i) {
        if (!mbc::has(rows[i].get(), "MBC_ID") || !mbc::has(rows[i].get(), "RULE_ID")) {
            // Leaves the loop instead of returning, because earlier rows may already have been
            // renumbered and end_call must decide about them.
            rc = api::bad_param(fn);
            break;
        }
        MDscOwner key;
        rc = api::top_rule_keys(mbc::text(rows[i].get(), "MBC_ID"), mbc::text(rows[i].get(), "RULE_ID"),
                                {"RULE_ORDER_NO"}, key);
        const short want = static_cast<short>(i + 1);
        // A rule already in its place is not written. For stored orders 1, 3, 2 in list sequence,
        // the first is skipped and the other two become 2 and 3.
        if (rc == RC_OK && mbc::get_short(key.d, "RULE_ORDER_NO", 0) != want) {
            rc = drop_order(key.d);
            if (rc == RC_OK)
                rc = store_order(key.d, want);
        }
    }
    return rc_number(api::end_call(rc, mode));
}
