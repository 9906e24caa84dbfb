// db/objref.cpp - reference tests between objects of different classes.
//
// The deletion question text is process-wide: the tests in question mode
// collect every referencing class with its first referencing object, and the
// question is asked once, when the last group has been tested (or the list
// ends), after which the text is emptied.
#include "db/objref.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/kept_text.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/noncopyable.h"
#include "core/rescache.h"
#include "core/settings.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "db/objget.h"
#include "db/session.h"
#include "db/store_refs.h"
#include "db/store_util.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kArea = "Dynamic Transactions";
constexpr size_t kQuestionMax = 6600;
constexpr short kMaxGroupRows = 20;

std::string g_question;

// The class as messages name it for people: its title in the dictionary
// (under its catalogue name), else its name.
std::string class_shown(const char *cls)
{
    const std::string name = str_rtrimmed(cls != nullptr ? cls : "");
    ClassCtlgRec *rec = nullptr;
    char text[65] = {};
    if (get_class(name.c_str(), &rec) == RC_OK && rec != nullptr &&
        DICT_GetAccess(rec->CLASS_NAME, text, sizeof text, 2) == RC_OK && !str_rtrimmed(text).empty())
        return str_rtrimmed(text);
    return name;
}

// obj_class_key's key of cls, with capitals, digits and the underscore
// (which toupper leaves as they are in any locale) taken as they stand:
// every object stored asks for it.
void class_key_of(const char *cls, char key[33])
{
    std::memset(key, 0, 33);
    if (!cls)
        return;
    const size_t n = strnlen(cls, 32);
    for (size_t i = 0; i < n; ++i) {
        const char c = cls[i];
        const bool as_is = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        key[i] = as_is ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    str_rtrim(key);
}

// The last row of the group that starts at first.
[[nodiscard]] short group_end(const ClassRefRec *rows, short count, short first)
{
    short last = first;
    if (rows[first].ATTR_REF_GROUP == 0)
        return last;
    while (last + 1 < count && rows[last + 1].ATTR_REF_GROUP == rows[first].ATTR_REF_GROUP &&
           std::strcmp(rows[last + 1].CLASS_ID, rows[first].CLASS_ID) == 0)
        ++last;
    return last;
}

bool blank(const std::string &s)
{
    return s.find_first_not_of(" \n") == std::string::npos;
}

[[nodiscard]] Rc ask_question()
{
    if (blank(g_question)) {
        g_question.clear();
        return RC_NOT_FOUND;
    }
    Rc answer = display_question("Q-1040-COMM-DELETE_OBJ", "Delete object", 1, g_question.c_str());
    g_question.clear();
    return answer == RC_REFUSED ? RC_NOT_FOUND : answer;
}

// The referencing side's two views of one reference: under the referencing
// class's names and under the referenced names, sharing their values.
[[nodiscard]] Rc reference_views(const ClassRefRec &row, MDscOwner &own, MDscOwner &theirs)
{
    Rc rc = ETRN_MDscCreateReference(&theirs.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, row.CLASS_ID,
                                     row.ATTR_NAME, 0);
    if (rc == RC_OK)
        rc = ETRN_MDscCreateReference(&own.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, row.CLASS_ID,
                                      row.ATTR_NAME, 1);
    if (rc != RC_OK)
        return rc;
    for (short i = 0; own.d[i].name && theirs.d[i].name; ++i)
        own.d[i].value = theirs.d[i].value;
    return RC_OK;
}

} // namespace

const char *obj_ref_question_text()
{
    return g_question.c_str();
}

Rc build_referencing_list(const char *cls, ClassRefRec **rows, short *count)
{
    TraceScope trace("build_referencing_list");
    *rows = nullptr;
    *count = 0;
    char key[33];
    obj_class_key(cls, key);
    std::vector<std::string> classes{key};
    char(*parents)[33] = nullptr;
    int16_t np = 0;
    Rc rc = get_class_hierarchy(key, &parents, &np, 1, 1);
    if (rc == RC_FAILED)
        return rc;
    std::unique_ptr<char[][33]> own(parents);
    for (int16_t i = 0; i < np; ++i)
        classes.emplace_back(str_rtrimmed(parents[i]));
    std::vector<ClassRefRec> all;
    for (const std::string &c : classes) {
        ClassRefRec *list = nullptr;
        int16_t n = 0;
        rc = referencing_classes(c.c_str(), &list, &n);
        if (rc == RC_FAILED)
            return rc;
        for (int16_t i = 0; i < n; ++i)
            all.push_back(list[i]);
        delete[] list;
    }
    if (all.empty())
        return RC_OK;
    *rows = new ClassRefRec[all.size()];
    std::copy(all.begin(), all.end(), *rows);
    *count = static_cast<short>(all.size());
    return RC_OK;
}

