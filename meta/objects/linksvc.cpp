// meta/objects/linksvc.cpp - what the link methods share (see linksvc.h).
#include "meta/objects/linksvc.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/mdsc_owner.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/from_meta.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "meta/from_gui.h"
#include "meta/frmrec.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/linkmdsc.h"
#include "meta/query/linkdescr.h"
#include "meta/from_product.h"

namespace {

// Supplies the link methods with their inputs: option values, member aliases and the fields of the
// target object. Options are looked up in the method's own context and, where allowed, in the
// context that opened its frame; only "not found" leads on to the second place, while a failure
// ends the lookup. DCOM_Link_GetRefToTrg finds the target in a list row or a tree node and reads
// the stored object when that source lacks a wanted field. The member aliases are resolved with
// link descriptors, which are created and released within the call.
constexpr const char *kGetLinkedArea = "Get Linked Objects";
constexpr const char *kLinksArea = "Links";
constexpr std::size_t kNameMax = 32;

std::string cut(std::string value)
{
    // Cutting comes before trimming, so blanks that end up last through the cut go too: 31
    // letters, a blank and more text give 31 characters.
    if (value.size() > kNameMax)
        value.resize(kNameMax);
    str_rtrim(value);
    return value;
}

void put(char *out, const std::string &value)
{
    // Writes at most 33 bytes including the terminator, which is the size the callers' buffers
    // must have. A null output is ignored.
    if (out != nullptr)
        std::snprintf(out, kNameMax + 1, "%s", cut(value).c_str());
}

const MethCtx *opener(const MethCtx *ctx)
{
    // Gives null when there is no context, no frame or no opener. The context is borrowed from the
    // frame.
    return ctx != nullptr && ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
}

// The browser test: the target frame object's template id is "BROWSER".
bool browser_object(const FrmObject *o)
{
    return o != nullptr && str_upper_trimmed(o->templ_id) == "BROWSER";
}

} // namespace

std::string objsvc_element_text(const MDscEl &el)
{
    return meth_element_text(el);
}

Rc objsvc_ctx_option_or_opener(const MethCtx *ctx, const char *name, std::string &value)
{
    const Rc rc = gen::option(ctx, name, 2, value);
    // Only an absent option is looked up in the opener. A syntax error in the method's own text is
    // returned, not hidden by the opener's value.
    if (rc != RC_NOT_FOUND)
        return rc;
    return gen::option(opener(ctx), name, 2, value);
}

// Works in two passes: the method's own options first, then the opener for whatever is still
// empty. If the method gives only TRG=M2, then TRG stays M2 and LNK_CL and SRC come from the
// opener.
Rc DCOM_Link_GetParam(const MethCtx *ctx, char *link_class, char *target, char *source)
{
    TraceScope trace("DCOM_Link_GetParam");
    struct Wanted {
        const char *name;
        char *out;
    } wanted[] = {{"LNK_CL", link_class}, {"TRG", target}, {"SRC", source}};
    // The second pass takes an empty output as missing, so old buffer contents must be cleared
    // before the first.
    for (Wanted &w : wanted)
        if (w.out != nullptr)
            w.out[0] = '\0';
    for (Wanted &w : wanted) {
        if (w.out == nullptr)
            continue;
        std::string value;
        const Rc rc = gen::option(ctx, w.name, 2, value);
        if (rc == RC_FAILED)
            return RC_FAILED;
        if (rc == RC_OK)
            put(w.out, value);
    }
    for (Wanted &w : wanted) {
        // An option that was present but blank is also empty here and is looked up again in the
        // opener. Outputs not asked for are skipped, so their absence is no error.
        if (w.out == nullptr || w.out[0] != '\0')
            continue;
        std::string value;
        const Rc rc = gen::option(opener(ctx), w.name, 2, value);
        if (rc == RC_FAILED)
            return RC_FAILED;
        if (rc != RC_OK)
            return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", kGetLinkedArea, 1, w.name);
        put(w.out, value);
    }
    return RC_OK;
}

