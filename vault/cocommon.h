// vault/cocommon.h - small helpers the check-out and check-in engine, the copy
// of links and the history writer share: an owned selected Array, row copies,
// short values, the main identifier of an object, selects by equal values and
// the progress log of a run.
//
// Results: 1, 3 (reported unless said otherwise), 5 (nothing selected).
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"

namespace co {

// An Array freed (descriptor back to its base first) at scope end.
struct ArrayHold {
    Array *a = nullptr;
    ArrayHold() = default;
    explicit ArrayHold(Array *owned) : a(owned) {}
    ~ArrayHold() { reset(); }
    ArrayHold(const ArrayHold &) = delete;
    ArrayHold &operator=(const ArrayHold &) = delete;
    void reset(Array *owned = nullptr)
    {
        if (a && a != owned) {
            ArrayMDscToBase(a);
            ArrayFree(a, 1);
        }
        a = owned;
    }
    Array *release()
    {
        Array *out = a;
        a = nullptr;
        return out;
    }
    int32_t rows() const { return a ? a->row_count : 0; }
};

// Text without trailing blanks ("" when absent).
std::string text(const MDscEl *d, const char *name);
bool has(const MDscEl *d, const char *name);
// A short element's value, def when absent or empty.
[[nodiscard]] short get_short(const MDscEl *d, const char *name, short def);
// Sets an element by name, converting from the given type. 1, 3 (silent).
Rc set_short(MDscEl *d, const char *name, short value);
[[nodiscard]] Rc set_long(MDscEl *d, const char *name, int32_t value);
Rc set_text(MDscEl *d, const char *name, const char *value);

// A copy of row i (owned).
[[nodiscard]] Rc row_copy(Array *a, int32_t i, MDscOwner &out);
// An empty Array with the given row layout (copied).
[[nodiscard]] Rc array_like(const MDscEl *layout, Array **out, int32_t rows = 0);

// The main identifier of cls filled from object by name; a missing key
// attribute reports S-0259-COMM-IDENT_IS_ABSENT (area "Method CHECK").
Rc ident_of(const char *cls, const MDscEl *object, MDscOwner &key);
// Whether object holds every attribute of the main identifier of cls (its
// names kept by class while no metadata entry is discarded).
bool holds_ident(const char *cls, const MDscEl *object);
// Whether the main identifier of cls holds REVISION.
bool has_revision_ident(const char *cls);
// Whether row i of a list's Array is to be processed: marked (ZZ_SEL_MARK
// 1) and not removed from the list (ZZ_UPDATE_ROW 3).
bool row_selected(Array *a, int32_t i);
// Whether the session may ask the user (attended, not the workflow user).
bool session_may_ask();
// A record of every attribute of cls (with the identity pair), empty.
[[nodiscard]] Rc full_record(const char *cls, MDscOwner &out);

// Rows of cls whose attributes equal the values of key (bound values),
// with the layout select (null: every attribute with the identity pair).
// 1, 5 when there is none, else the failure.
[[nodiscard]] Rc select_equal(const char *cls, const MDscEl *key, const MDscEl *select, Array **out, short flags);
// The same where no row is no failure: 1 with *out null then.
[[nodiscard]] Rc select_equal_if_any(const char *cls, const MDscEl *key, const MDscEl *select, Array **out,
                                     short flags);

// One member of a link class: its basic alias ("M1" ...), its class, and the
// link's attributes that refer to it with the member class's attributes they
// hold (in the same order).
struct MemberRef {
    std::string alias;
    std::string cls;
    std::vector<std::string> link_attrs;
    std::vector<std::string> obj_attrs;
    bool has(const char *obj_attr) const;
};
// The members of the link class in member order.
[[nodiscard]] Rc link_members(const char *link_class, std::vector<MemberRef> &out);
// While one lives, link_members answers each link class from its first
// reading: for a run that changes no metadata (scopes nest; the answers go
// when the outermost ends).
// The members of the link class only as a LinkMembersKept scope holds them
// from an earlier reading: false (nothing read, nothing reported) otherwise.
bool kept_link_members(const char *link_class, std::vector<MemberRef> &out);
class LinkMembersKept {
public:
    LinkMembersKept();
    ~LinkMembersKept();
    LinkMembersKept(const LinkMembersKept &) = delete;
    LinkMembersKept &operator=(const LinkMembersKept &) = delete;
};
// The member of the given alias (its blanks at the end dropped) among
// members; null when there is none.
const MemberRef *member_by_alias(const std::vector<MemberRef> &members, const char *alias);
// The member of the given alias (3 reported when there is none).
[[nodiscard]] Rc link_member(const char *link_class, const char *alias, MemberRef &out);
// The link's referencing attributes holding the object's values (from its
// attributes of the same meaning), as a new descriptor.
[[nodiscard]] Rc ref_values(const char *link_class, const MemberRef &m, const MDscEl *object, MDscOwner &out);
// The member class's attributes holding the values of a link row.
[[nodiscard]] Rc member_key(const char *link_class, const MemberRef &m, const MDscEl *link_row, MDscOwner &out);
// d1 followed by the elements of d2 it does not have (values copied).
[[nodiscard]] Rc union_of(const MDscEl *d1, const MDscEl *d2, MDscOwner &out);

// The progress-log line of a run: written only with a run EO id and the
// switch "VPDM_SPEC_DEBUG" on.
void progress(const char *eo, const char *t1, const char *t2 = "", const char *t3 = "", const char *t4 = "",
              const char *t5 = "");

} // namespace co