short test_referencing(const char *cls)
{
    TraceScope trace("test_referencing");
    char key[33];
    obj_class_key(cls, key);
    if (is_referenced_class(key))
        return 1;
    char(*parents)[33] = nullptr;
    int16_t np = 0;
    if (get_class_hierarchy(key, &parents, &np, 1, 1) != RC_OK)
        return 0;
    std::unique_ptr<char[][33]> own(parents);
    for (int16_t i = 0; i < np; ++i)
        if (is_referenced_class(str_rtrimmed(parents[i]).c_str()))
            return 1;
    return 0;
}

Rc test_ref_from_other_class(const char *cls, const MDscEl *object, short type1, const ClassRefRec *rows, short count,
                             short first, short *last, short mode)
{
    TraceScope trace("test_ref_from_other_class");
    *last = group_end(rows, count, first);
    const ClassRefRec &row = rows[first];
    bool last_group = *last == count - 1;
    Rc rc = [&]() -> Rc {
        if ((row.ATTR_REF_TYPE == 1 && !type1) || row.ATTR_REF_TYPE == 3)
            return RC_NOT_FOUND;
        MDscOwner own, theirs;
        Rc r = reference_views(row, own, theirs);
        if (r != RC_OK)
            return r;
        r = MDscCopyValues(theirs.d, object, 0);
        if (r != RC_OK)
            return r;
        int32_t n = 0;
        r = test_object(row.CLASS_ID, 0, own.d, 1, &n, TRANS_END_NO_ROLLBACK);
        if (r == RC_NOT_FOUND || (r == RC_OK && n == 0))
            return RC_NOT_FOUND;
        if (r != RC_OK)
            return r;
        int32_t same = 0;
        r = test_object(cls, 0, theirs.d, 2, &same, TRANS_END_NO_ROLLBACK);
        if (r != RC_OK && r != RC_NOT_FOUND)
            return r;
        if (same > 1)
            return RC_NOT_FOUND; // another object still satisfies the reference
        std::string designations;
        if (!(mode == REF_MODE_QUESTION && (row.ATTR_REF_TYPE == 4 || row.ATTR_REF_TYPE == 5))) {
            MDscOwner select;
            r = MDscCreateIdentObj(&select.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, row.CLASS_ID, 0);
            if (r != RC_OK)
                return r;
            ArrayOwner found;
            r = ETRN_SelectFromClass(row.CLASS_ID, own.d, select.d, OPEN_FLEXIBLE, &found.a, nullptr, 1, 1, 0, nullptr,
                                     1, nullptr, TRANS_END_NO_ROLLBACK);
            if (r == RC_OK && found.a && found.a->row_count > 0) {
                MDscEl *first_row = nullptr;
                r = ArrayCopyFromRow(found.a, 0, &first_row, 0, 0);
                char *text = nullptr;
                if (r == RC_OK)
                    r = ETRN_ObjectDesignation(row.CLASS_ID, nullptr, nullptr, first_row, 0, &text);
                if (r == RC_OK && text)
                    designations = std::string(text) + "\n";
                std::free(text);
                if (first_row)
                    MDscFree(first_row, 1);
            }
            if (r != RC_OK && r != RC_NOT_FOUND)
                return r;
            if (designations.size() >= kQuestionMax)
                designations.resize(kQuestionMax - 1);
        }
        if (mode != REF_MODE_QUESTION) {
            mess_report("E-0007-TRANS-REFERENCED_OBJ", kArea, 2, class_shown(row.CLASS_ID).c_str(),
                        designations.c_str());
            return RC_OK;
        }
        std::string add = class_shown(row.CLASS_ID) + "\n" + designations;
        if (g_question.size() + add.size() < kQuestionMax)
            g_question += add;
        return RC_NOT_FOUND;
    }();
    if (mode == REF_MODE_QUESTION && last_group && (rc == RC_NOT_FOUND || rc == RC_OK))
        return ask_question();
    return rc;
}

