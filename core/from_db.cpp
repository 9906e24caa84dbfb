// core/from_db.cpp - the hooks through which the core reaches the SQL layer.
#include "core/from_db.h"

short (*from_db_trans_state)() = nullptr;
Rc (*from_db_server_datetime)(char **date, char **time) = nullptr;
Rc (*from_db_setup_value)(const char *name, void *result, short type, short length, const char *class_name) = nullptr;
Rc (*from_db_calc_count)(const char *table, const char *const *columns, const char *const *values, int n,
                         int *result) = nullptr;
Rc (*from_db_project_supervisor)(const char *project_id, char *supervisor, int size) = nullptr;
