// methods/admin/clsdflt_choose.cpp - choices of the class-defaults frame (see
// clsdflt_choose.h).
#include "methods/admin/clsdflt_choose.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/dictionary.h"
#include "methods/admin/adm_choice.h"
#include "methods/common/gen_util.h"

namespace {

// Builds the two choices from catalogue queries and passes them to adm::choose as rows of named
// texts. One path collects classes and returns the chosen one; the other takes the class from
// TRG_CL of the client-data entity QUERY, offers its remaining attributes and adds the chosen one
// to the list as a new row. QUERY must therefore be filled before an attribute can be added;
// nothing here writes to the database.
Rc add_text(MDscOwner &d, const char *name, const std::string &v)
{
    return MDscAddEl(&d.d, 1, name, KDT_STR_TYPE, static_cast<short>(v.size() + 1), 0, v.c_str());
}

} // namespace

Rc CLSD_ClassesWithDefaults(std::vector<std::string> &classes)
{
    classes.clear();
    std::vector<adm::Row> rows;
    // Attributes of catalogue classes that are keys of none of their identifiers.
    const Rc rc = adm::select_rows(
        "SELECT A.CLASS_ID, A.ATTR_NAME FROM ZZ_CLASS_ATTR A, ZZ_CLASS_CTLG C WHERE C.CLASS_ID = A.CLASS_ID AND "
        "A.CLASS_ID NOT IN (SELECT T.TABLE_NAME FROM ZZ_DFLT_TABLE T) AND NOT EXISTS (SELECT K.ATTR_NAME FROM "
        "ZZ_IDENTIFIERS I, ZZ_KEYS_IN_ID K WHERE I.IDENTIFIER_ID = K.IDENTIFIER_ID AND I.CLASS_ID = A.CLASS_ID AND "
        "K.ATTR_NAME = A.ATTR_NAME) ORDER BY A.CLASS_ID",
        {}, rows);
    if (rc != RC_OK)
        return RC_FAILED;
    for (adm::Row &r : rows) {
        // The name filter runs here and not in the SQL, so a class whose only non-key attributes
        // are filtered ones never reaches the result.
        const std::string &attr = r["ATTR_NAME"];
        if (attr.rfind("ZZ_", 0) == 0 || attr == "DB_ZZ_ID")
            continue;
        // Comparing with the last entry is enough to drop duplicates because the rows arrive
        // sorted by CLASS_ID: rows for A, A, B give A, B. Without the ORDER BY a class could be
        // listed twice.
        if (classes.empty() || classes.back() != r["CLASS_ID"])
            classes.push_back(r["CLASS_ID"]);
    }
    return RC_OK;
}

Rc CLSD_ChooseClass(MethCtx *ctx, std::string &cls, std::string &title)
{
    std::vector<std::string> classes;
    if (CLSD_ClassesWithDefaults(classes) != RC_OK)
        return RC_FAILED;
    adm::Choice c;
    c.columns = {{"CLASS_ID", 32}, {"CLASS_DESCR", 80}};
    // The hidden id is still part of each row, so the chosen row yields both the id and the title
    // the user saw.
    c.hidden = {"CLASS_ID"};
    c.titles = {{"CLASS_DESCR", "GenClassName"}};
    c.title = adm::dict("STitSlctCls", "");
    for (const std::string &k : classes)
        c.rows.push_back({{"CLASS_ID", k}, {"CLASS_DESCR", gen::class_title(k.c_str())}});
    std::vector<adm::Row> chosen;
    const Rc rc = adm::choose(ctx, c, chosen);
    // The code of adm::choose is passed on unchanged so the caller can tell a choice not made from
    // a failure; chosen[0] is read only after RC_OK.
    if (rc != RC_OK)
        return rc;
    cls = chosen[0]["CLASS_ID"];
    title = chosen[0]["CLASS_DESCR"];
    return cls.empty() ? RC_NOT_FOUND : RC_OK;
}

