// db/linkref.cpp - link references and the loop test (see linkref.h).
#include "db/linkref.h"
#include "db/objins_run.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_mold.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/from_meta.h"
#include "db/fsql_sqlda.h"
#include "db/objdesc.h"
#include "db/objref.h"
#include "db/setup.h"
#include "db/stmtbuild.h"
#include "db/store_util.h"

using store::kArea;

namespace {

[[nodiscard]] Rc not_consistent()
{
    return mess_report("S-0413-TRANS-NOTCONSISTENTDB", kArea);
}

[[nodiscard]] Rc link_loop(const char *link_cls)
{
    return mess_report("S-0408-TRANS-LINKLOOP", kArea, 1, link_cls);
}

std::vector<std::string> names_of(const MDscEl *dsc)
{
    std::vector<std::string> out;
    for (short i = 0; dsc && dsc[i].name; ++i)
        out.emplace_back(dsc[i].name);
    return out;
}

// A descriptor with the chosen elements of source (by position), own values
// copied from source.
[[nodiscard]] Rc pick(const MDscEl *source, const std::vector<short> &positions, MDscEl **out)
{
    *out = nullptr;
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    for (short p : positions) {
        names.push_back(source[p].name);
        types.push_back(source[p].type);
        lengths.push_back(source[p].length);
    }
    Rc rc = MDscCreate(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(names.size()),
                       names.data(), types.data(), lengths.data());
    if (rc == RC_OK)
        rc = MDscCopyValues(*out, source, 0);
    return rc;
}

} // namespace

std::string store_values_key(const MDscEl *dsc)
{
    std::string key;
    for (short i = 0; dsc && dsc[i].name; ++i) {
        key += '\x1f';
        const MDscEl &e = dsc[i];
        if (store::el_empty(dsc, i))
            continue;
        if (e.type == KDT_VARCHAR_TYPE) {
            short n = get_short_unaligned(e.value);
            std::string t(static_cast<const char *>(e.value) + 2, static_cast<size_t>(n));
            key += store::trimmed(t.c_str());
        } else if (type_is_text(e.type)) {
            key += store::trimmed(static_cast<const char *>(e.value));
        } else {
            char buf[64];
            long v = store::el_long(dsc, e.name, 0);
            if (e.type == KDT_FLOAT_TYPE)
                std::snprintf(buf, sizeof buf, "%.9g", *static_cast<const float *>(e.value));
            else if (e.type == KDT_DOUBLE_TYPE || e.type == KDT_CURRENCY_TYPE || e.type == KDT_ANGLE_TYPE)
                std::snprintf(buf, sizeof buf, "%.17g", *static_cast<const double *>(e.value));
            else
                std::snprintf(buf, sizeof buf, "%ld", v);
            key += buf;
        }
    }
    return key;
}

Rc store_identifier_references(const char *cls, const IdentRec *ident, ClassRefRec **rows, short *count)
{
    *rows = nullptr;
    *count = 0;
    KeyInIdRec *keys = nullptr;
    int16_t nkeys = 0;
    Rc rc = get_keys_in_id(ident->IDENTIFIER_ID, &keys, &nkeys);
    if (rc == RC_FAILED)
        return rc;
    ClassRefRec *refs = nullptr;
    int16_t nrefs = 0;
    rc = referenced_classes(cls, &refs, &nrefs);
    if (rc == RC_FAILED)
        return rc;
    std::vector<ClassRefRec> hits;
    for (int16_t i = 0; i < nrefs; ++i)
        for (int16_t k = 0; k < nkeys; ++k)
            if (store::same_name(refs[i].ATTR_NAME, keys[k].ATTR_NAME)) {
                hits.push_back(refs[i]);
                break;
            }
    if (hits.empty())
        return RC_OK;
    *rows = new ClassRefRec[hits.size()];
    std::copy(hits.begin(), hits.end(), *rows);
    *count = static_cast<short>(hits.size());
    return RC_OK;
}

