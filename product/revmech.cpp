// product/revmech.cpp - the revision mechanism: start and following
// identifiers, the answer state of the programming interface, the revision
// fields of new and shown objects, first and last revision of a key.
//
// Values reach SQL bound (META_GetCount, the class select); the dictionary's
// question text is filled by replacing its "%s" markers, never used as a
// format string.
#include "product/revmech.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdesc.h"
#include "db/session.h"
#include "gui/frame.h"
#include "gui/frm_obj.h"
#include "methods/from_product.h"
#include "product/from_mbc.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/metarec.h"
#include "methods/common/gen_util.h"
#include "core/mdsc_builder.h"

namespace {

// Supplies revision identifiers: the start value from a class's mask, the next one after a given
// revision, and the revision fields of descriptors and frames. VRS_REV_GetFollowRevID prepares the
// key and calls define_following_revision, which picks among prepared answers, generation from the
// mask, a placeholder and a question to the user. Candidates that are generated or typed are
// counted in the database before they are taken. The answer list and the interface modes live in
// the process settings, the prompt hook and the automatic-answer switch in this module. The flags
// decide whether a call commits or rolls back.
constexpr const char *kArea = "Revision";
constexpr const char *kRevision = "REVISION";
constexpr const char *kDefaultQuestion = "Generate new revision for %s -%sKey:'%s'%sRevision:'%s'.";
constexpr const char *kWorkflowUser = "WF_DEMON";

// Set when the user presses the third button, and kept across calls until VRS_REV_ResetAutoAnswer;
// while it is set, generated identifiers are taken without a question.
short g_auto_answer = 0;
// While this is null, ask_revision fails instead of asking.
RevPromptHook g_prompt = nullptr;

bool has_el(const MDscEl *dsc, const char *name)
{
    short idx = -1;
    MDscFindValue(dsc, name, &idx);
    return idx >= 0;
}

// Ends a successful call: 1, or the commit's failure where the flags ask one.
[[nodiscard]] Rc end_ok(short flags)
{
    if (flags & REV_FLAG_COMMIT)
        return trans_commit() == RC_OK ? RC_OK : RC_FAILED;
    return RC_OK;
}

// Ends a failed call: rolls back unless the flags forbid it, and hands rc back unchanged so that
// callers can return it directly.
[[nodiscard]] Rc end_failed(Rc rc, short flags)
{
    if (!(flags & REV_FLAG_NO_ROLLBACK))
        rollback_after_failure();
    return rc;
}

// Gives *dsc a REVISION element of the class's definition (made when *dsc is
// null) holding value.
[[nodiscard]] Rc put_revision(const char *cls, MDscEl **dsc, const char *value)
{
    // A missing element is built from the class's own definition and merged in, so that the value
    // set below finds its place; an existing one only gets the new value.
    if (*dsc == nullptr || !has_el(*dsc, kRevision)) {
        const char *names[] = {kRevision};
        MDscOwner el;
        Rc rc = MDscCreateDBObj_Part(&el.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 1, names);
        if (rc != RC_OK)
            return rc;
        rc = MDscMerge(dsc, 1, 0, el.d);
        if (rc != RC_OK)
            return rc;
    }
    return MDscSetValueType(*dsc, kRevision, KDT_STR_TYPE, 0, value);
}

// Rows of the class with the identifier's key and this revision.
long count_revision(const char *cls, MDscEl *ident, const std::string &rev)
{
    // This overwrites REVISION in the caller's ident, whose other key values must already be
    // filled in. An error gives -1 and not 0, because 0 tells the callers that the identifier is
    // free.
    if (MDscSetValueType(ident, kRevision, KDT_STR_TYPE, 0, rev.c_str()) != RC_OK)
        return -1;
    long count = 0;
    if (META_GetCount(cls, ident, &count, OPEN_FLEXIBLE, 2) != RC_OK)
        return -1;
    return count;
}

// The dictionary text (at most max characters), or the fallback.
std::string dict_text(const char *key, std::size_t max, const char *fallback)
{
    // The buffer size passed on is max + 1 for the terminator, capped at 128: a max of 64 asks for
    // 65 bytes. A failed lookup and a blank text both give the fallback.
    char buf[128] = "";
    if (DICT_GetAccess(key, buf, std::min(sizeof buf, max + 1), 0) == RC_OK && !str_rtrimmed(buf).empty())
        return str_rtrimmed(buf);
    return fallback;
}

// The question text: each "%s" of the template takes the next argument.
std::string fill_question(const std::string &templ, const std::vector<std::string> &args)
{
    // With the default text and the arguments DOC, newline, 4711, newline, A, the result reads
    // "Generate new revision for DOC -", then "Key:'4711'" and "Revision:'A'." on lines of their
    // own. A marker without an argument left is dropped, and surplus arguments are ignored.
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] == '%' && i + 1 < templ.size() && templ[i + 1] == 's') {
            if (next < args.size())
                out += args[next++];
            ++i;
        } else {
            out += templ[i];
        }
    }
    return out;
}