// Gathers the reference attributes of the named members and looks for an attribute outside that
// set. With PARENT_NO, CHILD_NO and QTY, naming M1 and M2 leaves QTY and gives 1. A member that is
// not named counts as well: with M1 alone, CHILD_NO is already enough.
Rc DCOM_Link_IsAddAttr(const char *link_class, const char *const *aliases, short alias_count, const char *one_more,
                       const LinkDescr *ld, short ld_count, short *flag)
{
    TraceScope trace("DCOM_Link_IsAddAttr");
    *flag = 0;
    std::set<std::string> references;
    std::vector<const char *> members;
    if (one_more != nullptr && one_more[0] != '\0')
        members.push_back(one_more);
    for (short i = 0; aliases != nullptr && i < alias_count; ++i)
        members.push_back(aliases[i]);
    for (const char *alias : members) {
        MDscOwner from;
        // Only the attribute names are needed, so no "to" side and no values are requested.
        if (DCOM_MDscCreateRefFromTo(&from.d, nullptr, 0, ld, ld_count, link_class, alias) != RC_OK)
            return RC_FAILED;
        for (short k = 0; from.d[k].name != nullptr; ++k)
            references.insert(from.d[k].name);
    }
    ClassStructure *st = nullptr;
    if (get_class_structure(link_class, &st) != RC_OK || st == nullptr)
        return RC_FAILED;
    for (int16_t i = 0; i < st->count; ++i) {
        const std::string name = str_upper_trimmed(st->attrs[i].ATTR_NAME);
        if (name.rfind("ZZ_", 0) == 0 || name == "DB_ZZ_ID")
            continue;
        if (references.count(name) == 0) {
            *flag = 1;
            break;
        }
    }
    return RC_OK;
}

