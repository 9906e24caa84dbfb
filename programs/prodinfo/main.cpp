// prodinfo/main.cpp - shows the suite's product information on the console.
//
// The smallest program of the suite: it sets up the process frame (settings,
// console display set, message catalogues) the way every program does and
// prints the product texts.
#include "core/console.h"
#include "core/result.h"
#include "core/mess.h"
#include "core/prodinfo.h"
#include "core/settings.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    settings_init();
    uif_set_console_display();
    const char *install = std::getenv("VPDM_DIR");
    if (mess_init(install ? install : ".") != RC_OK) {
        mess_show_trans_messages();
        return 1;
    }
    std::printf("%s %s (build %s, %s)\n", get_product_name(), get_product_version(), get_product_build_no(),
                get_product_build_date());
    std::printf("Copyright (c) %s %s\n", get_copyright_year(), get_copyright_owner());
    std::printf("Running on %s, %s\n", get_os_name(), get_hardware_name());
    return 0;
}
