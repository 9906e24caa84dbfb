// meth_auth.cpp - method and action authorisation rules and their check.
//
// A check runs in three steps: find the rule (cached per key), resolve the
// names of its alias list into the joined descriptor and the variable Set
// (prepare_mdsc_arr: the object under check, reference objects, rows reached
// along chains of link classes), then let the calculator compute
// "RESULT=(condition)" over the names the condition reads.
//
// Path aliases run one SELECT each. Class, link and alias names enter its text
// only after the SQL layer's identifier check; the values of the object the
// chain ends at travel as bound parameters. The extra condition after "+" is
// SQL written by the rule's author, like every other metadata condition.
#include "meta/methods/meth_auth.h"

#include "core/strutil.h"
#include "core/array.h"
#include "core/calc.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_lists.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "meta/frmrec.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/glossary.h"
#include "meta/catalogue/loader.h"
#include "meta/catalogue/metarec.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_subst.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "core/mdsc_builder.h"

namespace {

// Goes to mess_report as its second argument for errors in alias lists, paths and conditions. The
// E-0033 refusals pass a text of their own instead.
constexpr const char *kArea = "Authorization";

// On from the start, and changed through Set_Auth_Req. ECOM_AUTH_ObjChk consults it; Chk_MethAuth
// does not, so method rules are checked whatever the flag says.
short g_auth_required = 1;

using Rule = std::pair<std::string, std::string>;

// A database without the rule tables has no rules: asked once per table.
std::map<std::string, Rc> &table_state()
{
    // A function-local static is built on first use, so code running before main can call this
    // without depending on initialisation order.
    static std::map<std::string, Rc> state;
    return state;
}

// Gives 1 when the table can be read, 5 when the database lacks it and 3 when the question failed.
// In local mode the table counts as present without asking the database.
[[nodiscard]] Rc rule_table_exists(const char *table)
{
    auto it = table_state().find(table);
    if (it != table_state().end())
        return it->second;
    const Rc rc = meta_local_mode() ? RC_OK : meta_table_exists(table);
    // A failure is not remembered, so the next call asks again. The answers 1 and 5 stand until
    // METH_AUTH_FreeAll.
    if (rc != RC_FAILED)
        table_state()[table] = rc;
    return rc;
}

std::map<std::string, Rule> &rules()
{
    // Method and action rules share this one map. The prefix built by the caller, "M" plus method
    // id or "A" plus action number, keeps them apart.
    static std::map<std::string, Rule> cache;
    return cache;
}

// The key of rules() for a rule table's prefix and a class.
std::string rule_key(const std::string &prefix, const std::string &cls)
{
    // The control character \x1f marks where the prefix ends: prefix "MA" with class "BC" and
    // prefix "MAB" with class "C" would otherwise give the same key.
    return prefix + "\x1f" + cls;
}

// Grows whenever the answers of rules() are forgotten.
uint64_t g_rules_generation = 0;

// Strips blanks and tabs at both ends but leaves line breaks, which blank() below does count as
// empty.
std::string trim(const std::string &s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    // Needs no npos test: a character other than blank or tab was found above, so this search
    // finds at least that one. For "  AB " first is 2 and last is 3, which gives two characters.
    const std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Decides whether a rule text says anything. A text made of line breaks alone counts as empty
// here, so it imposes no condition.
bool blank(const std::string &s)
{
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Brings a class name into the form used as key in rules() and in the rule tables. A null name, an
// empty one or one that squeezes to nothing becomes "*", the row for classes without their own.
std::string class_key(const char *class_name)
{
    std::string cls = class_name ? class_name : "";
    // The cut comes before the squeeze, so blanks inside the name count towards the 32 characters.
    if (cls.size() > 32)
        cls.resize(32);
    cls = meth_squeeze(cls);
    return cls.empty() ? "*" : cls;
}

// Takes the array by reference so that N is its real size; a plain pointer would lose it. The
// squeezed text is a separate string, so the field is not read while it is being overwritten.
template <std::size_t N>
void squeeze_field(char (&field)[N])
{
    const std::string squeezed = meth_squeeze(field);
    std::snprintf(field, N, "%s", squeezed.c_str());
}

// A text longer than the field is cut to N - 1 characters, and the field ends with a null in
// either case.
template <std::size_t N>
void set_field(char (&field)[N], const std::string &text)
{
    std::snprintf(field, N, "%s", text.c_str());
}

// Reads the row of a rule table into rec (its key set): 1, 5 (texts
// emptied), 3.
template <class Rec>
[[nodiscard]] Rc read_rule(const char *table, const std::vector<MetaParam> &key, Rec *rec)
{
    // The row is read into a zeroed record of its own, and just the two texts are taken over. The
    // key fields the caller set in rec therefore survive whatever the read puts there.
    Rec row{};
    Rc rc = rule_table_exists(table);
    // A missing table leaves rc at 5 and skips the read, so it has the same outcome as a missing
    // row.
    if (rc == RC_OK)
        rc = meta_read_one(table, key, sizeof row, &row);
    if (rc == RC_OK) {
        std::memcpy(rec->ALIAS_LIST, row.ALIAS_LIST, sizeof row.ALIAS_LIST);
        std::memcpy(rec->AUTH_COND, row.AUTH_COND, sizeof row.AUTH_COND);
    } else if (rc == RC_NOT_FOUND) {
        rec->ALIAS_LIST[0] = '\0';
        rec->AUTH_COND[0] = '\0';
    } else {
        // On failure rec keeps the texts it came with; a caller must not use them as a rule.
        return RC_FAILED;
    }
    // The class id is squeezed as well, also when no row was found, so rec leaves with its key in
    // the form the cache uses.
    squeeze_field(rec->CLASS_ID);
    squeeze_field(rec->ALIAS_LIST);
    squeeze_field(rec->AUTH_COND);
    return rc;
}

// The rule of (prefix, cls): its own row, else the "*" row, else empty;
// every answer is cached under the key asked for. read(cls, rule) gives 1
// (rule filled), 5 (no row) or 3.
template <class Read>
[[nodiscard]] Rc find_rule(const std::string &prefix, const std::string &cls, Read read, Rule &rule)
{
    // Example: class DOC has no row but "*" has one. read("DOC") gives 5, the nested call reads
    // and caches "*", and the same rule is then stored under DOC. The next question for DOC is
    // answered without a read.
    const std::string key = rule_key(prefix, cls);
    const auto it = rules().find(key);
    if (it != rules().end()) {
        rule = it->second;
        return RC_OK;
    }
    Rc rc = read(cls, rule);
    // Leaves before the cache is written, so a database error is not taken for an empty rule later
    // on.
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc == RC_NOT_FOUND) {
        // Clears the rule before the fallback, so that an empty rule is what remains when "*" has
        // no row either. The test on "*" stops the recursion after one level.
        rule = {};
        if (cls != "*" && find_rule(prefix, "*", read, rule) == RC_FAILED)
            return RC_FAILED;
    }
    rules()[key] = rule;
    return RC_OK;
}

// Runs the glossary over a text of a rule (frame: the calling frame's).
[[nodiscard]] Rc glossary(const std::string &text, const char *frame_id, std::string &out)
{
    // The output is emptied first, so a blank text gives 1 and an empty result without calling the
    // glossary.
    out.clear();
    if (blank(text))
        return RC_OK;
    // GLOS_Substitution takes a writable text, so it gets a null-terminated copy and not the
    // caller's string.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    char *substituted = nullptr;
    const Rc rc = GLOS_Substitution(copy.data(), frame_id, &substituted);
    // A null result together with 1 means nothing was substituted, and the text passes through
    // unchanged.
    if (rc == RC_OK && substituted)
        out = substituted;
    else if (rc == RC_OK)
        out = text;
    // The result is released with delete[] on success and failure alike; on null this does
    // nothing.
    delete[] substituted;
    return rc;
}

// The element of a descriptor named like name, ignoring case.
const MDscEl *find_element(const MDscEl *dsc, const std::string &name)
{
    // A descriptor ends at the element whose name is null. The pointer returned points into the
    // descriptor, so it holds only until elements are added to or merged into that descriptor.
    const std::string wanted = str_uppered(name);
    for (const MDscEl *e = dsc; e && e->name; ++e)
        if (str_uppered(e->name) == wanted)
            return e;
    return nullptr;
}

} // namespace

// ---- names of the alias list -------------------------------------------------

Rc add_to_mdsc_set(MDscEl **joined, Set *set, const MDscEl *fields, Array *rows, const char *alias)
{
    // The column layout comes from fields when given, else from the rows' own descriptor; with
    // neither, no column is made. With alias "d" a column DOC_KEY becomes "D.DOC_KEY", the form in
    // which conditions and paths name it.
    const MDscEl *layout = fields ? fields : (rows ? ArrayGetMDsc(rows) : nullptr);
    const std::string prefix = str_uppered(alias ? alias : "");
    std::vector<std::string> names;
    std::vector<const char *> name_ptrs;
    std::vector<short> types, lengths;
    for (const MDscEl *e = layout; e && e->name; ++e) {
        names.push_back(prefix + "." + e->name);
        types.push_back(e->type);
        lengths.push_back(e->length);
    }
    // The pointers are collected in a second loop because growing the names vector moves its
    // strings, which would leave pointers taken earlier dangling.
    for (const std::string &n : names)
        name_ptrs.push_back(n.c_str());
    const short count = static_cast<short>(names.size());
    // The dotted fields, with empty values unless the caller's fields give them.
    MDscOwner dotted;
    if (MDscCreate(&dotted.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, count, name_ptrs.data(), types.data(),
                   lengths.data()) != RC_OK)
        return RC_FAILED;
    // Values are copied by position, since the names no longer match: the target carries the alias
    // prefix and the source does not. Both have the same columns in the same order.
    if (fields && count > 0 && MDscCopyValuesByOrder(dotted.d, fields, 0) != RC_OK)
        return RC_FAILED;
    // The merge also happens when just rows were given. The names then enter the joined descriptor
    // with empty values, so a later look-up by name still finds them.
    if (count > 0 && MDscMerge(joined, 1, 0, dotted.d) != RC_OK)
        return RC_FAILED;
    if (!rows || !set)
        return RC_OK;
    // A copy of the rows under the alias, columns named as the joined fields.
    MDscOwner row_layout;
    if (MDscCreate(&row_layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, count, name_ptrs.data(), types.data(),
                   lengths.data()) != RC_OK)
        return RC_FAILED;
    ArrayOwner copy;
    // The Array takes the layout whatever the result.
    if (ArrayCreateAdv(&copy.a, row_layout.release(), 1, 1, nullptr, rows->row_count > 0 ? rows->row_count : 1, 0) !=
        RC_OK)
        return RC_FAILED;
    Rc rc = RC_OK;
    for (int32_t r = 0; rc == RC_OK && r < rows->row_count; ++r) {
        // Points the descriptor of rows at row r, so that ArrayAddRow reads that row's values
        // through rows->descr.
        if (ArrayMDscToRow(rows, r) != RC_OK)
            return RC_FAILED;
        rc = ArrayAddRow(copy.a, rows->descr, 1) == RC_OK ? RC_OK : RC_FAILED;
        // Puts the descriptor back before the result is looked at. The loop ends through its own
        // condition, so a failed ArrayAddRow does not leave the caller's Array pointing at one of
        // its rows.
        ArrayMDscToBase(rows);
    }
    if (rc != RC_OK)
        return rc;
    // The Array is named after the upper-case alias, without a dot; that is how it is told apart
    // from others in the Set.
    ObjSetName(copy.a, prefix.c_str());
    if (SetAddEl(set, copy.a, 1) != RC_OK)
        return RC_FAILED;
    // The Set holds the Array from here on, so the owner gives it up. Had SetAddEl failed, the
    // owner would still free the copy.
    copy.a = nullptr;
    return RC_OK;
}

// Splits CLASS-LINK-...-TARGET, where a number before a name selects which reference joins it to
// the name on its left. "C-L-2-T" gives class C, the hop L with number 1 and the target T with
// number 2. False means no dash, or an empty class or target.
bool get_link_src(const std::string &path, AuthLinkSrc &out)
{
    out = AuthLinkSrc{};
    const std::size_t dash = path.find('-');
    if (dash == std::string::npos)
        return false;
    out.cls = str_uppered(trim(path.substr(0, dash)));
    std::vector<std::string> tokens;
    std::size_t start = dash + 1;
    while (true) {
        const std::size_t next = path.find('-', start);
        // The last token has no dash after it, so it runs to the end of the path.
        tokens.push_back(
            str_uppered(trim(path.substr(start, next == std::string::npos ? std::string::npos : next - start))));
        if (next == std::string::npos)
            break;
        start = next + 1;
    }
    short number = 1;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string &token = tokens[i];
        // The last token is the target even when it consists of digits, which is why this test
        // stands before the number test.
        if (i + 1 == tokens.size()) {
            out.target = {token, number};
            break;
        }
        char *end = nullptr;
        const long value = std::strtol(token.c_str(), &end, 10);
        // Counts as a number only if the whole token converts and is not zero. "2X" and "0" are
        // therefore taken as hop names, and the empty token in "A--B" becomes a hop without a
        // name, which path_alias rejects.
        if (!token.empty() && end && *end == '\0' && value != 0) {
            number = static_cast<short>(value);
            continue;
        }
        out.chain.push_back({token, number});
        // A number applies to the one name that follows it; the next hop starts again at 1.
        number = 1;
    }
    return !out.cls.empty() && !out.target.name.empty();
}