Rc METH_AddAttrDefault(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_AddAttrDefault");
    FrmObject *list = adm::list_of(ctx);
    if (list == nullptr || !gen::is_list(list))
        return RC_FAILED;
    DataObj *q = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "QUERY") : nullptr;
    const MDscEl *qd = q != nullptr && q->kind == OBJ_ENTITY ? ObjGetMDsc(q) : nullptr;
    const std::string cls = qd != nullptr ? gen::text_value(qd, "TRG_CL") : "";
    if (cls.empty())
        return mess_report("S-3123-COMM-QUERY_ABSENT", "Method QUERY");
    ClassStructure *st = nullptr;
    // ident carries just the names of the identifier's attributes, without values; it serves as
    // the lookup table for excluding keys below.
    MDscOwner ident;
    if (get_class_structure(cls.c_str(), &st) != RC_OK || st == nullptr ||
        MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    // Reads the attributes from the list and not from the database, so rows added but not yet
    // saved are excluded too.
    std::vector<std::string> listed;
    for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
        MDscOwner row;
        if (FRM_Fro_UnloadEl(list, r, &row.d) == RC_OK)
            listed.push_back(str_uppered(gen::text_value(row.d, "ATTR_NAME")));
    }
    adm::Choice c;
    c.columns = {{"CLASS_ID", 32}, {"ATTR_NAME", 32}, {"ATTR_EXT_NAME", 80}};
    c.hidden = {"CLASS_ID", "ATTR_NAME"};
    c.titles = {{"ATTR_EXT_NAME", "LBoxTitAttrLst"}};
    c.title = adm::dict("STitSlctKey", "");
    for (short i = 0; i < st->count; ++i) {
        const ClassAttr &a = st->attrs[i];
        const std::string name = str_rtrimmed(a.ATTR_NAME);
        // The result of the lookup is not needed: idx starts at -1 and is only 0 or more when the
        // name was found among the keys. It must be reset for each attribute.
        short idx = -1;
        MDscFindValue(ident.d, name.c_str(), &idx);
        if (idx >= 0 || name.rfind("ZZ_", 0) == 0 || name == "DB_ZZ_ID" ||
            std::find(listed.begin(), listed.end(), name) != listed.end())
            continue;
        const std::string key = str_rtrimmed(a.ATTR_EXT_NAME);
        c.rows.push_back({{"CLASS_ID", cls}, {"ATTR_NAME", name}, {"ATTR_EXT_NAME", key.empty() ? name : adm::dict(key.c_str(), name)}});
    }
    // With every attribute excluded there is nothing to choose, so the user gets a message instead
    // of an empty choice.
    if (c.rows.empty())
        return mess_report("E-0413-API-EMPTY_UPDATE", "Default Values", 1, cls.c_str());
    std::vector<adm::Row> chosen;
    const Rc rc = adm::choose(ctx, c, chosen);
    if (rc != RC_OK)
        return rc;
    MDscOwner row;
    // The new row starts as not inherited and with an empty VALUE; it reaches ZZ_DFLT_VALS only
    // when METH_InsertDefault saves the whole list.
    const int16_t inherited = 0;
    if (add_text(row, "CLASS_ID", cls) != RC_OK || add_text(row, "ATTR_NAME", chosen[0]["ATTR_NAME"]) != RC_OK ||
        MDscAddEl(&row.d, 1, "INHERITED", KDT_SHORT_TYPE, 2, 0, &inherited) != RC_OK || add_text(row, "VALUE", "") != RC_OK ||
        add_text(row, "ATTR_EXT_NAME", chosen[0]["ATTR_EXT_NAME"]) != RC_OK)
        return RC_FAILED;
    // A list that names the class by its title shows it beside the hidden id.
    const std::string title = gen::text_value(qd, "CLASS_TIT");
    if (FRM_GetFldByID("CLASS_NAME", list) != nullptr &&
        add_text(row, "CLASS_NAME", title.empty() ? gen::class_title(cls.c_str()) : title) != RC_OK)
        return RC_FAILED;
    return FRM_Tbl_AddRow(list, row.d, 0, 1, list->widget != nullptr);
}
