// cadbridge/cad_refdes.cpp - reference designators (REF_DES_DEF) of one item
// structure link: create, update, delete, the test for any designator of a
// child, and the flat variants that collect the designators one per call.
//
// A link is named by PARENT_ITEM, PARENT_REVISION, CHILD_ITEM and FIND_NO;
// its designators are read as an editable set (PRL_get_ref_desg), changed in
// memory and saved with PRL_rd_update in the caller's commit mode.
//
// Invariants:
//  (1) Every entry is checked before the set is touched: texts that are no
//      whole numbers (an empty number is the designator alone, -32767; empty
//      side, load and quantity count 0) and entries without letters and
//      number refuse the call with 3, nothing saved.
//  (2) Update and delete save nothing unless every entry was found; a missing
//      one is shown and the result is 5.
//  (3) A flat sequence runs from position 1 to its count without gaps; a
//      call out of that order drops the collection and returns 0.
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"
#include "core/noncopyable.h"

namespace {

using cad::debug;

constexpr short kNoNumber = -32767; // the designator without a number

// A designator entry as the set takes it.
struct Designator {
    std::string key; // designator followed by its number (R12)
    std::string letters;
    short number = kNoNumber;
    short side = 0;
    short load = 0;
    double quantity = 0;
};

// A field of a caller's entry; false when it lacks its terminator.
bool field_text(const char (&field)[257], std::string &out)
{
    const std::size_t n = strnlen(field, sizeof field);
    if (n == sizeof field)
        return false;
    out.assign(field, n);
    return true;
}

bool whole_number(const std::string &text, short empty, short &out)
{
    if (text.empty()) {
        out = empty;
        return true;
    }
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < SHRT_MIN || v > SHRT_MAX)
        return false;
    out = static_cast<short>(v);
    return true;
}

bool real_number(const std::string &text, double &out)
{
    if (text.empty()) {
        out = 0;
        return true;
    }
    errno = 0;
    char *end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0';
}

enum class Use { All, KeyOnly };

// The entries checked and converted; 3 (shown) for the first bad one.
Status designators_of(const RefDesEntry *entries, int32_t count, Use use, std::vector<Designator> &out)
{
    if (count < 0 || (count > 0 && entries == nullptr)) {
        debug("Reference designations: no entries (count %d)\n", count);
        return 3;
    }
    for (int32_t i = 0; i < count; ++i) {
        const RefDesEntry &e = entries[i];
        Designator d;
        std::string number, side, load, quantity;
        bool ok = field_text(e.designator, d.letters) && field_text(e.number, number);
        if (ok && use == Use::All)
            ok = field_text(e.side, side) && field_text(e.load, load) && field_text(e.quantity, quantity);
        d.key = d.letters + number;
        if (!ok) {
            debug("Reference designations: entry %d is not terminated\n", i + 1);
            return 3;
        }
        if (d.key.empty()) {
            cad::warn("Error ! A Reference Designation has neither letters nor number.\n");
            return 3;
        }
        ok = whole_number(number, kNoNumber, d.number);
        if (ok && use == Use::All)
            ok = whole_number(side, 0, d.side) && whole_number(load, 0, d.load) && real_number(quantity, d.quantity);
        if (!ok) {
            cad::warn("Error ! Reference Designation " + d.key + " holds a value that is no number.\n");
            return 3;
        }
        out.push_back(std::move(d));
    }
    return 1;
}

// The link's descriptor and its designator set, both released when it goes.
class DesignatorSet : NonCopyable {
public:
    DesignatorSet(const char *parent_key, const char *parent_revision, const char *child_key, const char *find_no)
    {
        rc_ = 1;
        for (const auto &[name, value] : {std::pair{"PARENT_ITEM", parent_key}, {"PARENT_REVISION", parent_revision},
                                          {"CHILD_ITEM", child_key}, {"FIND_NO", find_no}})
            if (rc_ == 1)
                rc_ = PRL_DescrAddAttr(&link_, name, cad::cstr(value));
    }
    ~DesignatorSet()
    {
        PRL_QueryClose(&set_);
        if (link_ != nullptr)
            PRL_DescrFree(&link_);
    }
    // The link's designators as they are stored: 1, 5 none, else a failure.
    int read()
    {
        if (rc_ != 1)
            return rc_;
        ApiDescrHandle first = nullptr;
        PRL_MsgClearIntBuffer();
        return PRL_get_ref_desg(link_, &set_, &first);
    }
    int32_t count() const
    {
        int32_t n = 0;
        return set_ != nullptr && PRL_QueryGetCount(set_, &n) == 1 ? n : 0;
    }
    // The position (from 0) of the designator with the key, case ignored; -1.
    int32_t find(const std::string &key) const
    {
        int32_t n = 0;
        for (ApiDescrHandle row = PRL_GoFirst(set_); row != nullptr; row = PRL_GoNext(set_), ++n) {
            std::string stored;
            if (cad::read_attr(row, "DESIGNATION_KEY", stored) == 1 && cad::equal_nocase(stored, key))
                return n;
        }
        return -1;
    }
    int add(const Designator &d)
    {
        return PRL_rd_add(link_, &set_, d.letters.c_str(), d.number, d.number, d.side, d.load, d.quantity);
    }
    int save(short mode) { return PRL_rd_update(link_, set_, mode); }
    ApiQueryHandle set() const { return set_; }

private:
    int rc_ = 3;
    ApiDescrHandle link_ = nullptr;
    ApiQueryHandle set_ = nullptr;
};