namespace {

struct Column {
    std::string name;
    short type;
    short length;
};

// The references of a class to another: each a list of its referencing
// attributes (consecutive attributes of one non-zero group make one) and the
// referenced attribute names.
struct Reference {
    // Runs parallel to referenced: own[i] points to the attribute named in referenced[i]. A
    // reference over several attributes has several such pairs, and the join needs them all.
    std::vector<Column> own;
    std::vector<std::string> referenced;
};

// The name in to must be trimmed and in upper case already, because it is compared with the
// catalogue's text after that text was brought into this form. An unknown cls gives the
// catalogue's own result with out empty.
[[nodiscard]] Rc references_to(const std::string &cls, const std::string &to, std::vector<Reference> &out)
{
    out.clear();
    ClassStructure *structure = nullptr;
    const Rc rc = get_class_structure(cls.c_str(), &structure);
    if (rc != RC_OK)
        return rc;
    short last_group = 0;
    bool last_matched = false;
    for (int16_t i = 0; i < structure->count; ++i) {
        const ClassAttr &attr = structure->attrs[i];
        const bool matches = str_uppered(trim(attr.CLASS_REFERENCE)) == to;
        if (!matches) {
            last_matched = false;
            continue;
        }
        // Attributes in a row with groups 1, 1, 0, 0, 2 make four references: the two of group 1
        // together, each 0 alone, then group 2. An attribute that points elsewhere ends a group
        // through last_matched, even if the same group number follows it.
        if (!(last_matched && attr.ATTR_REF_GROUP != 0 && attr.ATTR_REF_GROUP == last_group))
            out.push_back({});
        out.back().own.push_back({trim(attr.ATTR_NAME), attr.ATTR_TYPE, attr.VALUE_LEN});
        out.back().referenced.push_back(trim(attr.ATTR_REFERENCE));
        last_group = attr.ATTR_REF_GROUP;
        last_matched = true;
    }
    return RC_OK;
}

// The type and length of an attribute of a class (those of fallback when the
// class does not describe it).
Column column_of(const std::string &cls, const std::string &name, const Column &fallback)
{
    // The look-up may fail without harm. The column then takes type and length from the attribute
    // at the other end of the reference, but keeps its own name.
    ClassAttr *attr = nullptr;
    if (get_attr_descriptor(cls.c_str(), name.c_str(), &attr, 0) == RC_OK && attr)
        return {name, attr->ATTR_TYPE, attr->VALUE_LEN};
    return {name, fallback.type, fallback.length};
}

// Gives a descriptor of names, types and lengths without values; get_join_mdsc uses it to hand out
// both sides of a join.
[[nodiscard]] Rc columns_dsc(const std::vector<Column> &columns, MDscEl **out)
{
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    for (const Column &c : columns) {
        names.push_back(c.name.c_str());
        types.push_back(c.type);
        lengths.push_back(c.length);
    }
    return MDscCreate(out, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, static_cast<short>(columns.size()), names.data(),
                      types.data(), lengths.data());
}

} // namespace

