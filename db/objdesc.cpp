// db/objdesc.cpp - object descriptors built from the class metadata.
//
// Each builder first collects its element definitions (name, type, length,
// precision) from the metadata and then makes the descriptor in one
// MDscCreate call, so a failure half-way leaves either nothing or the
// complete shape in the caller's variable.
#include "db/objdesc.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_model.h"
#include "core/rescache_derived.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kArea = "Objects Control";
constexpr const char *kTransArea = "Dynamic Transactions";

// One element before its descriptor exists. The name is an owned string because build hands
// pointers to these names to MDscCreate.
struct ElemDef {
    std::string name;
    short type;
    short length;
    short precision; // 0..15
};

// When on, attribute names are written with their class, as in CLASS:ATTR. The setting is read at
// each call, so kept definitions must tell the two forms apart: by N0/N1 and I0/I1 in their keys,
// or by the prefix itself in MDscCreateDBPref.
bool prefix_mode()
{
    return settings_get()->complex_names_exact != 0;
}

// Types outside the range from KDT_FLOAT_TYPE to KDT_DOUBLE_TYPE get 0. The mask keeps the value
// within the four bits ElemDef allows: an AFTER_POINT of 18 would give 2.
[[nodiscard]] short precision_of(const ClassAttr &a)
{
    return (a.ATTR_TYPE >= KDT_FLOAT_TYPE && a.ATTR_TYPE <= KDT_DOUBLE_TYPE) ? (a.AFTER_POINT & 0xF) : 0;
}

ElemDef from_attr(const std::string &name, const ClassAttr &a)
{
    return {name, a.ATTR_TYPE, a.VALUE_LEN, precision_of(a)};
}

// Definitions made before, by what they were made from, with the finished
// descriptor they make, copied for every later request.
struct KeptDefs {
    std::vector<ElemDef> defs;
    // Empty until the first build from these definitions, and it stays empty when there are no
    // definitions or the model could not be made.
    std::optional<MDscModel> model;
};

RsrcDerived<KeptDefs> &kept_defs()
{
    static RsrcDerived<KeptDefs> kept(512);
    return kept;
}

// The same for the keys of identifiers, by class and identifier number.
RsrcDerived<KeptDefs> &kept_ident_defs()
{
    static RsrcDerived<KeptDefs> kept(256);
    return kept;
}

// Makes the descriptor from the definitions. Names are always owned (one block).
[[nodiscard]] Rc build(MDscEl **dsc, short name_mode, short value_mode, void **block, const std::vector<ElemDef> &defs)
{
    // These pointers borrow from the strings in defs, which must stay unchanged until MDscCreate
    // returns.
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    for (const ElemDef &d : defs) {
        names.push_back(d.name.c_str());
        types.push_back(d.type);
        lengths.push_back(d.length);
    }
    // Borrowed names would point into defs, which can be gone while the descriptor lives on, so
    // the names are put into the descriptor's block instead.
    if (name_mode == MDSC_NAMES_BORROWED)
        name_mode = MDSC_NAMES_IN_BLOCK;
    Rc rc = MDscCreate(dsc, name_mode, value_mode, block, static_cast<short>(defs.size()), names.data(), types.data(),
                       lengths.data());
    if (rc != RC_OK)
        return rc;
    // MDscCreate takes no precision, so it is written into the flags afterwards. Clearing the
    // field first leaves the other flag bits as MDscCreate set them.
    for (size_t i = 0; i < defs.size(); ++i) {
        (*dsc)[i].flags = ((*dsc)[i].flags & ~MDSC_PRECISION_MASK) |
            (static_cast<uint32_t>(defs[i].precision) << MDSC_PRECISION_SHIFT);
    }
    return RC_OK;
}

// The same from kept definitions: a copy of their finished descriptor, made
// the first time.
[[nodiscard]] Rc build(MDscEl **dsc, short name_mode, short value_mode, void **block, KeptDefs &kept)
{
    if (!kept.model && !kept.defs.empty()) {
        MDscEl *model = nullptr;
        // On success the pointer goes to kept.model; on failure it is freed here and the call
        // falls through to a direct build, whose result the caller then gets.
        if (build(&model, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, kept.defs) == RC_OK)
            kept.model.emplace(model);
        else
            MDscFree(model, 1);
    }
    // Reached with an empty definition list or after a failed model. Both are built straight from
    // the definitions.
    if (!kept.model)
        return build(dsc, name_mode, value_mode, block, kept.defs);
    return kept.model->make(dsc, name_mode, value_mode, block);
}