void show_collected_messages()
{
    // The transaction state is saved and put back, so showing the messages leaves it as the caller
    // had it.
    const short state = FSQL_GetTransState();
    mess_show_trans_messages();
    FSQL_SetTransState(state);
}

// Asks for the identifier until the user gives one the key does not use yet.
[[nodiscard]] Rc ask_revision(const char *cls, const std::string &key, const std::string &current, MDscEl *ident,
                              const std::string &proposal, short sysgen, std::string *answer)
{
    const std::string text = fill_question(dict_text("DlgQRev", 64, kDefaultQuestion), {cls, "\n", key, "\n", current});
    const std::string third = dict_text("DlgAutomatic", 15, "DlgAutomatic");
    // The input length is taken from REVISION of class DOC, whatever cls is; 6 serves when that
    // lookup gives nothing usable.
    short type = 0, length = 0;
    if (get_db_attribute_type("DOC", kRevision, &type, &length) != RC_OK || length <= 0)
        length = 6;
    std::string offered = proposal;
    for (;;) {
        const char *user = GetCurrentUser();
        // The comparison covers only the length of kWorkflowUser, so every user name that starts
        // with it is refused here. Such a process gets a failure instead of a dialog.
        if (user != nullptr && std::strncmp(user, kWorkflowUser, std::strlen(kWorkflowUser)) == 0)
            return RC_FAILED;
        if (g_prompt == nullptr)
            return RC_FAILED;
        std::vector<char> value(static_cast<std::size_t>(length) + 1, '\0');
        std::snprintf(value.data(), value.size(), "%s", offered.c_str());
        short button = 0;
        // The third button is offered only for classes whose sign is 2, and only until it has been
        // pressed once.
        const bool offer_third = sysgen == 2 && g_auto_answer == 0;
        if (g_prompt(text.c_str(), value.data(), static_cast<short>(value.size()),
                     offer_third ? third.c_str() : nullptr, &button) != RC_OK)
            return RC_FAILED;
        // Buttons 1 and 2 both accept the text; any other ends the question as a failure. Button 2
        // also switches automatic answers on, even if the typed identifier then turns out to be in
        // use and the loop asks again.
        if (button != 1 && button != 2)
            return RC_FAILED;
        if (button == 2)
            g_auto_answer = 1;
        const std::string typed = str_uppered(str_rtrimmed(value.data()));
        if (typed.empty())
            return RC_FAILED; // an empty identifier is no answer
        const long count = count_revision(cls, ident, typed);
        if (count < 0)
            return RC_FAILED;
        if (count == 0) {
            *answer = typed;
            return RC_OK;
        }
        mess_report("E-9005-REVISION_EXIST", kArea, 3, cls, key.c_str(), typed.c_str());
        show_collected_messages();
        // The refused text is offered again, so the user can correct it rather than start over
        // from the proposal.
        offered = typed;
    }
}