Rc get_join_mdsc(const char *left, short number, const char *right, MDscEl **left_cols, MDscEl **right_cols)
{
    *left_cols = nullptr;
    *right_cols = nullptr;
    // Both names are normalised here because references_to compares against upper-case, trimmed
    // text.
    const std::string l = str_uppered(trim(left ? left : "")), r = str_uppered(trim(right ? right : ""));
    if (number < 1)
        number = 1;
    std::vector<Reference> refs;
    // An answer of 5, a left class without a description, is not an end: the reference may be
    // stored on the right class, which is tried below.
    Rc rc = references_to(l, r, refs);
    if (rc == RC_FAILED)
        return RC_FAILED;
    std::vector<Column> left_side, right_side;
    // The number counts from 1 and afresh in each direction. If left has one reference to right
    // and right has three to left, number 1 takes left's and number 2 takes the second of right's.
    if (rc == RC_OK && static_cast<std::size_t>(number) <= refs.size()) {
        const Reference &ref = refs[number - 1];
        left_side = ref.own;
        // The right side's types come from the right class itself, so each column is described as
        // its own class has it.
        for (std::size_t i = 0; i < ref.own.size(); ++i)
            right_side.push_back(column_of(r, ref.referenced[i], ref.own[i]));
    } else {
        rc = references_to(r, l, refs);
        if (rc == RC_FAILED)
            return RC_FAILED;
        // Neither direction offers a reference with this number, so the classes cannot be joined
        // as asked. The report names them as "LEFT-RIGHT".
        if (rc != RC_OK || static_cast<std::size_t>(number) > refs.size())
            return mess_report("E-0109-COMM-INV_REFERENCE", "get_join_mdsc", 1, (l + "-" + r).c_str());
        const Reference &ref = refs[number - 1];
        right_side = ref.own;
        for (std::size_t i = 0; i < ref.own.size(); ++i)
            left_side.push_back(column_of(l, ref.referenced[i], ref.own[i]));
    }
    // Both descriptors belong to the caller. After a failure the first may already be filled, so
    // the caller has to free both whatever the result.
    if (columns_dsc(left_side, left_cols) != RC_OK || columns_dsc(right_side, right_cols) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

namespace {

std::string first_part(const std::string &text, char separator)
{
    const std::size_t at = text.find(separator);
    return at == std::string::npos ? text : text.substr(0, at);
}

// The class an "&" alias stands for, from the form of its reference.
std::string reference_class(const std::string &reference, const FrmObject *frame_object, const MethCtx *ctx)
{
    std::string rest;
    const short kind = ECOM_Refr_CheckReference(reference.c_str(), rest);
    const std::string context_class = ctx && ctx->class_name ? ctx->class_name : "";
    switch (kind) {
    case REF_CLD: {
        // Drops the last part after a dot: "A.B.C" gives "A.B", and a text without a dot is taken
        // whole.
        const std::size_t last_dot = rest.rfind('.');
        return str_uppered(last_dot == std::string::npos ? rest : rest.substr(0, last_dot));
    }
    case REF_FRM:
    case REF_FRO:
    case REF_PFR:
    case REF_PFO:
    case REF_DFL:
        // Without a frame object, or with one that has no base class, the class of the calling
        // method's context stands in; without a context the result is empty.
        return str_uppered(frame_object && frame_object->base_class[0] ? frame_object->base_class : context_class);
    case REF_GLB:
    case REF_CURR_OBJ:
        // The class is what stands before the colon, so "DOC:X" gives DOC. Without a colon the
        // reference itself goes into the alias map, in the case it was written in.
        if (rest.find(':') != std::string::npos)
            return str_uppered(first_part(rest, ':'));
        return reference;
    default:
        return reference;
    }
}

// The object under check read again by its identity, else by the key of its
// class's main identifier, into a full descriptor of the class.
[[nodiscard]] Rc reread_object(const std::string &cls, const MDscEl *object, MDscOwner &full)
{
    if (MDscCreateDBObj(&full.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls.c_str()) != RC_OK)
        return RC_FAILED;
    MDscOwner key;
    // The positions start at -1 and stay there when the object lacks the field. The identity is
    // used only if both parts are present; otherwise the main identifier has to do.
    short zz = -1, db = -1;
    MDscFindValue(object, "ZZ_ID", &zz);
    MDscFindValue(object, "DB_ZZ_ID", &db);
    if (zz >= 0 && db >= 0) {
        if (ETRN_MDscCreateObjID(&key.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, nullptr) != RC_OK)
            return RC_FAILED;
    } else {
        const Rc rc = MDscCreateIdentObj(&key.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0);
        // A class without a main identifier is not a failure yet: the key stays without elements
        // and the test below reports the missing identifier.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        bool complete_key = MDscCount(key.d) > 0;
        for (const MDscEl *e = key.d; complete_key && e && e->name; ++e) {
            short at = -1;
            MDscFindValue(object, e->name, &at);
            // The test is whether the object has the field, not whether the field holds a value.
            // One missing field is enough to refuse the key, because a partial key could match
            // other objects.
            complete_key = at >= 0;
        }
        if (!complete_key)
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 1, cls.c_str());
    }
    if (MDscCopyValues(key.d, object, 0) != RC_OK)
        return RC_FAILED;
    const Rc rc = db_retrieve(cls.c_str(), 0, key.d, full.d, nullptr, 2, TRANS_END_NO_ROLLBACK);
    // 5 goes through so that the caller can tell an object that is not stored from a failed read;
    // other codes become 3.
    return rc == RC_OK || rc == RC_NOT_FOUND ? rc : RC_FAILED;
}

// Names cannot be bound as parameters, so this is the condition for putting one into the text of a
// SELECT.
bool plain_name(const std::string &name)
{
    return !name.empty() && fsql::valid_identifier(name);
}

// The rows of a path alias: CLASS joined along its chain to TARGET.
[[nodiscard]] Rc path_alias(const std::string &alias, const std::string &value, const std::string &checked_class,
                            const std::map<std::string, std::string> &alias_class, MDscEl **joined, Set *set)
{
    std::string path = value, extra;
    // Splits at the first "+", so a later "+" stays part of the condition. The split comes before
    // the path is taken apart, since a "-" in the condition would otherwise be read as another
    // hop.
    const std::size_t plus = value.find('+');
    if (plus != std::string::npos) {
        path = value.substr(0, plus);
        extra = trim(value.substr(plus + 1));
    }
    AuthLinkSrc src;
    // The alias is checked along with the classes, because it stands in the SELECT as table alias
    // and before each column.
    bool names_ok = get_link_src(path, src) && plain_name(alias) && plain_name(src.cls);
    for (const AuthLinkSrc::Hop &hop : src.chain)
        names_ok = names_ok && plain_name(hop.name);
    if (!names_ok)
        return mess_report("E-0109-COMM-INV_REFERENCE", kArea, 1, value.c_str());
    // The target is looked up among the aliases resolved so far, so an alias that a path ends at
    // must come earlier in the list. An unknown target name is taken to be of the class under
    // check.
    const auto target = alias_class.find(src.target.name);
    const std::string target_class = target != alias_class.end() ? target->second : checked_class;

    ClassStructure *structure = nullptr;
    Rc rc = get_class_structure(src.cls.c_str(), &structure);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? mess_report("E-0109-COMM-INV_REFERENCE", kArea, 1, value.c_str()) : rc;
    std::string text;
    text.reserve(100);
    text = "SELECT ";
    bool first = true;
    for (int16_t i = 0; i < structure->count; ++i) {
        const std::string attr = trim(structure->attrs[i].ATTR_NAME);
        // The two identity columns are left out of the result, so a condition cannot read them
        // through a path alias.
        if (attr == "ZZ_ID" || attr == "DB_ZZ_ID")
            continue;
        text += (first ? "" : ",") + alias + "." + attr;
        first = false;
    }
    // With alias A and path C-L-T the text becomes SELECT A.x,A.y FROM C A, L LK0 WHERE A.p=LK0.q
    // AND LK0.r=&1. When the alias equals the class name, the second name after FROM is dropped.
    text += alias == src.cls ? " FROM " + src.cls : " FROM " + src.cls + " " + alias;
    for (std::size_t k = 0; k < src.chain.size(); ++k)
        text += ", " + src.chain[k].name + " LK" + std::to_string(k);
    text += " WHERE ";

    // Hops: alias to LK0, LK0 to LK1 ..., the last one to TARGET's values.
    MDscOwner params;
    std::vector<std::pair<std::string, std::string>> bound; // (left class, left column) per parameter
    std::vector<const MDscEl *> sources;
    std::string left_name = alias, left_class = src.cls;
    bool first_term = true;
    // Runs once more than there are hops. The additional round joins the last link class to the
    // target, which is not a table of this SELECT but values already held in joined.
    for (std::size_t k = 0; k <= src.chain.size(); ++k) {
        const bool last = k == src.chain.size();
        const std::string right_class = last ? target_class : src.chain[k].name;
        const short number = last ? src.target.number : src.chain[k].number;
        MDscOwner lc, rc_cols;
        rc = get_join_mdsc(left_class.c_str(), number, right_class.c_str(), &lc.d, &rc_cols.d);
        if (rc != RC_OK)
            return rc;
        // The two descriptors are parallel, so column i on the left is compared with column i on
        // the right. A reference over two attributes adds two terms.
        for (short i = 0; lc.d && lc.d[i].name; ++i) {
            text += (first_term ? "" : " AND ") + left_name + "." + lc.d[i].name + "=";
            first_term = false;
            if (!last) {
                text += "LK" + std::to_string(k) + "." + rc_cols.d[i].name;
                continue;
            }
            const std::string source_name = src.target.name + "." + rc_cols.d[i].name;
            // Looks for a name such as "T.DOC_KEY" among the fields joined so far. If it is
            // absent, the result is 5 with a warning, and no SELECT is run.
            const MDscEl *source = find_element(*joined, source_name);
            if (!source) {
                mess_report("W-0020-AUTH-NOT_RESOLVE", kArea, 1, source_name.c_str());
                return RC_NOT_FOUND;
            }
            text += "&" + std::to_string(bound.size() + 1);
            const std::string param = "P" + std::to_string(bound.size() + 1);
            // The parameter is declared with the type of the column it is compared to, not that of
            // its source; the value is converted when it is set further down.
            if (MDscAddEl(&params.d, 1, param.c_str(), lc.d[i].type, lc.d[i].length, 0, nullptr) != RC_OK)
                return RC_FAILED;
            bound.emplace_back(left_class, lc.d[i].name);
            sources.push_back(source);
        }
        left_name = "LK" + std::to_string(k);
        if (!last)
            left_class = src.chain[k].name;
    }
    // The parentheses keep an OR in the extra condition from loosening the join terms before it.
    if (!extra.empty())
        text += " AND ( " + extra + " )";

    // One element more than there are parameters: the zeroed last one ends the list.
    std::vector<QueryDescrEl> values(bound.size() + 1);
    for (std::size_t i = 0; i < bound.size(); ++i) {
        std::memset(&values[i], 0, sizeof values[i]);
        // Runs after the last MDscAddEl, since adding an element may move params.d and would spoil
        // the address of params.d[i] stored below.
        if (MDscSetValueTypeN(params.d, static_cast<short>(i), sources[i]->type, 0, sources[i]->value) != RC_OK)
            return RC_FAILED;
        sql_list_name(values[i], bound[i].first.c_str(), bound[i].second.c_str());
        values[i].typed = 1;
        values[i].value = &params.d[i];
    }
    std::memset(&values.back(), 0, sizeof values.back());

    ArrayOwner rows;
    rc = ArraySelect(text.c_str(), values.data(), 2, &rows.a, 0, 25, 0, nullptr, 0);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    if (!rows.a) {
        // No row and no layout: the class's own attributes, empty.
        MDscOwner layout;
        if (MDscCreateDBObj(&layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 0, src.cls.c_str()) != RC_OK ||
            ArrayCreateAdv(&rows.a, layout.release(), 1, 1, nullptr, 1, 0) != RC_OK)
            return RC_FAILED;
    }
    // With exactly one row its values go into joined, so the condition can read ALIAS.ATTR as a
    // plain value. With no row or several, joined gets the names with empty values, and the rows
    // are reached through the Array in the Set.
    if (rows.a->row_count == 1) {
        if (ArrayMDscToRow(rows.a, 0) != RC_OK)
            return RC_FAILED;
        rc = add_to_mdsc_set(joined, nullptr, rows.a->descr, nullptr, alias.c_str());
        ArrayMDscToBase(rows.a);
        if (rc != RC_OK)
            return rc;
        // The rows go to the Set as well; the joined fields are in already.
        MDscOwner none;
        // Takes the merge that add_to_mdsc_set performs in any case and is then dropped, so joined
        // does not receive the same names a second time.
        if (MDscAlloc(&none.d, 0) != RC_OK)
            return RC_FAILED;
        return add_to_mdsc_set(&none.d, set, nullptr, rows.a, alias.c_str());
    }
    return add_to_mdsc_set(joined, set, nullptr, rows.a, alias.c_str());
}

} // namespace

Rc prepare_mdsc_arr(const char *class_name, short complete, const MDscEl *object, const std::string &alias_list,
                    MethCtx *ctx, MDscEl **joined, Set **set)
{
    *joined = nullptr;
    *set = SetCreate("AUTH");
    // Both results may be filled even when a later step fails. The caller frees them on every
    // outcome, as AUTH_CheckStr does.
    if (!*set || MDscAlloc(joined, 0) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    std::string cls = class_name ? class_name : "";
    while (!cls.empty() && cls.back() == ' ')
        cls.pop_back();
    std::vector<MethOptField> aliases;
    if (meth_opt_parse(alias_list.c_str(), aliases) != RC_OK)
        return mess_report("S-0201-COMM-SYNTAX_ERROR", kArea, 1, alias_list.c_str());

    // alias name -> class, in list order (the Entity "ALIAS").
    std::map<std::string, std::string> alias_class;
    std::vector<std::string> order;
    auto name_class = [&](const std::string &name, const std::string &of) {
        // A name given twice keeps its first place in order and takes the later class, so the
        // Entity built from order has no duplicate columns.
        if (alias_class.emplace(name, of).second)
            order.push_back(name);
        else
            alias_class[name] = of;
    };

    std::size_t first = 0;
    std::string object_name = str_uppered(cls);
    // For class DOC, a first item named D with the value DOC renames the object under check: its
    // fields are then D.x instead of DOC.x. The comparison minds the case, and the item is skipped
    // in the loop below.
    if (!aliases.empty() && aliases[0].separator && trim(aliases[0].value) == cls) {
        object_name = str_uppered(trim(aliases[0].name));
        first = 1;
    }
    if (object) {
        const MDscEl *fields = object;
        MDscOwner reread;
        // With complete 0 the caller passed just part of the fields, so the object is read from
        // the database. reread has to live until the merge below, because fields points into it.
        if (complete == 0) {
            const Rc rc = reread_object(str_uppered(cls), object, reread);
            if (rc != RC_OK)
                return rc;
            fields = reread.d;
        }
        const Rc rc = add_to_mdsc_set(joined, nullptr, fields, nullptr, object_name.c_str());
        if (rc != RC_OK)
            return rc;
    }
    // Without an object the class is still entered if the list named it first; such an alias has a
    // class but no fields.
    if (object || first == 1)
        name_class(object_name, str_uppered(cls));

    for (std::size_t i = first; i < aliases.size(); ++i) {
        const std::string name = str_uppered(trim(aliases[i].name));
        const std::string value = trim(aliases[i].value);
        Rc rc = RC_OK;
        if (!aliases[i].separator) {
            // One more name for the object under check, with every field of
            // its class and the values the caller passed.
            if (object) {
                MDscOwner fields;
                rc = MDscCreateDBObj(&fields.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1,
                                     str_uppered(cls).c_str());
                if (rc == RC_OK)
                    rc = MDscCopyValues(fields.d, object, 0) == RC_OK ? RC_OK : RC_FAILED;
                if (rc == RC_OK)
                    rc = add_to_mdsc_set(joined, nullptr, fields.d, nullptr, name.c_str());
            }
            name_class(name, str_uppered(cls));
        } else if (!value.empty() && value[0] == '&') {
            const std::string reference = value.substr(1);
            FrmObject *frame_object = nullptr;
            DataObj *found = nullptr;
            rc = ECOM_Refr_FindObj(reference.c_str(), ctx, ctx ? ctx->frame : nullptr, nullptr, nullptr, nullptr,
                                   &frame_object, &found, 2);
            // Anything but 1 ends the whole resolution, 5 included: a condition is not computed
            // with one of its references missing.
            if (rc != RC_OK)
                return rc;
            if (!found)
                return RC_NOT_FOUND;
            if (found->kind == OBJ_ENTITY) {
                rc = add_to_mdsc_set(joined, nullptr, static_cast<Entity *>(found)->descr, nullptr, name.c_str());
            } else if (found->kind == OBJ_ARRAY) {
                Array *rows = static_cast<Array *>(found);
                int32_t current = -1;
                // An Array stands for its current row here. Without one there are no values to
                // give, so the alias counts as not found.
                if (ArrayGetCurrent(rows, &current, nullptr) != 1 || current < 0)
                    return RC_NOT_FOUND;
                if (ArrayMDscToRow(rows, current) != RC_OK)
                    return RC_FAILED;
                rc = add_to_mdsc_set(joined, nullptr, rows->descr, nullptr, name.c_str());
                // The Array belongs to whoever owns the reference, so its descriptor is put back
                // before the result is tested at the end of the loop.
                ArrayMDscToBase(rows);
            } else {
                return mess_report("E-0109-COMM-INV_REFERENCE", kArea, 1, value.c_str());
            }
            name_class(name, reference_class(reference, frame_object, ctx));
        } else if (value.find('-') != std::string::npos) {
            // Runs before the alias itself is entered, so a path cannot find its own name as
            // target. Its target must be the object under check or an alias from further left.
            rc = path_alias(name, value, str_uppered(cls), alias_class, joined, *set);
            AuthLinkSrc src;
            // The condition after "+" is cut off first, because a "-" inside it would be taken for
            // part of the path.
            if (get_link_src(first_part(value, '+'), src))
                name_class(name, src.cls);
        } else {
            // Neither a reference nor a path: the rule is wrong.
            return mess_report("E-0109-COMM-INV_REFERENCE", kArea, 1, value.c_str());
        }
        if (rc != RC_OK)
            return rc;
    }

    // The Entity "ALIAS": each alias name to its class name.
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    // The pointers lead into order, which no longer changes from here on, so they stay valid.
    for (const std::string &name : order) {
        names.push_back(name.c_str());
        types.push_back(KDT_STR_TYPE);
        lengths.push_back(32);
    }
    MDscEl *map = nullptr;
    if (MDscCreate(&map, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(order.size()), names.data(),
                   types.data(), lengths.data()) != RC_OK) {
        MDscFree(map, 1);
        return RC_FAILED;
    }
    // The class name is cut to the 32 characters declared for the column.
    for (std::size_t i = 0; i < order.size(); ++i)
        DescrBuilder(map).set_n(static_cast<short>(i), 0, alias_class[order[i]].substr(0, 32).c_str());
    Entity *entity = EntityCreate("ALIAS", &map, 1);
    if (!entity) {
        MDscFree(map, 1);
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    }
    if (SetAddEl(*set, entity, 1) != RC_OK) {
        // Until SetAddEl succeeds, the Entity and the descriptor in it are this function's to
        // free; afterwards they go with the Set.
        EntityFree(entity, 1);
        return RC_FAILED;
    }
    return RC_OK;
}

namespace {

// Reports an expression error of the calculator (position within the
// condition) and gives 3.
[[nodiscard]] Rc expression_error(const std::string &condition)
{
    char error[128] = {};
    const short position = CALC_GetErr(error);
    // The calculator counts from the start of "RESULT=(", which is 8 characters long. Position 12
    // is thus reported as 4, and a position inside the prefix as 0.
    const std::string at = std::to_string(position > 8 ? position - 8 : 0);
    return mess_report("E-0228-COMM-ERR_IN_EXPRESSION", kArea, 3, at.c_str(), condition.c_str(), error);
}

// Adds a value under the name the condition uses, which for a joined field may differ in case from
// its own. AUTH_CheckStr frees el.value right after the call.
[[nodiscard]] Rc add_value(MDscEl **vars, const char *name, const MDscEl &el)
{
    return MDscAddEl(vars, 1, name, el.type, el.length, 0, el.value) == RC_OK
        ? RC_OK
        : mess_report("S-0200-COMM-NOMEMORY", kArea);
}

// The calculator's Set, released on every path.
struct CalcSetScope {
    ~CalcSetScope() { CALC_FreeSet(); }
};

} // namespace

// Gives 1 when the condition holds, 5 when a name or object could not be found, and
// AUTH_EMPTY_CONDITION when there is nothing to compute. A condition that is false and a failed
// check both give 3, so callers cannot tell them apart by the code.
Rc AUTH_CheckStr(MethCtx *ctx, const char *class_name, short complete, const MDscEl *object,
                 const std::string &alias_list, const std::string &condition)
{
    // No rule: nothing to resolve, so the object is not read again either.
    if (blank(alias_list) && blank(condition))
        return AUTH_EMPTY_CONDITION;
    FrmFrame *frame = ctx ? ctx->frame : nullptr;
    const char *frame_id = frame ? frame->FRM_ID : "*";
    std::string aliases;
    Rc rc = glossary(alias_list, frame_id, aliases);
    if (rc != RC_OK)
        return rc;
    MDscOwner joined;
    Set *set = nullptr;
    rc = prepare_mdsc_arr(class_name, complete, object, aliases, ctx, &joined.d, &set);
    // Stands before the test of rc because prepare_mdsc_arr may have created the Set even when it
    // failed.
    struct FreeSet {
        Set *&s;
        ~FreeSet() { SetFree(s, 1); }
    } free_set{set};
    if (rc != RC_OK)
        return rc;
    std::string cond;
    if ((rc = glossary(condition, frame_id, cond)) != RC_OK)
        return rc;
    // Reached when the rule has aliases but no condition, or when the glossary turned the
    // condition into nothing. The aliases are resolved before that, so an alias that fails still
    // ends the check.
    if (blank(cond))
        return AUTH_EMPTY_CONDITION;

    // The assignment gives the outcome a name, so it can be picked up from the variables after the
    // computation.
    const std::string expression = "RESULT=(" + cond + ")";
    MDscOwner reads, work;
    if (CALC_CreateMDsc(expression.c_str(), &reads.d, &work.d) != 1)
        return expression_error(cond);
    const MDscEl *result = find_element(work.d, "RESULT");
    if (!result)
        result = find_element(reads.d, "RESULT");
    if (!result)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    // RESULT goes in first and so has index 0, which is where meth_result_short reads it at the
    // end. A variable added before it would be taken for the outcome.
    MDscOwner vars;
    if (MDscAlloc(&vars.d, 0) != RC_OK || MDscAddEl(&vars.d, 1, "RESULT", result->type, result->length, 0, nullptr) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    for (const MDscEl *e = reads.d; e && e->name; ++e) {
        const std::string name = e->name;
        if (str_uppered(name) == "RESULT")
            continue;
        MDscEl el{};
        short owned = 0;
        // References known to the context or frame come first and the joined fields second. If
        // both know a name, the reference wins.
        rc = ECOM_Refr_FindValue(name.c_str(), ctx, frame, nullptr, nullptr, nullptr, &el, &owned, 2);
        if (rc == RC_OK) {
            rc = add_value(&vars.d, name.c_str(), el);
            // A value handed over with owned set is freed here, before the result of add_value is
            // tested, so an error does not leak it.
            if (owned)
                std::free(el.value);
            if (rc != RC_OK)
                return rc;
            continue;
        }
        if (rc != RC_NOT_FOUND)
            return rc;
        const MDscEl *known = find_element(joined.d, name);
        if (!known) {
            mess_report("W-0020-AUTH-NOT_RESOLVE", kArea, 1, name.c_str());
            return RC_NOT_FOUND;
        }
        if ((rc = add_value(&vars.d, name.c_str(), *known)) != RC_OK)
            return rc;
    }
    // Variables the expression assigns along the way get an empty slot, so that the calculator has
    // somewhere to put them.
    for (const MDscEl *e = work.d; e && e->name; ++e)
        if (str_uppered(e->name) != "RESULT" && MDscAddEl(&vars.d, 1, e->name, e->type, e->length, 0, nullptr) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);

    // Declared after free_set and therefore destroyed before it: the calculator lets go of the Set
    // before the Set is freed.
    CalcSetScope calc_set;
    if (CALC_SetArr(set) != RC_OK)
        return RC_FAILED;
    if (CALC_Compute(expression.c_str(), vars.d) != 1)
        return expression_error(cond);
    return meth_result_short(vars.d, 0) != 0 ? RC_OK : RC_FAILED;
}

// ---- the rules ------------------------------------------------------------------

short Chk_Auth_Req()
{
    return g_auth_required;
}

void Set_Auth_Req(short flag)
{
    // Folds nonzero flags to 1, so Chk_Auth_Req gives back 0 or 1.
    g_auth_required = flag ? 1 : 0;
}

namespace {

constexpr const char *kMethodRules = "ZZ_METHOD_AUTH";

// The key of a method rule's row.
std::vector<MetaParam> method_rule_key(const MethAuthRec *rec)
{
    // Takes the key values from rec, so METHOD_ID and CLASS_ID must be filled before the call.
    return {{kMethodRules, "METHOD_ID", rec->METHOD_ID}, {kMethodRules, "CLASS_ID", rec->CLASS_ID}};
}

// A method rule's prefix in rules().
std::string method_rule_prefix(const std::string &id)
{
    // The letter separates the two rule kinds: method "1" gives "M1", action 1 gives "A1".
    return "M" + id;
}

// The method id as the rules take it: cut to 15 characters, blanks squeezed.
std::string rule_method_id(const char *method_id)
{
    std::string id = method_id ? method_id : "";
    if (id.size() > 15)
        id.resize(15);
    return meth_squeeze(id);
}

} // namespace

// Reads one row past the cache and without falling back to "*"; METH_AUTH_GetAccess adds both. The
// caller sets METHOD_ID and CLASS_ID beforehand.
Rc METH_AUTH_ReadDB(MethAuthRec *rec)
{
    return read_rule(kMethodRules, method_rule_key(rec), rec);
}

// The counterpart for action rules, whose first key is a number and not a text; ACTION and
// CLASS_ID must be set.
Rc ACT_AUTH_ReadDB(ActAuthRec *rec)
{
    const Rc rc =
        read_rule("ZZ_ACTION_AUTH",
                  {{"ZZ_ACTION_AUTH", "ACTION", &rec->ACTION}, {"ZZ_ACTION_AUTH", "CLASS_ID", rec->CLASS_ID}}, rec);
    return rc;
}

namespace {

// The alias list and condition of a rule table (method or action rules):
// key fills a record's own key, read_db reads one record, and the class's row
// or else the "*" row gives the rule.
template <class Rec, class Key, class ReadDb>
[[nodiscard]] Rc access_rule(const std::string &prefix, const char *class_name, Key key, ReadDb read_db,
                             std::string &alias_list, std::string &condition)
{
    Rule rule;
    const Rc rc = find_rule(
        prefix, class_key(class_name),
        [&](const std::string &cls, Rule &found) -> Rc {
            // find_rule may call this twice, first for the class and then for "*", so each read
            // starts from a zeroed record.
            Rec rec{};
            key(rec);
            set_field(rec.CLASS_ID, cls);
            const Rc r = read_db(&rec);
            if (r == RC_OK)
                found = {rec.ALIAS_LIST, rec.AUTH_COND};
            return r;
        },
        rule);
    // Both outputs are overwritten even on failure. They are then empty, which looks like a rule
    // without conditions, so the result has to be tested before they are used.
    alias_list = rule.first;
    condition = rule.second;
    return rc;
}

} // namespace

Rc METH_AUTH_GetAccess(const char *method_id, const char *class_name, std::string &alias_list, std::string &condition)
{
    const std::string id = rule_method_id(method_id);
    return access_rule<MethAuthRec>(
        method_rule_prefix(id), class_name, [&](MethAuthRec &rec) { set_field(rec.METHOD_ID, id); }, METH_AUTH_ReadDB,
        alias_list, condition);
}

namespace {

// The answers given last, by action and class name as asked, stand while
// the rules' answers are kept (every object stored asks again).
struct ActionAnswer {
    short action;
    // Holds the name as the caller wrote it, so a hit needs neither cutting nor squeezing. Two
    // spellings of one class take two entries.
    std::string cls;
    Rule rule;
};

std::vector<ActionAnswer> &action_answers()
{
    static thread_local std::vector<ActionAnswer> recent;
    static thread_local uint64_t generation = 0;
    // Each thread has its own list, which METH_AUTH_FreeAll cannot reach from another thread. It
    // raises the generation instead, and a thread that finds a newer number empties its list on
    // the next call.
    if (generation != g_rules_generation) {
        recent.clear();
        generation = g_rules_generation;
    }
    return recent;
}

// The kept answer for the action on the class named as asked, or null.
const Rule *kept_action_rule(short action, std::string_view cls)
{
    // The pointer given back leads into the thread's list and is good only until an answer is
    // inserted or the list is cleared.
    for (const ActionAnswer &a : action_answers())
        if (a.action == action && a.cls == cls)
            return &a.rule;
    return nullptr;
}

} // namespace

Rc ACT_AUTH_GetAccess(short action, const char *class_name, std::string &alias_list, std::string &condition)
{
    std::vector<ActionAnswer> &recent = action_answers();
    // A null name skips the short list, which stores names as asked, and goes to rules(), where it
    // counts as "*".
    if (class_name != nullptr)
        if (const Rule *kept = kept_action_rule(action, class_name)) {
            alias_list = kept->first;
            condition = kept->second;
            return RC_OK;
        }
    const Rc rc = access_rule<ActAuthRec>(
        "A" + std::to_string(action), class_name, [&](ActAuthRec &rec) { rec.ACTION = action; }, ACT_AUTH_ReadDB,
        alias_list, condition);
    if (rc == RC_OK && class_name != nullptr) {
        // The list holds at most 8 answers. New ones enter at the front and the one at the back
        // drops out; a hit does not move an answer, so the order is that of insertion.
        if (recent.size() == 8)
            recent.pop_back();
        recent.insert(recent.begin(), ActionAnswer{action, class_name, {alias_list, condition}});
    }
    return rc;
}

std::vector<FsqlReadAheadSelect> METH_AUTH_ReadAheadSelects(const char *method_id, const char *class_name)
{
    const std::string id = rule_method_id(method_id);
    const std::string cls = class_key(class_name);
    // A rule already cached will not be read again, so nothing is offered for reading ahead.
    if (rules().count(rule_key(method_rule_prefix(id), cls)) != 0)
        return {};
    // The record access_rule reads the class's row with.
    auto rec = std::make_shared<MethAuthRec>();
    // The fields are filled before method_rule_key takes the key from them. The select covers the
    // class's own row; a fallback to "*" is still read when it is needed.
    set_field(rec->METHOD_ID, id);
    set_field(rec->CLASS_ID, cls);
    const std::vector<MetaParam> key = method_rule_key(rec.get());
    const std::string where = meta_where_of(key);
    return meta_read_ahead_selects({{kMethodRules, where.c_str(), key}}, rec);
}

void METH_AUTH_FreeAll()
{
    rules().clear();
    // Makes the short lists of action answers stale in each thread. Clearing rules() alone would
    // leave them giving out old rules.
    ++g_rules_generation;
    table_state().clear();
}

Rc Chk_MethAuth(MethCtx *ctx, const char *method_id, const char *class_name)
{
    std::string alias_list, condition;
    Rc rc = METH_AUTH_GetAccess(method_id, class_name, alias_list, condition);
    // There is no object to check here, so the condition can use what the context, the frame and
    // the alias list provide. The value 1 for complete has no effect without an object.
    if (rc == RC_OK)
        rc = AUTH_CheckStr(ctx, class_name, 1, nullptr, alias_list, condition);
    // A method without a rule is allowed.
    if (rc == AUTH_EMPTY_CONDITION)
        rc = RC_OK;
    // A refusal and a failed check give the same message. 5 passes without it, since no decision
    // against the caller was made.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        mess_report("E-0033-AUTH-NOAUTH", "Method Authorization", 2, method_id, class_key(class_name).c_str());
    return rc == RC_OK || rc == RC_NOT_FOUND ? rc : RC_FAILED;
}

Rc ECOM_AUTH_MethChk(MethCtx *ctx, const char *method_id, const char *class_name)
{
    return Chk_MethAuth(ctx, method_id, class_name);
}

Rc ECOM_AUTH_ObjChk(const char *class_name, short action, short complete, const MDscEl *object, short report)
{
    CALC_SetErr(report);
    if (!g_auth_required)
        return RC_OK;
    std::string_view cls = class_name ? class_name : "";
    // Trailing blanks go first, so that a padded and an unpadded name find the same kept answer.
    while (!cls.empty() && cls.back() == ' ')
        cls.remove_suffix(1);
    Rc rc;
    // A kept rule without aliases or condition has nothing to check.
    const Rule *kept = kept_action_rule(action, cls);
    // This is the usual way out for classes without rules, taken without building strings or
    // asking rules(). The pointer in kept is not used after ACT_AUTH_GetAccess, which may change
    // the list it leads into.
    if (kept != nullptr && blank(kept->first) && blank(kept->second)) {
        rc = AUTH_EMPTY_CONDITION;
    } else {
        const std::string name(cls);
        std::string alias_list, condition;
        rc = ACT_AUTH_GetAccess(action, name.c_str(), alias_list, condition);
        // There is no method context, so references are resolved without a frame, and the glossary
        // gets "*" as frame id.
        if (rc == RC_OK)
            rc = AUTH_CheckStr(nullptr, name.c_str(), complete, object, alias_list, condition);
    }
    if (rc == AUTH_EMPTY_CONDITION)
        rc = RC_OK;
    // Unlike in Chk_MethAuth the message depends on report, so a caller can probe for permission
    // quietly.
    if (rc != RC_OK && rc != RC_NOT_FOUND && report == 1) {
        const std::string number = std::to_string(action);
        mess_report("E-0033-AUTH-NOAUTH", "Object Authorization", 2, number.c_str(), std::string(cls).c_str());
    }
    CALC_FreeSet();
    return rc == RC_OK || rc == RC_NOT_FOUND ? rc : RC_FAILED;
}

namespace {

// A descriptor of text columns holding the values of the same names in from.
[[nodiscard]] Rc text_values(const std::vector<std::pair<const char *, short>> &columns, const MDscEl *from,
                             MDscOwner &out)
{
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    for (const auto &c : columns) {
        names.push_back(c.first);
        types.push_back(KDT_STR_TYPE);
        lengths.push_back(c.second);
    }
    if (MDscCreate(&out.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(columns.size()),
                   names.data(), types.data(), lengths.data()) != RC_OK)
        return RC_FAILED;
    // Values are matched by name. With no source the columns stay empty and can be filled by a
    // later read.
    return from ? (MDscCopyValues(out.d, from, 0) == RC_OK ? RC_OK : RC_FAILED) : RC_OK;
}

std::string text_of(const MDscEl *dsc, const char *name)
{
    // The element must hold text, since its value is read as characters. A missing one gives an
    // empty string, the same as an empty value.
    const char *value = static_cast<const char *>(MDscFindValue(dsc, name, nullptr));
    return value ? trim(value) : std::string();
}

// IS_REL_AREA of the dataset's area: 1 with the value, 5 when the dataset or
// its area is not stored, 3 (reported; E-4009 only with report 1).
[[nodiscard]] Rc dataset_area_kind(const MDscEl *dataset, short report, int16_t &kind)
{
    MDscOwner area;
    if (text_values({{"AREA_KEY", 30}}, dataset, area) != RC_OK)
        return RC_FAILED;
    // The object passed in may lack its area. The area key is then read from the stored dataset
    // under DSET_KEY and REVISION, into the same descriptor that serves as key for AREA below.
    if (text_of(area.d, "AREA_KEY").empty()) {
        MDscOwner key;
        if (text_values({{"DSET_KEY", 15}, {"REVISION", 6}}, dataset, key) != RC_OK)
            return RC_FAILED;
        const Rc rc = META_DB_RetrieveRecord("DATASET", key.d, area.d, 2, 2);
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    }
    MDscOwner type;
    const char *name = "IS_REL_AREA";
    const short short_type = KDT_SHORT_TYPE, short_len = 2;
    if (MDscCreate(&type.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, &name, &short_type, &short_len) != RC_OK)
        return RC_FAILED;
    const Rc rc = META_DB_RetrieveRecord("AREA", area.d, type.d, 2, 2);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    if (MDscIfEmptyEl(type.d, 0)) {
        if (report == 1)
            return mess_report("E-4009-AREA-TYPE-IS-EMPTY", "DCOM_AUTH_ObjChk", 1, text_of(area.d, "AREA_KEY").c_str());
        return RC_FAILED;
    }
    // Set only together with the result 1; on 5 and 3 the caller's value is left alone.
    kind = *static_cast<const int16_t *>(type.d[0].value);
    return RC_OK;
}

} // namespace

// Checks the object's own rule first. For an update, action 2, of a DATASET whose area has kind 2
// it then demands the same right on each stored document linked to it, so one refused document
// refuses the dataset.
Rc DCOM_AUTH_ObjChk(const char *class_name, short action, short complete, const MDscEl *object, short report)
{
    if (!class_name || !*class_name || !object) {
        if (report == 1)
            mess_report("S-0249-COMM-PROGRAM_ERROR", "DCOM_AUTH_ObjChk");
        return RC_FAILED;
    }
    Rc rc = ECOM_AUTH_ObjChk(class_name, action, complete, object, report);
    if (rc != RC_OK || str_uppered(trim(class_name)) != "DATASET" || action != 2)
        return rc;
    int16_t kind = 0;
    rc = dataset_area_kind(object, report, kind);
    // A dataset or area that is not stored, or an area of another kind, adds no demand: the
    // object's own check was passed above, and that is enough.
    if (rc == RC_NOT_FOUND || (rc == RC_OK && kind != 2))
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    // The documents of a dataset in a pre-release area follow its update.
    MDscOwner key;
    // The order of the columns matters: element 0 becomes &1 and element 1 becomes &2 in the
    // SELECT below.
    if (text_values({{"DSET_KEY", 15}, {"REVISION", 6}}, object, key) != RC_OK)
        return RC_FAILED;
    // Two parameters and a zeroed third element that ends the list.
    QueryDescrEl values[3];
    std::memset(values, 0, sizeof values);
    for (short i = 0; i < 2; ++i) {
        sql_list_name(values[i], "DOC_DATASET", i == 0 ? "DSET_KEY" : "DSET_REVISION");
        values[i].typed = 1;
        values[i].value = &key.d[i];
    }
    ArrayOwner docs;
    rc = ArraySelect("SELECT DOC_KEY, REVISION FROM DOC_DATASET WHERE DSET_KEY=&1 AND DSET_REVISION=&2", values, 2,
                     &docs.a, 0, 25, 0, nullptr, 0);
    // A dataset without documents has nothing more to check.
    if (rc == RC_NOT_FOUND || (rc == RC_OK && !docs.a))
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    for (int32_t r = 0; r < docs.a->row_count; ++r) {
        MDscOwner doc_key;
        if (ArrayMDscToRow(docs.a, r) != RC_OK)
            return RC_FAILED;
        // The key is copied out of the row before the descriptor is put back on the next line, so
        // it no longer depends on the Array.
        rc = text_values({{"DOC_KEY", 32}, {"REVISION", 6}}, docs.a->descr, doc_key);
        ArrayMDscToBase(docs.a);
        if (rc != RC_OK)
            return RC_FAILED;
        MDscOwner doc;
        if (MDscCreateDBObj(&doc.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, "DOC") != RC_OK)
            return RC_FAILED;
        rc = db_retrieve("DOC", 0, doc_key.d, doc.d, nullptr, 2, TRANS_END_NO_ROLLBACK);
        // A link may name a document that is not stored; it is passed over and does not refuse the
        // dataset.
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return RC_FAILED;
        // complete is 1 because the document was just read in full, which spares a second read in
        // AUTH_CheckStr.
        rc = ECOM_AUTH_ObjChk("DOC", 2, 1, doc.d, report);
        // The first document that does not give 1 ends the loop, and its code, 5 or 3, becomes the
        // answer for the dataset.
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}
