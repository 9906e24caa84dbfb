// programs/ltbmake/main.cpp - entry of the local table maker ltbmake.
//
// ltbmake connection [table]. Exit status: 1 everything written; 3 an
// error of the program or of the database (a database error never passes
// for success); 6 a lock or deadlock.
#include <cstdlib>

#include "core/mess.h"
#include "core/settings.h"
#include "db/fsql_connect_text.h"
#include "programs/ltbmake/ltbmake.h"

int main(int argc, char **argv)
{
    settings_init();
    const char *dir = std::getenv("VPDM_DIR");
    mess_init_or_codes(dir != nullptr ? dir : "");
    // The password leaves the argument (and so the process list) at once.
    const std::string connection = argc > 1 ? fsql::connect_arg_take(argv[1]) : std::string();
    Rc r = create_local_tables(argc > 1 ? connection.c_str() : nullptr, argc > 2 ? argv[2] : nullptr);
    mess_show_trans_messages(); // what went wrong, shown once at the end
    mess_free();
    return rc_number(r == RC_DB_ERROR ? RC_FAILED : r);
}