// Generates from the current revision on, passing over identifiers the key
// already uses. 1 with the identifier, else the generator's failure.
[[nodiscard]] Rc generate(const char *cls, const char *project, const MaskRow &mask, const std::string &current,
                          MDscEl *ident, short level, std::string *out)
{
    // Each pass generates from base, which moves on to the candidate just refused. With a mask
    // that counts A, B, C, current A and B already stored, the first pass gives B with count 1,
    // base becomes B, and the second pass gives C. The guard ends a run that finds nothing free in
    // 10000 passes.
    std::string base = current;
    for (int guard = 0; guard < 10000; ++guard) {
        char mask_id[16] = "";
        char base_key[MASK_TEXT_LEN + 1] = "";
        char key[MASK_TEXT_LEN + 1] = "";
        std::snprintf(base_key, sizeof base_key, "%s", base.c_str());
        const Rc rc = SystemGenName(cls, kRevision, mask_id, base_key, key, project, &mask, level, 0, 0, -1);
        if (rc != RC_OK)
            return rc;
        const std::string candidate = str_rtrimmed(key);
        // Without this test a mask at its end could hand back the same identifier again and again
        // until the guard runs out.
        if (candidate.empty() || candidate == base)
            return RC_FAILED; // the mask gives nothing new
        const long count = count_revision(cls, ident, candidate);
        if (count < 0)
            return RC_FAILED;
        if (count == 0) {
            *out = candidate;
            return RC_OK;
        }
        base = candidate;
    }
    return RC_FAILED;
}

Array *answers()
{
    // The settings hold a pointer to the caller's Array pointer, so there are two levels to test:
    // no list registered, and a list registered but not yet created.
    Array **holder = settings_get()->rev_answers;
    return holder != nullptr ? *holder : nullptr;
}

// A panel-like frame object (data panels and browser panels).
bool is_panel(const FrmObject &o)
{
    return frm_kind_is_value_panel(o.kind);
}

[[nodiscard]] Rc set_field(FrmObject *o, FrmField *f, short type, short length, const void *value)
{
    // The value travels in a one-element descriptor named by the field's id, which is how the
    // panel finds the field to set.
    MDscOwner one;
    Rc rc = MDscAddEl(&one.d, 1, f->id, type, length, 0, value);
    if (rc != RC_OK)
        return rc;
    return FRM_Pnl_SetValueByMDsc(o, one.d, 1, nullptr, 0);
}

} // namespace

void VRS_REV_SetPromptHook(RevPromptHook hook)
{
    g_prompt = hook;
}

void VRS_REV_ResetAutoAnswer()
{
    g_auto_answer = 0;
}

short VRS_REV_GetAutoAnswer()
{
    return g_auto_answer;
}

Rc DVRS_REV_IfRevMechClass(const char *cls, short *has_mechanism)
{
    TraceScope trace("DVRS_REV_IfRevMechClass");
    *has_mechanism = 0;
    // The result stays 0 unless all five attributes below are present. A class that lacks one is
    // still a successful answer, so callers must look at has_mechanism as well as the return code.
    MDscOwner attrs;
    const Rc rc = MDscCreateDBObj(&attrs.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 0, cls);
    if (rc != RC_OK) {
        mess_report("S-0329-VERS-NO_CLASS_DESCR", kArea, 1, cls != nullptr ? cls : "");
        return rc;
    }
    for (const char *name : {"REVISION", "PREV_REVISION", "CREATE_DATE", "DATE_APPROVAL", "STATUS"})
        if (!has_el(attrs.d, name))
            return RC_OK;
    *has_mechanism = 1;
    return RC_OK;
}

Rc DVRS_REV_GetStartRevID(const char *cls, const char *project, MDscEl **dsc, short flags)
{
    TraceScope trace("DVRS_REV_GetStartRevID");
    // The caller's pending work is committed first: its failure is this call's.
    if ((flags & REV_FLAG_COMMIT) && trans_commit() != RC_OK)
        return end_failed(RC_FAILED, flags);
    MaskRow mask{};
    Rc rc = get_mask(project, cls, kRevision, &mask);
    if (rc != RC_OK) {
        mess_report("E-1019-VERS-NO_REVISION_MASK", kArea, 1, kRevision);
        return end_failed(RC_FAILED, flags);
    }
    // The mask's CURRENT_KEY serves as the start identifier as it stands; unlike generate, this
    // path does not count whether it is in use.
    rc = put_revision(cls, dsc, str_rtrimmed(mask.CURRENT_KEY).c_str());
    if (rc != RC_OK)
        return end_failed(rc, flags);
    return end_ok(flags);
}