Rc test_ref_from_other_obj(const char *cls, const MDscEl *object, short type1, short mode)
{
    TraceScope trace("test_ref_from_other_obj");
    ClassRefRec *rows = nullptr;
    short count = 0;
    Rc rc = build_referencing_list(cls, &rows, &count);
    std::unique_ptr<ClassRefRec[]> own(rows);
    if (rc != RC_OK)
        return rc;
    rc = RC_NOT_FOUND;
    for (short i = 0; rc == RC_NOT_FOUND && i < count; ++i) {
        short last = i;
        rc = test_ref_from_other_class(cls, object, type1, rows, count, i, &last, mode);
        i = last;
    }
    return rc;
}

namespace {

// 1 when an object of cls matches key, 5 when none does. An object found
// before is taken as found while nothing since could have removed it.
// *stored_last (when given) tells whether it was the object stored last.
[[nodiscard]] Rc object_exists(const char *cls, const MDscEl *key, bool *stored_last = nullptr)
{
    // The object stored last, with nothing run since (a link stored with it).
    if (store::known_inserted(cls, key)) {
        if (stored_last != nullptr)
            *stored_last = true;
        return RC_OK;
    }
    if (store::known_present(cls, key))
        return RC_OK;
    int32_t n = 0;
    const Rc rc = test_object(cls, 0, key, 1, &n, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    if (n > 0)
        store::note_present(cls, key);
    return n > 0 ? RC_OK : RC_NOT_FOUND;
}

// Descriptors of referenced attributes, made once per class, attribute
// names and name form and handed out again with the values they had when
// made (emptied): their shape comes from the metadata, so they are
// forgotten with any discard of the metadata cache.
struct KeptRef {
    bool exact = false;
    std::string cls;
    std::vector<std::string> names;
    MDscOwner ref;
    std::vector<std::string> empty; // each element's value bytes when made
    uint64_t made_at = 0;           // RsrcDiscardCount when made
    bool busy = false;
};

struct KeptRefs {
    uint64_t discards = 0;
    std::vector<std::unique_ptr<KeptRef>> all;
};

constexpr std::size_t kMaxKeptRefs = 16;

KeptRefs &kept_refs()
{
    static KeptRefs k;
    if (k.discards != RsrcDiscardCount()) {
        // A descriptor lent out stays with its holder until it is given back.
        std::erase_if(k.all, [](const std::unique_ptr<KeptRef> &r) { return !r->busy; });
        k.discards = RsrcDiscardCount();
    }
    return k;
}

bool fits(const KeptRef &k, bool exact, const char *cls, short n, const char *const *names)
{
    // One lent out over a discard stays until it is given back, but is not lent again.
    if (k.busy || k.made_at != RsrcDiscardCount() || k.exact != exact || !kept_text_is(k.cls, cls) ||
        k.names.size() != static_cast<std::size_t>(n))
        return false;
    for (short i = 0; i < n; ++i)
        if (!kept_text_is(k.names[static_cast<std::size_t>(i)], names[i]))
            return false;
    return true;
}

// A descriptor of the named attributes of cls with every value empty, as
// MDscCreateDBObj_Part and MDscSetEmptyAll make it; given back when the
// lease ends.
class RefLease : NonCopyable {
public:
    RefLease() = default;
    ~RefLease()
    {
        if (kept_)
            kept_->busy = false;
    }
    MDscEl *get() const { return kept_ ? kept_->ref.d : own_.d; }

    [[nodiscard]] Rc make(const char *cls, short n, const char *const *names)
    {
        const bool exact = settings_get()->complex_names_exact != 0;
        KeptRefs &kept = kept_refs();
        for (const auto &k : kept.all)
            if (fits(*k, exact, cls, n, names)) {
                MDscEl *d = k->ref.d;
                for (std::size_t i = 0; i < k->empty.size(); ++i)
                    std::memcpy(d[i].value, k->empty[i].data(), k->empty[i].size());
                k->busy = true;
                kept_ = k.get();
                return RC_OK;
            }
        Rc rc = MDscCreateDBObj_Part(&own_.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, n, names);
        if (rc != RC_OK)
            return rc;
        MDscSetEmptyAll(own_.d);
        keep(kept, exact, cls, n, names);
        return RC_OK;
    }

private:
    // Keeps the new descriptor when its values lie in one block with room
    // for each (setting one then changes no element but its value bytes).
    void keep(KeptRefs &kept, bool exact, const char *cls, short n, const char *const *names)
    {
        MDscEl *d = own_.d;
        if (!d || !d[0].name || !(d[0].flags & MDSC_VALUES_BLOCK) || MDscCount(d) != n)
            return;
        auto k = std::make_unique<KeptRef>();
        for (short i = 0; i < n; ++i) {
            if (!d[i].value)
                return;
            k->empty.emplace_back(static_cast<const char *>(d[i].value),
                                  static_cast<std::size_t>(mdsc_value_capacity(d[i])));
            k->names.emplace_back(names[i]);
        }
        k->exact = exact;
        k->cls = cls;
        k->made_at = RsrcDiscardCount();
        k->busy = true;
        k->ref.reset(own_.release());
        if (kept.all.size() >= kMaxKeptRefs)
            std::erase_if(kept.all, [](const std::unique_ptr<KeptRef> &r) { return !r->busy; });
        kept_ = k.get();
        kept.all.push_back(std::move(k));
    }

    KeptRef *kept_ = nullptr;
    MDscOwner own_;
};

// The object a group of reference rows found last, by the referencing
// object's values it was found for: asked again with the same values while
// nothing could have removed it (store::presence_serial unchanged) and under
// the same metadata, it is found again without its reference descriptor made
// and looked up. Only values that go into that descriptor as they are
// (texts and whole numbers of the referenced attribute's own type) are kept,
// so the values compared are the ones the look-up would have asked for.
struct GroupAnswer {
    bool valid = false;
    uint64_t serial = 0;        // store::presence_serial when found
    std::vector<short> places;  // of each row's attribute in the object
    std::vector<short> types;   // and its type
    std::vector<short> lengths; // and length
    std::vector<std::string> values;

    // Whether the answer holds for the object, the group's rows given: each
    // row's attribute is found in the same place as then, with the same
    // value. Kept only for names in the form that MDscFindValue compares
    // as they stand (upper case, no trailing blank) under plain names.
    bool holds(const MDscEl *object, const ClassRefRec *group) const
    {
        const ProcSettings *st = settings_get();
        if (!valid || serial != store::presence_serial() || st->complex_names_exact != 0 ||
            st->complex_names_loose != 0)
            return false;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const char *name = group[i].ATTR_NAME;
            // The first element of that name is where it was.
            const short place = places[i];
            for (short j = 0; j < place; ++j)
                if (object[j].name == nullptr || std::strcmp(object[j].name, name) == 0)
                    return false;
            const MDscEl &el = object[place];
            if (el.name == nullptr || std::strcmp(el.name, name) != 0 || el.type != types[i] ||
                el.length != lengths[i] || el.value == nullptr)
                return false;
            const std::string &v = values[i];
            if (el.type == KDT_STR_TYPE ? std::strcmp(static_cast<const char *>(el.value), v.c_str()) != 0
                                        : std::memcmp(el.value, v.data(), v.size()) != 0)
                return false;
        }
        return true;
    }
};

// Whether MDscFindValue compares the name as it stands (see holds).
bool plain_name(const char *name)
{
    return name != nullptr && name[0] != '\0' && mdsc_name_is_normal(name);
}

// The value of an object's element as a group answer keeps it; false for
// a kind it does not keep or one the reference descriptor converts.
bool answer_value(const MDscEl &el, const MDscEl &ref, std::string *out)
{
    if (el.value == nullptr || el.type != ref.type)
        return false;
    if (el.type == KDT_STR_TYPE) {
        out->assign(static_cast<const char *>(el.value));
        return true;
    }
    if ((el.type == KDT_SHORT_TYPE && el.length == 2 && ref.length == 2) ||
        (el.type == KDT_LONG_TYPE && el.length == 4 && ref.length == 4)) {
        out->assign(static_cast<const char *>(el.value), static_cast<std::size_t>(el.length));
        return true;
    }
    return false;
}

// The reference descriptor a group's look-up made (its elements' names,
// types and lengths, from the metadata) and where the object held each
// row's attribute then, under plain names. With it a reference to the
// object stored last by texts that go into that descriptor as they are is
// recognised without the descriptor lent and filled (stored_last_answers).
struct RefShape {
    bool valid = false;
    std::vector<short> places; // of each row's attribute in the object
    std::vector<std::string> names;
    std::vector<short> types;
    std::vector<short> lengths;
};

// The class's own reference rows as the catalogue lends them (they stay in
// place until its metadata is discarded) and the last answer of each of
// their groups, for the classes stored last.
struct ClassRefs {
    char key[33] = {};
    uint64_t discards = 0;
    Rc rc = RC_NOT_FOUND;
    ClassRefRec *rows = nullptr;
    int16_t count = 0;
    std::vector<GroupAnswer> answers; // by the group's first row
    std::vector<RefShape> shapes;     // likewise
};

constexpr std::size_t kKeptClassRefs = 8;

[[nodiscard]] Rc class_refs(const char *key, ClassRefs **out)
{
    // Never moved: a test holds its entry while it asks the database.
    static std::vector<ClassRefs> kept = [] {
        std::vector<ClassRefs> v;
        v.reserve(kKeptClassRefs);
        return v;
    }();
    static std::size_t next = 0;
    *out = nullptr;
    for (ClassRefs &c : kept)
        if (c.discards == RsrcDiscardCount() && std::strcmp(c.key, key) == 0) {
            *out = &c;
            return c.rc;
        }
    ClassRefRec *rows = nullptr;
    int16_t count = 0;
    const Rc rc = referenced_classes(key, &rows, &count);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    ClassRefs *slot = nullptr;
    if (kept.size() < kKeptClassRefs) {
        slot = &kept.emplace_back();
    } else {
        slot = &kept[next];
        next = (next + 1) % kKeptClassRefs;
    }
    ClassRefs &c = *slot;
    std::memcpy(c.key, key, sizeof c.key);
    c.discards = RsrcDiscardCount();
    c.rc = rc;
    c.rows = rc == RC_OK ? rows : nullptr;
    c.count = rc == RC_OK ? count : 0;
    c.answers.assign(static_cast<std::size_t>(c.count), GroupAnswer{});
    c.shapes.assign(static_cast<std::size_t>(c.count), RefShape{});
    *out = &c;
    return rc;
}

} // namespace