// When the class is a member more than once, the first matching element of the descriptor decides.
// alias must hold 33 bytes and is empty unless a member was found.
Rc DCOM_Link_GetIntAlias(const char *cls, const char *link_class, char *alias)
{
    TraceScope trace("DCOM_Link_GetIntAlias");
    alias[0] = '\0';
    if (!is_link_class(link_class))
        return RC_NOT_FOUND;
    LinkDescr *ld = nullptr;
    short count = 0;
    if (DQUR_CreateLinkDescriptor(link_class, nullptr, nullptr, &ld, &count) != RC_OK)
        return RC_FAILED;
    const std::string wanted = str_upper_trimmed(cls);
    Rc rc = RC_NOT_FOUND;
    for (short i = 0; i < count && rc == RC_NOT_FOUND; ++i) {
        // A negative member_no marks an element that has no member number and so cannot give an
        // alias.
        if (ld[i].member_no < 0)
            continue;
        char member[33] = "";
        if (DQUR_GetClassByLinkDescrEl(link_class, ld, i, member) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        if (str_upper_trimmed(member) == wanted) {
            // member_no counts from 0 and aliases from 1, so member_no 0 gives "M1".
            std::snprintf(alias, 33, "%s%d", "M", ld[i].member_no + 1);
            rc = RC_OK;
        }
    }
    // The loop is left by break or by its condition, never by return, so that every outcome passes
    // this release.
    delete[] ld;
    return rc;
}

// The fallback is decided for each name separately, so the list may mix the method's own aliases
// with those of its opener. Elements appended before a failure stay in *aliases.
Rc DCOM_Link_GetExtAliases(const MethCtx *ctx, short fallback, MDscEl **aliases)
{
    TraceScope trace("DCOM_Link_GetExtAliases");
    std::vector<std::string> names = {"LNK"};
    for (int i = 1; i <= 20; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%s%d", "M", i);
        names.emplace_back(name);
    }
    for (const std::string &name : names) {
        std::string value;
        Rc rc = gen::option(ctx, name.c_str(), 2, value);
        if (rc == RC_NOT_FOUND && fallback)
            rc = gen::option(opener(ctx), name.c_str(), 2, value);
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        // Cut to the element length declared in the next call. A present but blank option still
        // gets an element.
        value = cut(value);
        if (MDscAddEl(aliases, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(kNameMax), 0, value.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// Only the blank character separates names; a tab stays part of a name. Order and duplicates are
// kept.
Rc DCOM_MakeAliasList(const char *text, char ***names, short *count)
{
    TraceScope trace("DCOM_MakeAliasList");
    *names = nullptr;
    *count = 0;
    std::vector<std::string> words;
    const std::string all = text != nullptr ? text : "";
    std::size_t pos = 0;
    while (pos < all.size()) {
        const std::size_t start = all.find_first_not_of(' ', pos);
        if (start == std::string::npos)
            break;
        std::size_t end = all.find(' ', start);
        if (end == std::string::npos)
            end = all.size();
        // An overlong word loses its tail: the search goes on at the word's real end, so the rest
        // does not become a name of its own.
        words.push_back(all.substr(start, std::min<std::size_t>(end - start, kNameMax)));
        pos = end;
    }
    if (words.empty())
        return RC_OK;
    // The count is returned as a short, which holds no more than 32767.
    if (words.size() > 32767)
        return mess_report("S-0200-COMM-NOMEMORY", kLinksArea);
    const std::size_t slot = kNameMax + 1;
    // The pointers come first because the start of the block is aligned for them, while the
    // character slots need no alignment. With 8-byte pointers, "M1 M2" takes 2 * (8 + 33) = 82
    // bytes; the slots begin at offsets 16 and 49.
    const std::size_t size = words.size() * (sizeof(char *) + slot);
    char *block = static_cast<char *>(std::calloc(1, size));
    if (block == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kLinksArea);
    char **pointers = reinterpret_cast<char **>(block);
    char *slots = block + words.size() * sizeof(char *);
    for (std::size_t i = 0; i < words.size(); ++i) {
        pointers[i] = slots + i * slot;
        // A name has at most 32 characters, so with its terminator it fits the 33-byte slot.
        std::memcpy(pointers[i], words[i].c_str(), words[i].size() + 1);
    }
    *names = pointers;
    *count = static_cast<short>(words.size());
    return RC_OK;
}

// Runs in three steps: find the source node, fill the outputs from it or from the stored object,
// and for a selected node return its FIND_NO. The list's current row is moved to the context's
// position on the way.
Rc DCOM_Link_GetRefToTrg(const MethCtx *ctx, char *cls, MDscEl *member_side, MDscEl *displayed)
{
    TraceScope trace("DCOM_Link_GetRefToTrg");
    if (ctx == nullptr || cls == nullptr)
        return RC_FAILED;
    // Copied because cls is also an output and may be overwritten at the end.
    const std::string class_name = str_upper_trimmed(cls);
    MDscOwner row; // the row's fields of the class (a list)
    const MDscEl *node = nullptr;
    bool from_selected_node = false;
    if (!browser_object(ctx->target) && frm_array_of(ctx->target) != nullptr) {
        if (ctx->row_ids == nullptr || ctx->position < 0 || ctx->position >= ctx->row_count)
            return mess_report("E-0233-COMM-NO_CURR_ROW", "Methods for Links");
        // The row has to be made current first, since the copy below reads the current row.
        const Rc rc = FRM_SetCurrRowByRowID(ctx->target, ctx->row_ids[ctx->position]);
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? mess_report("E-0233-COMM-NO_CURR_ROW", "Methods for Links") : RC_FAILED;
        if (FRM_MDscCopyClFromCurrRow(&row.d, MDSC_NAMES_EACH, nullptr, ctx->target, class_name.c_str(), 0) != RC_OK)
            return RC_FAILED;
        node = row.d;
    } else {
        DataObj *obj = FRM_CurrObjGet(ctx->frame, "DRAG", 1);
        // A dragged node takes precedence; UPD_LNK is consulted only when there is none.
        if (obj == nullptr) {
            std::string ignored;
            const Rc rc = METH_GetOption(ctx, "UPD_LNK", ignored);
            if (rc == RC_FAILED)
                return RC_FAILED;
            if (rc == RC_OK) {
                obj = FRM_CurrObjGet(ctx->frame, "NODE_SLCT", 1);
                from_selected_node = true;
            }
        }
        if (obj == nullptr || obj->kind != OBJ_ENTITY)
            return RC_FAILED;
        node = static_cast<Entity *>(obj)->descr;
        // A node whose first field is empty designates no object. This failure returns 3 without a
        // message from here.
        if (node == nullptr || node[0].name == nullptr || MDscIfEmptyEl(node, 0))
            return RC_FAILED;
    }

    // Both outputs have to be covered by the node. If one field is missing, both are filled from
    // the stored object, so that they do not mix node values with stored ones.
    const bool complete = (member_side == nullptr || MDscCheckBelonging(member_side, node) == 1) &&
        (displayed == nullptr || MDscCheckBelonging(displayed, node) == 1);
    if (complete) {
        if (member_side != nullptr && MDscCopyValues(member_side, node, 0) != RC_OK)
            return RC_FAILED;
        if (displayed != nullptr && MDscCopyValues(displayed, node, 0) != RC_OK)
            return RC_FAILED;
    } else {
        MDscOwner key;
        if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, class_name.c_str(), 0) != RC_OK)
            return RC_FAILED;
        if (MDscCopyValues(key.d, node, 0) != RC_OK)
            return RC_FAILED;
        short rev = -1;
        MDscFindValue(key.d, "REVISION", &rev);
        // With ITEM_NO "A100" and an empty REVISION, the active revision of "A100" is looked up
        // and put into the key before the read. A REVISION that has a value is used as it stands.
        if (rev >= 0 && MDscIfEmptyEl(key.d, rev)) {
            const char *key_value = nullptr;
            // The first key element other than REVISION is taken as the object's number and read
            // as text.
            for (short i = 0; key.d[i].name != nullptr; ++i)
                if (i != rev) {
                    key_value = static_cast<const char *>(key.d[i].value);
                    break;
                }
            std::string key_text = key_value != nullptr ? key_value : "";
            str_rtrim(key_text);
            char *active = DVRS_REV_GetActiveRev(class_name.c_str(), key_text.c_str(), DATE_Current(), 255);
            if (active == nullptr)
                active = DVRS_REV_GetActiveRev(class_name.c_str(), key_text.c_str(), KDT_EMPTY_DATE, 255);
            // This exit also applies to a selected node: cls keeps its value and the result is 1,
            // not 8.
            if (active == nullptr)
                return RC_OK;
            const Rc set = MDscSetValueTypeN(key.d, rev, KDT_STR_TYPE, 0, active);
            // The string belongs to this function and is freed before the result is tested, so
            // neither path leaks it.
            std::free(active);
            if (set != RC_OK)
                return RC_FAILED;
        }
        MDscOwner stored;
        if (MDscCreateDBObj(&stored.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, class_name.c_str()) != RC_OK)
            return RC_FAILED;
        const Rc rc =
            db_retrieve(class_name.c_str(), 0, key.d, stored.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
        if (rc == RC_NOT_FOUND)
            return mess_report("E-2119-OBJ_ALRDY_IS_DELETED", kGetLinkedArea);
        if (rc != RC_OK)
            return RC_FAILED;
        if (member_side != nullptr && MDscCopyValues(member_side, stored.d, 0) != RC_OK)
            return RC_FAILED;
        if (displayed != nullptr && MDscCopyValues(displayed, stored.d, 0) != RC_OK)
            return RC_FAILED;
    }
    if (from_selected_node) {
        short idx = -1;
        MDscFindValue(node, "FIND_NO", &idx);
        // A node without FIND_NO leaves the class name in cls, yet the result is still
        // LINK_FROM_SELECTED_NODE.
        if (idx >= 0)
            std::snprintf(cls, kNameMax + 1, "%s", cut(objsvc_element_text(node[idx])).c_str());
        return LINK_FROM_SELECTED_NODE;
    }
    return RC_OK;
}