Rc VRS_REV_GetFollowRevID(const char *cls, const char *project, const MDscEl *current, MDscEl **result, short level,
                          short flags)
{
    TraceScope trace("VRS_REV_GetFollowRevID");
    MDscOwner ident;
    Rc rc = MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0);
    if (rc != RC_OK)
        return end_failed(rc, flags);
    if (!has_el(current, kRevision)) {
        mess_report("S-0255-COMM-NOPARAM-AVAIL", kArea, 1, kRevision);
        return end_failed(RC_FAILED, flags);
    }
    const std::string current_rev = gen::text_value(current, kRevision);
    std::string key;
    // The key is the value of the first identifier attribute other than REVISION; it is used for
    // the answer list, the question and messages.
    for (short i = 0; ident.d[i].name != nullptr; ++i)
        if (std::strcmp(ident.d[i].name, kRevision) != 0) {
            key = gen::text_value(current, ident.d[i].name);
            break;
        }
    // The caller's pending work is committed first: its failure is this call's.
    if ((flags & REV_FLAG_COMMIT) && trans_commit() != RC_OK)
        return end_failed(RC_FAILED, flags);
    // Makes sure that *result has a REVISION element before the identifier is known, creating the
    // descriptor when it is null.
    rc = put_revision(cls, result, "");
    if (rc != RC_OK)
        return end_failed(rc, flags);
    // Gives ident the current object's key values, which count_revision needs to look for other
    // revisions of the same key. The REVISION copied along is replaced before each count.
    DescrBuilder(ident.d).copy(current, 0);
    rc = define_following_revision(cls, project, current_rev.c_str(), key.c_str(), result, ident.d, level, flags);
    // No end_failed here: define_following_revision receives the same flags and ends the
    // transaction for its own failures.
    if (rc != RC_OK)
        return rc;
    // The predecessor is recorded only when the caller's descriptor has room for it; the element
    // is not added.
    if (has_el(*result, "PREV_REVISION"))
        DescrBuilder(*result).set_type("PREV_REVISION", KDT_STR_TYPE, 0, current_rev.c_str());
    return end_ok(flags);
}

Rc define_following_revision(const char *cls_in, const char *project, const char *current_in, const char *key_in,
                             MDscEl **result, MDscEl *ident, short level, short flags)
{
    TraceScope trace("define_following_revision");
    ProcSettings *s = settings_get();
    const std::string cls = str_rtrimmed(cls_in), current = str_rtrimmed(current_in), key = str_rtrimmed(key_in);
    std::string id;

    // Answers prepared by the interface's caller come first.
    bool looked_up_nothing = false;
    // A prepared answer wins over the mask and is returned without a count in the database. With
    // rev_manual_only set, this lookup is skipped and made further down instead; looked_up_nothing
    // keeps it from running twice.
    if (s->api_mode && s->rev_answer_mode == 2 && !s->rev_manual_only) {
        char answer[8] = "";
        if (GetNewRevision(cls.c_str(), key.c_str(), current.c_str(), answer) == RC_OK)
            return put_revision(cls.c_str(), result, answer);
        looked_up_nothing = true;
    }

    // Generation from the mask.
    bool generated = false;
    MaskRow mask{};
    short type = 0, length = 0;
    Rc mrc = get_mask(project, cls.c_str(), kRevision, &mask);
    if (mrc == RC_OK)
        mrc = get_db_attribute_type(cls.c_str(), kRevision, &type, &length);
    short sysgen = 0;
    if (mrc != RC_OK) {
        // With rev_manual_only a missing mask is no error, since nothing would be generated from
        // it.
        if (!s->rev_manual_only) {
            rollback_after_failure();
            mess_report("S-0254-COMM-NOMASK_AVAIL", kArea, 2, kRevision, cls.c_str());
        }
    } else {
        // A pending registration whose old revision equals the current one counts as generated, so
        // the mask is not advanced for an identifier that is replaced below anyway.
        const bool registered = s->api_mode && s->new_rev_pending &&
            str_rtrimmed(s->new_rev_old) == current; // the registration supplies it below
        if (registered)
            generated = true;
        else if (!s->rev_manual_only)
            generated = generate(cls.c_str(), project, mask, current, ident, level, &id) == RC_OK;
        sysgen = DCOM_MSK_GetSysGenSign(cls.c_str());
    }

    Rc rc = RC_OK;
    if (s->api_mode) {
        if (generated) {
            // The registration is used up by this call; clearing the flag keeps it from answering
            // a later request with the same old revision.
            if (s->new_rev_pending && str_rtrimmed(s->new_rev_old) == current) {
                id = str_uppered(str_rtrimmed(s->new_rev_new));
                s->new_rev_pending = 0;
            }
        } else if (s->rev_answer_mode == 2 || s->rev_answer_mode == 1) {
            // When the list has no answer, the request is added to it and the placeholder stands
            // in for the identifier, so the interface's caller can find out which keys need a
            // revision.
            char answer[8] = "";
            if (s->rev_answer_mode == 2 && !looked_up_nothing &&
                GetNewRevision(cls.c_str(), key.c_str(), current.c_str(), answer) == RC_OK) {
                id = answer;
            } else {
                rc = AppendKeysToRevisionArray(cls.c_str(), current.c_str(), key.c_str());
                id = REV_PLACEHOLDER;
            }
            if (rc == RC_OK)
                (void)restart_message_buffering(nullptr, nullptr);
        } else {
            rc = RC_FAILED;
        }
    } else if (MBC_Chk_Trns()) {
        // No dialog in this state: either the mask gave an identifier or the call fails.
        rc = generated ? RC_OK : RC_FAILED;
    } else if (!generated || (sysgen == 2 && g_auto_answer == 0)) {
        if (generated)
            s->trans_msg_length = 0;
        else
            show_collected_messages();
        std::string answer;
        rc = ask_revision(cls.c_str(), key, current, ident, generated ? id : std::string(), sysgen, &answer);
        if (rc == RC_OK)
            id = answer;
    }

    if (rc != RC_OK)
        return end_failed(rc, flags);
    // The transaction ends before the identifier is written, so a failed commit leaves the
    // REVISION in *result as it was.
    rc = end_ok(flags);
    if (rc != RC_OK)
        return rc;
    return put_revision(cls.c_str(), result, id.c_str());
}

