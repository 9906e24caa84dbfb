// core/from_db.cpp - the hooks through which the core reaches the SQL layer.
#include "core/from_db.h"

short (*from_db_trans_state)() = nullptr;
short (*from_db_server_datetime)(char **date, char **time) = nullptr;
