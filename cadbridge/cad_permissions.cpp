// cadbridge/cad_permissions.cpp - whether the user may run an operation over
// a document chain (the type in each document's project), may undo a
// check-out (the check-out record names the user), and the user's highest
// type.
#include <cstdlib>
#include <string>

#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

struct Requirement {
    int op;
    const char *name;
    int32_t type; // the lowest user type the operation needs
};
constexpr Requirement kRequirements[] = {
    {0, "CHECK_IN", 5}, {4, "CHECK_OUT", 3}, {6, "LOCK", 0}, {7, "UNLOCK", 0}, {8, "LIST", 0},
};

} // namespace

CADBRIDGE_EXPORT void CAD_GetUserMaxType(const char *user, int *type)
{
    if (type == nullptr)
        return;
    *type = 0;
    // The query takes "*" and "?" as wildcards: a pattern would answer with
    // the type of whichever user it matched first.
    if (!cad::exact_value(cad::text_of(user))) {
        debug("CAD_GetUserMaxType Error : Unknown user (%s).\n", user);
        return;
    }
    PRL_MsgClearIntBuffer();
    cad::ObjectQuery q;
    std::string text;
    if (q.run("USERS", {{"USER_NAME", cad::cstr(user)}}) != 1) {
        CAD_MsgDisplay();
        debug("CAD_GetUserMaxType Error : Unknown user (%s).\n", cad::cstr(user));
        return;
    }
    if (cad::read_attr(q.first(), "MAX_TYPE", text, 256) == 1)
        *type = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}
CADBRIDGE_EXPORT void get_user_max_type(const char *user, int *type) { CAD_GetUserMaxType(user, type); }

CADBRIDGE_EXPORT Status CAD_CheckUserPermission(CadDocRecord *chain, const char *user, int op)
{
    const cad::Scope scope("CAD_CheckUserPermission");
    const Requirement *need = nullptr;
    for (const Requirement &r : kRequirements)
        if (r.op == op)
            need = &r;
    if (need == nullptr) {
        debug("CAD_CheckUserPermission Error: Unknown operation (%d)\n", op);
        return scope.exit(3);
    }
    if (!cad::doc_chain_terminated(chain)) {
        debug("CAD_CheckUserPermission Error: a record's text runs past its field\n");
        return scope.exit(3);
    }
    std::string message = std::string("Error ! Operation (") + need->name +
                          ") refused! The user is not authorized to perform it on the following Descendant "
                          "documents\n\n:";
    bool refused = false;
    for (const CadDocRecord *r = chain; r != nullptr; r = r->parent_links) {
        int32_t type = 0;
        const int rc = CAD_GetUserType(user, r->project, &type);
        if (rc != 1) {
            debug("CAD_CheckUserPermission Error: in function CAD_GetUserType: \n");
            return scope.exit(rc);
        }
        if (type < need->type) {
            message += cad::rtrim(r->key) + "  " + cad::rtrim(r->project) + "\n";
            refused = true;
        }
    }
    if (!refused)
        return scope.exit(1);
    cad::warn(message);
    return scope.exit(3);
}
CADBRIDGE_EXPORT Status check_user_permission(CadDocRecord *chain, const char *user, int op)
{
    return CAD_CheckUserPermission(chain, user, op);
}

CADBRIDGE_EXPORT Status CAD_CheckUndoPermission(const char *user, const char *class_name, const char *key,
                                                const char *revision)
{
    const cad::Scope scope("CAD_CheckUndoPermission");
    if (class_name == nullptr || *class_name == '\0')
        return scope.exit(3);
    // A key or revision holding the query's wildcards names no one object:
    // whose check-out it matched first would decide, so it is refused.
    if (!cad::exact_key(cad::text_of(key), cad::text_of(revision))) {
        debug("CAD_CheckUndoPermission Error: the object (%s,%s) is a pattern\n", key, revision);
        return scope.exit(3);
    }
    const std::string check_class = std::string("CHECK_") + class_name;
    const std::string key_attr = std::string(class_name) + "_KEY_TO";
    cad::ObjectQuery q;
    int rc = q.run(check_class.c_str(), {{key_attr.c_str(), cad::cstr(key)},
                                         {"REVISION_TO", cad::cstr(revision)},
                                         {"CHECK_TYPE", "1"}});
    if (rc != 1)
        return scope.exit(rc);
    std::string by;
    rc = cad::read_attr(q.first(), "CHECKED_BY", by, 257);
    if (rc != 1)
        return scope.exit(rc);
    if (by == cad::text_of(user))
        return scope.exit(1);
    debug("CAD_CheckUndoPermission Error: %s does not have undo permission.\n", cad::cstr(user));
    return scope.exit(3);
}
