// meta/query/listorder.cpp - ORDER BY over the fields of a list frame object.
//
// Each name and attribute is looked up afresh among the fields in field
// order: a field matches when its attribute is the attribute and either its
// alias is the name, or it has no alias and its class is the name. Items
// without a matching field are left out, so the text names only columns
// that the select reads.
#include "meta/query/listorder.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/objdesc.h"
#include "meta/from_gui.h"
#include "meta/frmrec.h"

namespace {

// Turns the order text of a list frame object into an ORDER BY clause. The entry function first
// reduces the text to pairs of name and attribute: written pairs are split at commas and dots,
// while an empty text or a single name is resolved to a class whose default order supplies the
// attributes. The pairs then pass one filter against the object's fields, and those left are
// joined into the clause. Comparisons run on trimmed, upper-cased copies, so the frame object
// stays unchanged.
constexpr const char *AREA = "Query Method";

std::string trimmed(std::string s)
{
    // The cast keeps isspace defined for characters above 127, which are negative where char is
    // signed.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(i);
}

// name and attr must arrive trimmed and upper-cased, since just the field's side is normalised
// here.
bool field_matches(const FrmObject *fo, const std::string &name, const std::string &attr)
{
    for (short i = 0; i < fo->field_count; ++i) {
        const FrmField &f = fo->fields[i];
        if (str_uppered(trimmed(f.name)) != attr)
            continue;
        const std::string alias = str_uppered(trimmed(f.alias));
        if (alias == name || (alias.empty() && str_uppered(trimmed(f.cls)) == name))
            return true;
    }
    return false;
}

void add_item(std::string &text, const std::string &name, const std::string &attr)
{
    // The leading blank lets the clause go straight behind a statement; two items give " ORDER BY
    // P.NAME, P.ID".
    text += text.empty() ? " ORDER BY " : ", ";
    text += name + "." + attr;
}

[[nodiscard]] Rc default_items(const std::string &cls, std::vector<std::string> &attrs)
{
    MDscEl *order = nullptr;
    void *block = nullptr;
    const Rc rc = MDscCreateOrderBy(&order, 0, 0, &block, cls.c_str());
    // A class without a default order is no error: attrs stays empty and the caller ends without a
    // clause.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (const MDscEl *e = order; e && e->name; ++e)
        attrs.push_back(e->name);
    MDscFree(order, 1);
    return RC_OK;
}

} // namespace

Rc DCOM_Quer_CreateOrderBy(const FrmObject *fo, const char *order_text, char **out)
{
    TraceScope trace("DCOM_Quer_CreateOrderBy");
    *out = nullptr;
    const std::string s = str_uppered(trimmed(order_text ? order_text : ""));
    std::vector<std::pair<std::string, std::string>> items; // (name, attribute)
    // A text without "." or "," cannot hold a written item, so "P" is taken as one name while
    // "P.NAME" goes to the splitting branch.
    if (s.empty() || s.find_first_of(".,") == std::string::npos) {
        std::string name, cls;
        if (s.empty()) {
            const std::string base = str_uppered(trimmed(fo->base_class));
            for (short i = 0; i < fo->field_count && name.empty(); ++i) {
                const FrmField &f = fo->fields[i];
                // An empty base class must not match, or a field with an empty class would be
                // taken for it.
                if (str_uppered(trimmed(f.cls)) != base || base.empty())
                    continue;
                const std::string alias = str_uppered(trimmed(f.alias));
                name = alias.empty() ? base : alias;
            }
            if (name.empty())
                return mess_report("S-0237-COMM-INV_BASE_CLASS", AREA, 1, fo->id);
            cls = base;
        } else {
            for (short i = 0; i < fo->field_count && cls.empty(); ++i) {
                const FrmField &f = fo->fields[i];
                const std::string alias = str_uppered(trimmed(f.alias));
                if (alias == s || (alias.empty() && str_uppered(trimmed(f.cls)) == s))
                    cls = str_uppered(trimmed(f.cls));
            }
            if (cls.empty())
                return mess_report("S-0235-COMM-INV_ALIAS", AREA, 1, s.c_str());
            name = s;
        }
        std::vector<std::string> attrs;
        if (default_items(cls, attrs) != RC_OK)
            return RC_FAILED;
        for (const std::string &a : attrs)
            items.emplace_back(name, a);
    } else {
        std::size_t at = 0;
        // With <= a trailing comma still yields a last, empty item, which has no dot and is
        // refused, so "P.NAME," fails.
        while (at <= s.size()) {
            std::size_t comma = s.find(',', at);
            const std::string item = trimmed(s.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            const std::size_t dot = item.find('.');
            if (dot == std::string::npos)
                return mess_report("S-0200-COMM-NOMEMORY", AREA);
            items.emplace_back(trimmed(item.substr(0, dot)), trimmed(item.substr(dot + 1)));
            if (comma == std::string::npos)
                break;
            at = comma + 1;
        }
    }
    std::string text;
    // Default items are filtered as well: with the default order NAME, ID and a list that has just
    // ID, the clause sorts by ID alone.
    for (const auto &[name, attr] : items)
        if (field_matches(fo, name, attr))
            add_item(text, name, attr);
    if (text.empty())
        return RC_OK;
    *out = static_cast<char *>(std::malloc(text.size() + 1));
    if (!*out)
        return mess_report("S-0200-COMM-NOMEMORY", AREA);
    std::memcpy(*out, text.c_str(), text.size() + 1);
    return RC_OK;
}