int shown(int rc)
{
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

enum class Change { Update, Delete };

// Update and delete: every entry looked up in the set (from its start), the
// found ones changed or removed, the set saved only when all were found.
Status change_designators(const char *op, Change change, const char *parent_key, const char *parent_revision,
                          const char *child_key, const char *find_no, const RefDesEntry *entries, int32_t count,
                          short mode)
{
    debug("%s Enter: link (%s,%s,%s,%s), %d designators\n", op, cad::cstr(parent_key), cad::cstr(parent_revision),
          cad::cstr(child_key), cad::cstr(find_no), count);
    std::vector<Designator> wanted;
    Status rc = designators_of(entries, count, change == Change::Update ? Use::All : Use::KeyOnly, wanted);
    if (rc != 1)
        return rc;
    DesignatorSet set(parent_key, parent_revision, child_key, find_no);
    rc = set.read();
    if (rc != 1) {
        cad::warn("Error ! Unable to retrieve the Parent-Child item link.\n");
        debug("%s Exit: return code (%d)\n", op, rc);
        return rc;
    }
    bool all_found = true;
    for (const Designator &d : wanted) {
        if (set.count() == 0)
            continue;
        const int32_t n = set.find(d.key);
        if (n < 0) {
            cad::warn("Error ! Reference Designation " + d.key + " was not found.\n");
            all_found = false;
            continue;
        }
        if (change == Change::Delete) {
            rc = PRL_rd_delete(set.set(), n);
        } else {
            rc = PRL_rd_set_in_use(set.set(), n, d.load);
            if (rc == 1)
                rc = PRL_rd_set_up_down(set.set(), n, d.side);
            if (rc == 1)
                rc = PRL_rd_set_quantity(set.set(), n, d.quantity);
        }
        if (shown(rc) != 1)
            break;
    }
    if (rc == 1 && !all_found)
        rc = 5;
    if (rc == 1)
        rc = shown(set.save(mode));
    debug("%s Exit: return code (%d)\n", op, rc);
    return rc;
}

// A flat sequence of one operation: the designators collected so far.
struct FlatDesignators {
    std::vector<RefDesEntry> entries;
    short next = 1; // the position the next call must carry
};

bool put_text(char (&field)[257], const char *text)
{
    const std::string_view t = cad::text_of(text);
    if (t.size() >= sizeof field)
        return false;
    cad::put_field(field, sizeof field, t);
    return true;
}

using Operation = Status (*)(const char *, const char *, const char *, const char *, const RefDesEntry *, int32_t,
                             short);

struct FlatLink {
    const char *parent_key, *parent_revision, *child_key, *find_no;
};

Status flat_call(FlatDesignators &seq, Operation op, const FlatLink &link, short position, short count,
                 const char *const texts[5], short mode)
{
    if (position > count)
        return 1; // beyond the designators: ignored, a sequence goes on
    if (position < 1) {
        seq = FlatDesignators();
        return 0;
    }
    if (position == 1) {
        seq = FlatDesignators();
        try {
            seq.entries.assign(static_cast<std::size_t>(count), RefDesEntry{});
        } catch (const std::bad_alloc &) {
            return 0;
        }
    } else if (position != seq.next || seq.entries.size() != static_cast<std::size_t>(count)) {
        debug("Reference designations: position %d of %d outside its sequence\n", position, count);
        seq = FlatDesignators();
        return 0;
    }
    RefDesEntry &e = seq.entries[static_cast<std::size_t>(position - 1)];
    if (!put_text(e.designator, texts[0]) || !put_text(e.number, texts[1]) || !put_text(e.side, texts[2]) ||
        !put_text(e.load, texts[3]) || !put_text(e.quantity, texts[4])) {
        debug("Reference designations: a text of position %d is too long\n", position);
        seq = FlatDesignators();
        return 0;
    }
    seq.next = static_cast<short>(position + 1);
    if (position < count)
        return 1;
    const std::vector<RefDesEntry> entries = std::move(seq.entries);
    seq = FlatDesignators();
    return op(link.parent_key, link.parent_revision, link.child_key, link.find_no, entries.data(),
              static_cast<int32_t>(entries.size()), mode);
}

} // namespace

