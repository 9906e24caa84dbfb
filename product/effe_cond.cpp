// product/effe_cond.cpp - the effectivity conditions of lists and trees.
#include "product/effe_cond.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/session.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_sealed.h"
#include "meta/query/linkdescr.h"
#include "product/effe_ctx.h"
#include "product/tree_util.h"
#include "product/treetype.h"
#include "gui/frm_display.h"

namespace {

constexpr const char *kSerialArea = "Serial Effectivity";
constexpr const char *kModeArea = "Effectivity Mechanism";

// Takes text already cut of trailing blanks. An all-zero serial comes back empty, which callers
// have to treat as the number zero and not as a missing serial.
std::string digits_of(const std::string &text)
{
    // Leading zeros dropped: "0042" -> "42", "000" -> "".
    const size_t b = text.find_first_not_of('0');
    return b == std::string::npos ? std::string() : text.substr(b);
}

// The marker of a value bound by a condition: the value is appended to
// values and named "&k" by its place k (from 1).
std::string bind(std::vector<std::string> &values, const std::string &value)
{
    // Markers count from 1, so the size after the append is the new value's own place. A value
    // bound twice gets two places and two markers.
    values.push_back(value);
    return "&" + std::to_string(values.size());
}

// col OP s, where col is a serial-range end. A numeric s compares as a number
// with an end of digits only and as a text with any other end. The digits of
// s and s itself are bound; only their count enters the text.
std::string end_cmp(const std::string &col, const char *op, const std::string &serial, std::vector<std::string> &values)
{
    // Stored range ends are cut of trailing blanks first, so that column padding changes neither
    // the length nor the comparison.
    const std::string trimmed = "RTRIM(" + col + ")";
    if (!EFFE_CheckNumeric(serial.c_str()))
        return trimmed + " " + op + " " + bind(values, serial);
    // EFFE_CheckNumeric accepts trailing blanks, so they are cut before counting: "0042 " gives
    // "42" and length 2. A blank left in would make the number look longer than it is.
    const std::string n = digits_of(effe::rtrim(serial));
    const std::string len = std::to_string(n.size());
    const std::string num = "LTRIM(" + trimmed + ", '0')";
    const std::string all_digits = "LTRIM(" + trimmed + ", '0123456789') = ''";
    // Numbers without leading zeros are ordered by length first and as text only when the lengths
    // are equal. Against serial 42, an end of 9 is smaller because 1 < 2 digits, and 100 is larger
    // because 3 > 2, although as text "100" sorts before "42". The operator for the lengths must
    // be strict, since equal lengths are decided by the second branch.
    const char *strict = std::strcmp(op, "<=") == 0 ? "<" : ">";
    // A serial of zeros only has no digits left: compared with the empty text.
    const std::string number = n.empty() ? std::string("''") : bind(values, n);
    const std::string text = bind(values, serial);
    return "((" + all_digits + " AND (LENGTH(" + num + ") " + strict + " " + len + " OR (LENGTH(" + num + ") = " + len +
        " AND " + num + " " + op + " " + number + "))) OR (NOT (" + all_digits + ") AND " + trimmed + " " + op + " " +
        text + "))";
}

// Joins a serial-class row to its link row by the four columns that tie them together. The result
// is a bare chain of AND terms, so it can be followed by more AND terms but needs parentheses next
// to an OR.
std::string link_key_match(const char *row, const char *link_qual)
{
    std::string out;
    for (const char *col : {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "FIND_NO"}) {
        if (!out.empty())
            out += " AND ";
        out += std::string(row) + "." + col + " = " + link_qual + "." + col;
    }
    return out;
}

// cond as ADD_COND of cld's PARAM, sealed with the values its markers bind,
// so that the list and tree loaders take it and bind them. 1 or 3.
[[nodiscard]] Rc set_cond(Set *cld, const std::string &cond, const std::vector<std::string> &values = {})
{
    // Holds one text element per value, named V1, V2 and so on in step with the markers &1, &2.
    // The order of values must therefore stay as bind left it. The owner releases the descriptor
    // on every return path.
    MDscOwner bound;
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string name = "V" + std::to_string(i + 1);
        // The element length counts the terminating null, hence size + 1.
        if (MDscAddEl(bound.out(), 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(values[i].size() + 1), 0,
                      values[i].c_str()) != RC_OK)
            return RC_FAILED;
    }
    // The seal is made from the same text that is stored next; changing cond between the two calls
    // would leave a condition that differs from its seal.
    if (METH_SealParamBound(cld, "ADD_COND", cond.c_str(), bound.d) != RC_OK)
        return RC_FAILED;
    return effe::set_param(cld, "ADD_COND", cond);
}