// Definitions of a set of attribute names of a class (the rules of MDscCreateDBObj_Part).
[[nodiscard]] Rc part_defs(const char *cls, short n, const char *const *names, std::vector<ElemDef> &defs)
{
    char key[33];
    obj_class_key(cls, key);
    for (short i = 0; i < n; ++i) {
        std::string given = names[i] ? names[i] : "";
        // In prefix mode a bare name gets the class in front, while a name that already has ':' or
        // '.' stays as given. For class NETNODE, "descr" becomes "NETNODE:descr" and, after the
        // next step, "NETNODE:DESCR".
        if (prefix_mode() && given.find(':') == std::string::npos && given.find('.') == std::string::npos)
            given = std::string(key) + ":" + given;
        std::string name = str_upper_trimmed(given.c_str());
        char cls_buf[33] = {};
        const char *field = nullptr;
        mdsc_split_class_name(key, name.c_str(), cls_buf, &field);
        std::string attr = field ? field : "";
        // The two identity columns have a fixed type and length and are answered without a
        // metadata lookup. As for the other attributes, the element keeps the full name, prefix
        // included, and not the bare attr.
        if (attr == "ZZ_ID") {
            defs.push_back({name, KDT_OBJECT_ID_TYPE, OBJ_ZZ_ID_LEN, 0});
            continue;
        }
        if (attr == "DB_ZZ_ID") {
            defs.push_back({name, KDT_DB_ID_TYPE, OBJ_DB_ZZ_ID_LEN, 0});
            continue;
        }
        ClassAttr *a = nullptr;
        // A class named in the attribute wins over the class of the call, which serves as the
        // default.
        Rc rc = get_attr_descriptor(cls_buf[0] ? cls_buf : key, attr.c_str(), &a, 0);
        if (rc == RC_OK && a) {
            defs.push_back(from_attr(name, *a));
            continue;
        }
        if (rc == RC_FAILED)
            return RC_FAILED;
        // Tried after the metadata, so a class that describes ZZ_CLASS_ID itself gets its own
        // definition and this one is the fallback.
        if (attr == "ZZ_CLASS_ID") {
            defs.push_back({name, KDT_STR_TYPE, OBJ_CLASS_ID_LEN, 0});
            continue;
        }
        // One unknown name fails the whole request. The callers return before they keep anything,
        // so a half-filled list never enters the cache.
        return mess_report("S-0404-TRANS-INVATTRIBUTE", kArea, 2, key, names[i] ? names[i] : "");
    }
    return RC_OK;
}

[[nodiscard]] Rc structure_of(const char *cls, ClassStructure **st)
{
    char key[33];
    obj_class_key(cls, key);
    return get_class_structure(key, st);
}

[[nodiscard]] Rc ident_keys(const char *cls, short ident_no, std::vector<std::string> &keys)
{
    char key[33];
    obj_class_key(cls, key);
    ClassIdentRec *ids = nullptr;
    int16_t count = 0;
    Rc rc = get_identifiers(key, &ids, &count);
    if (rc != RC_OK)
        return rc;
    // ident_no is a position in the class's identifier list: with 2 identifiers, 0 and 1 are valid
    // and 2 is reported.
    if (ident_no < 0 || ident_no >= count)
        return mess_report("S-0242-COMM-INV_IDENT_NO", kArea);
    KeyInIdRec *k = nullptr;
    int16_t kc = 0;
    rc = get_keys_in_id(ids[ident_no].IDENTIFIER_ID, &k, &kc);
    // Results other than RC_FAILED pass, so an identifier without keys gives an empty list and
    // RC_OK.
    if (rc == RC_FAILED)
        return rc;
    for (int16_t i = 0; i < kc; ++i)
        keys.emplace_back(k[i].ATTR_NAME);
    return RC_OK;
}

[[nodiscard]] Rc part_from_strings(MDscEl **dsc, short nm, short vm, void **block, const char *cls,
                                   const std::vector<std::string> &names)
{
    std::vector<const char *> ptrs;
    for (const std::string &s : names)
        ptrs.push_back(s.c_str());
    return MDscCreateDBObj_Part(dsc, nm, vm, block, cls, static_cast<short>(ptrs.size()), ptrs.data());
}

} // namespace

