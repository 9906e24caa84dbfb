// mbc/mbc_knownrefs.cpp - the references one call has seen to exist (see
// mbc_knownrefs.h).
#include "mbc/mbc_knownrefs.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "mbc/mbc_names.h"

namespace mbc {

namespace {

// As db/objref.cpp groups and bounds the reference rows.
constexpr short kMaxGroupRows = 20;

std::string class_key(const char *cls)
{
    char key[33];
    obj_class_key(cls, key);
    return key;
}

// The piece a slot was last given and the value it came from (its type and
// what converting it reads): the same value gives the same piece into the
// same slot.
struct Seen {
    bool set = false;
    int8_t type = 0;
    std::string read;
    std::string piece;
};

// What may refer to: the referenced class and the attributes a reference
// group names there, with the values known to exist.
struct Target {
    std::string cls;
    std::vector<std::string> attrs;
    MDscOwner slots;     // the attributes typed as the class has them
    bool system = false; // names a value the store sets itself (not the row's own)
    std::unordered_set<std::string> known;
    std::vector<Seen> seen; // per slot, once given a value
};

// One reference group of a referencing class.
struct Group {
    bool always = false; // passes without a look-up (type 2, an identity reference)
    bool learns = false; // a passed check means the target exists (not type 3)
    Target *target = nullptr;
    std::vector<std::string> own; // the referencing attributes, in the target's order
    std::vector<short> at;        // where they lie in the plan's record names
};

struct Plan {
    bool skippable = false; // the insert may leave its reference checks out
    std::vector<Group> groups;
    // The names (in order, under the names setting) of the record last
    // asked about, where the groups' attributes were found in it.
    std::vector<std::string> record_names;
    int record_setting = -1;
};

// The pieces one source gave, by name and the slot's type and length (what
// the piece depends on besides the source): one row keyed for several
// targets of its class converts each of its values once. Only pieces that
// were made are kept, so a value that fails is tried (and reported) again.
struct Pieces {
    struct Piece {
        const char *name;
        int8_t type;
        int16_t length;
        std::string text;
    };
    std::vector<Piece> made;

