// db/schema_catalog.cpp — look-ups in the table catalogue.
#include "db/schema_catalog.h"

#include <cctype>
#include <string>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

const SchemaTable* SCHEMA_FindTable(std::string_view name)
{
    for (const SchemaTable& table : SCHEMA_Tables())
        if (equalsIgnoringCase(table.name, name))
            return &table;
    return nullptr;
}

const SchemaIndex* SCHEMA_IdentityIndex(const SchemaTable& table)
{
    const std::string wanted = std::string(table.name) + "_zz";
    for (const SchemaIndex& index : table.indexes)
        if (equalsIgnoringCase(index.name, wanted))
            return &index;
    return nullptr;
}