CADBRIDGE_EXPORT Status CAD_CreateReferenceDesignation(const char *parent_key, const char *parent_revision,
                                                       const char *child_key, const char *find_no,
                                                       const RefDesEntry *entries, int32_t count, short mode)
{
    debug("CAD_CreateReferenceDesignation Enter: link (%s,%s,%s,%s), %d designators\n", cad::cstr(parent_key),
          cad::cstr(parent_revision), cad::cstr(child_key), cad::cstr(find_no), count);
    std::vector<Designator> wanted;
    Status rc = designators_of(entries, count, Use::All, wanted);
    if (rc != 1)
        return rc;
    DesignatorSet set(parent_key, parent_revision, child_key, find_no);
    rc = set.read(); // no designators yet is no failure: the adds make the set
    for (const Designator &d : wanted)
        if ((rc = shown(set.add(d))) != 1)
            break;
    if (rc == 1)
        rc = shown(set.save(mode));
    debug("CAD_CreateReferenceDesignation Exit: return code (%d)\n", rc);
    return rc;
}

CADBRIDGE_EXPORT Status CAD_UpdateReferenceDesignation(const char *parent_key, const char *parent_revision,
                                                       const char *child_key, const char *find_no,
                                                       const RefDesEntry *entries, int32_t count, short mode)
{
    return change_designators("CAD_UpdateReferenceDesignation", Change::Update, parent_key, parent_revision,
                              child_key, find_no, entries, count, mode);
}

CADBRIDGE_EXPORT Status CAD_DeleteReferenceDesignation(const char *parent_key, const char *parent_revision,
                                                       const char *child_key, const char *find_no,
                                                       const RefDesEntry *entries, int32_t count, short mode)
{
    return change_designators("CAD_DeleteReferenceDesignation", Change::Delete, parent_key, parent_revision,
                              child_key, find_no, entries, count, mode);
}

CADBRIDGE_EXPORT Status CAD_IsReferenceDesignation(const char *parent_key, const char *parent_revision,
                                                   const char *child_key)
{
    cad::ObjectQuery q;
    PRL_MsgClearIntBuffer();
    const int rc = q.run("REF_DES_DEF", {{"PARENT_ITEM", std::string(cad::cstr(parent_key))},
                                         {"PARENT_REVISION", std::string(cad::cstr(parent_revision))},
                                         {"CHILD_ITEM", std::string(cad::cstr(child_key))}});
    if (rc != 1 && rc != 5)
        CAD_MsgDisplay();
    return rc;
}

#define CAD_REFDES_FLAT_VARIANT(export_name, operation)                                                             \
    CADBRIDGE_EXPORT Status export_name(const char *parent_key, const char *parent_revision, const char *child_key,  \
                                        const char *find_no, short position, short count, const char *designator,    \
                                        const char *number, const char *side, const char *load, const char *quantity, \
                                        short mode)                                                                  \
    {                                                                                                                \
        static FlatDesignators sequence;                                                                             \
        const char *const texts[5] = {designator, number, side, load, quantity};                                     \
        return flat_call(sequence, operation, {parent_key, parent_revision, child_key, find_no}, position, count,    \
                         texts, mode);                                                                               \
    }

CAD_REFDES_FLAT_VARIANT(CAD_CreateReferenceDesignationVB, CAD_CreateReferenceDesignation)
CAD_REFDES_FLAT_VARIANT(CAD_UpdateReferenceDesignationVB, CAD_UpdateReferenceDesignation)

CADBRIDGE_EXPORT Status CAD_DeleteReferenceDesignationVB(const char *parent_key, const char *parent_revision,
                                                         const char *child_key, const char *find_no, short position,
                                                         short count, const char *designator, const char *number,
                                                         short mode)
{
    static FlatDesignators sequence;
    const char *const texts[5] = {designator, number, "", "", ""};
    return flat_call(sequence, CAD_DeleteReferenceDesignation, {parent_key, parent_revision, child_key, find_no},
                     position, count, texts, mode);
}