    const std::string *find(const char *name, const MDscEl &slot) const
    {
        for (const Piece &p : made)
            if (p.type == slot.type && p.length == slot.length && std::strcmp(p.name, name) == 0)
                return &p.text;
        return nullptr;
    }
};

// What one spelling of a class name leads to, found once: its key, its plan
// and the targets in it (both stable, the latter grows as plans are made).
struct Spelling {
    std::string name; // as the callers pass it
    // Where the callers' text of the name lay when last found (compared
    // first, then the name confirmed there).
    const char *passed = nullptr;
    std::string key;  // obj_class_key of it
    Plan *plan = nullptr;
    bool prepared = false;
    std::vector<Target *> *targets = nullptr;
    // The names (in order, under the names setting) of the row of the class
    // last stored, where the attributes of the first `located` targets
    // were found in it.
    std::vector<std::string> record_names;
    int record_setting = -1;
    std::size_t located = 0;
    std::vector<std::vector<short>> target_at;
};

struct Known {
    std::unordered_map<std::string, Plan> plans; // by referencing class
    std::unordered_set<std::string> prepared;    // stored classes whose referencing classes are planned
    std::deque<Target> targets;                  // stable addresses
    std::unordered_map<std::string, std::vector<Target *>> targets_of; // by referenced class
    std::deque<Spelling> spellings;                                    // stable addresses
    Pieces pieces;                                                     // of the row being stored (kept for its room)
    std::string key; // scratch of answers and stored (kept for its room)
};

Known *g_known = nullptr;

// A whole number of the given width, in decimal.
template <typename Int>
std::string number_of(const void *value)
{
    Int x = 0;
    std::memcpy(&x, value, sizeof x);
    return std::to_string(x);
}

// The source's value set into slot n of the target, appended to key; false
// when it is empty or of a type not keyed here.
bool append_value(Target &t, short n, const MDscEl &source, std::string &key)
{
    if (MDscSetValueTypeN(t.slots.d, n, source.type, 0, source.value) != RC_OK || MDscIfEmptyEl(t.slots.d, n) != 0)
        return false;
    const MDscEl &e = t.slots.d[n];
    if (e.value == nullptr)
        return false;
    switch (data_type_of(e.type)) {
    case DataType::Sql:
    case DataType::Str:
        key += static_cast<const char *>(e.value);
        break;
    case DataType::Short:
    case DataType::DbId:
    case DataType::Time:
        key += number_of<int16_t>(e.value);
        break;
    case DataType::ObjectId:
    case DataType::Long:
    case DataType::Date:
    case DataType::TimeStamp:
        key += number_of<int32_t>(e.value);
        break;
    default:
        return false;
    }
    key += '\x1f';
    return true;
}

// The value of the name in source, appended as append_value does; false
// also when it is missing.
bool append_piece(Target &t, short n, const MDscEl *source, const char *name, std::string &key)
{
    short at = -1;
    const void *v = MDscFindValue(source, name, &at);
    if (at < 0 || v == nullptr)
        return false;
    return append_value(t, n, source[at], key);
}

// The values of the names in source set into the target's slots, as one
// key; false when one is missing, empty or of a type not keyed here.
bool key_of(Target &t, const MDscEl *source, const std::vector<std::string> &names, std::string &key)
{
    key.clear();
    for (size_t i = 0; i < names.size(); ++i)
        if (!append_piece(t, static_cast<short>(i), source, names[i].c_str(), key))
            return false;
    return true;
}

// What converting the value reads: the text to its end, or the bytes of a
// whole number; false (not compared) for any other type.
bool read_of(const MDscEl &e, std::string &out)
{
    const char *v = static_cast<const char *>(e.value);
    switch (data_type_of(e.type)) {
    case DataType::Sql:
    case DataType::Str:
        out.assign(v);
        return true;
    case DataType::Short:
    case DataType::DbId:
    case DataType::Time:
        out.assign(v, sizeof(int16_t));
        return true;
    case DataType::ObjectId:
    case DataType::Long:
    case DataType::Date:
    case DataType::TimeStamp:
        out.assign(v, sizeof(int32_t));
        return true;
    default:
        return false;
    }
}

// Where the groups' attributes lie in a record of the names the plan found
// them in last (found again for a record of other names).
void locate(Plan &plan, const MDscEl *record)
{
    const int setting = mbc::names_setting();
    if (setting == plan.record_setting && mbc::names_are(record, plan.record_names))
        return;
    plan.record_names.clear();
    for (short i = 0; record[i].name != nullptr; ++i)
        plan.record_names.emplace_back(record[i].name);
    plan.record_setting = setting;
    for (Group &g : plan.groups) {
        g.at.clear();
        for (const std::string &name : g.own) {
            g.at.push_back(mbc::index_of(record, name.c_str()));
        }
    }
}

// Whether converting the value reads what read holds (as read_of gives it),
// compared in place.
bool reads_as(const MDscEl &e, const std::string &read)
{
    const char *v = static_cast<const char *>(e.value);
    switch (data_type_of(e.type)) {
    case DataType::Sql:
    case DataType::Str:
        return std::strcmp(v, read.c_str()) == 0;
    case DataType::Short:
    case DataType::DbId:
    case DataType::Time:
        return read.size() == sizeof(int16_t) && std::memcmp(v, read.data(), sizeof(int16_t)) == 0;
    case DataType::ObjectId:
    case DataType::Long:
    case DataType::Date:
    case DataType::TimeStamp:
        return read.size() == sizeof(int32_t) && std::memcmp(v, read.data(), sizeof(int32_t)) == 0;
    default:
        return false;
    }
}

// The piece of the value for slot n of the target appended to key, as
// append_value gives it; a value the same as the one the slot was given
// last is not converted again, nor one whose piece into a slot of the same
// type and length is at hand (made, may be null).
bool append_seen(Target &t, short n, const MDscEl &source, std::string &key, const std::string *made = nullptr)
{
    if (t.seen.size() != t.attrs.size())
        t.seen.assign(t.attrs.size(), Seen{});
    Seen &seen = t.seen[static_cast<std::size_t>(n)];
    if (seen.set && seen.type == source.type && reads_as(source, seen.read)) {
        key += seen.piece;
        return true;
    }
    const std::size_t from = key.size();
    if (made != nullptr)
        key += *made;
    else if (!append_value(t, n, source, key))
        return false;
    seen.set = read_of(source, seen.read);
    if (seen.set) {
        seen.type = source.type;
        seen.piece.assign(key, from, std::string::npos);
    }
    return true;
}

// The group's key of the record, as key_of gives it, with the group's
// attributes located in the record (locate).
bool group_key(Group &g, const MDscEl *record, std::string &key)
{
    key.clear();
    for (size_t i = 0; i < g.own.size(); ++i) {
        const short at = g.at[i];
        if (at < 0 || record[at].value == nullptr)
            return false;
        if (!append_seen(*g.target, static_cast<short>(i), record[at], key))
            return false;
    }
    return true;
}

// Where the attributes of the spelling's targets lie in a row of its class
// (found again for a row of other names, or when targets were added).
void locate_targets(Spelling &s, const MDscEl *record)
{
    const int setting = mbc::names_setting();
    if (setting == s.record_setting && s.located == s.targets->size() && mbc::names_are(record, s.record_names))
        return;
    s.record_names.clear();
    for (short i = 0; record[i].name != nullptr; ++i)
        s.record_names.emplace_back(record[i].name);
    s.record_setting = setting;
    s.target_at.clear();
    for (const Target *t : *s.targets) {
        std::vector<short> &at = s.target_at.emplace_back();
        for (const std::string &a : t->attrs) {
            at.push_back(mbc::index_of(record, a.c_str()));
        }
    }
    s.located = s.targets->size();
}

// The target's key of a stored row whose attributes lie at `at` (as
// key_of gives it with pieces).
bool key_at(Target &t, const MDscEl *record, const std::vector<short> &at, std::string &key, Pieces &pieces)
{
    key.clear();
    for (size_t i = 0; i < t.attrs.size(); ++i) {
        const short n = static_cast<short>(i);
        const char *name = t.attrs[i].c_str();
        // A piece this row gave under the name was read from this element.
        const short p = at[i];
        if (p < 0 || record[p].value == nullptr)
            return false;
        const std::string *made = pieces.find(name, t.slots.d[n]);
        const std::size_t from = key.size();
        if (!append_seen(t, n, record[p], key, made))
            return false;
        if (made == nullptr)
            pieces.made.push_back({name, t.slots.d[n].type, t.slots.d[n].length, key.substr(from)});
    }
    return true;
}

Target *target_of(Known &k, const char *cls, const std::vector<std::string> &attrs)
{
    const std::string key = class_key(cls);
    for (Target *t : k.targets_of[key])
        if (t->attrs == attrs)
            return t;
    std::vector<const char *> names;
    for (const std::string &a : attrs)
        names.push_back(a.c_str());
    MDscOwner slots;
    void *block = nullptr;
    if (MDscCreateDBObj_Part(slots.out(), 0, 1, &block, key.c_str(), static_cast<short>(names.size()), names.data()) !=
            RC_OK ||
        slots.d == nullptr)
        return nullptr;
    for (size_t i = 0; i < names.size(); ++i)
        if (slots.d[i].name == nullptr)
            return nullptr;
    MDscSetEmptyAll(slots.d);
    Target &t = k.targets.emplace_back();
    t.cls = key;
    t.attrs = attrs;
    for (const std::string &a : attrs)
        t.system = t.system || a == "ZZ_ID" || a == "DB_ZZ_ID" || a == "ZZ_COUNTER" || a == "ZZ_SYSTIME";
    t.slots.d = slots.release();
    k.targets_of[key].push_back(&t);
    return &t;
}

// Whether an insert into cls may leave out its checks at all: not when an
// identifier of the class is hierarchical (the checks test its loops) or
// the class is symmetric (its mirror row is checked along).
bool plain_identifiers(const char *cls)
{
    IdentRec *main = nullptr;
    const Rc m = get_main_ident(cls, &main);
    if (m == RC_FAILED || (m == RC_OK && main->LINK_TYPE == LINK_TYPE_SYMMETRIC))
        return false;
    ClassIdentRec *ids = nullptr;
    short count = 0;
    const Rc rc = get_identifiers(cls, &ids, &count);
    if (rc == RC_FAILED)
        return false;
    for (short i = 0; rc == RC_OK && i < count; ++i) {
        IdentRec *ident = nullptr;
        const Rc r = get_ident(ids[i].IDENTIFIER_ID, &ident);
        if (r == RC_FAILED || (r == RC_OK && ident->LINK_TYPE == LINK_TYPE_HIERARCHICAL))
            return false;
    }
    return true;
}

// The reference groups of cls as the checks walk them (db/objref.cpp).
Plan make_plan(Known &k, const std::string &cls)
{
    Plan plan;
    ClassRefRec *rows = nullptr;
    short count = 0;
    const Rc rc = referenced_classes(cls.c_str(), &rows, &count);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return plan;
    if (rc == RC_NOT_FOUND)
        count = 0;
    for (short first = 0; first < count; ++first) {
        short last = first;
        if (rows[first].ATTR_REF_GROUP != 0)
            while (last + 1 < count && rows[last + 1].ATTR_REF_GROUP == rows[first].ATTR_REF_GROUP &&
                   std::strcmp(rows[last + 1].CLASS_ID, rows[first].CLASS_ID) == 0)
                ++last;
        const ClassRefRec &row = rows[first];
        const short size = static_cast<short>(last - first + 1);
        Group g;
        if (row.ATTR_REF_TYPE == 2 || (size == 1 && row.ATTR_REFERENCE[0] == '\0')) {
            // Type 2 is never tested; an identity reference only when the
            // insert asks (mbc::insert_row does not).
            g.always = true;
        } else {
            if (size > kMaxGroupRows)
                return {}; // the check reports it
            std::vector<std::string> attrs;
            for (short i = first; i <= last; ++i) {
                attrs.emplace_back(rows[i].ATTR_REFERENCE);
                g.own.emplace_back(rows[i].ATTR_NAME);
            }
            g.target = target_of(k, row.CLASS_REFERENCE, attrs);
            if (g.target == nullptr)
                return {};
            g.learns = row.ATTR_REF_TYPE != 3;
        }
        plan.groups.push_back(std::move(g));
        first = last;
    }
    plan.skippable = plain_identifiers(cls.c_str());
    return plan;
}

Plan &plan_of(Known &k, const char *cls)
{
    const std::string key = class_key(cls);
    auto found = k.plans.find(key);
    if (found == k.plans.end())
        found = k.plans.emplace(key, make_plan(k, key)).first;
    return found->second;
}

// Before the first row of cls is stored: the classes that refer to it are
// planned, so that every way of referring to it has its target and the rows
// stored from now on are known to all of them.
void prepare(Known &k, const char *cls)
{
    const std::string key = class_key(cls);
    if (!k.prepared.insert(key).second)
        return;
    ClassRefRec *rows = nullptr;
    short count = 0;
    if (referencing_classes(key.c_str(), &rows, &count) != RC_OK)
        return;
    std::unique_ptr<ClassRefRec[]> own(rows);
    for (short i = 0; i < count; ++i)
        (void)plan_of(k, rows[i].CLASS_ID);
}

// The spelling's entry (a scope sees few classes: a walk finds it). Callers
// mostly pass the same text each time: the entry last found there is tried
// first, its name compared once.
Spelling &spelling_of(Known &k, const char *cls)
{
    for (Spelling &s : k.spellings)
        if (s.passed == cls) {
            if (std::strcmp(s.name.c_str(), cls) == 0)
                return s;
            break;
        }
    for (Spelling &s : k.spellings)
        if (std::strcmp(s.name.c_str(), cls) == 0) {
            s.passed = cls;
            return s;
        }
    Spelling &s = k.spellings.emplace_back();
    s.name = cls;
    s.passed = cls;
    s.key = class_key(cls);
    s.targets = &k.targets_of[s.key];
    return s;
}

Plan &plan_of(Known &k, Spelling &s)
{
    if (s.plan == nullptr)
        s.plan = &plan_of(k, s.name.c_str());
    return *s.plan;
}

void prepare(Known &k, Spelling &s)
{
    if (s.prepared)
        return;
    prepare(k, s.name.c_str());
    s.prepared = true;
}

} // namespace

KnownRefsScope::KnownRefsScope()
{
    if (g_known == nullptr) {
        g_known = new Known;
        owner_ = true;
    }
}

KnownRefsScope::~KnownRefsScope()
{
    if (owner_) {
        delete g_known;
        g_known = nullptr;
    }
}

namespace known_refs {

bool active()
{
    return g_known != nullptr;
}

bool answers(const char *cls, const MDscEl *record)
{
    if (g_known == nullptr || record == nullptr)
        return false;
    Plan &plan = plan_of(*g_known, spelling_of(*g_known, cls));
    if (!plan.skippable)
        return false;
    locate(plan, record);
    std::string &key = g_known->key;
    for (Group &g : plan.groups) {
        if (g.always)
            continue;
        if (!group_key(g, record, key) || g.target->known.count(key) == 0)
            return false;
    }
    return true;
}

void stored(const char *cls, const MDscEl *record, bool checked)
{
    if (g_known == nullptr || record == nullptr)
        return;
    Spelling &spelling = spelling_of(*g_known, cls);
    prepare(*g_known, spelling);
    std::string &key = g_known->key;
    if (checked)
        for (const Group &g : plan_of(*g_known, spelling).groups)
            if (g.learns && key_of(*g.target, record, g.own, key))
                g.target->known.insert(key);
    if (spelling.targets->empty())
        return; // nothing refers to the class
    Pieces &pieces = g_known->pieces;
    pieces.made.clear();
    locate_targets(spelling, record);
    for (std::size_t j = 0; j < spelling.located; ++j) {
        Target &t = *(*spelling.targets)[j];
        if (!t.system && key_at(t, record, spelling.target_at[j], key, pieces))
            t.known.insert(key);
    }
}

void forget_all()
{
    if (g_known != nullptr)
        for (Target &t : g_known->targets)
            t.known.clear();
}

} // namespace known_refs

} // namespace mbc