Rc create_MDsc_by_ref(const ClassRefRec *rows, short count, short start, MDscEl **out)
{
    TraceScope trace("create_MDsc_by_ref");
    *out = nullptr;
    std::vector<std::string> names;
    const ClassRefRec &s = rows[start];
    for (short j = start; j < count; ++j) {
        const ClassRefRec &r = rows[j];
        if (j > start &&
            !(s.ATTR_REF_GROUP != 0 && r.ATTR_REF_GROUP == s.ATTR_REF_GROUP &&
              store::same_name(r.CLASS_REFERENCE, s.CLASS_REFERENCE) && r.ATTR_REFERENCE[0]))
            break;
        names.emplace_back(store::trimmed(r.ATTR_NAME));
        if (!r.ATTR_REFERENCE[0]) {
            names.emplace_back("DB_" + names.back().substr(0, 29));
            break; // a by-identity reference stands alone
        }
    }
    std::vector<const char *> ptrs;
    for (const std::string &n : names)
        ptrs.push_back(n.c_str());
    return MDscCreateDBObj_Part(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, s.CLASS_ID,
                                static_cast<short>(ptrs.size()), ptrs.data());
}

Rc create_MDsc_via_ref(const char *link_cls, MDscEl **out, const MDscEl *ref)
{
    TraceScope trace("create_MDsc_via_ref", TRACE_LEVEL_LIB);
    *out = nullptr;
    ClassRefRec *rows = nullptr;
    int16_t count = 0;
    Rc rc = referenced_classes(link_cls, &rows, &count);
    if (rc == RC_FAILED)
        return rc;
    std::vector<std::string> targets;
    std::string target_cls;
    std::string by_identity;
    for (short i = 0; ref && ref[i].name; ++i) {
        if (!by_identity.empty() && store::same_name(ref[i].name, ("DB_" + by_identity.substr(0, 29)).c_str())) {
            by_identity.clear();
            continue;
        }
        by_identity.clear();
        const ClassRefRec *row = nullptr;
        for (int16_t j = 0; j < count && !row; ++j)
            if (store::same_name(rows[j].ATTR_NAME, ref[i].name))
                row = &rows[j];
        if (!row)
            return not_consistent();
        target_cls = row->CLASS_REFERENCE;
        if (row->ATTR_REFERENCE[0]) {
            targets.emplace_back(store::trimmed(row->ATTR_REFERENCE));
        } else {
            targets.emplace_back("ZZ_ID");
            targets.emplace_back("DB_ZZ_ID");
            by_identity = store::class_key(ref[i].name);
        }
    }
    std::vector<const char *> ptrs;
    for (const std::string &n : targets)
        ptrs.push_back(n.c_str());
    return MDscCreateDBObj_Part(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, target_cls.c_str(),
                                static_cast<short>(ptrs.size()), ptrs.data());
}

Rc same_class_references(const char *link_cls, const IdentRec *ident, MDscEl **first, MDscEl **second, short required)
{
    TraceScope trace("same_class_references");
    *first = nullptr;
    *second = nullptr;
    ClassRefRec *raw = nullptr;
    short count = 0;
    Rc rc = store_identifier_references(link_cls, ident, &raw, &count);
    std::unique_ptr<ClassRefRec[]> rows(raw);
    if (rc != RC_OK)
        return rc;
    short found_s = -1, found_j = -1;
    short s = 0, cur = 0;
    while (found_s < 0 && s < count) {
        for (short j = static_cast<short>(s + 1); j < count; ++j) {
            if (!store::same_name(rows[j].CLASS_REFERENCE, rows[cur].CLASS_REFERENCE))
                continue;
            if (rows[cur].ATTR_REF_GROUP != 0 && rows[j].ATTR_REF_GROUP == rows[cur].ATTR_REF_GROUP &&
                rows[j].ATTR_REFERENCE[0] && rows[cur].ATTR_REFERENCE[0]) {
                cur = j; // still the reference that began at s
                continue;
            }
            found_s = s;
            found_j = j;
            break;
        }
        if (found_s >= 0)
            break;
        s = static_cast<short>(cur + 1);
        cur = s;
    }
    if (found_s < 0)
        return required ? not_consistent() : RC_OK;
    rc = create_MDsc_by_ref(rows.get(), count, found_s, first);
    if (rc == RC_OK)
        rc = create_MDsc_by_ref(rows.get(), count, found_j, second);
    return rc;
}

