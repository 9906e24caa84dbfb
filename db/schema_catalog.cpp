// db/schema_catalog.cpp — look-ups in the table catalogue.
#include "db/schema_catalog.h"

#include <string>

#include "core/strutil.h"

// Both look-ups scan linearly, ignore case and return pointers to existing elements, so callers
// free nothing.
const SchemaTable *SCHEMA_FindTable(std::string_view name)
{
    for (const SchemaTable &table : SCHEMA_Tables())
        if (str_icmp(table.name, std::string(name).c_str()) == 0)
            return &table;
    return nullptr;
}

const SchemaIndex *SCHEMA_IdentityIndex(const SchemaTable &table)
{
    // For a table named ABC this finds abc_zz as well as ABC_ZZ.
    const std::string wanted = std::string(table.name) + "_zz";
    for (const SchemaIndex &index : table.indexes)
        if (str_icmp(index.name, wanted.c_str()) == 0)
            return &index;
    return nullptr;
}
