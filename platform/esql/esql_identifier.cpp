// platform/esql/esql_identifier.cpp — the check for names written into statements.
//
// Table, column and index names that reach a statement text from a caller
// pass this check first, so a name can never change what a statement does.
#include "platform/esql/esql.h"

#include <cctype>

bool esql_valid_identifier(std::string_view name)
{
    if (name.empty() || name.size() > 32)
        return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0]))
        return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}