Rc GetNewRevision(const char *cls, const char *key, const char *current_rev, char *answer)
{
    TraceScope trace("GetNewRevision");
    // RC_NOT_FOUND means both no list and no matching row; callers then go on to the mask or to a
    // placeholder.
    Array *a = answers();
    if (a == nullptr || a->row_count <= 0)
        return RC_NOT_FOUND;
    const std::string c = str_rtrimmed(cls), k = str_rtrimmed(key), o = str_rtrimmed(current_rev);
    for (int32_t r = 0; r < a->row_count; ++r) {
        short f = -1;
        const char *rc = static_cast<const char *>(ArrayFindValue(a, r, "CLASS", &f));
        // The list's CLASS column is narrower than some class names
        // ("DATASET"): compare what it can hold.
        const std::size_t width = f >= 0 && a->descr[f].length > 0 ? static_cast<std::size_t>(a->descr[f].length) : 0;
        const char *rk = static_cast<const char *>(ArrayFindValue(a, r, "KEY", &f));
        const char *ro = static_cast<const char *>(ArrayFindValue(a, r, "OLD_REVISION", &f));
        if (rc == nullptr || rk == nullptr || ro == nullptr)
            continue;
        // With a column of 6, the class "DATASET" is compared as "DATASE", the form in which
        // AppendKeysToRevisionArray stores it.
        const std::string cut = width > 0 && c.size() > width ? c.substr(0, width) : c;
        if (str_rtrimmed(rc) != cut || str_rtrimmed(rk) != k || str_rtrimmed(ro) != o)
            continue;
        short nf = -1;
        const char *nr = static_cast<const char *>(ArrayFindValue(a, r, "NEW_REVISION", &nf));
        if (nf < 0 || nr == nullptr) {
            // A row that matches but holds no new revision still answers, with the placeholder;
            // the flag records that one was handed out.
            settings_get()->rev_placeholder_used = 1;
            std::snprintf(answer, 7, "%s", REV_PLACEHOLDER);
            return RC_OK;
        }
        // The upper-case form is also written back to the row, so the list shows the identifier
        // that was really used. At most 6 characters and the terminator go into answer, which must
        // hold 7 bytes.
        const std::string value = str_uppered(str_rtrimmed(nr));
        (void)ArraySetValueN(a, r, nf, value.c_str());
        std::snprintf(answer, 7, "%s", value.c_str());
        return RC_OK;
    }
    return RC_NOT_FOUND;
}