Rc db_test_ObjID(const char *cls, const ObjectId *id)
{
    TraceScope trace("db_test_ObjID");
    MDscOwner d;
    Rc rc = ETRN_MDscCreateObjID(&d.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, nullptr);
    if (rc != RC_OK)
        return rc;
    DescrBuilder(d.d).set_n(0, 0, &id->ZZ_ID).set_n(1, 0, &id->DB_ZZ_ID);
    return object_exists(cls, d.d);
}

namespace {

// Whether the group's reference is the object stored last, told from the
// object's own values where the group's descriptor would take them as they
// are: each row's attribute in the place the shape found it, a text that
// fits the descriptor's text element whole (set_own_type copies it, a blank
// one made empty, which compares alike). The descriptor's names with those
// values are what store::known_inserted is then asked, as the look-up asks
// it of the filled descriptor.
bool stored_last_answers(const MDscEl *object, const ClassRefRec *group, short size, const char *referenced,
                         const RefShape &shape)
{
    const ProcSettings *st = settings_get();
    if (!shape.valid || shape.places.size() != static_cast<std::size_t>(size) || st->complex_names_exact != 0 ||
        st->complex_names_loose != 0 || !store::inserted_noted(referenced))
        return false;
    MDscEl key[kMaxGroupRows + 1] = {};
    for (short i = 0; i < size; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const short place = shape.places[at];
        // The object reaches that far.
        for (short j = 0; j < place; ++j)
            if (object[j].name == nullptr)
                return false;
        const MDscEl &el = object[place];
        if (el.name == nullptr || std::strcmp(el.name, group[i].ATTR_NAME) != 0 || el.type != KDT_STR_TYPE ||
            shape.types[at] != KDT_STR_TYPE || el.value == nullptr ||
            std::strlen(static_cast<const char *>(el.value)) > static_cast<std::size_t>(shape.lengths[at]))
            return false;
        key[i].name = const_cast<char *>(shape.names[at].c_str());
        key[i].type = KDT_STR_TYPE;
        key[i].length = shape.lengths[at];
        key[i].value = el.value;
    }
    if (!store::known_inserted(referenced, key))
        return false;
    // The first element of each name is where it was (as GroupAnswer::holds),
    // so those values are the ones the look-up takes.
    for (short i = 0; i < size; ++i)
        for (short j = 0; j < shape.places[static_cast<std::size_t>(i)]; ++j)
            if (std::strcmp(object[j].name, group[i].ATTR_NAME) == 0)
                return false;
    return true;
}

// The shape of a group's reference descriptor ref, filled from the object
// with the attributes at places; left invalid unless every name is plain.
void note_shape(const MDscEl *ref, const ClassRefRec *group, short size, const short *places, RefShape *out)
{
    out->valid = false;
    const ProcSettings *st = settings_get();
    if (st->complex_names_exact != 0 || st->complex_names_loose != 0)
        return;
    out->places.clear();
    out->names.clear();
    out->types.clear();
    out->lengths.clear();
    // One element a row, in the rows' order, as the look-up fills them.
    for (short i = 0; i < size; ++i)
        if (ref[i].name == nullptr)
            return;
    if (ref[size].name != nullptr)
        return;
    for (short i = 0; i < size; ++i) {
        if (places[i] < 0 || !plain_name(group[i].ATTR_NAME) || ref[i].length <= 0)
            return;
        out->places.push_back(places[i]);
        out->names.emplace_back(ref[i].name);
        out->types.push_back(ref[i].type);
        out->lengths.push_back(ref[i].length);
    }
    out->valid = true;
}

// The test of one group of reference rows (test_ref_to_other_class). With
// asked, the group's last answer, which answers again when it holds; with
// found, where an object found now (other than the one stored last) is kept
// as the group's answer (found->valid then). With shape, the group's
// descriptor as made before, which tells the object stored last; with
// shape_found, where the descriptor made now is noted (shape_found->valid).
[[nodiscard]] Rc ref_to_other_class(const char *cls, const MDscEl *object, short flag, const ClassRefRec *rows,
                                    short count, short first, short *last, const GroupAnswer *asked,
                                    GroupAnswer *found, const RefShape *shape = nullptr,
                                    RefShape *shape_found = nullptr)
{
    TraceScope trace("test_ref_to_other_class");
    *last = group_end(rows, count, first);
    const ClassRefRec &row = rows[first];
    short size = static_cast<short>(*last - first + 1);
    // A user-defined type value is no object of a class; its values are
    // checked by the type cache.
    if (row.ATTR_REF_TYPE == 2)
        return RC_OK;
    if (row.ATTR_REF_TYPE == 3) {
        const int16_t *user_type = GetCurrentUserType();
        if (user_type && *user_type == -1)
            return RC_OK;
    }
    if (size == 1 && !row.ATTR_REFERENCE[0]) {
        if (!flag)
            return RC_OK;
        ObjectId id{0, 0};
        Rc rc = ETRN_FindObjectID(object, &id, row.ATTR_NAME);
        if (rc == RC_NOT_FOUND)
            return mess_report("E-0005-TRANS-REFERENCE_NOT_FOUND", kArea, 1, row.ATTR_NAME);
        if (rc != RC_OK)
            return rc;
        if (id.ZZ_ID == 0)
            return RC_OK;
        return db_test_ObjID(row.CLASS_REFERENCE, &id);
    }
    if (size > kMaxGroupRows)
        return mess_report("S-0422-TRANS-TOOMANYREFERENCES", kArea, 1, cls);
    if (asked != nullptr && asked->holds(object, rows + first))
        return RC_OK;
    if (shape != nullptr && stored_last_answers(object, rows + first, size, row.CLASS_REFERENCE, *shape))
        return RC_OK;
    const char *names[kMaxGroupRows];
    for (short i = first; i <= *last; ++i)
        names[i - first] = rows[i].ATTR_REFERENCE;
    RefLease lease;
    Rc rc = lease.make(row.CLASS_REFERENCE, size, names);
    if (rc != RC_OK)
        return rc;
    MDscEl *ref = lease.get();
    bool any_set = false;
    short places[kMaxGroupRows];
    for (short i = 0; i < size; ++i) {
        short idx = -1;
        const void *v = MDscFindValue(object, rows[first + i].ATTR_NAME, &idx);
        places[i] = v != nullptr ? idx : static_cast<short>(-1);
        if (idx < 0 || !v)
            continue;
        rc = MDscSetValueTypeN(ref, i, object[idx].type, 0, v);
        if (rc != RC_OK)
            return rc;
        any_set = true;
    }
    // Noted once: it comes from the metadata and the class's record layout.
    if (shape_found != nullptr && (shape == nullptr || !shape->valid))
        note_shape(ref, rows + first, size, places, shape_found);
    if (!any_set || MDscIfEmpty(ref))
        return RC_OK;
    if (found == nullptr)
        return object_exists(row.CLASS_REFERENCE, ref);
    const uint64_t serial = store::presence_serial();
    bool stored_last = false;
    rc = object_exists(row.CLASS_REFERENCE, ref, &stored_last);
    // The object stored last is asked for once, by the link stored with it.
    if (rc != RC_OK || stored_last || serial != store::presence_serial())
        return rc;
    if (settings_get()->complex_names_exact != 0 || settings_get()->complex_names_loose != 0)
        return rc;
    found->places.resize(static_cast<std::size_t>(size));
    found->types.resize(static_cast<std::size_t>(size));
    found->lengths.resize(static_cast<std::size_t>(size));
    found->values.resize(static_cast<std::size_t>(size));
    for (short i = 0; i < size; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        if (places[i] < 0 || !plain_name(rows[first + i].ATTR_NAME) ||
            !answer_value(object[places[i]], ref[i], &found->values[at]))
            return rc;
        found->places[at] = places[i];
        found->types[at] = object[places[i]].type;
        found->lengths[at] = object[places[i]].length;
    }
    found->serial = serial;
    found->valid = true;
    return rc;
}

} // namespace

