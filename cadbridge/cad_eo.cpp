// cadbridge/cad_eo.cpp - engineering orders from the CAD side: orders and
// routes listed, orders added (with all attributes or with defaults),
// documents and items put under an order and linked to its steps, attached
// to every user and tool step, and the order's workflow started.
//
// Every insert commits itself (mode 1); no export undoes an earlier step.
#include <cstring>
#include <string>
#include <vector>

#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

// The attributes of an order in the argument order of CAD_AddEO.
constexpr const char *kEoAttributes[] = {
    "EO_ID",        "EO_TYPE",       "AUTHOR",          "REJECT_BY",  "REJECT_TO", "CREATE_DATE",
    "STATUS",       "ROUTE_ID",      "EO_EFFECT_DATE",  "EO_EXPR_DATE", "EFFECT_DATE", "EXPR_DATE",
    "SERIAL_FROM",  "SERIAL_TO",     "DESCRIPTION",     "REASON_FOR_CHANGE", "IMPACT_ANALYSIS", "REMARKS",
    "PROJECT_ID",   "EXCEPTION",     "EXCEPTION_EO",    "RESPONSIBLE", "INTEGER1",  "INTEGER2",
    "INTEGER3",     "INTEGER4",      "INTEGER5",        "STRING1",    "STRING2",   "STRING3",
    "STRING4",      "STRING5"};
constexpr std::size_t kEoCount = sizeof kEoAttributes / sizeof kEoAttributes[0];
static_assert(kEoCount == 32);

// The rows of a class with equal values, handed to the caller (who closes
// the query); results 1 and 5 silently, others after the messages.
Status rows_to_caller(const char *class_name, const cad::Values &values, ApiQueryHandle *query,
                      ApiDescrHandle *first)
{
    if (query == nullptr || first == nullptr)
        return 3;
    *query = nullptr;
    *first = nullptr;
    const int rc = cad::objects_of_values(class_name, values, query, first);
    if (rc != 1 && rc != 5)
        CAD_MsgDisplay();
    return rc;
}

struct Member {
    const char *link_class, *key_attr, *step_class;
};
constexpr Member kDocMember = {"EO_DOC", "DOC_KEY", "EO_RT_STP_DOC"};
constexpr Member kItemMember = {"EO_ITEM", "ITEM_KEY", "EO_RT_STP_ITEM"};

Status link_to_eo(const Member &m, const char *eo, const char *key, const char *revision, const char *lock_type)
{
    char code[cad::kField] = "";
    int rc = CAD_GetLockTypeCode(lock_type, code, sizeof code);
    if (rc != 1)
        return rc;
    const bool doc = &m == &kDocMember;
    if (doc)
        PRL_MsgClearIntBuffer();
    rc = cad::object_of_values(PRL_InsertObj, m.link_class,
                               {{"EO_ID", cad::cstr(eo)}, {m.key_attr, cad::cstr(key)},
                                {"REVISION", cad::cstr(revision)}, {"LOCK_TYPE", code}},
                               1);
    if (rc != 1) {
        debug("%s: (%s %s) not put under the order (%s): %d\n", m.link_class, cad::cstr(key), cad::cstr(revision),
              cad::cstr(eo), rc);
        if (!doc)
            CAD_MsgDisplay();
    }
    return rc;
}

Status link_to_step(const Member &m, const char *eo, const char *route, const char *step, const char *key,
                    const char *revision)
{
    const int rc = cad::object_of_values(PRL_InsertObj, m.step_class,
                                         {{"EO_ID", cad::cstr(eo)}, {"ROUTE_ID", cad::cstr(route)},
                                          {"STEP_ID", cad::cstr(step)}, {m.key_attr, cad::cstr(key)},
                                          {"REVISION", cad::cstr(revision)}, {"RESPONSE", "0"}},
                                         1);
    if (rc != 1)
        debug("%s: (%s %s) not linked to step (%s %s): %d\n", m.step_class, cad::cstr(key), cad::cstr(revision),
              cad::cstr(route), cad::cstr(step), rc);
    return rc;
}

