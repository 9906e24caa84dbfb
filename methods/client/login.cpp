// methods/client/login.cpp - log-in, project choice and re-log-in methods.
#include "methods/client/login.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/scramble.h"
#include "core/settings.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_dialogs.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_params.h"
#include "meta/query/listfill.h"
#include "methods/common/gen_util.h"
#include "gui/frm_display.h"

namespace {

// Checks a typed password against the USERS table, makes the user and then a project current in
// the session, and closes the windows that no longer fit the choice. Log-in sets the user with an
// empty project. The project list is then filled and filtered by membership, and confirming a row
// sets user and project together. The session holds the state these steps share, so the project
// steps expect a current user. Log-in and the project changes drop the loaded setup afterwards,
// whether or not the change succeeded.
std::string panel_text(FrmObject *panel, const std::string &field, bool *found)
{
    *found = false;
    if (panel == nullptr || FRM_GetFldByID(field.c_str(), panel) == nullptr)
        return "";
    const void *v = FRM_Pnl_GetValueByID(field.c_str(), panel);
    *found = true;
    return v != nullptr ? static_cast<const char *>(v) : "";
}

void reload_setup()
{
    // The setup is dropped first, so the date mask is worked out after the old values are gone.
    STUP_Free();
    refresh_date_mask();
}

// The project and the user type on the general-information frame.
void show_session_on_info(const char *project)
{
    uif_show_general_info("PROJECT", project != nullptr ? project : "");
    const int16_t *type = GetCurrentUserType();
    // A session without a user type is shown as type 0. The copy gives the display call an address
    // that does not depend on the session's own pointer.
    int16_t t = type != nullptr ? *type : 0;
    uif_show_general_info("USER_TYPE", &t);
}

} // namespace

void login_wipe(std::string &secret)
{
    // Writing through a volatile pointer keeps the compiler from dropping the zeroing as dead
    // stores, which it could do because the string is emptied right after.
    volatile char *p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        p[i] = 0;
    secret.clear();
}

// Pads the typed text with blanks to the column width and encrypts it with the user's name as
// tweak. With a width of 8, "abc" becomes "abc" and five blanks, so "abc" typed with trailing
// blanks gives the same form. RC_NOT_FOUND means the text is longer than the column; callers treat
// that apart from a technical failure.
Rc LOGIN_StoredForm(const char *user, const char *typed, std::string &stored)
{
    stored.clear();
    short type = 0, width = 0;
    Rc rc = get_db_attribute_type("USERS", "PASSWORD", &type, &width);
    if (rc != RC_OK)
        return rc;
    if (!type_is_text(type) || width <= 0)
        return RC_FAILED;
    std::string padded = typed != nullptr ? typed : "";
    // This test must come before the resize below, which would cut a longer text to the column
    // width and let it match a shorter password.
    if (padded.size() > static_cast<std::size_t>(width)) {
        login_wipe(padded);
        return RC_NOT_FOUND; // longer than any stored password: never equal
    }
    padded.resize(static_cast<std::size_t>(width), ' ');
    // The name is trimmed so that a blank-padded name from a column and a plain one from a panel
    // give the same tweak, and so the same stored form.
    const std::string tweak = str_rtrimmed(user != nullptr ? user : "");
    char *enc = str_revers_encrypt(padded.c_str(), width, PSWD_ALPHABET, 1, tweak.c_str());
    login_wipe(padded);
    if (enc == nullptr)
        return RC_FAILED;
    // The encrypted text is a heap buffer that this function owns: it is copied, zeroed and then
    // freed, in that order.
    stored.assign(enc, std::strlen(enc));
    std::memset(enc, 0, std::strlen(enc));
    std::free(enc);
    return RC_OK;
}