// ADD_COND removed from cld's PARAM, with its seal.
Rc drop_cond(Set *cld)
{
    // The seal goes first, so even when the deletion fails no seal is left standing for the old
    // condition.
    METH_UnsealParam(cld, "ADD_COND");
    return effe::del_param(cld, "ADD_COND");
}

// ADD_COND (with its seal) and ADD_FROM removed from cld's PARAM: 1, or the
// first failure (both are tried).
[[nodiscard]] Rc drop_conds(Set *cld)
{
    const Rc cond = drop_cond(cld);
    const Rc from = effe::del_param(cld, "ADD_FROM");
    return cond != RC_OK ? cond : from;
}

// Class, key and alias names become part of the query text or select a class and cannot be bound
// like values, so only 1 to 32 ASCII letters, digits and underscores pass. An empty name fails.
bool plain_name(const std::string &name)
{
    if (name.empty() || name.size() > 32)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// The newest-revision condition of the objects a list shows: their class is
// the member named by the first alias of TRG in the link class LNK_CL (option
// text, then PARAM, as the link frame keeps them), its key the first of
// identifier 0 other than REVISION; ITEM and ITEM_KEY without link options.
std::string newest_rev(const MethCtx *ctx)
{
    // Every step that fails here falls back to ITEM and ITEM_KEY without a report, so the caller
    // gets a usable condition in any case.
    std::string link_class, trg;
    if (effe::opt(ctx, "LNK_CL", link_class) != RC_OK || effe::opt(ctx, "TRG", trg) != RC_OK)
        return EFFE_NewestRevCond();
    link_class = effe::rtrim(link_class);
    const std::string alias = effe::first_word(trg);
    LinkDescrOwner ld;
    // Room for a 32-character class name and its null, the same limit plain_name applies.
    char cls[33] = "";
    if (!plain_name(link_class) || !plain_name(alias) ||
        DQUR_CreateLinkDescriptor(link_class.c_str(), nullptr, alias.c_str(), &ld.ld, &ld.count) != RC_OK ||
        DQUR_GetClassByBasicAlias(link_class.c_str(), ld.ld, ld.count, alias.c_str(), cls) != RC_OK)
        return EFFE_NewestRevCond();
    const std::string target = effe::rtrim(cls);
    MDscOwner ident;
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, target.c_str(), 0) != RC_OK)
        return EFFE_NewestRevCond();
    // Only the first element other than REVISION is considered. If its name or the class name is
    // not plain, the loop ends and the ITEM condition is used; later key elements are not tried.
    for (short i = 0; ident.d && ident.d[i].name; ++i)
        if (std::strcmp(ident.d[i].name, "REVISION") != 0) {
            const std::string key = effe::rtrim(ident.d[i].name);
            if (plain_name(target) && plain_name(key))
                return EFFE_NewestRevCond(target.c_str(), key.c_str());
            break;
        }
    return EFFE_NewestRevCond();
}

// The tree type's suffix at three levels: 1 with *from set, 3 when absent or
// unusable (the latter reported).
[[nodiscard]] Rc suffix_of(const MethCtx *ctx, std::string &suffix, const MethCtx **from)
{
    // *from tells the caller at which level the suffix was found, so that related options can be
    // read from that same level. Any failure of the lookup, a missing option included, becomes 3.
    const Rc rc = effe::opt3(ctx, "TYPE_SUFFIX", suffix, from);
    if (rc != RC_OK)
        return RC_FAILED;
    if (!tree_valid_suffix(suffix))
        return mess_report("S-0020-INVALID_VALUE", kModeArea, 2, suffix.c_str(), "TYPE_SUFFIX");
    return RC_OK;
}

// The panel's date element named by field: 1 with the date, 3 when the panel
// has no such element.
[[nodiscard]] Rc panel_date(FrmObject *panel, const std::string &field, int32_t *date)
{
    // An element that exists but is empty is a success with KDT_EMPTY_DATE, which callers take as
    // "no date restriction". Only a missing element or a text that does not convert to a date
    // fails.
    Entity *e = frm_entity_of(panel);
    short idx = -1;
    if (e && e->descr)
        MDscFindValue(e->descr, field.c_str(), &idx);
    if (idx < 0)
        return RC_FAILED;
    const MDscEl &el = e->descr[idx];
    *date = KDT_EMPTY_DATE;
    if (!el.value || IfEmpty(el.type, el.value))
        return RC_OK;
    // Both types hold the internal day number directly, so it is copied without conversion; other
    // types go through their text form.
    if (const DataType type = data_type_of(el.type); type == DataType::Date || type == DataType::Long) {
        std::memcpy(date, el.value, sizeof *date);
        return RC_OK;
    }
    const std::string text = tree_value_text(el);
    return DATE_ToInternal(text.c_str(), date) == RC_OK ? RC_OK : RC_FAILED;
}

} // namespace

