// platform/esql/esql_pg.cpp — the PostgreSQL engine (being built).
#include "platform/esql/esql_engine.h"

std::unique_ptr<EsqlEngine> esql_pg_connect(const std::string&, const std::string&, const EsqlLogin&, int32_t* status)
{
    *status = esql_set_error(-908, "PostgreSQL engine not available");
    return nullptr;
}
int32_t esql_pg_create(const EsqlTarget&, const EsqlLogin&) { return esql_set_error(-908, "PostgreSQL engine not available"); }
int32_t esql_pg_drop(const EsqlTarget&, const EsqlLogin&) { return esql_set_error(-908, "PostgreSQL engine not available"); }