// Makes the form of a class name used for metadata lookups: upper case, at most 32 characters, no
// trailing blanks. "netnode  " gives "NETNODE" and null gives an empty key. The buffer must hold
// 33 bytes; it is zeroed first, so the result is terminated even after a cut.
void obj_class_key(const char *cls, char key[33])
{
    std::memset(key, 0, 33);
    if (!cls)
        return;
    size_t n = std::min<size_t>(std::strlen(cls), 32);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    for (size_t i = 0; i < n; ++i)
        key[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(cls[i])));
    str_rtrim(key);
}

// A class without identifiers is no error: count becomes 0 and the result RC_OK, so callers can
// loop over the list directly. cls is passed on as given, so bringing it into key form is up to
// the caller.
Rc obj_class_identifiers(const char *cls, ClassIdentRec **ids, short *count)
{
    int16_t n = 0;
    Rc rc = get_identifiers(cls, ids, &n);
    *count = rc == RC_OK ? n : 0;
    return rc == RC_FAILED ? RC_FAILED : RC_OK;
}

Rc MDscCreateDBPref(MDscEl **dsc, short name_mode, short value_mode, void **block, short with_identity, const char *cls,
                    const char *prefix)
{
    TraceScope trace("MDscCreateDBPref", TRACE_LEVEL_LIB);
    std::string pre = prefix ? prefix : "";
    // Kept by the class as given: a record asked for again is found without
    // looking the class up.
    std::string key = with_identity ? "R1" : "R0";
    // The separator keeps prefix and class apart: without it prefix "AB" with class "C" and prefix
    // "A" with class "BC" would share a key. The leading R keeps these entries distinct from the N
    // entries of MDscCreateDBObj_Part in the same cache.
    key += pre;
    key += '\x1f';
    key += cls ? cls : "";
    if (KeptDefs *kept = kept_defs().find(key))
        return build(dsc, name_mode, value_mode, block, *kept);
    ClassStructure *st = nullptr;
    Rc rc = structure_of(cls, &st);
    if (rc != RC_OK)
        return rc;
    std::vector<ElemDef> defs;
    // With identity, ZZ_ID and DB_ZZ_ID are elements 0 and 1, and the attributes follow in class
    // order.
    if (with_identity) {
        defs.push_back({pre + "ZZ_ID", KDT_OBJECT_ID_TYPE, OBJ_ZZ_ID_LEN, 0});
        defs.push_back({pre + "DB_ZZ_ID", KDT_DB_ID_TYPE, OBJ_DB_ZZ_ID_LEN, 0});
    }
    for (int16_t i = 0; i < st->count; ++i)
        defs.push_back(from_attr(pre + st->attrs[i].ATTR_NAME, st->attrs[i]));
    // The definitions are stored first and the descriptor is made from the stored entry, so the
    // first request already creates the model that later ones copy. A failed lookup returns
    // earlier and keeps nothing.
    return build(dsc, name_mode, value_mode, block, kept_defs().keep(std::move(key), {std::move(defs), {}}));
}

Rc MDscCreateDBObj(MDscEl **dsc, short name_mode, short value_mode, void **block, short with_identity, const char *cls)
{
    TraceScope trace("MDscCreateDBObj", TRACE_LEVEL_LIB);
    // In prefix mode the class key and a colon become the prefix, so class "netnode" gives names
    // such as NETNODE:ZZ_ID.
    if (prefix_mode()) {
        char key[33];
        obj_class_key(cls, key);
        return MDscCreateDBPref(dsc, name_mode, value_mode, block, with_identity, cls,
                                (std::string(key) + ":").c_str());
    }
    return MDscCreateDBPref(dsc, name_mode, value_mode, block, with_identity, cls, "");
}

Rc MDscCreateDBObj_Part(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *cls, short n,
                        const char *const *names)
{
    TraceScope trace("MDscCreateDBObj_Part", TRACE_LEVEL_LIB);
    std::string key = prefix_mode() ? "N1" : "N0";
    key += cls ? cls : "";
    // The names enter the key in the order given, because the elements of the descriptor follow
    // it: the same names in another order are another entry. A null name counts as an empty one.
    for (short i = 0; i < n; ++i) {
        key += '\x1f';
        key += names[i] ? names[i] : "";
    }
    if (KeptDefs *kept = kept_defs().find(key))
        return build(dsc, name_mode, value_mode, block, *kept);
    std::vector<ElemDef> defs;
    Rc rc = part_defs(cls, n, names, defs);
    if (rc != RC_OK)
        return rc;
    return build(dsc, name_mode, value_mode, block, kept_defs().keep(std::move(key), {std::move(defs), {}}));
}

