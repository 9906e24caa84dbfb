// programs/dbsummary/main.cpp - entry of dbsummary.
//
// dbsummary connection: prints the number of objects of every class that
// holds any, read through the object store, and the total. Exit status 0
// done, 3 the database could not be read (reported).
#include <cstdlib>

#include "core/mess.h"
#include "core/settings.h"
#include "db/fsql_connect_text.h"
#include "programs/dbsummary/dbsummary.h"

int main(int argc, char **argv)
{
    settings_init();
    const char *dir = std::getenv("VPDM_DIR");
    mess_init_or_codes(dir != nullptr ? dir : "");
    // The password leaves the argument (and so the process list) at once.
    const std::string connection = argc > 1 ? fsql::connect_arg_take(argv[1]) : std::string();
    Rc r = summary_run(connection.c_str());
    mess_show_trans_messages(); // what went wrong, shown once at the end
    mess_free();
    return rc_number(r);
}