bool EFFE_CheckNumeric(const char *text)
{
    // Null counts as empty and so as numeric. Only trailing blanks are ignored: "12 " is numeric,
    // " 12" and "1 2" are not.
    const std::string t = effe::rtrim(text ? text : "");
    for (char c : t)
        if (c < '0' || c > '9')
            return false;
    return true;
}

long long EFFE_Numeric(const char *text)
{
    if (!EFFE_CheckNumeric(text))
        return 0;
    const std::string n = digits_of(effe::rtrim(text ? text : ""));
    // Eighteen digits fit a long long whatever they are, nineteen may not. Leading zeros are
    // already gone and do not count towards the limit. A result of 0 can thus mean zero, empty,
    // not numeric or too long.
    if (n.size() > 18)
        return 0;
    long long value = 0;
    for (char c : n)
        value = value * 10 + (c - '0');
    return value;
}

std::string EFFE_DateCond(const char *qual, int32_t date)
{
    // The interval is half open: a row from 100 to 200 holds for dates 100 to 199, and at 200 its
    // successor takes over without both being shown.
    const std::string d = std::to_string(date);
    return std::string(qual) + ".DATE_EFF_FROM <= " + d + " AND " + qual + ".DATE_EFF_THRU > " + d;
}

std::string EFFE_NewestRevCond(const char *cls, const char *key)
{
    // The subquery is correlated with the outer TRG row through the key, so the maximum is taken
    // per object. Both names go into the text as they are, so callers pass checked names only.
    const std::string c = cls, k = key;
    return "TRG.ZZ_SYSTIME = (SELECT MAX(STM.ZZ_SYSTIME) FROM " + c + " STM WHERE STM." + k + " = TRG." + k + ")";
}

std::string EFFE_SerialCond(const char *link_qual, const char *serial_class, const std::string &end_item,
                            const std::string &serial, bool tree, std::vector<std::string> &values)
{
    // Values are appended in the order the text is built. For a tree with end item E1 and serial
    // "0042" they are E1, 42, 0042, 42, 0042, E1, marked &1 to &6; a serial "A7" needs one value
    // per range end and gives E1, A7, A7, E1.
    std::string positive = "EXISTS (SELECT 1 FROM " + std::string(serial_class) + " FRM WHERE " +
        link_key_match("FRM", link_qual) + " AND RTRIM(FRM.END_ITEM) = " + bind(values, end_item);
    if (!serial.empty()) {
        positive += " AND " + end_cmp("FRM.SERIAL_FROM", "<=", serial, values);
        positive += " AND " + end_cmp("FRM.SERIAL_THRU", ">=", serial, values);
    }
    positive += ")";
    std::string negative =
        "NOT EXISTS (SELECT 1 FROM " + std::string(serial_class) + " SER WHERE " + link_key_match("SER", link_qual);
    // In a tree, a link with rows for other end items only still counts as unrestricted and is
    // shown. In a list, any serial row at all for the link closes this branch.
    if (tree)
        negative += " AND RTRIM(SER.END_ITEM) = " + bind(values, end_item);
    negative += ")";
    // The outer parentheses keep the OR together when a caller appends " AND (...)" for the newest
    // revision.
    return "(" + positive + " OR " + negative + ")";
}

Rc EFFE_InitAddCond(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_InitAddCond");
    const bool all = effe::has(ctx, "ALL_VERS");
    effe::UpScope up(ctx, effe::has(ctx, "UP"));
    if (up.failed())
        return RC_FAILED;
    // The current date is the default and stays in force when no field is named or the object is
    // not a panel. A panel field left empty replaces it with KDT_EMPTY_DATE.
    int32_t date = DATE_Current();
    std::string fields;
    if (effe::opt(ctx, "FRM_FLD_ID", fields) == RC_OK && !effe::first_word(fields).empty()) {
        std::string obj_id;
        obj_id = effe::opt_value(ctx, "FRM_OBJ_ID");
        FrmObject *object = effe::object_of(ctx, effe::rtrim(obj_id), true);
        if (!object)
            return RC_FAILED;
        if (effe::is_panel(object) && panel_date(object, effe::first_word(fields), &date) != RC_OK)
            return RC_FAILED;
    }
    std::string cond;
    const bool dated = date != KDT_EMPTY_DATE;
    // All versions and no date means nothing to restrict, so the condition is removed rather than
    // written empty. The remaining cases are date only, newest revision only, or both joined.
    if (all && !dated)
        return drop_cond(ctx->cld);
    if (all)
        cond = EFFE_DateCond("LNK", date);
    else if (!dated)
        cond = newest_rev(ctx);
    else
        cond = EFFE_DateCond("LNK", date) + " AND (" + newest_rev(ctx) + ")";
    // Built from a date number and fixed text only: the linked-object lists
    // may take it from PARAM while it is unchanged.
    return set_cond(ctx->cld, cond);
}

