// core/prodinfo.cpp - product information texts.
#include "core/prodinfo.h"

#include <string>
#include <sys/utsname.h>

namespace {

// Supplies the product texts as literals and the machine texts from a pair that uname fills on
// first use; the pointers stay valid while the process runs normally.
struct MachineTexts {
    std::string hardware;
    std::string os;
};

const MachineTexts &machine()
{
    // Built once on the first call, even with several threads; the getters return pointers into
    // it.
    static const MachineTexts texts = [] {
        // These texts stand when uname fails.
        MachineTexts t{"unknown hardware", "Linux"};
        struct utsname u;
        if (::uname(&u) == 0) {
            t.hardware = u.machine;
            t.os = std::string(u.sysname) + " " + u.release;
        }
        return t;
    }();
    return texts;
}

} // namespace

const char *get_hardware_name()
{
    return machine().hardware.c_str();
}
const char *get_os_name()
{
    return machine().os.c_str();
}
const char *get_product_name()
{
    return "VeskZUV";
}
const char *get_product_version()
{
    return "1.0";
}
const char *get_product_build_no()
{
    return "1";
}
const char *get_product_build_date()
{
    return __DATE__;
}
const char *get_copyright_year()
{
    return "2026";
}
const char *get_copyright_owner()
{
    return "The VPDM authors";
}