Rc test_and_order(const char *link_cls, MDscEl *first, MDscEl **second, short *same)
{
    TraceScope trace("test_and_order");
    *same = 0;
    MDscOwner a, b;
    Rc rc = create_MDsc_via_ref(link_cls, &a.d, first);
    if (rc == RC_OK)
        rc = create_MDsc_via_ref(link_cls, &b.d, *second);
    if (rc != RC_OK)
        return rc;
    std::vector<std::string> an = names_of(a.d), bn = names_of(b.d);
    bool all = an.size() == bn.size();
    for (size_t i = 0; all && i < an.size(); ++i)
        all = store::has_el(b.d, an[i].c_str());
    for (size_t i = 0; all && i < bn.size(); ++i)
        all = store::has_el(a.d, bn[i].c_str());
    *same = all ? 1 : 0;
    if (!all || MDscCount(*second) != static_cast<short>(an.size()))
        return RC_OK;
    std::vector<short> order;
    bool moved = false;
    for (size_t i = 0; i < an.size(); ++i) {
        short j = store::find_el(b.d, an[i].c_str());
        order.push_back(j);
        moved = moved || j != static_cast<short>(i);
    }
    if (!moved)
        return RC_OK;
    MDscEl *rebuilt = nullptr;
    rc = pick(*second, order, &rebuilt);
    if (rc != RC_OK) {
        if (rebuilt)
            MDscFree(rebuilt, 1);
        return rc;
    }
    MDscFree(*second, 1);
    *second = rebuilt;
    return RC_OK;
}

namespace {

// The search below current for start (see link_recurs); the condition of
// each step is the mold's descriptor of start's layout, given back as new
// (a mold serves one layout: every start searched with it has the same).
// target and current_key: store_values_key of start and of current.
[[nodiscard]] Rc recurs_with(const char *link_cls, const char *table, const MDscEl *start, const MDscEl *current,
                             MDscMold &cond_mold, const std::string &target, std::string current_key)
{
    std::set<std::string> visited{std::move(current_key)};
    // Depth first with an explicit stack of lower-end rows still to search,
    // the first of them current itself (read, never changed). The rows are
    // only read: those the link memo knows are its own, shared.
    std::vector<store::LinkRow> stack;
    const MDscEl *next = current;
    Rc rc = RC_OK;
    while (rc == RC_OK && (next || !stack.empty())) {
        store::LinkRow held;
        const MDscEl *x = next;
        if (x) {
            next = nullptr;
        } else {
            held = std::move(stack.back());
            stack.pop_back();
            x = held.get();
        }
        // Condition: the upper-end columns with X's values by position.
        MDscMold::Use cond;
        rc = cond_mold.take(cond, [start](MDscEl **out) {
            return MDscCreateMDsc(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, start);
        });
        if (rc == RC_OK)
            rc = MDscCopyValuesByOrder(cond.get(), x, 0);
        std::vector<store::LinkRow> rows;
        // Within a run of inserts the links below X may be known already.
        const bool memo = rc == RC_OK && store::insert_run_open();
        const std::string memo_key = memo ? store::link_memo_key(table, cond.get()) : std::string();
        if (rc == RC_OK && !(memo && store::link_memo_find(memo_key, &rows))) {
            std::vector<MDscEl *> read;
            rc = store::read_rows(SQL_KIND_SELECT_DISTINCT, table, cond.get(), x, &read);
            if (rc == RC_NOT_FOUND)
                rc = RC_OK;
            if (memo && rc == RC_OK)
                store::link_memo_keep(memo_key, read);
            rows.reserve(read.size());
            for (MDscEl *&r : read) {
                rows.push_back(store::link_row(r));
                r = nullptr;
            }
        }
        for (size_t i = 0; rc == RC_OK && i < rows.size(); ++i) {
            std::string key = store_values_key(rows[i].get());
            if (key == target) {
                rc = link_loop(link_cls);
                break;
            }
            if (!visited.insert(key).second)
                continue;
            stack.push_back(std::move(rows[i]));
        }
    }
    return rc;
}

} // namespace