Rc EFFE_AddCondSer(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_AddCondSer");
    const bool all = effe::has(ctx, "ALL_VERS");
    const bool reg = effe::has(ctx, "REG");
    effe::UpScope up(ctx, effe::has(ctx, "UP"));
    if (up.failed())
        return RC_FAILED;
    std::string suffix;
    const MethCtx *from = nullptr;
    if (suffix_of(ctx, suffix, &from) != RC_OK)
        return RC_FAILED;
    const std::string serial_class = "SRL_EFFCT_" + suffix;
    std::string obj_id, end_field, fields;
    // Companion options are read from the level where TYPE_SUFFIX was found, so that suffix, panel
    // and field names come from one and the same setup.
    obj_id = effe::opt_in_value(from->options, ctx->cld, "FRM_OBJ_ID");
    // END_ITEM here gives the name of the panel field, not the end item itself; without it the
    // field is taken to be called END_ITEM.
    if (effe::opt_in(from->options, ctx->cld, "END_ITEM", end_field) != RC_OK || effe::rtrim(end_field).empty())
        end_field = "END_ITEM";
    fields = effe::opt_in_value(from->options, ctx->cld, "FRM_FLD_ID");
    FrmObject *panel = effe::object_of(ctx, effe::rtrim(obj_id), true);
    if (!panel)
        return RC_FAILED;
    const std::string end_item = effe::panel_text(panel, effe::rtrim(end_field).c_str());
    const std::string serial_field = effe::first_word(fields);
    const std::string serial = serial_field.empty() ? std::string() : effe::panel_text(panel, serial_field.c_str());

    MethCtx *inv = effe::invoking(ctx);
    // Old conditions are removed from this frame and from the invoking one before a new one is
    // built, while the new one is written to this frame only. A failure later on therefore leaves
    // no outdated filter behind.
    for (Set *cld : {ctx->cld, inv ? inv->cld : nullptr}) {
        if (cld && drop_conds(cld) != RC_OK)
            return RC_FAILED;
    }
    // The end item and serial number are bound: the text holds neither.
    std::string cond;
    std::vector<std::string> values;
    if (!reg) {
        if (!end_item.empty()) {
            cond = EFFE_SerialCond("LNK", serial_class.c_str(), end_item, serial, false, values);
        } else if (!serial.empty()) {
            // A serial number means nothing without its end item, so the user is told and the
            // field is cleared on the panel. This is not a failure: the list still gets its
            // newest-revision condition unless ALL_VERS is set.
            mess_report("W-0107-COMM-NO_ENDITEM", kSerialArea);
            frm_clear_value(serial_field.c_str(), panel, 0);
            panel->pending = 1;
            frm_refresh_shown(panel);
        }
        if (!all)
            cond = cond.empty() ? newest_rev(ctx) : cond + " AND (" + newest_rev(ctx) + ")";
    } else {
        // With REG the end item and serial are ignored, and with ALL_VERS as well the condition is
        // one that every row meets.
        cond = all ? "1=1" : newest_rev(ctx);
    }
    // Reached with an empty text only for ALL_VERS without REG and without an end item; the
    // conditions dropped above then stay dropped.
    if (cond.empty())
        return RC_OK;
    return set_cond(ctx->cld, cond, values);
}

