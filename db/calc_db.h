// db/calc_db.h - the calculator's database built-ins, set into the core's
// upward hooks (core/from_db.h: from_db_calc_count, from_db_project_supervisor)
// when the SQL layer starts.
#pragma once

#include "core/result.h"

// "COUNT": the rows of table whose n columns equal the texts in values. The
// table and every column must exist (S-0222 / S-0003 otherwise) and be plain
// identifiers (S-0208). 1 with *result; 3 failure (reported), S-0017
// without a connection.
[[nodiscard]] Rc FSQL_CalcCount(const char *table, const char *const *columns, const char *const *values, int n,
                                int *result);

// "CheckSupervisor": the SUPERVISOR of the PROJECT row of project_id into
// supervisor (size bytes, cut to fit). 1; 5 no such row (nothing reported);
// 3 failure (reported).
[[nodiscard]] Rc FSQL_ProjectSupervisor(const char *project_id, char *supervisor, int size);