Status attach(const Member &m, const char *eo, const char *key, const char *revision, const char *lock_type)
{
    int rc = link_to_eo(m, eo, key, revision, lock_type);
    if (rc != 1)
        return rc;
    char user_code[cad::kField] = "", tool_code[cad::kField] = "";
    if ((rc = CAD_GetStepTypeCode("USER", user_code, sizeof user_code)) != 1 ||
        (rc = CAD_GetStepTypeCode("TOOL", tool_code, sizeof tool_code)) != 1)
        return rc;
    cad::ObjectQuery steps;
    if ((rc = steps.run("EO_ROUTE_STEP", {{"EO_ID", cad::cstr(eo)}})) != 1)
        return rc;
    const int32_t count = steps.count();
    for (int32_t i = 0; i < count; ++i) {
        ApiDescrHandle row = steps.row(i);
        std::string type, route, step;
        if (row == nullptr || cad::read_attr(row, "STEP_TYPE", type) != 1 || (type != user_code && type != tool_code))
            continue;
        if ((rc = cad::read_attr(row, "ROUTE_ID", route)) != 1 || (rc = cad::read_attr(row, "STEP_ID", step)) != 1)
            return rc;
        if ((rc = link_to_step(m, eo, route.c_str(), step.c_str(), key, revision)) != 1)
            return rc;
    }
    return 1;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetEOs(ApiQueryHandle *query, ApiDescrHandle *first, const char *project,
                                   const char *status)
{
    const cad::Scope scope("CAD_GetEOs");
    char value_id[cad::kField] = "";
    const Status rc = CAD_ConvertEoStatusToValueid(status, value_id);
    if (rc != 1)
        return scope.exit(rc);
    return scope.exit(rows_to_caller("EO", {{"PROJECT_ID", cad::cstr(project)}, {"STATUS", value_id}}, query, first));
}

CADBRIDGE_EXPORT Status CAD_GetFlowCharts(ApiQueryHandle *query, ApiDescrHandle *first)
{
    const cad::Scope scope("CAD_GetFlowCharts");
    return scope.exit(rows_to_caller("ROUTE", {}, query, first));
}

CADBRIDGE_EXPORT Status CAD_GetFlowChartKeyByName(const char *description, char *route_id, int size)
{
    const cad::Scope scope("CAD_GetFlowChartKeyByName");
    if (route_id == nullptr || size <= 0)
        return scope.exit(3);
    *route_id = '\0';
    cad::ObjectQuery q;
    int rc = q.run("ROUTE", {{"DESCRIPTION", cad::cstr(description)}});
    if (rc != 1)
        return scope.exit(rc);
    std::string id;
    rc = cad::read_attr(q.first(), "ROUTE_ID", id);
    if (rc == 1 && !cad::copy_out(id, route_id, size)) {
        debug("CAD_GetFlowChartKeyByName: the output of %d bytes cannot hold (%s)\n", size, id.c_str());
        rc = 3;
    }
    return scope.exit(rc);
}

CADBRIDGE_EXPORT Status CAD_AddEO(const char *eo_id, const char *eo_type, const char *author, const char *reject_by,
                                  const char *reject_to, const char *create_date, const char *status,
                                  const char *route_id, const char *eo_effect_date, const char *eo_expr_date,
                                  const char *effect_date, const char *expr_date, const char *serial_from,
                                  const char *serial_to, const char *description, const char *reason,
                                  const char *impact, const char *remarks, const char *project_id,
                                  const char *exception, const char *exception_eo, const char *responsible,
                                  const char *integer1, const char *integer2, const char *integer3,
                                  const char *integer4, const char *integer5, const char *string1,
                                  const char *string2, const char *string3, const char *string4, const char *string5)
{
    const cad::Scope scope("CAD_AddEO");
    const char *values[kEoCount] = {eo_id,       eo_type,     author,         reject_by,    reject_to,   create_date,
                                    status,      route_id,    eo_effect_date, eo_expr_date, effect_date, expr_date,
                                    serial_from, serial_to,   description,    reason,       impact,      remarks,
                                    project_id,  exception,   exception_eo,   responsible,  integer1,    integer2,
                                    integer3,    integer4,    integer5,       string1,      string2,     string3,
                                    string4,     string5};
    ApiDescrHandle d = nullptr;
    int rc = 1;
    for (std::size_t i = 0; i < kEoCount && rc == 1; ++i)
        if (values[i] != nullptr && *values[i] != '\0')
            rc = PRL_DescrAddAttr(&d, kEoAttributes[i], values[i]);
    if (rc == 1)
        rc = PRL_add_eo(d);
    if (d != nullptr)
        PRL_DescrFree(&d);
    return scope.exit(rc);
}

CADBRIDGE_EXPORT Status CAD_AddDefaultEO(char *eo_id, const char *eo_type, const char *route_id,
                                         const char *description, int size)
{
    const cad::Scope scope("CAD_AddDefaultEO");
    if (eo_id == nullptr || size <= 0 || std::memchr(eo_id, '\0', static_cast<std::size_t>(size)) == nullptr)
        return scope.exit(3);
    int rc;
    if (*eo_id == '\0') {
        int32_t needed = 0;
        if ((rc = PRL_SysIDGener("EO", "EO_ID", eo_id, size, &needed)) != 1)
            return scope.exit(rc);
        rem_trail_blanks(eo_id);
    }
    char code[cad::kField] = "";
    if ((rc = CAD_GetEOTypeCode(eo_type, code, sizeof code)) != 1)
        return scope.exit(rc);
    const std::string user = CAD_GetUser(), project = CAD_GetProject_ID(), date = GetSysDate();
    return scope.exit(CAD_AddEO(eo_id, code, user.c_str(), "", "", date.c_str(), "0", cad::cstr(route_id), "", "", "",
                                "", "", "", cad::cstr(description), "", "", "", project.c_str(), "", "", user.c_str(),
                                "", "", "", "", "", "", "", "", "", ""));
}

CADBRIDGE_EXPORT Status CAD_LinkDocToEO(const char *eo, const char *key, const char *revision, const char *lock_type)
{
    const cad::Scope scope("CAD_LinkDocToEO");
    return scope.exit(link_to_eo(kDocMember, eo, key, revision, lock_type));
}

CADBRIDGE_EXPORT Status CAD_LinkItemToEO(const char *eo, const char *key, const char *revision, const char *lock_type)
{
    const cad::Scope scope("CAD_LinkItemToEO");
    return scope.exit(link_to_eo(kItemMember, eo, key, revision, lock_type));
}

CADBRIDGE_EXPORT Status CAD_LinkDocToEOStep(const char *eo, const char *route, const char *step, const char *key,
                                            const char *revision)
{
    const cad::Scope scope("CAD_LinkDocToEOStep");
    return scope.exit(link_to_step(kDocMember, eo, route, step, key, revision));
}

CADBRIDGE_EXPORT Status CAD_LinkItemToEOStep(const char *eo, const char *route, const char *step, const char *key,
                                             const char *revision)
{
    const cad::Scope scope("CAD_LinkItemToEOStep");
    return scope.exit(link_to_step(kItemMember, eo, route, step, key, revision));
}

CADBRIDGE_EXPORT Status CAD_AttachDocToEO(const char *eo, const char *key, const char *revision,
                                          const char *lock_type)
{
    const cad::Scope scope("CAD_AttachDocToEO");
    return scope.exit(attach(kDocMember, eo, key, revision, lock_type));
}

CADBRIDGE_EXPORT Status CAD_AttachItemToEO(const char *eo, const char *key, const char *revision,
                                           const char *lock_type)
{
    const cad::Scope scope("CAD_AttachItemToEO");
    return scope.exit(attach(kItemMember, eo, key, revision, lock_type));
}

CADBRIDGE_EXPORT Status CAD_AttachObjectToEO(const char *eo, const char *item_key, const char *item_revision,
                                             const char *doc_key, const char *doc_revision)
{
    const cad::Scope scope("CAD_AttachObjectToEO");
    const Status rc = CAD_AttachDocToEO(eo, doc_key, doc_revision, "Locked");
    if (rc != 1)
        return scope.exit(rc);
    return scope.exit(CAD_AttachItemToEO(eo, item_key, item_revision, "Locked"));
}

CADBRIDGE_EXPORT Status CAD_InitiateEO(const char *eo)
{
    const cad::Scope scope("CAD_InitiateEO");
    ApiDescrHandle d = nullptr;
    int rc = PRL_DescrAddAttr(&d, "EO_ID", cad::cstr(eo));
    if (rc == 1)
        rc = PRL_WF_initiate_eo(d);
    if (d != nullptr)
        PRL_DescrFree(&d);
    if (rc != 1)
        CAD_MsgDisplay();
    return scope.exit(rc);
}