Rc MDscCreateIdentObj(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *cls, short ident_no)
{
    TraceScope trace("MDscCreateIdentObj", TRACE_LEVEL_LIB);
    // The key of an identifier is asked for many times a run (comparisons,
    // object keys, effectivity reads): its definitions are kept by the class
    // as given, the identifier's number and the prefix mode, so that a later
    // request neither looks the identifier up nor names its keys again.
    std::string key = prefix_mode() ? "I1" : "I0";
    key += std::to_string(ident_no);
    key += '\x1f';
    key += cls ? cls : "";
    if (KeptDefs *kept = kept_ident_defs().find(key))
        return build(dsc, name_mode, value_mode, block, *kept);
    std::vector<std::string> keys;
    Rc rc = ident_keys(cls, ident_no, keys);
    if (rc != RC_OK)
        return rc;
    std::vector<const char *> ptrs;
    for (const std::string &s : keys)
        ptrs.push_back(s.c_str());
    std::vector<ElemDef> defs;
    // Identifier keys go through the same rules as named attributes, so in prefix mode they carry
    // the class as well.
    rc = part_defs(cls, static_cast<short>(ptrs.size()), ptrs.data(), defs);
    if (rc != RC_OK)
        return rc;
    return build(dsc, name_mode, value_mode, block, kept_ident_defs().keep(std::move(key), {std::move(defs), {}}));
}

Rc ETRN_MDscCreateObjID(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *name)
{
    TraceScope trace("ETRN_MDscCreateObjID", TRACE_LEVEL_LIB);
    std::vector<ElemDef> defs;
    if (!name || !*name) {
        defs.push_back({"ZZ_ID", KDT_OBJECT_ID_TYPE, OBJ_ZZ_ID_LEN, 0});
        defs.push_back({"DB_ZZ_ID", KDT_DB_ID_TYPE, OBJ_DB_ZZ_ID_LEN, 0});
    } else {
        std::string x = str_upper_trimmed(name);
        defs.push_back({x, KDT_OBJECT_ID_TYPE, OBJ_ZZ_ID_LEN, 0});
        // Cutting the name to 29 characters keeps the partner within 32 once "DB_" is added.
        // ETRN_FindObjectIDNo derives the partner the same way; the two must change together, or
        // identities made here would not be found there.
        defs.push_back({"DB_" + x.substr(0, 29), KDT_DB_ID_TYPE, OBJ_DB_ZZ_ID_LEN, 0});
    }
    return build(dsc, name_mode, value_mode, block, defs);
}

// Finds the positions of the two identity elements. A null descriptor or a missing first element
// is a quiet RC_NOT_FOUND; a first element without its partner is reported as an incomplete
// identity. Positions not found stay -1.
Rc ETRN_FindObjectIDNo(const MDscEl *dsc, short *first, short *second, const char *name)
{
    TraceScope trace("ETRN_FindObjectIDNo", TRACE_LEVEL_LIB);
    *second = -1;
    *first = -1;
    std::string x = (name && *name) ? str_upper_trimmed(name) : "ZZ_ID";
    std::string partner = (name && *name) ? "DB_" + x.substr(0, 29) : "DB_ZZ_ID";
    if (!dsc)
        return RC_NOT_FOUND;
    MDscFindValue(dsc, x.c_str(), first);
    if (*first < 0)
        return RC_NOT_FOUND;
    MDscFindValue(dsc, partner.c_str(), second);
    if (*second < 0)
        return mess_report("S-0427-TRANS-NO_COMPLETE_OBJ_ID", kTransArea);
    return RC_OK;
}