Rc test_ref_to_other_class(const char *cls, const MDscEl *object, short flag, const ClassRefRec *rows, short count,
                           short first, short *last)
{
    return ref_to_other_class(cls, object, flag, rows, count, first, last, nullptr, nullptr);
}

Rc test_ref_to_other_obj(const char *cls, const MDscEl *object, short flag)
{
    TraceScope trace("test_ref_to_other_obj");
    char key[33];
    class_key_of(cls, key);
    ClassRefs *refs = nullptr;
    Rc rc = class_refs(key, &refs);
    // A class whose reference rows cannot be read is checked for none.
    if (rc != RC_OK || refs->count == 0)
        return RC_OK;
    const ClassRefRec *rows = refs->rows;
    const int16_t count = refs->count;
    const uint64_t discards = refs->discards;
    static GroupAnswer found;
    static RefShape shape;
    for (short i = 0; rc == RC_OK && i < count; ++i) {
        short last = i;
        found.valid = false;
        shape.valid = false;
        const std::size_t at = static_cast<std::size_t>(i);
        rc = ref_to_other_class(key, object, flag, rows, count, i, &last, &refs->answers[at], &found,
                                &refs->shapes[at], &shape);
        // Kept while the entry is still the class's (a test in between
        // could have given it to another).
        const bool still = refs->discards == discards && refs->rows == rows && std::strcmp(refs->key, key) == 0 &&
            refs->answers.size() == static_cast<std::size_t>(count) &&
            refs->shapes.size() == static_cast<std::size_t>(count);
        if (found.valid && still)
            std::swap(refs->answers[at], found);
        if (shape.valid && still)
            std::swap(refs->shapes[at], shape);
        if (rc == RC_NOT_FOUND) {
            const ClassRefRec &r = rows[last];
            if (std::strcmp(str_rtrimmed(r.ATTR_NAME).c_str(), "AREA_KEY") == 0) {
                short idx = -1;
                const void *v = MDscFindValue(object, "AREA_KEY", &idx);
                std::string area =
                    idx >= 0 && v && object[idx].type == KDT_STR_TYPE ? str_rtrimmed(static_cast<const char *>(v)) : "";
                return mess_report("E-4015-UNKNOWN_WORK_AREA", "test_ref_to_other_obj", 1, area.c_str());
            }
            char *designation = nullptr;
            Rc d = ETRN_ObjectDesignation(key, nullptr, nullptr, object, 0, &designation);
            std::string text = d == RC_OK && designation ? designation : "";
            std::free(designation);
            return mess_report("E-0016-TRANS-REFERENCE_NOT_FOUND", kArea, 4, text.c_str(), r.CLASS_ID, r.ATTR_NAME,
                               r.CLASS_REFERENCE);
        }
        i = last;
    }
    return rc;
}