Rc link_recurs(const char *link_cls, const char *table, const MDscEl *start, const MDscEl *current)
{
    TraceScope trace("link_recurs");
    MDscMold cond;
    return recurs_with(link_cls, table, start, current, cond, store_values_key(start), store_values_key(current));
}

namespace {

// The two ends in the search's order narrowed to the target attributes they
// share (by-identity pairs expand to two positions, which match the side
// descriptors' X and DB_X); the ends' values go with them. The positions
// the narrowed ends' elements had in the ends go to up_from and low_from
// when asked for.
[[nodiscard]] Rc search_sides(const char *link_cls, MDscEl **upper, MDscEl **lower,
                              std::vector<short> *up_from = nullptr, std::vector<short> *low_from = nullptr)
{
    MDscOwner ut, lt;
    Rc rc = create_MDsc_via_ref(link_cls, &ut.d, *upper);
    if (rc == RC_OK)
        rc = create_MDsc_via_ref(link_cls, &lt.d, *lower);
    if (rc != RC_OK)
        return rc;
    std::vector<short> up, low;
    short un = MDscCount(*upper), ln = MDscCount(*lower);
    for (short i = 0; i < MDscCount(ut.d) && i < un; ++i) {
        short j = store::find_el(lt.d, ut.d[i].name);
        if (j < 0 || j >= ln)
            continue;
        up.push_back(i);
        low.push_back(j);
    }
    MDscEl *nu = nullptr, *nl = nullptr;
    rc = pick(*upper, up, &nu);
    if (rc == RC_OK)
        rc = pick(*lower, low, &nl);
    if (rc != RC_OK) {
        if (nu)
            MDscFree(nu, 1);
        if (nl)
            MDscFree(nl, 1);
        return rc;
    }
    MDscFree(*upper, 1);
    MDscFree(*lower, 1);
    *upper = nu;
    *lower = nl;
    if (up_from)
        *up_from = std::move(up);
    if (low_from)
        *low_from = std::move(low);
    return RC_OK;
}

// The search from the narrowed ends: a loop when they are one object or the
// upper end lies below the lower one.
[[nodiscard]] Rc search_from(const char *link_cls, const char *table, const MDscEl *upper, const MDscEl *lower,
                             MDscMold &cond)
{
    std::string upper_key = store_values_key(upper), lower_key = store_values_key(lower);
    if (upper_key == lower_key)
        return link_loop(link_cls);
    TraceScope trace("link_recurs");
    Rc rc = recurs_with(link_cls, table, upper, lower, cond, upper_key, std::move(lower_key));
    if (rc == RC_OK)
        store::link_memo_tested(table, upper, lower);
    return rc;
}

// What the loop test builds from the catalogue for a link class before it
// looks at a link's values, the same for every link of the class: the two
// ends in the first one's order, and for each direction the search has been
// asked for, the two narrowed in its order. Kept by class and identifier
// until the class metadata is read again (the descriptions' generation
// moves).
struct LoopShape {
    std::string table;
    MDscOwner first, second; // the ends, their values empty
    struct Narrowed {
        bool built = false;
        MDscOwner upper, lower;
        // Where each narrowed end's elements stand in the end it was narrowed
        // from (the same names: its values are taken from there by position).
        std::vector<short> upper_from, lower_from;
        MDscMold upper_work, lower_work; // a link's narrowed ends
        MDscMold cond_work;              // a step's condition in the search below them
    } narrowed[2];
    MDscMold first_work, second_work; // a link's ends
};

struct LoopShapes {
    unsigned long generation = 0;
    std::unordered_map<std::string, LoopShape> by_key;
    // The shape found last and what it was asked for by (the class name as
    // given, the identifier and its index table): a run of links of one
    // class finds it again without making its key.
    LoopShape *last = nullptr;
    std::string last_cls, last_table;
    long last_id = 0;
} g_loop_shapes;

// A descriptor of the template's layout with its own values block.
[[nodiscard]] Rc layout_of(const MDscEl *templ, MDscOwner &out)
{
    return MDscCreateMDsc(out.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, templ);
}

// The shape of the link class, built on first use.
[[nodiscard]] Rc loop_shape(const char *link_cls, const IdentRec *ident, LoopShape **out)
{
    *out = nullptr;
    if (g_loop_shapes.generation != fsql_description_generation()) {
        g_loop_shapes.by_key.clear();
        g_loop_shapes.last = nullptr;
        g_loop_shapes.generation = fsql_description_generation();
    }
    if (g_loop_shapes.last && g_loop_shapes.last_id == static_cast<long>(ident->IDENTIFIER_ID) &&
        g_loop_shapes.last_cls == link_cls && g_loop_shapes.last_table == ident->INDEX_TABLE) {
        *out = g_loop_shapes.last;
        return RC_OK;
    }
    const auto found = [&](LoopShape *shape) {
        g_loop_shapes.last = shape;
        g_loop_shapes.last_cls = link_cls;
        g_loop_shapes.last_table = ident->INDEX_TABLE;
        g_loop_shapes.last_id = static_cast<long>(ident->IDENTIFIER_ID);
        *out = shape;
        return RC_OK;
    };
    std::string key = store::class_key(link_cls);
    key += '\x1f';
    key += std::to_string(ident->IDENTIFIER_ID);
    key += '\x1f';
    key += ident->INDEX_TABLE;
    if (const auto it = g_loop_shapes.by_key.find(key); it != g_loop_shapes.by_key.end())
        return found(&it->second);
    LoopShape shape;
    shape.table = store::trimmed(ident->INDEX_TABLE);
    if (shape.table.empty())
        shape.table = store::class_key(link_cls);
    MDscOwner p, c;
    Rc rc = same_class_references(link_cls, ident, &p.d, &c.d, 1);
    short same = 0;
    if (rc == RC_OK)
        rc = test_and_order(link_cls, p.d, &c.d, &same);
    // The by-position order of a two-column by-identity side equals its
    // target order, so the values go in by name.
    if (rc == RC_OK)
        rc = layout_of(p.d, shape.first);
    if (rc == RC_OK)
        rc = layout_of(c.d, shape.second);
    if (rc != RC_OK)
        return rc;
    return found(&g_loop_shapes.by_key.emplace(std::move(key), std::move(shape)).first->second);
}

// The narrowed ends of the shape for the direction (0 or 1), built on first
// use.
[[nodiscard]] Rc narrowed_ends(const char *link_cls, LoopShape &shape, short direction,
                               const LoopShape::Narrowed **out)
{
    LoopShape::Narrowed &n = shape.narrowed[direction];
    *out = &n;
    if (n.built)
        return RC_OK;
    MDscOwner u, l;
    Rc rc = layout_of(direction == 0 ? shape.first.d : shape.second.d, u);
    if (rc == RC_OK)
        rc = layout_of(direction == 0 ? shape.second.d : shape.first.d, l);
    std::vector<short> up_from, low_from;
    if (rc == RC_OK)
        rc = search_sides(link_cls, &u.d, &l.d, &up_from, &low_from);
    if (rc != RC_OK)
        return rc;
    n.upper_from = std::move(up_from);
    n.lower_from = std::move(low_from);
    n.upper = std::move(u);
    n.lower = std::move(l);
    n.built = true;
    return RC_OK;
}

} // namespace

