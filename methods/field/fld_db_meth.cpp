// methods/field/fld_db_meth.cpp - field values from the database (see fld_db_meth.h).
#include "methods/field/fld_db_meth.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/catalogue.h"
#include "methods/field/fld_util.h"
#include "methods/common/gen_object.h"
#include "methods/common/gen_util.h"

namespace {

constexpr const char *kArea = "Generic Methods";

void skip(const char *&p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
}

bool keyword(const char *&p, const char *word)
{
    const size_t n = std::strlen(word);
    if (strncasecmp(p, word, n) != 0 || std::isalnum(static_cast<unsigned char>(p[n])) || p[n] == '_')
        return false;
    p += n;
    return true;
}

// Parses the condition into a key of bound values over the class's
// attributes. false for anything but COLUMN = literal [AND ...].
bool parse_where(const std::string &text, const std::string &alias, const MDscEl *layout, MDscOwner &key)
{
    const char *p = text.c_str();
    for (;;) {
        skip(p);
        std::string column;
        while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '.')
            column += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
        if (const auto dot = column.find('.'); dot != std::string::npos) {
            if (column.substr(0, dot) != str_uppered(alias) || alias.empty())
                return false;
            column = column.substr(dot + 1);
        }
        short idx = -1;
        MDscFindValue(layout, column.c_str(), &idx);
        if (column.empty() || idx < 0)
            return false;
        skip(p);
        if (*p++ != '=')
            return false;
        skip(p);
        std::string value;
        if (*p == '\'') {
            for (++p;; ++p) {
                if (*p == '\0')
                    return false;
                if (*p == '\'') {
                    if (p[1] != '\'')
                        break;
                    ++p;
                }
                value += *p;
            }
            ++p;
        } else {
            while (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-')
                value += *p++;
            if (value.empty())
                return false;
        }
        short n = 0;
        if (MDscAddEl(&key.d, 1, column.c_str(), layout[idx].type, layout[idx].length, 0, nullptr) != RC_OK)
            return false;
        n = static_cast<short>(MDscCount(key.d) - 1);
        if (MDscSetValueTypeN(key.d, n, KDT_STR_TYPE, 0, value.c_str()) != RC_OK)
            return false;
        skip(p);
        if (*p == '\0')
            return true;
        if (!keyword(p, "AND"))
            return false;
    }
}

// Class, layout and the key of the condition; 3 refused (reported).
[[nodiscard]] Rc prepare(MethCtx *ctx, std::string &cls, MDscOwner &layout, MDscOwner &key)
{
    std::string v, alias, where;
    cls = gen::opt(ctx, "CLASS_ID", v) == RC_OK && !gen::blank(v.c_str()) ? str_rtrimmed(v.c_str())
        : ctx->class_name != nullptr                                      ? str_rtrimmed(ctx->class_name)
                                                                          : "";
    ClassCtlgRec *rec = nullptr;
    if (cls.empty() || cls.size() > 32 || get_class(cls.c_str(), &rec) != RC_OK)
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", kArea);
    if (MDscCreateDBObj(&layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 0, cls.c_str()) != RC_OK)
        return RC_FAILED;
    alias = gen::opt_or_empty(ctx, "ALIAS");
    alias = str_rtrimmed(alias.c_str());
    if (gen::opt(ctx, "WHERE", where) == RC_OK && !gen::blank(where.c_str()) &&
        !parse_where(where, alias, layout.d, key))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, ctx->method_id, "WHERE");
    return RC_OK;
}

} // namespace

Rc METH_GEN_DBCount(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_GEN_DBCount");
    std::string cls;
    MDscOwner layout, key, one;
    if (prepare(ctx, cls, layout, key) != RC_OK)
        return RC_FAILED;
    if (MDscCreateMDsc(&one.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, layout.d) != RC_OK)
        return RC_FAILED;
    ArrayOwner rows;
    if (gen::select_objects(cls.c_str(), key.d, one.d, 0, 16, rows) != RC_OK)
        return RC_FAILED;
    return rows.a != nullptr && rows.a->row_count > 0 ? RC_OK : RC_FAILED;
}

Rc METH_GenFldByMax(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_GenFldByMax");
    std::string cls;
    MDscOwner layout, key;
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", kArea);
    if (o == nullptr)
        return RC_FAILED;
    std::string id;
    if (gen::opt(ctx, "FRM_FLD", id) != RC_OK || gen::blank(id.c_str()))
        return RC_FAILED;
    FrmField *f = gen::quiet_field(str_uppered(str_rtrimmed(id.c_str())).c_str(), o);
    if (f == nullptr)
        return RC_FAILED;
    if (prepare(ctx, cls, layout, key) != RC_OK)
        return RC_FAILED;
    short col = -1;
    MDscFindValue(layout.d, f->name, &col);
    if (col < 0)
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, ctx->method_id, "FRM_FLD");
    MDscOwner select;
    if (MDscAddEl(&select.d, 1, layout.d[col].name, layout.d[col].type, layout.d[col].length, 0, nullptr) != RC_OK)
        return RC_FAILED;
    ArrayOwner owner;
    if (gen::select_objects(cls.c_str(), key.d, select.d, 0, 64, owner) != RC_OK)
        return RC_FAILED;
    Array *rows = owner.a;
    // The largest non-empty value: numbers by value, texts by their characters.
    const short type = layout.d[col].type;
    const bool text = type == KDT_STR_TYPE || type == KDT_SQL_TYPE || type == KDT_VARCHAR_TYPE;
    std::string best_text;
    double best_number = 0;
    bool any = false;
    for (int32_t r = 0; rows != nullptr && r < rows->row_count; ++r) {
        const void *v = ArrayGetValue(rows, r, 0);
        if (v == nullptr || IfEmpty(type, v))
            continue;
        char buffer[512] = "";
        short status = 0;
        if (FBAS_Conv_Value(v, type, layout.d[col].length, 6, buffer, KDT_STR_TYPE, sizeof buffer, &status) != RC_OK)
            continue;
        const std::string t = str_rtrimmed(buffer);
        if (text) {
            if (t.empty())
                continue;
            if (!any || t > best_text)
                best_text = t;
        } else {
            const double d = std::strtod(t.c_str(), nullptr);
            if (!any || d > best_number)
                best_number = d, best_text = t;
        }
        any = true;
    }
    if (!any)
        return RC_FAILED;
    std::string v;
    if (gen::opt(ctx, "ADD_1", v) == RC_OK) {
        const long n = std::strtol(best_text.c_str(), nullptr, 10) + 1;
        best_text = std::to_string(n);
    }
    return fld::put_value(o, -1, f->id, KDT_STR_TYPE, static_cast<short>(best_text.size() + 1), best_text.c_str(),
                          o->widget != nullptr ? 1 : 0);
}