Rc references_from_identifier(const char *cls, short ident_id, ClassRefRec **rows, short *count)
{
    TraceScope trace("references_from_identifier");
    *rows = nullptr;
    *count = 0;
    char key[33];
    obj_class_key(cls, key);
    KeyInIdRec *keys = nullptr;
    int16_t nk = 0;
    Rc rc = get_keys_in_id(ident_id, &keys, &nk);
    if (rc == RC_FAILED)
        return rc;
    ClassRefRec *refs = nullptr;
    int16_t nr = 0;
    rc = referenced_classes(key, &refs, &nr);
    if (rc != RC_OK || nr == 0)
        return rc == RC_FAILED ? RC_FAILED : RC_NOT_FOUND;
    auto is_key = [&](const char *attr) {
        std::string a = str_rtrimmed(attr);
        for (int16_t k = 0; k < nk; ++k)
            if (a == str_rtrimmed(keys[k].ATTR_NAME))
                return true;
        return false;
    };
    std::vector<ClassRefRec> taken;
    for (short i = 0; i < nr; ++i) {
        short last = group_end(refs, nr, i);
        bool whole = true;
        for (short j = i; j <= last; ++j)
            whole = whole && refs[j].ATTR_REF_TYPE != 2 && is_key(refs[j].ATTR_NAME);
        if (whole)
            for (short j = i; j <= last; ++j)
                taken.push_back(refs[j]);
        i = last;
    }
    if (!taken.empty()) {
        *rows = new ClassRefRec[taken.size()];
        std::copy(taken.begin(), taken.end(), *rows);
        *count = static_cast<short>(taken.size());
    }
    return RC_OK;
}