// The return code says whether the check could be made, and passed says how it ended. It starts at
// 0 and changes only at the final comparison, so every early return leaves the user refused.
Rc LOGIN_CheckPassword(const char *user, const char *typed, short *passed)
{
    TraceScope trace("LOGIN_CheckPassword");
    *passed = 0;
    const std::string name = str_rtrimmed(user != nullptr ? user : "");
    if (name.empty())
        return RC_OK; // the start-up identity has no USERS row
    MDscOwner key, record;
    // The length counts the terminating zero, hence the size plus one.
    Rc rc = MDscAddEl(&key.d, 1, "USER_NAME", KDT_STR_TYPE, static_cast<short>(name.size() + 1), 0, name.c_str());
    const char *cols[] = {"PASSWORD"};
    if (rc == RC_OK)
        rc = MDscCreateDBObj_Part(&record.d, 0, 0, nullptr, "USERS", 1, cols);
    if (rc != RC_OK)
        return RC_FAILED;
    rc = db_retrieve("USERS", 1, key.d, record.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    const char *saved = static_cast<const char *>(MDscFindValue(record.d, "PASSWORD", nullptr));
    // Trailing blanks are cut here and from the typed form below, so column padding does not
    // affect the comparison. A row with an empty password lets nobody in, whatever was typed.
    std::string saved_form = str_rtrimmed(saved != nullptr ? saved : "");
    // Characters outside the password alphabet never match a stored form.
    for (const char *p = typed != nullptr ? typed : ""; *p; ++p)
        if (static_cast<unsigned char>(*p) < 32 || static_cast<unsigned char>(*p) > 126)
            return RC_OK;
    std::string typed_form;
    rc = LOGIN_StoredForm(name.c_str(), typed, typed_form);
    // A text too long for the column is an ordinary wrong password, so the check counts as made
    // and passed stays 0.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    *passed = !saved_form.empty() && str_rtrimmed(typed_form) == saved_form ? 1 : 0;
    login_wipe(typed_form);
    return RC_OK;
}

Rc LOGIN_CheckUserProject(const char *user, const char *project)
{
    TraceScope trace("CheckUserProject");
    const std::string p = str_rtrimmed(project != nullptr ? project : "");
    // The type is read from the session, while the membership lookup below uses the user argument.
    const int16_t *type = GetCurrentUserType();
    if (p.empty() || (type != nullptr && *type == 7)) {
        if (p.empty())
            return RC_OK;
        // Type 7 enters any project that exists.
        return record_exists("PROJECT", 1, "PROJECT_ID", p.c_str());
    }
    const std::string u = str_rtrimmed(user != nullptr ? user : "");
    return record_exists("USER_PROJECT", 2, "PROJECT_ID", p.c_str(), "USER_NAME", u.c_str());
}

// Reads the two panel fields named by LOG_FLD and PASS_FLD, checks them and either opens the
// session or counts a mistake. With no MISTAKE_NUM yet, the first and second wrong passwords store
// 1 and 2 and show the password message. The third stores 3, shows the too-many-attempts message
// instead and closes the frame.
Rc METH_Login(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Login");
    const char *area = "Login Check";
    // The counter lives in the frame's PARAM entity only: an option cannot fix it.
    std::string text;
    short counter = 0;
    if (gen::option(ctx, "MISTAKE_NUM", 1, text) == RC_OK)
        counter = static_cast<short>(std::atoi(text.c_str()));
    std::string log_fld, pass_fld;
    if (gen::option(ctx, "LOG_FLD", 2, log_fld) != RC_OK || gen::option(ctx, "PASS_FLD", 2, pass_fld) != RC_OK)
        return mess_report("E-0353-COMM-INVLD_OPTN", area, 1, "LOG_FLD PASS_FLD");
    // The found flag tells a missing field, which ends the method, from an empty one, which goes
    // on to the check and counts as a mistake.
    bool found = false;
    const std::string user = str_rtrimmed(panel_text(ctx->target, log_fld, &found));
    if (!found)
        return RC_FAILED;
    std::string typed = panel_text(ctx->target, pass_fld, &found);
    if (!found)
        return RC_FAILED;
    short passed = 0;
    Rc rc = LOGIN_CheckPassword(user.c_str(), typed.c_str(), &passed);
    // The typed text is wiped and the panel field cleared before the result is looked at, so both
    // happen on success and on refusal.
    login_wipe(typed);
    frm_clear_value(pass_fld.c_str(), ctx->target, 1);
    if (rc == RC_OK && passed == 1) {
        // The user becomes current with an empty project, and the frame closes only when both
        // session changes succeeded.
        rc = SetCurrentUser(user.c_str(), "");
        if (rc == RC_OK)
            rc = SetCurrentProject("");
        if (rc == RC_OK)
            rc = FRM_Frm_Close(ctx->frame, 1);
    } else {
        (void)SetCurrentNoUser();
        // RC_OK here means the check was made and refused. A check that failed technically is not
        // counted as a mistake.
        if (rc == RC_OK) {
            if (counter < 2)
                mess_report("E-0224-COMM-PASSWORD", area);
            ++counter;
            // The new count goes back into the PARAM entity, where the next attempt reads it. The
            // pair holds a number only, so it needs no quoting.
            const std::string pair = "MISTAKE_NUM=" + std::to_string(counter);
            (void)DCOM_GEN_AnalizeParam(pair.c_str(), ctx->cld, "PARAM");
            rc = RC_FAILED;
        }
        if (counter > 2) {
            mess_report("W-0012-AUTH-TOOMANYATTEMPTS", area);
            // The messages are shown with the transaction state set to idle, and the previous
            // state is put back before the frame closes.
            const short state = FSQL_GetTransState();
            FSQL_SetTransState(TRANS_IDLE);
            mess_show_trans_messages();
            FSQL_SetTransState(state);
            rc = FRM_Frm_Close(ctx->frame, 0);
            // Closing the frame may succeed, but the log-in did not, so success is turned into a
            // failure for the caller.
            if (rc == RC_OK)
                rc = RC_FAILED;
        }
    }
    reload_setup();
    return rc;
}

// Loads the full project list and then removes the rows the user does not belong to; type 7 skips
// the removal. An empty list gives RC_FAILED, as there is nothing to choose.
Rc METH_InitProjectSelect(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_InitProjectSelect");
    const char *user = GetCurrentUser();
    const std::string name = str_rtrimmed(user != nullptr ? user : "");
    FrmObject *list = ctx->target;
    if (list == nullptr || frm_array_of(list) == nullptr)
        return RC_FAILED;
    const int16_t *type = GetCurrentUserType();
    const bool all = type != nullptr && *type == 7;
    // The projects of the user, the name bound as a value.
    std::vector<std::string> allowed;
    if (!all) {
        // The bound value needs a writable buffer that lives until the select has run. It holds 63
        // characters and a terminating zero; a longer name would be cut.
        std::vector<char> value(64, '\0');
        std::snprintf(value.data(), value.size(), "%s", name.c_str());
        QueryDescrEl values[2]{};
        std::snprintf(values[0].table, sizeof values[0].table, "USER_PROJECT");
        std::snprintf(values[0].column, sizeof values[0].column, "USER_NAME");
        values[0].value = value.data();
        ArrayOwner ids;
        const Rc rc = ArraySelect("SELECT PROJECT_ID FROM USER_PROJECT WHERE USER_NAME=&1", values, 2, &ids.a, 0, 25, 0,
                                  nullptr, 0);
        // No rows is a valid answer: the user has no projects and the allowed list stays empty.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return RC_FAILED;
        for (int32_t r = 0; ids.a != nullptr && r < ids.a->row_count; ++r)
            allowed.push_back(str_rtrimmed(static_cast<const char *>(ArrayGetValue(ids.a, r, 0))));
    }
    Rc rc = DCOM_Quer_BaseClassFullList(list, "PROJECT", 0, nullptr, 0);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    Array *rows = frm_array_of(list);
    if (!all) {
        MDscEl *layout = ArrayGetMDsc(rows);
        short pos = -1;
        MDscFindValue(layout, "PROJECT_ID", &pos);
        // The index moves on only when a row is kept, because a deletion shifts the next row into
        // the same place. With rows A, B, C and only A allowed, B and then C are both removed at
        // index 1.
        for (int32_t r = 0; pos >= 0 && r < rows->row_count;) {
            const char *v = static_cast<const char *>(ArrayGetValue(rows, r, pos));
            const std::string id = str_rtrimmed(v != nullptr ? v : "");
            if (std::find(allowed.begin(), allowed.end(), id) == allowed.end())
                (void)ArrayDeleteN(rows, r);
            else
                ++r;
        }
    }
    const int32_t n = rows->row_count;
    // Row ids are given after the filtering, so they cover just the rows that remain, 0 to n - 1.
    if (n > 0)
        frm_give_row_ids(list, 0, n - 1);
    if (n > 0)
        frm_mark_row(list, 0, 1, 1);
    // The redraw also runs for an empty list, so that rows shown earlier disappear.
    frm_table_refresh_shown(list);
    return n > 0 ? RC_OK : RC_FAILED;
}

// Takes the first selected row of the list and makes its PROJECT_ID the current project, then
// closes the windows off the path to this frame.
Rc METH_SelectProjectOk(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_SelectProjectOk");
    const char *area = "Select Project";
    FrmObject *list = ctx->target;
    if (list == nullptr || frm_array_of(list) == nullptr || ctx->row_ids == nullptr || ctx->row_count <= 0) {
        mess_report("S-0255-COMM-NOPARAM-AVAIL", area, 1, ctx->frame != nullptr ? ctx->frame->FRM_ID : "");
        reload_setup();
        return RC_FAILED;
    }
    // The selection holds row ids, not positions, so the id is first translated to the row's
    // present number.
    int32_t row = -1;
    Rc rc = FRM_GetRowNoByRowID(list, ctx->row_ids[0], &row);
    std::string project;
    if (rc == RC_OK) {
        MDscOwner values;
        // The row is copied into a descriptor so that PROJECT_ID can be found by name, wherever
        // its column stands in the list.
        rc = FRM_MDscCopyClFromRow(&values.d, MDSC_NAMES_EACH, nullptr, list, nullptr, 0, row);
        const void *v = rc == RC_OK ? MDscFindValue(values.d, "PROJECT_ID", nullptr) : nullptr;
        if (v != nullptr)
            project = str_rtrimmed(static_cast<const char *>(v));
        else if (rc == RC_OK)
            rc = RC_FAILED;
    }
    if (rc == RC_OK) {
        const std::string user = str_rtrimmed(GetCurrentUser() != nullptr ? GetCurrentUser() : "");
        rc = SetCurrentUser(user.c_str(), project.c_str());
        if (rc == RC_OK)
            rc = SetCurrentProject(project.c_str());
    }
    reload_setup();
    if (!project.empty())
        show_session_on_info(project.c_str());
    if (rc == RC_OK)
        rc = PruneWindowsTree(ctx->frame, 0);
    return rc;
}

// Follows the same path as choosing a project, but with an empty one: the user stays current and
// the session is left without a project.
Rc METH_ResetCurrentProject(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ResetCurrentProject");
    const std::string user = str_rtrimmed(GetCurrentUser() != nullptr ? GetCurrentUser() : "");
    Rc rc = SetCurrentUser(user.c_str(), "");
    if (rc == RC_OK)
        rc = SetCurrentProject("");
    reload_setup();
    show_session_on_info("");
    if (rc == RC_OK)
        rc = PruneWindowsTree(ctx->frame, 0);
    return rc;
}

Rc METH_ReloadPirla(MethCtx *, uint16_t)
{
    TraceScope trace("METH_ReloadPirla");
    uif_close_general();
    // This only raises a flag; the method returns at once and the restart is left to whoever reads
    // the setting.
    settings_get()->restart_request = 1;
    return RC_OK;
}

Rc METH_CheckUser(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CheckUser");
    const void *v = ctx->target != nullptr ? FRM_Pnl_GetValueByID("USER_NAME", ctx->target) : nullptr;
    const std::string name = str_rtrimmed(v != nullptr ? static_cast<const char *>(v) : "");
    // The name "*" passes without a lookup; any other name, also an empty one, must have a USERS
    // row.
    Rc rc = name == "*" ? RC_OK : record_exists("USERS", 1, "USER_NAME", name.c_str());
    if (rc != RC_OK) {
        mess_report("S-0418-TRANS-REFERENCENOTFOUND", "Setup", 1, name.c_str());
        return rc == RC_FAILED ? RC_FAILED : RC_NOT_FOUND;
    }
    // The name travels as a value of its own, never spliced into option text.
    MDscOwner pair;
    rc = MDscAddEl(&pair.d, 1, "USER_NAME", KDT_STR_TYPE, static_cast<short>(name.size() + 1), 0, name.c_str());
    if (rc == RC_OK)
        rc = ECOM_GEN_MDscToParam(pair.d, ctx->cld, "PARAM");
    return rc;
}

// Walks from the frame up to the root, closing the siblings on each level and rebuilding the
// ancestors. Say the root has children A and B, and A has A1 and A2. For A1 with refresh 0, A2 is
// closed first, then B is closed and A rebuilt, and last the root is rebuilt; A1 itself stays as
// it is.
Rc PruneWindowsTree(FrmFrame *frame, short refresh)
{
    TraceScope trace("PruneWindowsTree");
    const char *area = "Prune Windows";
    FrmFrame *root = FRM_GetRootFrame();
    // Only the root may lack a parent; any other frame without one is not in the tree and has no
    // path to walk.
    if (frame == nullptr || (frame != root && frame->parent == nullptr))
        return mess_report("S-0255-COMM-NOPARAM-AVAIL", area, 1, frame ? frame->FRM_ID : "");
    FrmFrame *kept = frame;
    FrmFrame *level = frame == root ? frame : frame->parent;
    Rc rc = RC_OK;
    while (level != nullptr && rc == RC_OK) {
        int info_seen = 0;
        FrmFrame *child = level->first_child;
        while (child != nullptr && rc == RC_OK) {
            // Only the first 16 characters count, so blanks or other text after the name do not
            // matter. The first such frame on a level stays open, and further ones are closed like
            // other siblings.
            const bool info = std::strncmp(child->FRM_ID, "GENERAL_INFO_FRM", 16) == 0 && info_seen == 0;
            // A frame whose window ends after the running event stays in the
            // tree until then: it is closed already and is passed over.
            if (child->closed == 1 && child != kept) {
                child = child->next_sibling;
                continue;
            }
            if (child != kept && !info) {
                // Closing changes the sibling chain, so the scan starts again at the first child.
                // The counter restarts with it, or the information frame already passed would be
                // taken for a second one and closed.
                frm_close_window(child, 1);
                child = level->first_child;
                info_seen = 0;
                continue;
            }
            FrmFrame *next = child->next_sibling;
            if (info)
                ++info_seen;
            else if (child != frame) {
                // Rebuilding can replace the frame object, so the new pointer is used from here
                // on, both as the kept frame and for finding the next sibling.
                FrmFrame *rebuilt = child;
                if (FRM_RefreshConfig(&rebuilt) == RC_OK)
                    kept = rebuilt;
                next = rebuilt->next_sibling;
            } else if (refresh) {
                FrmFrame *rebuilt = child;
                (void)FRM_RefreshConfig(&rebuilt);
                next = rebuilt->next_sibling;
            }
            child = next;
        }
        // The level just finished becomes the frame to keep among its own siblings one level up.
        kept = level;
        level = level->parent;
    }
    if (rc != RC_OK)
        return mess_report("S-0255-COMM-NOPARAM-AVAIL", area, 1, frame->FRM_ID);
    // The root has no parent level in which the loop could rebuild it, so it is done here, except
    // when it is the given frame and no refresh was asked for.
    if (kept == root && root != nullptr && !(kept == frame && refresh == 0)) {
        FrmFrame *r = root;
        rc = FRM_RefreshConfig(&r);
    }
    return rc;
}