Rc EFFE_TreeAddCond(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_TreeAddCond");
    std::string suffix;
    const MethCtx *from = nullptr;
    if (suffix_of(ctx, suffix, &from) != RC_OK)
        return RC_FAILED;
    // The part-list table serves as its own qualifier in tree conditions, where lists use the
    // alias LNK.
    const std::string table = "ITEM_PS_" + suffix;
    const std::string serial_class = "SRL_EFFCT_" + suffix;
    MethCtx *inv = effe::invoking(ctx);
    // The condition belongs to the frame that invoked this one, if there is one; the options are
    // still read from this context.
    Set *target = inv ? inv->cld : ctx->cld;
    const short mode = GetCurrLinkEffMode();
    if (mode < -1 || mode > 3)
        return mess_report("S-0255-COMM-NOPARAM-AVAIL", kModeArea, 1, "EffeMode");
    // Mode 0 filters by date and mode 1 by end item and serial. The other accepted modes, -1, 2
    // and 3, fall through to the end, where any earlier condition is removed.
    if (mode == 0) {
        int32_t date = KDT_EMPTY_DATE;
        const Rc rc = effe::date_in(ctx->options, ctx->cld, "EFF_DATE", &date);
        if (rc != RC_OK)
            return rc;
        const Rc set =
            date != KDT_EMPTY_DATE ? set_cond(target, EFFE_DateCond(table.c_str(), date)) : drop_cond(target);
        if (set != RC_OK)
            return set;
        return effe::del_param(target, "ADD_FROM");
    }
    if (mode == 1) {
        std::string serial, end_item;
        // Both options must be present, though either may be blank. They are read before anything
        // is dropped, so a missing one leaves the target's conditions as they were.
        Rc rc = effe::opt(ctx, "EFF_SERIAL", serial);
        if (rc == RC_OK)
            rc = effe::opt(ctx, "END_ITEM", end_item);
        if (rc != RC_OK)
            return rc;
        serial = effe::rtrim(serial);
        end_item = effe::rtrim(end_item);
        rc = drop_conds(target);
        if (rc != RC_OK)
            return rc;
        if (!end_item.empty()) {
            std::vector<std::string> values;
            const std::string cond =
                EFFE_SerialCond(table.c_str(), serial_class.c_str(), end_item, serial, true, values);
            return set_cond(target, cond, values);
        }
        // The old conditions are already gone here, so after the message the tree is shown without
        // a serial filter and the method still succeeds.
        if (!serial.empty())
            mess_report("W-0107-COMM-NO_ENDITEM", kSerialArea);
        return RC_OK;
    }
    return drop_conds(target);
}

Rc EFFE_DocTreeAddCond(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_DocTreeAddCond");
    std::string trg;
    const MethCtx *from = nullptr;
    if (effe::opt3(ctx, "TRG", trg, &from) != RC_OK || effe::rtrim(trg).empty())
        return RC_NOT_FOUND;
    std::string qual;
    // The lookup takes two steps: TRG holds the name of another option, and that option holds the
    // qualifier. If TRG is "DOC" and option DOC is "DOC_LNK", the condition is on
    // DOC_LNK.DATE_EFF_FROM and DOC_LNK.DATE_EFF_THRU. The second option and EFF_DATE are read at
    // the level where TRG was found.
    if (effe::opt_in(from->options, ctx->cld, effe::rtrim(trg).c_str(), qual) != RC_OK)
        return RC_NOT_FOUND;
    qual = effe::rtrim(qual);
    // The qualifier names a table or alias of the query: a plain name only.
    bool plain = !qual.empty() && qual.size() <= 32;
    for (char c : qual)
        plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    if (!plain)
        return mess_report("S-0020-INVALID_VALUE", kModeArea, 2, qual.c_str(), trg.c_str());
    int32_t date = KDT_EMPTY_DATE;
    const Rc rc = effe::date_in(from->options, ctx->cld, "EFF_DATE", &date);
    if (rc != RC_OK)
        return rc;
    MethCtx *inv = effe::invoking(ctx);
    Set *target = inv ? inv->cld : ctx->cld;
    const Rc set = date != KDT_EMPTY_DATE ? set_cond(target, EFFE_DateCond(qual.c_str(), date)) : drop_cond(target);
    if (set != RC_OK)
        return set;
    return effe::del_param(target, "ADD_FROM");
}

Rc METH_SetEffeLinkMode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_SetEffeLinkMode");
    if (!ctx->cld)
        return RC_FAILED;
    // A copy of the session's mode at this moment; a later change of the mode reaches the client
    // data only when the method runs again.
    const int16_t mode = GetCurrLinkEffMode();
    MDscEl *d = nullptr;
    if (MDscAddEl(&d, 1, "EFFE_MODE", KDT_SHORT_TYPE, 2, 0, &mode) != RC_OK) {
        MDscFree(d, 1);
        return RC_FAILED;
    }
    return ECOM_AddEntToClientData(ctx->cld, d, "EFFE_MODE");
}