Rc ETRN_FindObjectID(const MDscEl *dsc, ObjectId *id, const char *name)
{
    TraceScope trace("ETRN_FindObjectID", TRACE_LEVEL_LIB);
    id->ZZ_ID = 0;
    id->DB_ZZ_ID = 0;
    short a = -1, b = -1;
    Rc rc = ETRN_FindObjectIDNo(dsc, &a, &b, name);
    if (rc != RC_OK)
        return rc;
    // Read through a typed copy so that any stored element type converts.
    MDscEl *pair = nullptr;
    // The copy uses the default names whatever name was asked for, because it is addressed by
    // position: 0 for the object part, 1 for the database part.
    Rc made = ETRN_MDscCreateObjID(&pair, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, nullptr);
    if (made != RC_OK) {
        if (pair)
            MDscFree(pair, 1);
        return made;
    }
    if (dsc[a].value)
        DescrBuilder(pair).set_type_n(0, dsc[a].type, 0, dsc[a].value);
    if (dsc[b].value)
        DescrBuilder(pair).set_type_n(1, dsc[b].type, 0, dsc[b].value);
    // A missing or empty value leaves the 0 set at the start, so RC_OK means that the elements
    // exist, not that they hold an identity; callers must test ZZ_ID for 0. The copied sizes, 4
    // and 2 bytes, are those of the two fields.
    if (pair[0].value && !IfEmpty(KDT_OBJECT_ID_TYPE, pair[0].value))
        std::memcpy(&id->ZZ_ID, pair[0].value, 4);
    if (pair[1].value && !IfEmpty(KDT_DB_ID_TYPE, pair[1].value))
        std::memcpy(&id->DB_ZZ_ID, pair[1].value, 2);
    MDscFree(pair, 1);
    return RC_OK;
}

Rc ETRN_MDscCreateMDscID(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source,
                         const char *name)
{
    TraceScope trace("ETRN_MDscCreateMDscID", TRACE_LEVEL_LIB);
    short pos[2] = {-1, -1};
    Rc rc = ETRN_FindObjectIDNo(source, &pos[0], &pos[1], name);
    // Here a source without an identity is an error to report, while ETRN_FindObjectIDNo leaves
    // that open. An incomplete identity was already reported there and is just passed on.
    if (rc == RC_NOT_FOUND)
        return mess_report("S-0427-TRANS-NO_COMPLETE_OBJ_ID", kTransArea);
    if (rc != RC_OK)
        return rc;
    if (name_mode == MDSC_NAMES_BORROWED)
        name_mode = MDSC_NAMES_IN_BLOCK;
    rc = MDscCreateMDscPart(dsc, name_mode, value_mode, block, source, pos, 2);
    // Values are copied here for MDSC_VALUES_IN_BLOCK alone. Element i of the new descriptor
    // corresponds to element pos[i] of the source.
    if (rc == RC_OK && value_mode == MDSC_VALUES_IN_BLOCK) {
        for (short i = 0; i < 2; ++i)
            if (source[pos[i]].value)
                DescrBuilder(*dsc).set_type_n(i, source[pos[i]].type, 0, source[pos[i]].value);
    }
    return rc;
}

Rc ETRN_MDscCreateReference(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *cls,
                            const char *attr, short own_names)
{
    TraceScope trace("ETRN_MDscCreateReference", TRACE_LEVEL_LIB);
    ClassStructure *st = nullptr;
    Rc rc = structure_of(cls, &st);
    if (rc != RC_OK)
        return rc;
    ClassAttr *a = nullptr;
    short pos = -1;
    // An attribute the class does not have becomes RC_FAILED, so the caller cannot take it for an
    // empty result.
    rc = get_attr_descr_local(st, str_upper_trimmed(attr).c_str(), &a, &pos, 1);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_FAILED : rc;
    char key[33];
    obj_class_key(cls, key);
    if (!a || !a->CLASS_REFERENCE[0])
        return mess_report("S-0037-TRANS-IS_NOT_REFERENCE", kTransArea, 2, key, attr);
    // Without ATTR_REFERENCE the reference goes by object identity. With own_names an attribute
    // OWNER gives OWNER and DB_OWNER, otherwise the pair is ZZ_ID and DB_ZZ_ID.
    if (!a->ATTR_REFERENCE[0])
        return ETRN_MDscCreateObjID(dsc, name_mode, value_mode, block, own_names ? a->ATTR_NAME : nullptr);
    std::vector<ElemDef> defs;
    std::string ref_class = str_upper_trimmed(a->CLASS_REFERENCE);
    for (int16_t i = 0; i < st->count; ++i) {
        const ClassAttr &b = st->attrs[i];
        // The attributes of a compound reference share a non-zero group number and the referenced
        // class. If A and B are both in group 2 and refer to the same class, asking for either
        // gives both, in class order; with group 0 the attribute stands alone.
        bool member = (&b == a) ||
            (a->ATTR_REF_GROUP != 0 && b.ATTR_REF_GROUP == a->ATTR_REF_GROUP && b.CLASS_REFERENCE[0] &&
             str_upper_trimmed(b.CLASS_REFERENCE) == ref_class);
        if (!member)
            continue;
        // own_names picks the names in the referencing class, otherwise those of the attributes
        // referred to. Type and length come from the referencing side in both cases.
        defs.push_back({own_names ? b.ATTR_NAME : str_upper_trimmed(b.ATTR_REFERENCE), b.ATTR_TYPE, b.VALUE_LEN, 0});
    }
    return build(dsc, name_mode, value_mode, block, defs);
}

