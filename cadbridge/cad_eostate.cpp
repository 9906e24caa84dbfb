// cadbridge/cad_eostate.cpp - whether an engineering order holds a document,
// whether the user may edit it at the order's active step, and the user's
// type in a project. Nothing is shown; failures are result codes.
//
// The edit permission looks for the user's own row among the user rows of
// every active position of the order (trailing blanks ignored): a step with
// several users grants each of them what their own row says.
//
// A key, revision, user or project holding the query's wildcards names no
// row and is answered as an unknown one: a pattern must never borrow the
// order state or the user type of whatever row it happens to match.
#include <string>

#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

// The EO_ID of a document revision, trailing blanks removed.
int eo_of_doc(const char *key, const char *revision, std::string &eo)
{
    cad::ObjectQuery q;
    const int rc = cad::exact_key(cad::text_of(key), cad::text_of(revision))
        ? q.run("DOC", {{"DOC_KEY", cad::cstr(key)}, {"REVISION", cad::cstr(revision)}})
        : 5;
    if (rc != 1) {
        debug("Document (%s %s) not found (%d)\n", cad::cstr(key), cad::cstr(revision), rc);
        return rc;
    }
    return cad::read_attr(q.first(), "EO_ID", eo);
}

} // namespace

CADBRIDGE_EXPORT Status CAD_IsDocUnderEO(const char *key, const char *revision, short *flag)
{
    const cad::Scope scope("CAD_IsDocUnderEO");
    if (flag == nullptr)
        return scope.exit(3);
    *flag = 0;
    std::string eo;
    const int rc = eo_of_doc(key, revision, eo);
    if (rc == 1 && !eo.empty())
        *flag = 1;
    return scope.exit(rc);
}

CADBRIDGE_EXPORT Status CAD_GetDocEOPermission(const char *key, const char *revision, const char *user,
                                               short *permission, int32_t *held)
{
    const cad::Scope scope("CAD_GetDocEOPermission");
    if (permission == nullptr || held == nullptr)
        return scope.exit(3);
    *permission = 0;
    std::string eo;
    int rc = eo_of_doc(key, revision, eo);
    if (rc != 1)
        return scope.exit(rc);
    if (eo.empty()) {
        *permission = 1;
        return scope.exit(1);
    }
    *held = 1;
    cad::ObjectQuery steps;
    rc = steps.run("EO_RT_CUR_STP", {{"EO_ID", eo}, {"PSTATE", "1"}, {"STATUS", "1"}});
    if (rc != 1) {
        debug("CAD_GetDocEOPermission Error: order (%s) has no active position (%d)\n", eo.c_str(), rc);
        return scope.exit(rc);
    }
    const std::string me = cad::rtrim(cad::text_of(user));
    bool any_user = false;
    for (int32_t i = 0; i < steps.count(); ++i) {
        std::string step;
        rc = cad::read_attr(steps.row(i), "STEP_ID", step);
        if (rc != 1)
            return scope.exit(rc);
        cad::ObjectQuery users;
        rc = users.run("EO_RT_USR_STP", {{"EO_ID", eo}, {"STEP_ID", step}});
        if (rc == 5)
            continue;
        if (rc != 1)
            return scope.exit(rc);
        any_user = true;
        for (int32_t j = 0; j < users.count(); ++j) {
            std::string name, edit;
            rc = cad::read_attr(users.row(j), "USER_NAME", name);
            if (rc == 1)
                rc = cad::read_attr(users.row(j), "EDIT_PERMISSION", edit, 5);
            if (rc != 1)
                return scope.exit(rc);
            if (name == me) {
                *permission = edit == "0" ? 1 : 0;
                return scope.exit(1);
            }
        }
    }
    if (!any_user) {
        debug("CAD_GetDocEOPermission Error: no user is linked to the steps of order (%s)\n", eo.c_str());
        return scope.exit(5);
    }
    debug("CAD_GetDocEOPermission Info: (%s) is not a user of the active steps of order (%s)\n", me.c_str(), eo.c_str());
    return scope.exit(1);
}

CADBRIDGE_EXPORT Status CAD_GetUserType(const char *user, const char *project, int32_t *type)
{
    const cad::Scope scope("CAD_GetUserType");
    if (type == nullptr)
        return scope.exit(3);
    *type = 0;
    if (!cad::exact_key(cad::text_of(user), cad::text_of(project))) {
        debug("CAD_GetUserType Error: user (%s) is not defined for project (%s)\n", cad::cstr(user),
              cad::cstr(project));
        return scope.exit(5);
    }
    int max_type = 0;
    CAD_GetUserMaxType(user, &max_type);
    if (max_type == 7) {
        *type = 7;
        return scope.exit(1);
    }
    cad::ObjectQuery q;
    int rc = q.run("user_project", {{"USER_NAME", cad::cstr(user)}, {"PROJECT_ID", cad::cstr(project)}});
    if (rc == 5)
        debug("CAD_GetUserType Error: user (%s) is not defined for project (%s)\n", cad::cstr(user), cad::cstr(project));
    if (rc != 1)
        return scope.exit(rc);
    std::string text;
    rc = cad::read_attr(q.first(), "USER_TYPE", text);
    if (rc == 1)
        *type = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
    return scope.exit(rc);
}
CADBRIDGE_EXPORT Status GetUserType(const char *user, const char *project, int32_t *type)
{
    return CAD_GetUserType(user, project, type);
}

CADBRIDGE_EXPORT Status GetDocStatus(void *, void *, void *, void *, void *) { return 1; }
