// workflow/eo/paramlist.cpp - the descriptor of a method option's list of keys.
#include "workflow/eo/paramlist.h"

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"

namespace {

[[nodiscard]] Rc add_blank(MDscEl **descr, const std::string &name)
{
    return MDscAddEl(descr, 1, name.c_str(), KDT_STR_TYPE, 1, 0, " ");
}

} // namespace

Rc BuildParamaterListMdsc(MethCtx *ctx, const char *list_option, MDscEl **descr, short names_only,
                          const char *class_name)
{
    std::string list;
    Rc rc = gen::option(ctx, list_option != nullptr ? list_option : "", 2, list);
    if (rc != RC_OK)
        return rc;
    std::istringstream words(list);
    std::string word;
    while (rc == RC_OK && words >> word) {
        std::string name = word;
        for (char &c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (names_only != 0) {
            rc = add_blank(descr, name);
            continue;
        }
        std::string value;
        rc = gen::option(ctx, word.c_str(), 2, value);
        if (rc != RC_OK)
            break;
        if (value.empty()) {
            rc = add_blank(descr, name);
            continue;
        }
        if (class_name == nullptr) {
            rc = MDscAddEl(descr, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(value.size()), 0, value.c_str());
            continue;
        }
        short type = 0, length = 0;
        if (get_db_attribute_type(class_name, name.c_str(), &type, &length) != RC_OK) {
            rc = RC_FAILED; // reported by the attribute look-up
            break;
        }
        if (type_is_text(type)) {
            if (value.size() > static_cast<std::size_t>(length))
                value.resize(static_cast<std::size_t>(length));
            rc = MDscAddEl(descr, 1, name.c_str(), type, length, 0, value.c_str());
            continue;
        }
        rc = MDscAddEl(descr, 1, name.c_str(), type, length, 0, nullptr);
        if (rc == RC_OK)
            rc = MDscSetValueType(*descr, name.c_str(), KDT_STR_TYPE, 0, value.c_str());
    }
    return rc;
}
