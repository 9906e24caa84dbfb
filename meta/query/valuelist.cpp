// meta/query/valuelist.cpp - growing and freeing query value lists.
//
// Every builder that adds markers first grows the list by the most it may
// add, then numbers its markers from the count already present, so markers
// of different builders never collide. Unused grown elements stay zero and
// are indistinguishable from the terminator, which is what ends the list.
#include "meta/query/valuelist.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"

short dqur_value_count(const QueryDescrEl *list)
{
    short n = 0;
    while (list && list[n].table[0] != '\0')
        ++n;
    return n;
}

Rc DQUR_ReallocQueryDescr(QueryDescrEl **list, short add, short *present)
{
    TraceScope trace("DQUR_ReallocQueryDescr");
    const short n = dqur_value_count(*list);
    if (present)
        *present = n;
    if (add < 0)
        add = 0;
    // The old allocation may be longer than its used part; keep every
    // element up to the terminator and zero the rest. A block with room
    // for the new elements stays where it is, and a new block is made
    // twice as long as the list, so that a list grown one value at a time
    // is not copied for every value.
    const std::size_t total = static_cast<std::size_t>(n) + static_cast<std::size_t>(add) + 1;
    if (*list != nullptr && ::malloc_usable_size(*list) >= total * sizeof(QueryDescrEl)) {
        std::memset(static_cast<void *>(*list + n), 0, (total - static_cast<std::size_t>(n)) * sizeof(QueryDescrEl));
        return RC_OK;
    }
    const std::size_t room = std::max(total, 2 * static_cast<std::size_t>(n) + 1);
    auto *grown = static_cast<QueryDescrEl *>(std::calloc(room, sizeof(QueryDescrEl)));
    if (!grown)
        return mess_report("S-0200-COMM-NOMEMORY", "Query by Links");
    if (*list) {
        std::memcpy(grown, *list, sizeof(QueryDescrEl) * static_cast<std::size_t>(n));
        std::free(*list);
    }
    *list = grown;
    return RC_OK;
}

void DQUR_FreeQueryDescr(QueryDescrEl **list, short char_only)
{
    TraceScope trace("DQUR_FreeQueryDescr");
    if (!list || !*list)
        return;
    for (QueryDescrEl *el = *list; el->table[0] != '\0'; ++el) {
        if (!el->value)
            continue;
        if (char_only) {
            if (std::strcmp(el->table, FSQL_CONST_NAME) == 0)
                continue;
            short type = 0, length = 0;
            if (get_db_attribute_type(el->table, el->column, &type, &length) != RC_OK || type != KDT_STR_TYPE)
                continue;
        }
        std::free(el->value);
        el->value = nullptr;
    }
    std::free(*list);
    *list = nullptr;
}

Rc DQUR_ValuesFromMDsc(const MDscEl *values, QueryDescrEl **list)
{
    TraceScope trace("DQUR_ValuesFromMDsc");
    *list = nullptr;
    short n = 0;
    while (values && values[n].name)
        ++n;
    if (n == 0)
        return RC_OK;
    short present = 0;
    if (DQUR_ReallocQueryDescr(list, n, &present) != RC_OK)
        return RC_FAILED;
    for (short i = 0; i < n; ++i)
        if (FSQL_CreQueryDescrEl(&(*list)[i], &values[i], 0) != RC_OK) {
            DQUR_FreeQueryDescr(list, 0);
            return RC_FAILED;
        }
    return RC_OK;
}