Rc MDscCreateOrderBy(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *cls)
{
    TraceScope trace("MDscCreateOrderBy", TRACE_LEVEL_LIB);
    ClassStructure *st = nullptr;
    Rc rc = structure_of(cls, &st);
    if (rc != RC_OK)
        return rc;
    // Positions that repeat keep the attributes' class order among themselves.
    std::vector<std::pair<short, std::string>> placed;
    for (int16_t i = 0; i < st->count; ++i)
        if (st->attrs[i].ORDERED_BY_DEFAULT >= 1)
            placed.emplace_back(st->attrs[i].ORDERED_BY_DEFAULT, st->attrs[i].ATTR_NAME);
    // A class without default ordering is ordered by the keys of its identifier 0.
    if (placed.empty())
        return MDscCreateIdentObj(dsc, name_mode, value_mode, block, cls, 0);
    // Compares the position alone and relies on the stable sort for ties: A at 2, B at 1 and C at
    // 1 come out as B, C, A.
    std::stable_sort(placed.begin(), placed.end(), [](const auto &l, const auto &r) { return l.first < r.first; });
    std::vector<std::string> names;
    for (auto &p : placed)
        names.push_back(p.second);
    return part_from_strings(dsc, name_mode, value_mode, block, cls, names);
}

Rc MDscCreateDsplByDflt(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *cls, short selector)
{
    TraceScope trace("MDscCreateDsplByDflt", TRACE_LEVEL_LIB);
    ClassStructure *st = nullptr;
    Rc rc = structure_of(cls, &st);
    if (rc != RC_OK)
        return rc;
    // The two low bits choose the attributes: 1 or 2 takes those with that bit, 3 those with
    // either. When no attribute has bit 2, a request for 2 falls back to 1.
    short bits = selector & 3;
    if (bits == 2) {
        bool any = false;
        for (int16_t i = 0; i < st->count; ++i)
            any = any || (st->attrs[i].DSPLY_BY_DFLT & 2);
        if (!any)
            bits = 1;
    }
    std::vector<std::string> names;
    for (int16_t i = 0; i < st->count; ++i)
        if (st->attrs[i].DSPLY_BY_DFLT & bits)
            names.emplace_back(st->attrs[i].ATTR_NAME);
    // Nothing chosen means the whole class without the identity. That is also the outcome when
    // both low bits of the selector are 0, as with 4.
    if (names.empty())
        return MDscCreateDBObj(dsc, name_mode, value_mode, block, 0, cls);
    return part_from_strings(dsc, name_mode, value_mode, block, cls, names);
}

short MDscCompareIdent(const MDscEl *first, const MDscEl *second, const char *cls)
{
    TraceScope trace("MDscCompareIdent", TRACE_LEVEL_LIB);
    MDscEl *a = nullptr;
    MDscEl *b = nullptr;
    // Returned when the comparison could not be made, because a key descriptor or a copy failed.
    // Otherwise the result is that of MDscCompare.
    short result = 2;
    // Both records are first copied into descriptors of identifier 0, so the comparison covers the
    // key attributes alone, in the types of the class. The chain stops at the first failure, and
    // the frees below release whichever descriptors were made.
    if (MDscCreateIdentObj(&a, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0) == RC_OK &&
        MDscCreateIdentObj(&b, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0) == RC_OK &&
        MDscCopyValues(a, first, 0) == RC_OK && MDscCopyValues(b, second, 0) == RC_OK)
        result = MDscCompare(a, b, 0);
    if (a)
        MDscFree(a, 1);
    if (b)
        MDscFree(b, 1);
    return result;
}