Rc ETRN_SwapReferences(MDscEl *object, const char *cls)
{
    TraceScope trace("ETRN_SwapReferences");
    char key[33];
    obj_class_key(cls, key);
    IdentRec *ident = nullptr;
    ClassRefRec *rows = nullptr;
    short count = 0;
    Rc rc = get_main_ident(key, &ident);
    if (rc == RC_OK)
        rc = references_from_identifier(key, ident->IDENTIFIER_ID, &rows, &count);
    std::unique_ptr<ClassRefRec[]> own(rows);
    // Two groups that reference one class.
    short a = -1, b = -1;
    for (short i = 0; rc == RC_OK && i < count && b < 0; ++i) {
        short li = group_end(rows, count, i);
        for (short j = static_cast<short>(li + 1); j < count; ++j) {
            short lj = group_end(rows, count, j);
            if (std::strcmp(rows[i].CLASS_REFERENCE, rows[j].CLASS_REFERENCE) == 0 && lj - j == li - i) {
                a = i;
                b = j;
                break;
            }
            j = lj;
        }
        i = li;
    }
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (a < 0 || b < 0)
        return mess_report("S-0422-TRANS-TOOMANYREFERENCES", "References Control", 1, key);
    MDscOwner ra, rb, ta, tb;
    rc = ETRN_MDscCreateReference(&ra.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, key, rows[a].ATTR_NAME, 1);
    if (rc == RC_OK)
        rc = ETRN_MDscCreateReference(&rb.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, key, rows[b].ATTR_NAME,
                                      1);
    // the referenced names give the common order of the two references
    if (rc == RC_OK)
        rc = ETRN_MDscCreateReference(&ta.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, key, rows[a].ATTR_NAME, 0);
    if (rc == RC_OK)
        rc = ETRN_MDscCreateReference(&tb.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, key, rows[b].ATTR_NAME, 0);
    if (rc != RC_OK)
        return rc;
    short n = MDscCount(ra.d);
    if (n != MDscCount(rb.d))
        return mess_report("S-0422-TRANS-TOOMANYREFERENCES", "References Control", 1, key);
    std::vector<short> order(static_cast<size_t>(n), -1); // rb position for each ra position
    for (short i = 0; i < n; ++i)
        for (short j = 0; j < n; ++j)
            if (std::strcmp(ta.d[i].name, tb.d[j].name) == 0)
                order[static_cast<size_t>(i)] = j;
    for (short o : order)
        if (o < 0)
            return mess_report("S-0422-TRANS-TOOMANYREFERENCES", "References Control", 1, key);
    DescrBuilder(ra.d).copy(object, 0);
    DescrBuilder(rb.d).copy(object, 0);
    MDscOwner na, nb;
    rc = MDscCreateMDsc(&na.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, ra.d);
    if (rc == RC_OK)
        rc = MDscCreateMDsc(&nb.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, rb.d);
    if (rc != RC_OK)
        return rc;
    for (short i = 0; rc == RC_OK && i < n; ++i) {
        short j = order[static_cast<size_t>(i)];
        const MDscEl &from_b = rb.d[j];
        const MDscEl &from_a = ra.d[i];
        rc = from_b.value ? MDscSetValueTypeN(na.d, i, from_b.type, 0, from_b.value) : MDscFreeValueN(na.d, i);
        if (rc == RC_OK)
            rc = from_a.value ? MDscSetValueTypeN(nb.d, j, from_a.type, 0, from_a.value) : MDscFreeValueN(nb.d, j);
    }
    if (rc == RC_OK)
        rc = MDscCopyValues(object, na.d, 0);
    if (rc == RC_OK)
        rc = MDscCopyValues(object, nb.d, 0);
    return rc;
}

Rc swapped_copy(const char *cls, const MDscEl *object, bool by_order, MDscEl **mirror)
{
    *mirror = nullptr;
    MDscOwner copy;
    Rc rc = MDscCreateMDsc(&copy.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, object);
    if (rc == RC_OK)
        rc = by_order ? MDscCopyValuesByOrder(copy.d, object, 0) : MDscCopyValues(copy.d, object, 0);
    if (rc == RC_OK)
        rc = ETRN_SwapReferences(copy.d, cls);
    if (rc == RC_OK)
        *mirror = copy.release();
    return rc;
}