Rc link_select_recurs(const char *link_cls, const char *table, MDscEl **upper, MDscEl **lower)
{
    TraceScope trace("link_select_recurs");
    const Rc rc = search_sides(link_cls, upper, lower);
    MDscMold cond;
    return rc == RC_OK ? search_from(link_cls, table, *upper, *lower, cond) : rc;
}

namespace {

// The setup value CHK_DIRECTION as the search takes it (0 when it is unset,
// empty or unreadable), read once while the setup store stays unchanged: a
// run of links asks for it once a link. A read that reported something is
// not kept, so that the next link reads (and reports) again.
short search_direction()
{
    static struct {
        bool held = false;
        uint64_t at = 0;
        short direction = 0;
    } kept;
    if (kept.held && kept.at == STUP_ChangeCount())
        return kept.direction;
    short direction = 0;
    const Rc rc = store::setup_short("CHK_DIRECTION", &direction);
    // Read after the look-up, which loads the store on its first use.
    kept.at = STUP_ChangeCount();
    kept.held = rc == RC_OK || rc == RC_NOT_FOUND;
    if (rc != RC_OK || direction == KDT_EMPTY_SHORT)
        direction = 0;
    kept.direction = direction;
    return direction;
}

} // namespace

Rc test_hierarhical(const char *link_cls, const IdentRec *ident, const MDscEl *object)
{
    TraceScope trace("test_hierarhical");
    if (!ident || ident->LINK_TYPE != LINK_TYPE_HIERARCHICAL)
        return RC_OK;
    LoopShape *shape = nullptr;
    Rc rc = loop_shape(link_cls, ident, &shape);
    if (rc != RC_OK)
        return rc;
    // The ends and narrowed ends are the shape's work descriptors, each given
    // back as new (a test that runs while another holds them makes its own).
    const auto work = [](MDscMold &kept, const MDscEl *templ, MDscMold::Use &use) -> Rc {
        return kept.take(use, [templ](MDscEl **out) {
            return MDscCreateMDsc(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, templ);
        });
    };
    MDscMold::Use use_p, use_c;
    rc = work(shape->first_work, shape->first.d, use_p);
    if (rc == RC_OK)
        rc = work(shape->second_work, shape->second.d, use_c);
    MDscEl *const p = use_p.get(), *const c = use_c.get();
    if (rc == RC_OK)
        rc = MDscCopyValues(p, object, 0);
    if (rc == RC_OK)
        rc = MDscCopyValues(c, object, 0);
    if (rc != RC_OK)
        return rc;
    if (store_values_key(p) == store_values_key(c))
        return link_loop(link_cls);
    short direction = search_direction();
    if (direction != 0 && direction != 1) {
        store::link_memo_forget(); // a link goes in unsearched
        return RC_OK;
    }
    const LoopShape::Narrowed *n = nullptr;
    rc = narrowed_ends(link_cls, *shape, direction, &n);
    // The narrowed ends take their values from the ends, as when narrowed:
    // each element from the one of the same name, at the position it had.
    MDscMold::Use use_u, use_l;
    if (rc == RC_OK) {
        LoopShape::Narrowed &kept = shape->narrowed[direction];
        rc = work(kept.upper_work, n->upper.d, use_u);
        if (rc == RC_OK)
            rc = work(kept.lower_work, n->lower.d, use_l);
    }
    MDscEl *const u = use_u.get(), *const l = use_l.get();
    if (rc == RC_OK)
        rc = MDscCopyValuesBySrcPos(u, direction == 0 ? p : c, 0, n->upper_from.data(),
                                    static_cast<short>(n->upper_from.size()));
    if (rc == RC_OK)
        rc = MDscCopyValuesBySrcPos(l, direction == 0 ? c : p, 0, n->lower_from.data(),
                                    static_cast<short>(n->lower_from.size()));
    if (rc != RC_OK)
        return rc;
    return search_from(link_cls, shape->table.c_str(), u, l, shape->narrowed[direction].cond_work);
}

Rc store_swap_references(const char *cls, const IdentRec *, const MDscEl *record, MDscEl **mirror)
{
    return swapped_copy(cls, record, false, mirror);
}