Rc AppendKeysToRevisionArray(const char *cls, const char *current_rev, const char *key)
{
    // The order of the arguments differs from GetNewRevision: here the current revision comes
    // before the key. All are texts, so the compiler does not notice a swap.
    TraceScope trace("AppendKeysToRevisionArray");
    ProcSettings *s = settings_get();
    s->rev_placeholder_used = 1;
    // Without a holder there is no place to hand the list back, hence the program error. A holder
    // that points to null is fine: the list is created below and stored through it.
    if (s->rev_answers == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    MDscOwner row;
    const int32_t zero = 0;
    const std::string c = str_rtrimmed(cls), k = str_rtrimmed(key), o = str_rtrimmed(current_rev);
    // The texts are cut to their column widths before they are stored; a class of 7 letters keeps
    // its first 6.
    if (MDscAddEl(&row.d, 1, "ERROR_ID", KDT_LONG_TYPE, 4, 0, &zero) != RC_OK ||
        MDscAddEl(&row.d, 1, "CLASS", KDT_STR_TYPE, 6, 0, c.substr(0, 6).c_str()) != RC_OK ||
        MDscAddEl(&row.d, 1, "KEY", KDT_STR_TYPE, 38, 0, k.substr(0, 38).c_str()) != RC_OK ||
        MDscAddEl(&row.d, 1, "OLD_REVISION", KDT_STR_TYPE, 6, 0, o.substr(0, 6).c_str()) != RC_OK ||
        MDscAddEl(&row.d, 1, "NEW_REVISION", KDT_STR_TYPE, 6, 0, "") != RC_OK)
        return RC_FAILED;
    if (*s->rev_answers == nullptr) {
        MDscOwner layout;
        if (MDscCreateMDsc(&layout.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, row.d) != RC_OK)
            return RC_FAILED;
        if (ArrayCreateAdv(s->rev_answers, layout.d, 1, 1, nullptr, 10, 0) != RC_OK)
            return RC_FAILED;
        // After a successful create the Array keeps this descriptor, so the owner must let go of
        // it; on the failure path above the owner still frees it.
        layout.release();
    }
    return ArrayAddRow(*s->rev_answers, row.d, 0) == RC_OK ? RC_OK : RC_FAILED;
}

Rc restart_message_buffering(char *buffer_classes, char *show_classes)
{
    TraceScope trace("restart_message_buffering");
    ProcSettings *s = settings_get();
    // The mode is read and decoded before the level is left, because the same classes are needed
    // to open the new one. Each message class has two bits, one per list: mode 9 (1 + 8) gives "S"
    // in first and "E" in second.
    const int mode = s->buffer_levels[s->buffer_top].mode;
    static const struct {
        int bit;
        char letter;
    } kFirst[] = {{1, 'S'}, {4, 'E'}, {16, 'W'}, {64, 'I'}}, kSecond[] = {{2, 'S'}, {8, 'E'}, {32, 'W'}, {128, 'I'}};
    char first[5] = "", second[5] = "";
    int n1 = 0, n2 = 0;
    for (const auto &e : kFirst)
        if (mode & e.bit)
            first[n1++] = e.letter;
    for (const auto &e : kSecond)
        if (mode & e.bit)
            second[n2++] = e.letter;
    // Five bytes are always copied, up to four letters and the terminator, so a buffer passed in
    // must have room for 5. Both are filled even when there is no level to restart.
    if (buffer_classes != nullptr)
        std::memcpy(buffer_classes, first, sizeof first);
    if (show_classes != nullptr)
        std::memcpy(show_classes, second, sizeof second);
    if (s->buffer_top <= s->buffer_bottom)
        return RC_OK; // no level to restart
    mess_leave_buffering();
    return MESS_SetBuffering(first, second) == RC_OK ? RC_OK : RC_FAILED;
}

namespace {

[[nodiscard]] Rc first_or_last(RevFirstLastArgs *args, bool first)
{
    MDscOwner ident;
    Rc rc = MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, args->cls, 0);
    if (rc != RC_OK)
        return end_failed(rc, args->flags);
    std::string key_attr;
    // Each identifier attribute except REVISION must have a non-empty value in keys, otherwise the
    // call fails with a message naming it. The first of them becomes the column that the query
    // compares.
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        if (std::strcmp(ident.d[i].name, kRevision) == 0)
            continue;
        short idx = -1;
        const void *v = MDscFindValue(args->keys, ident.d[i].name, &idx);
        if (idx < 0 || v == nullptr || MDscIfEmptyEl(args->keys, idx)) {
            mess_report("S-0255-COMM-NOPARAM-AVAIL", kArea, 1, ident.d[i].name);
            return end_failed(RC_FAILED, args->flags);
        }
        if (key_attr.empty())
            key_attr = ident.d[i].name;
    }
    if (key_attr.empty() || !fsql::valid_identifier(key_attr))
        return end_failed(RC_FAILED, args->flags);
    // First and last follow different dates: the first revision is the one created earliest, the
    // last is the one approved latest. Neither looks at the order of the identifiers themselves.
    const char *date = first ? "CREATE_DATE" : "DATE_APPROVAL";
    const std::string cond = key_attr + " = &1";
    const std::string text = "select A.* from &A A where " + cond + " and " + date + " in (select " +
        (first ? "min(" : "max(") + date + ") from &A A where " + key_attr + " = &2)";
    // The row is fetched into this descriptor. One supplied by the caller decides what is filled;
    // one created here stays with the caller, also when the call fails later.
    if (*args->result == nullptr) {
        rc = MDscCreateDBObj(args->result, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, args->cls);
        if (rc != RC_OK)
            return end_failed(rc, args->flags);
    }
    short idx = -1;
    MDscFindValue(args->keys, key_attr.c_str(), &idx);
    // The key value occurs twice in the text, as &1 and &2, so it is bound twice. Each entry
    // points at the descriptor element itself, marked typed, and the zeroed third entry stays
    // behind them.
    QueryDescrEl values[3]{};
    for (int n = 0; n < 2; ++n) {
        std::snprintf(values[n].table, sizeof values[n].table, "%s", "A");
        std::snprintf(values[n].column, sizeof values[n].column, "%s", key_attr.c_str());
        values[n].typed = 1;
        values[n].value = const_cast<MDscEl *>(&args->keys[idx]);
    }
    SelListEl sel[2]{};
    std::snprintf(sel[0].table, sizeof sel[0].table, "A");
    std::snprintf(sel[0].column, sizeof sel[0].column, "*");
    MDscOwner classes;
    if (MDscAddEl(&classes.d, 1, "A", KDT_STR_TYPE, 32, 0, args->cls) != RC_OK)
        return end_failed(RC_FAILED, args->flags);
    DynSelect *ds = nullptr;
    rc = OpenCursor(text.c_str(), sel, values, classes.d, 1, OPEN_FLEXIBLE, &ds);
    if (rc == RC_OK)
        rc = ExecFetch(*args->result, 0, 0, nullptr, &ds);
    // The cursor is closed on every outcome, and before the commit or rollback that follows.
    ExecCloseCursor(&ds);
    if (rc == RC_OK)
        return end_ok(args->flags);
    // No row is an answer and not a failure, so neither a commit nor a rollback is made here.
    if (rc == RC_NOT_FOUND)
        return RC_NOT_FOUND;
    return end_failed(rc, args->flags);
}

} // namespace

