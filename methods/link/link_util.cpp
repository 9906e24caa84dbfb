// methods/link/link_util.cpp - shared pieces of the link methods (see link_util.h).
#include "methods/link/link_util.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/objdesc.h"
#include "db/stmtbuild.h"
#include "db/store_util.h"
#include "methods/common/gen_util.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/linksvc.h"
#include "meta/query/linkdescr.h"

namespace linkm {

Rc list_row(const std::string &link_class, const LinkDescrOwner &ld, const char *alias, const MDscEl *record,
            MDscEl **row)
{
    char cls[33] = "";
    if (DQUR_GetClassByBasicAlias(link_class.c_str(), ld.ld, ld.count, alias, cls) != RC_OK)
        return RC_FAILED;
    MDscOwner from, to, member;
    if (DCOM_MDscCreateRefFromTo(&from.d, &to.d, 1, ld.ld, ld.count, link_class.c_str(), alias) != RC_OK)
        return RC_FAILED;
    if (MDscCopyValues(from.d, record, 0) != RC_OK)
        return RC_FAILED;
    if (MDscCreateDBObj(&member.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, cls) != RC_OK)
        return RC_FAILED;
    std::vector<MDscEl *> rows;
    Rc rc = store::read_rows(SQL_KIND_SELECT, cls, to.d, member.d, &rows);
    if (rc == RC_OK && !rows.empty())
        rc = MDscMerge(row, 1, 0, rows[0]) == RC_OK ? RC_OK : RC_FAILED;
    store::free_rows(&rows);
    if (rc == RC_OK)
        rc = MDscMerge(row, 1, 0, record) == RC_OK ? RC_OK : RC_FAILED;
    return rc;
}

void report_stored(const std::string &link_class, std::size_t count)
{
    const std::string title = gen::class_title(link_class.c_str());
    const std::string number = std::to_string(count);
    mess_report("I-0002-COMM-LINKS_STORED", "Linked Objects", 2, number.c_str(), title.c_str());
}

Rc has_added_attributes(const char *link_class, const char *targets, const char *source, bool *has)
{
    *has = false;
    LinkDescrOwner ld;
    if (DQUR_CreateLinkDescriptor(link_class, nullptr, nullptr, &ld.ld, &ld.count) != RC_OK)
        return RC_FAILED;
    char **aliases = nullptr;
    short count = 0;
    if (DCOM_MakeAliasList(targets, &aliases, &count) != RC_OK)
        return RC_FAILED;
    short flag = 0;
    const Rc rc = DCOM_Link_IsAddAttr(link_class, aliases, count, source, ld.ld, ld.count, &flag);
    std::free(aliases);
    if (rc != RC_OK)
        return RC_FAILED;
    *has = flag != 0;
    return RC_OK;
}

} // namespace linkm
