// mbc/mbc_execute.cpp - a rule on one parent (see mbc_execute.h).
#include "mbc/mbc_execute.h"

#include <cstring>
#include <optional>

#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/set.h"
#include "core/mess.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_describe.h"
#include "db/objdesc.h"
#include "db/objins.h"
#include "db/store_util.h"
#include "meta/methods/meth_auth.h"
#include "mbc/mbc_actions.h"
#include "mbc/mbc_collect.h"
#include "mbc/mbc_linkahead.h"
#include "mbc/mbc_linkattr.h"
#include "mbc/mbc_marks.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_positions.h"
#include "mbc/mbc_realobj.h"
#include "mbc/mbc_state.h"
#include "mbc/mbc_rulelinks.h"
#include "vault/checkout.h"
#include "vault/cohist.h"
#include "vault/copylinks.h"
#include "vault/copylinks_ahead.h"
#include "vault/vaultset.h"

namespace {

constexpr short kActionCheckIn = 7; // the check-in's authorisation action (vault/checkout.cpp)

// The real object of a rule-object row (not created); found once per rule
// object (the links name it by its key, which a check-out leaves as it is)
// and kept in the run state, where real points (valid until the rule
// object's objects are cleared).
[[nodiscard]] Rc real_of_row(const MDscEl *row, const std::string &want_class, const MDscEl *&real)
{
    real = nullptr;
    MbcRunState &st = mbc_state();
    const std::string object_id = mbc::text(row, "OBJECT_ID");
    auto known = st.real_objects.find(object_id);
    if (known == st.real_objects.end()) {
        std::string logical_class, real_class;
        mbc::Row logical, found;
        Rc rc = MBC_GetLogicalObject(st.change.get(), object_id, logical_class, logical);
        if (rc != RC_OK)
            return RC_FAILED;
        rc = MBC_GetRealObjectClass(logical_class.c_str(), logical.get(), 4, real_class, found, 0, 2);
        if (rc != RC_OK)
            return rc;
        if (!found)
            return RC_FAILED;
        known = st.real_objects.emplace(object_id, std::make_pair(real_class, std::move(found))).first;
    }
    if (known->second.first != want_class || !known->second.second)
        return RC_FAILED;
    real = known->second.second.get();
    return RC_OK;
}

// The real object of a rule-object row as real_of_row keeps it, when it is
// kept already (nothing read); null otherwise.
const MDscEl *kept_real_of_row(const MDscEl *row, const std::string &want_class)
{
    const MbcRunState &st = mbc_state();
    const auto known = st.real_objects.find(mbc::text(row, "OBJECT_ID"));
    if (known == st.real_objects.end() || known->second.first != want_class)
        return nullptr;
    return known->second.second.get();
}

// The key's copy without FIND_NO.
[[nodiscard]] Rc link_read_key(const MDscEl *key, MDscOwner &k)
{
    if (mbc::union_of_into(key, nullptr, k) != RC_OK)
        return RC_FAILED;
    if (mbc::has(k.d, "FIND_NO")) {
        const char *drop[] = {"FIND_NO"};
        if (MDscDeleteEl(k.d, drop, 1) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// The links of the class with the key (FIND_NO left out when the link's
// identifier has it).
[[nodiscard]] Rc links_with(const char *link_class, const MDscEl *key, mbc::Rows &out)
{
    MDscOwner k;
    if (link_read_key(key, k) != RC_OK)
        return RC_FAILED;
    const Rc rc = mbc::select_rows(link_class, k.d, out, 2);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// What the metadata says of the link class: read once while a run goes on,
// afresh for each call outside one.
[[nodiscard]] Rc link_class_facts(const char *link_class, MbcRunState::LinkClassFacts &scratch,
                                  const MbcRunState::LinkClassFacts *&out)
{
    MbcRunState &st = mbc_state();
    const std::string name = str_rtrimmed(link_class);
    if (st.keep_key_rows)
        if (const auto known = st.link_classes.find(name); known != st.link_classes.end()) {
            out = &known->second;
            return RC_OK;
        }
    MbcRunState::LinkClassFacts facts;
    if (co::link_members(link_class, facts.members) != RC_OK)
        return RC_FAILED;
    facts.has_quantity = mbc::class_has(link_class, "QUANTITY");
    MDscOwner ident;
    void *block = nullptr;
    facts.ident_has_find_no =
        MDscCreateIdentObj(ident.out(), 0, 0, &block, link_class, 0) == RC_OK && mbc::has(ident.d, "FIND_NO");
    if (!st.keep_key_rows) {
        scratch = std::move(facts);
        out = &scratch;
        return RC_OK;
    }
    out = &st.link_classes.emplace(name, std::move(facts)).first->second;
    return RC_OK;
}

// Whether the link's identifier holds FIND_NO, as ident_has_find_no tells
// it, when the run keeps the class's facts (nothing read): false otherwise.
bool kept_find_no(const char *link_class, bool &find_no)
{
    const MbcRunState &st = mbc_state();
    if (!st.keep_key_rows)
        return false;
    const auto known = st.link_classes.find(str_rtrimmed(link_class));
    if (known == st.link_classes.end())
        return false;
    find_no = known->second.ident_has_find_no;
    return true;
}

bool ident_has_find_no(const char *link_class)
{
    MbcRunState::LinkClassFacts scratch;
    const MbcRunState::LinkClassFacts *facts = nullptr;
    return link_class_facts(link_class, scratch, facts) == RC_OK && facts->ident_has_find_no;
}

// Where the rule's links under the parent stand: the parent's position keys
// when the link's identifier has FIND_NO (find_no; none else).
void link_positions(const char *link_class, const MDscEl *old_parent, bool &find_no, std::string &position_class,
                    std::shared_ptr<const mbc::Rows> &position_keys)
{
    position_class.clear();
    position_keys.reset();
    find_no = ident_has_find_no(link_class);
    if (find_no && MBC_GetParentPositionKeys(old_parent, position_class, position_keys) != RC_OK)
        position_class.clear();
}

// Whether the parent's designators decide which links are acted on.
bool designators_decide(const char *link_class, const std::string &position_class, bool designators_allowed)
{
    return position_class == "REF_DES_DEF" && designators_allowed && str_rtrimmed(link_class) == "ITEM_PS_DEF";
}

// The links of the class with the key at the positions link_positions found
// (all of them, or those at the parent's position keys).
[[nodiscard]] Rc links_at(const char *link_class, bool find_no, const MDscEl *key, const std::string &position_class,
                          const std::shared_ptr<const mbc::Rows> &position_keys, mbc::Rows &links)
{
    if (find_no) {
        Rc rc = links_with(link_class, key, links);
        if (rc != RC_OK)
            return rc;
        if (position_class == "ITEM_PS_DEF")
            return MBC_FilterLinksByPositionKeys(*position_keys, links, position_class);
        return RC_OK;
    }
    mbc::Rows found;
    const Rc rc = mbc::select_rows(link_class, key, found, 2);
    if (rc == RC_OK)
        links.push_back(std::move(found.back()));
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// The select links_at opens for the key, for reading it ahead.
bool links_at_ahead(const char *link_class, bool find_no, const MDscEl *key, FsqlReadAheadSelect &out)
{
    if (!find_no)
        return MBC_LinkSelectAhead(link_class, key, out);
    MDscOwner k;
    return link_read_key(key, k) == RC_OK && MBC_LinkSelectAhead(link_class, k.d, out);
}

// The links the rule acts on under the parent: all its links to the object,
// or those at the parent's position keys.
[[nodiscard]] Rc choose_links(const char *link_class, const MDscEl *old_parent, const MDscEl *key,
                              bool designators_allowed, mbc::Rows &links, std::string &position_class,
                              std::shared_ptr<const mbc::Rows> &position_keys)
{
    bool find_no = false;
    link_positions(link_class, old_parent, find_no, position_class, position_keys);
    if (designators_decide(link_class, position_class, designators_allowed))
        return RC_OK;
    return links_at(link_class, find_no, key, position_class, position_keys, links);
}

// The designators of the parent and child at the parent's designation keys.
[[nodiscard]] Rc designators_at(const MDscEl *link_key, const std::shared_ptr<const mbc::Rows> &keys, mbc::Rows &out)
{
    static const mbc::Rows no_keys;
    MDscOwner where;
    if (mbc::add_from(where, link_key, "PARENT_ITEM") != RC_OK ||
        mbc::add_from(where, link_key, "PARENT_REVISION") != RC_OK ||
        mbc::add_from(where, link_key, "CHILD_ITEM") != RC_OK)
        return RC_FAILED;
    const Rc rc = mbc::select_rows("REF_DES_DEF", where.d, out, 2);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    return MBC_FilterLinksByPositionKeys(keys ? *keys : no_keys, out, "REF_DES_DEF");
}

// The run's copy set, made once and emptied for each parent. Part-list
// links name their child by key only, so no link of a new revision waits to
// be re-pointed at another parent's new revision.
[[nodiscard]] Rc copy_set()
{
    MbcRunState &st = mbc_state();
    if (st.copy_set != nullptr)
        return MBC_ClearMBCSet(st.copy_set, 2);
    char **members = nullptr, **classes = nullptr;
    Rc rc = VAULT_SET_GetDefaultNames(&members, &classes, 4);
    if (rc != RC_OK)
        return rc;
    const short kinds[4] = {1, 1, 1, 0}, key_only[4] = {0, 0, 0, 0};
    rc = VAULT_InitProcess("MBC_COPY_SET", 4, kinds, key_only, members, classes, &st.copy_set);
    VAULT_SET_FreeDefaultNames(members, classes);
    return rc;
}

// Whether row holds every value of key.
bool same_key(const MDscEl *key, const MDscEl *row)
{
    for (short i = 0; key[i].name != nullptr; ++i)
        if (!mbc::has(row, key[i].name) || mbc::text(row, key[i].name) != mbc::text(key, key[i].name))
            return false;
    return true;
}

// Whether the parent's change mark is one update of its own row (its
// MBC_ID cleared), the last write before its check-out reads.
bool marks_its_own_row(const MDscEl *parent)
{
    return mbc::class_has("ITEM", "MBC_ID") && mbc::has(parent, "ITEM_KEY") && mbc::has(parent, "REVISION");
}

// Arms the parent's check-out reads to go with the next write: true when
// they are armed (the caller drops them once that write is done).
bool check_out_reads_with_next_write(const char *cls, const MDscEl *parent)
{
    if (!MBC_ReadsStepAhead() || !MBC_ReadsNextCheckOutAhead() || !FSQL_ReadsAhead())
        return false;
    std::vector<FsqlReadAheadSelect> ahead;
    if (!MBC_CheckOutSelectsAhead(cls, parent, ahead))
        return false;
    FSQL_ReadAheadWithNextWrite(ahead);
    return true;
}

// The next parent's check-out reads armed to go with this parent's last
// write, when nothing is written between them: that parent has no new
// revision of this run yet (its check-out comes next) and no change mark
// of its own to clear (an item class without MBC_ID). Its object key, or
// empty when nothing is armed.
std::string next_check_out_ahead(const char *cls)
{
    const MbcRunState &st = mbc_state();
    const MDscEl *next = st.next_parent;
    if (next == nullptr || mbc::class_has("ITEM", "MBC_ID"))
        return {};
    std::string key = mbc_object_key(cls, next);
    if (st.new_revisions.count(key) != 0 || !check_out_reads_with_next_write(cls, next))
        return {};
    return key;
}

} // namespace

Rc MBC_NewRevisionOf(Set *mbc_set, const char *cls, const MDscEl *parent, mbc::Row &new_row, short *checked_out,
                     short end_mode)
{
    *checked_out = 0;
    MbcRunState &st = mbc_state();
    const std::string key = mbc_object_key(cls, parent);
    const auto it = st.new_revisions.find(key);
    if (it != st.new_revisions.end()) {
        new_row = mbc::copy_of(it->second.get());
        return new_row ? RC_OK : RC_FAILED;
    }
    // The check-out's first reads went with the parent before's history
    // record, or go with the mark's update, the last write before them;
    // else they are read ahead together.
    bool read = st.check_out_read_key == key;
    st.check_out_read_key.clear();
    const bool with_mark = !read && marks_its_own_row(parent) && check_out_reads_with_next_write(cls, parent);
    Rc rc = MBC_UpdateItemMBCId(parent);
    if (with_mark)
        read = FSQL_ReadAheadWithNextWrite({});
    if (rc == RC_OK && !read && MBC_ReadsStepAhead() && FSQL_ReadsAhead())
        MBC_ReadCheckOutAhead(cls, parent);
    MDscOwner old_record, old_update, fresh;
    // The check-out's insert of the new revision leaves the record it wrote.
    InsertedRecordKeep inserted;
    if (rc == RC_OK)
        rc = OBJECT_CheckOutInternal(cls, parent, old_record.out(), old_update.out(), fresh.out(), nullptr, 0, 0,
                                     end_mode);
    if (rc != RC_OK)
        return rc;
    // The new revision as stored, with the rule's dates: the record the
    // insert wrote when it is the one of the new revision's key, else read.
    MDscOwner ident;
    mbc::Rows stored;
    if (co::ident_of(cls, fresh.d, ident) != RC_OK)
        return RC_FAILED;
    if (inserted.cls() == store::class_key(cls)) {
        mbc::Row written(inserted.take());
        if (written && co::holds_ident(cls, written.get()) && same_key(ident.d, written.get()) &&
            OBJECT_WrittenAsRead(cls, written.get()))
            stored.push_back(std::move(written));
    }
    if (stored.empty() && mbc::select_rows(cls, ident.d, stored, end_mode) != RC_OK)
        return RC_FAILED;
    rc = MBC_ChangeDateEffectivity(cls, stored.front().get(), end_mode);
    if (rc != RC_OK)
        return rc;
    rc = MBC_SetVaultStatus(mbc_set, cls, parent, 1);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    std::string eo;
    rc = MBC_GetRelatedEo(mbc::text(st.change.get(), "MBC_ID").c_str(), &eo, 0);
    if (rc == RC_OK)
        rc = copy_set();
    if (rc == RC_OK)
        rc = Vault_CopyLinks(st.copy_set, cls, old_record.d, stored.front().get(), 1, 0,
                             eo.empty() ? nullptr : eo.c_str(), 0, end_mode);
    if (rc == RC_OK && str_rtrimmed(cls) == "ITEM")
        rc = MBC_CopyPositionRows(old_record.d, stored.front().get(), end_mode);
    if (rc != RC_OK)
        return rc;
    // The new revision in NEW_MBC_SET (the map above says it is not there yet).
    if (st.new_set != nullptr) {
        // The row as stored with ZZ_SEL_MARK 1 when the row has none (its
        // own, else).
        DataObj *member = SetGetAddressByName(st.new_set, ("VAULT_" + str_rtrimmed(cls)).c_str());
        MDscOwner mark;
        if (mbc::add_short(mark, "ZZ_SEL_MARK", 1) != RC_OK)
            return RC_FAILED;
        if (member != nullptr && member->kind == OBJ_ARRAY &&
            MBC_AppendRow(static_cast<Array *>(member), stored.front().get(), 0, nullptr, mark.d) != RC_OK)
            return RC_FAILED;
    }
    st.new_revisions[key] = mbc::copy_of(stored.front().get());
    new_row = std::move(stored.front());
    // The old revision as the check-out left it: the row it read with the
    // status it set (an effectivity check passes by a revision under change).
    st.stored_previous_key = key;
    st.stored_previous = mbc::Row(old_record.release());
    if (MDscCopyValues(st.stored_previous.get(), old_update.d, 0) != RC_OK)
        st.stored_previous.reset();
    *checked_out = 1;
    return RC_OK;
}

Rc MBC_CheckInNewRevision(const char *cls, const MDscEl *old_row, const MDscEl *new_row, short end_mode)
{
    // new_row is the new revision as stored (read after its insert and its
    // dates; the rule's actions change its links, not the row, and the
    // previous revision's effectivity check before its update looks at
    // released revisions only): the check-in takes it whole instead of
    // reading it again, after the authorisation (action 7) that its read by
    // key would have checked on the same values, and its update starts from
    // it. The status check comes first there; a revision this run checked
    // out is in work and passes it.
    MDscOwner whole;
    if (co::full_record(cls, whole) != RC_OK || MDscCopyValues(whole.d, new_row, 0) != RC_OK)
        return RC_FAILED;
    const short status = GetStatusOfObject(whole.d);
    const bool checkable = status != REV_RELEASED && status != REV_UNDER_CHANGE;
    if (checkable && ECOM_AUTH_ObjChk(cls, kActionCheckIn, 1, whole.d, 1) != RC_OK)
        return RC_FAILED;
    // The previous revision as the parent's check-out stored it (nothing
    // this run does between writes to it).
    MbcRunState &st = mbc_state();
    mbc::Row stored_previous = std::move(st.stored_previous);
    const bool same_parent = stored_previous && st.stored_previous_key == mbc_object_key(cls, old_row);
    st.stored_previous_key.clear();
    MDscOwner record, previous, checked_in;
    Rc rc = checkable
        ? OBJECT_CheckInStoredInternal(cls, whole.d, same_parent ? stored_previous.get() : nullptr, record.out(),
                                       previous.out(), checked_in.out(), nullptr, end_mode)
        : OBJECT_CheckInInternal(cls, whole.d, record.out(), previous.out(), checked_in.out(), nullptr, 0, end_mode);
    if (rc == RC_NOT_FOUND)
        rc = RC_OK;
    if (rc != RC_OK)
        return rc;
    MDscOwner to;
    if (mbc::union_of_into(checked_in.d ? checked_in.d : new_row, nullptr, to) != RC_OK)
        return RC_FAILED;
    if (!mbc::has(to.d, "MBC_ID") && mbc::has(mbc_state().change.get(), "MBC_ID") &&
        mbc::add_from(to, mbc_state().change.get(), "MBC_ID") != RC_OK)
        return RC_FAILED;
    // The history record is the parent's last write: the next parent's
    // check-out reads go with it when that parent is checked out next
    // (no revision of it yet, no mark written on it first).
    std::string next = next_check_out_ahead(cls);
    rc = OBJECT_VaultHistoryRegistr(mbc_state().new_set, old_row, to.d, cls, CHECK_TYPE_IN, end_mode);
    if (!next.empty() && FSQL_ReadAheadWithNextWrite({}))
        st.check_out_read_key = std::move(next);
    return rc;
}

Rc MBC_GetDescriptorsForLinkExecution(const char *link_class, const char *rule_class, short rule_link_type,
                                      MbcLinkEnds &out)
{
    out = MbcLinkEnds{};
    auto &aliases = mbc_state().target_aliases;
    const std::string alias_key = std::string(rule_class) + "|" + std::to_string(rule_link_type);
    if (const auto known = aliases.find(alias_key); known != aliases.end()) {
        out.object_alias = known->second;
    } else {
        const Rc rc = MBC_GetTrgClassAlias(rule_class, rule_link_type, out.object_alias);
        if (rc != RC_OK)
            return rc;
        aliases.emplace(alias_key, out.object_alias);
    }
    MbcRunState::LinkClassFacts scratch;
    const MbcRunState::LinkClassFacts *facts = nullptr;
    if (link_class_facts(link_class, scratch, facts) != RC_OK)
        return RC_FAILED;
    out.members = facts->members;
    for (size_t i = 0; i < out.members.size(); ++i)
        (out.members[i].alias == out.object_alias ? out.object : out.parent) = i;
    if (out.object == MbcLinkEnds::kNone || out.parent == MbcLinkEnds::kNone)
        return RC_FAILED;
    out.has_quantity = facts->has_quantity;
    return RC_OK;
}

namespace {

// One step of the walk: a rule object and, for a replace rule, the object it replaces.
struct RuleStep {
    const MDscEl *row;
    const MDscEl *replaced;
};

// The walk: the current rule object, paired with its replacing objects
// for a replace rule. (A rule with several objects runs once per object:
// each run acts for its own object only.)
std::vector<RuleStep> rule_walk(const MDscEl *rule, const mbc::Rows &rule_objects, short action)
{
    const std::string current = mbc::text(rule, "OBJECT_ID");
    std::vector<RuleStep> walk;
    for (const mbc::Row &r : rule_objects) {
        const short repl = mbc::get_short(r.get(), "REPLACEMENT", 0);
        if (action == 2 && repl == 1)
            walk.push_back({r.get(), nullptr});
        else if (mbc::text(r.get(), "OBJECT_ID") == current && action != 2)
            walk.push_back({r.get(), nullptr});
    }
    if (action == 2) {
        const MDscEl *source = nullptr;
        for (const mbc::Row &r : rule_objects)
            if (mbc::text(r.get(), "OBJECT_ID") == current)
                source = r.get();
        for (RuleStep &s : walk)
            s.replaced = source;
    }
    return walk;
}

struct StepReadsAhead;

// What every step of one rule's run acts with.
struct RuleRun {
    const MDscEl *rule;
    const MDscEl *parent;
    const char *link_class;
    const co::MemberRef *object_end;
    const co::MemberRef *parent_end;
    const MDscEl *parent_ref; // the parent's new revision as the link refers to it
    short action;
    short op;
    double rule_quantity;
    short end_mode;
    bool has_quantity;
    // The first step's reads as the copy of links sent them (null: none).
    const StepReadsAhead *reads_after_copy = nullptr;
};

// A replace's first step's reads made while the copy of links went on, with
// the row and keys they were made for.
struct StepReadsAhead {
    bool made = false;
    const MDscEl *row = nullptr;
    bool find_no = false;
    MDscOwner old_key, object_ref;
    std::vector<FsqlReadAheadSelect> selects;
};

// Whether two descriptors hold the same elements: names, types, lengths
// and values, in order.
bool same_elements(const MDscEl *a, const MDscEl *b)
{
    short i = 0;
    for (; a != nullptr && b != nullptr && a[i].name != nullptr && b[i].name != nullptr; ++i)
        if (std::strcmp(a[i].name, b[i].name) != 0 || a[i].type != b[i].type || a[i].length != b[i].length ||
            (a[i].value == nullptr) != (b[i].value == nullptr) || mbc::value_text(a[i]) != mbc::value_text(b[i]))
            return false;
    return a != nullptr && b != nullptr && a[i].name == nullptr && b[i].name == nullptr;
}

// Insert: a link from the parent to the object (at the old link's find number when the rule
// keeps it).
[[nodiscard]] Rc insert_step(const RuleRun &run, const MDscEl *key, const MDscEl *object_ref)
{
    MDscOwner link_key;
    if (mbc::union_of_into(key, nullptr, link_key) != RC_OK)
        return RC_FAILED;
    mbc::Rows existing;
    if (mbc::get_short(run.rule, "OBJ_NEW_OLD", 1) == 1 && links_with(run.link_class, key, existing) == RC_OK &&
        !existing.empty() && mbc::has(existing.back().get(), "FIND_NO") &&
        mbc::add_from(link_key, existing.back().get(), "FIND_NO") != RC_OK)
        return RC_FAILED;
    return MBC_PerformInsertAction(run.link_class, link_key.d, run.parent_ref, object_ref, run.op, run.rule_quantity,
                                   run.end_mode);
}

// Remove, change quantity: each chosen link deleted or its quantity changed; reference
// designators of a structure position by their own action.
[[nodiscard]] Rc remove_or_quantity_step(const RuleRun &run, const MDscEl *key)
{
    const short action = run.action;
    if (action == 3 && !run.has_quantity)
        return RC_FAILED;
    mbc::Rows links;
    std::shared_ptr<const mbc::Rows> keys;
    std::string position_class;
    Rc rc = choose_links(run.link_class, run.parent, key, action == 1, links, position_class, keys);
    if (rc != RC_OK)
        return rc;
    if (action == 1 && position_class == "REF_DES_DEF" && str_rtrimmed(run.link_class) == "ITEM_PS_DEF") {
        mbc::Rows designators;
        rc = designators_at(key, keys, designators);
        if (rc == RC_OK && !designators.empty())
            rc = MBC_RDDeleteAction(designators, 0);
        return rc;
    }
    for (const mbc::Row &l : links) {
        if (action == 1) {
            MDscOwner id;
            if (mbc::add_from(id, l.get(), "ZZ_ID") != RC_OK || mbc::add_from(id, l.get(), "DB_ZZ_ID") != RC_OK)
                return RC_FAILED;
            rc = mbc::delete_row(run.link_class, id.d, run.end_mode);
        } else {
            rc = MBC_PerformChangeQuantityAction(run.link_class, l.get(), run.op, mbc::dbl(l.get(), "QUANTITY", 0),
                                                 run.rule_quantity, run.end_mode);
        }
        if (rc != RC_OK)
            break;
    }
    return rc;
}

// The real object of a rule object's row as the link refers to it (ref), and
// the link's key: the parent's reference values and those.
[[nodiscard]] Rc link_key_of(const RuleRun &run, const MDscEl *row, MDscOwner &ref, MDscOwner &key)
{
    const MDscEl *real = nullptr;
    if (real_of_row(row, run.object_end->cls, real) != RC_OK ||
        co::ref_values(run.link_class, *run.object_end, real, ref) != RC_OK ||
        mbc::union_of_into(run.parent_ref, ref.d, key) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// A replace step's link read (by the key of the link to the replaced
// object) and its first update's loop test, for reading them ahead together.
bool replace_selects(const RuleRun &run, bool find_no, const MDscEl *old_key, const MDscEl *object_ref,
                     std::vector<FsqlReadAheadSelect> &out)
{
    out.assign(2, FsqlReadAheadSelect{});
    return links_at_ahead(run.link_class, find_no, old_key, out[0]) &&
           MBC_LoopSelectAhead(run.link_class, *run.parent_end, *run.object_end, object_ref, out[1]);
}

// The reads replace_step begins with on the parent's new revision, made
// from its record while the copy of links is under way: only from what the
// run keeps already (the real objects, the link class's facts, the rule's
// position keys), nothing read or reported for them; none otherwise.
void replace_selects_after_copy(const RuleRun &run, const RuleStep &s, const MDscEl *new_record,
                                StepReadsAhead &held, std::vector<FsqlReadAheadSelect> &out)
{
    const std::string &cls = run.object_end->cls;
    const MDscEl *real = kept_real_of_row(s.row, cls);
    const MDscEl *replaced = s.replaced != nullptr ? kept_real_of_row(s.replaced, cls) : nullptr;
    bool find_no = false;
    if (real == nullptr || replaced == nullptr || !kept_find_no(run.link_class, find_no) ||
        (find_no && !MBC_ParentPositionKeysRead()))
        return;
    std::string position_class;
    std::shared_ptr<const mbc::Rows> keys;
    link_positions(run.link_class, run.parent, find_no, position_class, keys);
    if (designators_decide(run.link_class, position_class, true))
        return;
    MDscOwner parent_ref, old_ref;
    held = StepReadsAhead{};
    if (co::ref_values(run.link_class, *run.parent_end, new_record, parent_ref) != RC_OK ||
        co::ref_values(run.link_class, *run.object_end, real, held.object_ref) != RC_OK ||
        co::ref_values(run.link_class, *run.object_end, replaced, old_ref) != RC_OK ||
        mbc::union_of_into(parent_ref.d, old_ref.d, held.old_key) != RC_OK ||
        !replace_selects(run, find_no, held.old_key.d, held.object_ref.d, held.selects))
        return;
    held.made = true;
    held.row = s.row;
    held.find_no = find_no;
    out.insert(out.end(), held.selects.begin(), held.selects.end());
}

// Replace: the links to the replaced object re-pointed to the object.
[[nodiscard]] Rc replace_step(const RuleRun &run, const RuleStep &s, const MDscEl *key, const MDscEl *object_ref)
{
    MDscOwner old_ref, old_key;
    if (s.replaced == nullptr || link_key_of(run, s.replaced, old_ref, old_key) != RC_OK)
        return RC_FAILED;
    mbc::Rows links;
    std::shared_ptr<const mbc::Rows> keys;
    std::string position_class;
    bool find_no = false;
    link_positions(run.link_class, run.parent, find_no, position_class, keys);
    Rc rc = RC_OK;
    if (!designators_decide(run.link_class, position_class, true)) {
        // The links' read and the first update's loop test, with nothing
        // written between them, read ahead together: those made during the
        // copy of links when made for the same row and keys (sent with its
        // counts and nothing written since, they are still held, and the
        // engine sends nothing).
        if (MBC_ReadsStepAhead() && FSQL_ReadsAhead()) {
            const StepReadsAhead *held = run.reads_after_copy;
            if (held != nullptr && held->made && held->row == s.row && held->find_no == find_no &&
                same_elements(held->old_key.d, old_key.d) && same_elements(held->object_ref.d, object_ref)) {
                FSQL_ReadAheadSelects(held->selects);
            } else {
                std::vector<FsqlReadAheadSelect> ahead;
                if (replace_selects(run, find_no, old_key.d, object_ref, ahead))
                    FSQL_ReadAheadSelects(ahead);
            }
        }
        rc = links_at(run.link_class, find_no, old_key.d, position_class, keys, links);
    }
    if (rc != RC_OK)
        return rc;
    if (position_class == "REF_DES_DEF" && str_rtrimmed(run.link_class) == "ITEM_PS_DEF") {
        mbc::Rows designators;
        rc = designators_at(old_key.d, keys, designators);
        if (rc == RC_OK && !designators.empty())
            rc = MBC_RDReplaceAction(object_ref, designators, 0);
        return rc;
    }
    // The links were read whole just above; an update may carry over to
    // other rows, so only the first is still as read when its turn comes.
    bool first = true;
    for (const mbc::Row &l : links) {
        rc = MBC_PerformReplaceAction(run.link_class, key, run.parent_ref, object_ref, l.get(), run.op,
                                      run.has_quantity ? mbc::dbl(l.get(), "QUANTITY", 0) : 0, run.rule_quantity,
                                      run.end_mode, first);
        first = false;
        if (rc == RC_OK && mbc::text(run.rule, "REFERENCE_CLASS") == "ALTR_LCL_DEF")
            rc = MBC_ChangeLocalAlternative(l.get(), object_ref, run.end_mode);
        if (rc != RC_OK)
            break;
    }
    return rc;
}

// One step: the rule's action on the link between the parent and the step's object.
[[nodiscard]] Rc run_step(const RuleRun &run, const RuleStep &s)
{
    MDscOwner object_ref, key;
    if (link_key_of(run, s.row, object_ref, key) != RC_OK)
        return RC_FAILED;
    switch (run.action) {
    case 0: // insert
        return insert_step(run, key.d, object_ref.d);
    case 1:
    case 3: // remove, change quantity
        return remove_or_quantity_step(run, key.d);
    case 2: // replace: the links to the replaced object re-pointed
        return replace_step(run, s, key.d, object_ref.d);
    default:
        return RC_OK;
    }
}

} // namespace

Rc MBC_ExecuteRule(Set *mbc_set, const char *parent_class, const MDscEl *parent, const char *,
                   const mbc::Rows &rule_objects, short action, short op, short rule_link_type, const char *link_class,
                   double rule_quantity, short end_mode)
{
    TraceScope trace("MBC_ExecuteRule");
    const MDscEl *rule = MBC_CurrentRule();
    const std::string rule_class = mbc::text(rule, "RULE_CLASS");
    MbcLinkEnds ends;
    Rc rc = MBC_GetDescriptorsForLinkExecution(link_class, rule_class.c_str(), rule_link_type, ends);
    if (rc != RC_OK)
        return rc;
    const co::MemberRef *object_end = &ends.members[ends.object], *parent_end = &ends.members[ends.parent];
    if (!co::holds_ident(parent_end->cls.c_str(), parent))
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "MBC_CheckValidation", 1, parent_class);
    const bool has_quantity = ends.has_quantity;
    const std::vector<RuleStep> walk = rule_walk(rule, rule_objects, action);

    // The parent's new revision. A replace's first step reads next what it
    // can tell from the new revision's record: those reads go with the
    // copy of links' last reads.
    mbc::Row new_parent;
    short checked_out = 0;
    StepReadsAhead first_reads;
    {
        std::optional<VaultReadsAfterCopy> after_copy;
        if (action == 2 && !walk.empty() && MBC_ReadsStepAhead() && FSQL_ReadsAhead()) {
            const RuleRun ahead{rule,   parent, link_class,    object_end, parent_end,   nullptr,
                                action, op,     rule_quantity, end_mode,   has_quantity, nullptr};
            const RuleStep first = walk.front();
            after_copy.emplace(
                [ahead, first, &first_reads](const MDscEl *new_record, std::vector<FsqlReadAheadSelect> &out) {
                    replace_selects_after_copy(ahead, first, new_record, first_reads, out);
                });
        }
        rc = MBC_NewRevisionOf(mbc_set, parent_class, parent, new_parent, &checked_out, end_mode);
    }
    if (rc != RC_OK)
        return rc;
    MDscOwner parent_ref;
    if (co::ref_values(link_class, *parent_end, new_parent.get(), parent_ref) != RC_OK)
        return RC_FAILED;

    const RuleRun run{rule,   parent, link_class,    object_end, parent_end,   parent_ref.d,
                      action, op,     rule_quantity, end_mode,   has_quantity, &first_reads};
    for (const RuleStep &s : walk) {
        rc = run_step(run, s);
        if (rc != RC_OK)
            break;
    }
    if (rc == RC_OK && checked_out)
        rc = MBC_CheckInNewRevision(parent_class, parent, new_parent.get(), end_mode);
    return rc;
}