Rc VRS_REV_GetFirstRevID(RevFirstLastArgs *args)
{
    TraceScope trace("VRS_REV_GetFirstRevID");
    return first_or_last(args, true);
}

Rc VRS_REV_GetLastRevID(RevFirstLastArgs *args)
{
    TraceScope trace("VRS_REV_GetLastRevID");
    return first_or_last(args, false);
}

Rc DVRS_REV_InitRevFields(const char *cls, FrmFrame *frame, const char *project, short flags)
{
    TraceScope trace("DVRS_REV_InitRevFields");
    if (frame == nullptr)
        return RC_FAILED;
    const int32_t today = DATE_Current(), empty = KDT_EMPTY_DATE, forever = KDT_DATE_FOREVER;
    const int16_t status = 0;
    std::string start;
    // The start identifier is fetched at the first REVISION field and reused for later ones. A
    // frame without such a field therefore needs no mask, and the commit that flags may ask for
    // happens at most once per frame.
    bool have_start = false;
    for (short o = 0; o < frame->object_count; ++o) {
        FrmObject &object = frame->objects[o];
        if (!is_panel(object))
            continue;
        for (short f = 0; f < object.field_count; ++f) {
            FrmField *field = &object.fields[f];
            const std::string name = str_rtrimmed(field->name);
            Rc rc = RC_OK;
            if (name == kRevision) {
                if (!have_start) {
                    MDscOwner d;
                    rc = DVRS_REV_GetStartRevID(cls, project, &d.d, flags);
                    if (rc != RC_OK)
                        return rc;
                    start = gen::text_value(d.d, kRevision);
                    have_start = true;
                }
                // The length includes the terminator: "A" is passed with 2, and the empty
                // PREV_REVISION below with 1.
                rc = set_field(&object, field, KDT_STR_TYPE, static_cast<short>(start.size() + 1), start.c_str());
            } else if (name == "PREV_REVISION") {
                rc = set_field(&object, field, KDT_STR_TYPE, 1, "");
            } else if (name == "CREATE_DATE") {
                rc = set_field(&object, field, KDT_DATE_TYPE, 4, &today);
            } else if (name == "DATE_APPROVAL") {
                rc = set_field(&object, field, KDT_DATE_TYPE, 4, &empty);
                // DATE_APPROVAL and STATUS get access 0 in addition to their start values; the
                // other fields keep the access they had.
                field->access = 0;
            } else if (name == "DATE_EFF_FROM") {
                rc = set_field(&object, field, KDT_DATE_TYPE, 4, &empty);
            } else if (name == "DATE_EFF_THRU") {
                rc = set_field(&object, field, KDT_DATE_TYPE, 4, &forever);
            } else if (name == "STATUS") {
                rc = set_field(&object, field, KDT_SHORT_TYPE, 2, &status);
                field->access = 0;
            }
            // Fields set before a failure keep their new values, so a frame may be partly filled
            // when this returns an error.
            if (rc != RC_OK)
                return rc;
        }
    }
    return RC_OK;
}

