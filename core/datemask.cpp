// core/datemask.cpp — the process date template from the site's locale setup.
//
// The setup value "LOCALE" picks a value of the user-defined type
// "UNCH_DATE"; its short description, blank-separated tokens such as
// "DD MM YY", becomes the template with each blank turned into the setup
// value "SEPERATOR" ("DD.MM.YY"). The setup values come from the SQL layer
// and the type from the metadata engine, through the upward hooks of
// core/from_db.h and core/from_meta.h.
#include <cctype>
#include <cstring>
#include <string>

#include "core/dates.h"
#include "core/from_db.h"
#include "core/from_meta.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/trace.h"
#include "core/types.h"

namespace {
constexpr const char *kOwner = "dummy";
}

Rc define_date_mask(char *templ)
{
    TraceScope trace("define_date_mask", 50);
    int16_t locale = 0;
    char separator[32] = ".";
    if (from_db_setup_value != nullptr) {
        if (from_db_setup_value("LOCALE", &locale, KDT_SHORT_TYPE, 2, nullptr) != RC_OK ||
            IfEmpty(KDT_SHORT_TYPE, &locale))
            locale = 0;
        char sep[32] = {};
        if (from_db_setup_value("SEPERATOR", sep, KDT_STR_TYPE, sizeof sep - 1, nullptr) == RC_OK && sep[0] != '\0')
            std::strcpy(separator, sep);
    }
    if (from_meta_udt_by_id == nullptr)
        return RC_NOT_FOUND;
    MDscEl *value = nullptr;
    short position = -32767;
    Rc rc = from_meta_udt_by_id(DATE_MASK_TYPE, kOwner, 0, locale, &value, &position);
    if (rc != RC_OK) {
        MDscFree(value, 1);
        return rc;
    }
    const char *descr = static_cast<const char *>(MDscFindValue(value, "SHORT_DESCR", nullptr));
    if (descr != nullptr) {
        std::string out;
        int blanks = 0;
        for (const char *p = descr; *p && out.size() < 20; ++p) {
            if (*p == ' ') {
                if (++blanks == 3)
                    break;
                out += separator;
            } else {
                out += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
            }
        }
        if (out.size() > 20)
            out.resize(20);
        std::memcpy(templ, out.c_str(), out.size() + 1);
    }
    if (from_meta_udt_free_owner != nullptr)
        from_meta_udt_free_owner(kOwner);
    MDscFree(value, 1);
    return RC_OK;
}

Rc init_date_mask()
{
    TraceScope trace("init_date_mask", 50);
    return define_date_mask(settings_get()->date_template);
}

void refresh_date_mask()
{
    (void)init_date_mask();
}