Rc DVRS_REV_MDscInitRevFields(const char *cls, MDscEl **dsc, const char *project, short flags)
{
    TraceScope trace("DVRS_REV_MDscInitRevFields");
    // REVISION is added when the descriptor lacks it, and *dsc is created when null. The fields
    // below are set only where they already exist, and the effectivity dates are left alone,
    // unlike in DVRS_REV_InitRevFields.
    Rc rc = DVRS_REV_GetStartRevID(cls, project, dsc, flags);
    if (rc != RC_OK)
        return rc;
    const int32_t today = DATE_Current(), empty = KDT_EMPTY_DATE;
    const int16_t status = 0;
    if (has_el(*dsc, "PREV_REVISION"))
        DescrBuilder(*dsc).set_type("PREV_REVISION", KDT_STR_TYPE, 0, "");
    if (has_el(*dsc, "CREATE_DATE"))
        DescrBuilder(*dsc).set_type("CREATE_DATE", KDT_DATE_TYPE, 0, &today);
    if (has_el(*dsc, "DATE_APPROVAL"))
        DescrBuilder(*dsc).set_type("DATE_APPROVAL", KDT_DATE_TYPE, 0, &empty);
    if (has_el(*dsc, "STATUS"))
        DescrBuilder(*dsc).set_type("STATUS", KDT_SHORT_TYPE, 0, &status);
    return RC_OK;
}

Rc DVRS_REV_SetDispRevFields(FrmFrame *frame)
{
    TraceScope trace("DVRS_REV_SetDispRevFields");
    // A null frame counts as nothing to do here, whereas DVRS_REV_InitRevFields treats it as a
    // failure.
    if (frame == nullptr)
        return RC_OK;
    for (short o = 0; o < frame->object_count; ++o) {
        FrmObject &object = frame->objects[o];
        // Tables are included here because only the access is changed and no value is set.
        if (!is_panel(object) && object.kind != FRM_KIND_TABLE)
            continue;
        for (short f = 0; f < object.field_count; ++f)
            if (DVRS_REV_MDscMayUpdRevField(object.fields[f].name) == 0)
                object.fields[f].access = 0;
    }
    return RC_OK;
}

short DVRS_REV_MDscMayUpdRevField(const char *attr)
{
    // Trailing blanks are ignored but case is not: "STATUS  " gives 0, "status" gives 1.
    // PREV_REVISION and CREATE_DATE also give 1, so DVRS_REV_SetDispRevFields leaves their access
    // unchanged.
    const std::string name = str_rtrimmed(attr);
    return (name == kRevision || name == "DATE_APPROVAL" || name == "STATUS") ? 0 : 1;
}
