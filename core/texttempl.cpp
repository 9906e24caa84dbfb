// core/texttempl.cpp — text templates: "&NAME" markers filled from a value
// list, optional "[...]" sections repeated while their markers resolve, and
// the marker listing and descriptor filling built on them.
//
// The template is parsed into a small tree (text, marker, section) and then
// rendered. A section is produced with k = 1, 2, ... (the k-th list entry of
// each marker's name) while a production resolves a marker the section holds
// itself; markers of a nested section never make their parent repeat, so a
// section is produced at most once per list entry and the repetition always
// ends. A production that resolves none of its own markers is discarded,
// except the first when a nested section or a kept marker (flag 1) gave it
// something. A hard bound on the productions of one call guards against a
// template whose nesting multiplies them: past it the call reports the text
// as too long and gives no text.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/texthelp.h"
#include "core/trace.h"

namespace {

constexpr const char *kArea = "Common Functions";
constexpr size_t kNameMax = 64;
constexpr long kMaxProductions = 100000; // section productions of one call

std::string &extra_letters()
{
    static std::string letters;
    return letters;
}

bool is_name_char(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\0')
        return false;
    if ((u < 128 && std::isalnum(u)) || c == '_')
        return true;
    return extra_letters().find(c) != std::string::npos;
}

struct Node {
    enum Kind { Text, Marker, Section } kind = Text;
    std::string text;  // Text: the characters; Marker: the name
    std::string paren; // Marker: a following "(N)" or "(N,M)" as written
    int cut = 0;       // Marker: N (0: none)
    int digits = -1;   // Marker: M (-1: none)
    std::vector<Node> children;
};

bool read_number(const char *s, size_t &i, int *out)
{
    size_t start = i;
    while (std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    if (i == start)
        return false;
    *out = std::atoi(std::string(s + start, i - start).c_str());
    return true;
}

// Parses up to the end or, inside a section, up to its "]". False when a
// section lacks its "]".
bool parse(const char *s, size_t &i, bool in_section, std::vector<Node> &out)
{
    auto text = [&](const char *from, size_t n) {
        if (out.empty() || out.back().kind != Node::Text)
            out.push_back(Node{});
        out.back().text.append(from, n);
    };
    while (s[i] != '\0') {
        char c = s[i];
        if (c == '\\' && s[i + 1] != '\0') {
            text(s + i + 1, 1);
            i += 2;
        } else if (c == '[') {
            ++i;
            Node sec;
            sec.kind = Node::Section;
            if (!parse(s, i, true, sec.children))
                return false;
            out.push_back(std::move(sec));
        } else if (c == ']') {
            ++i;
            if (in_section)
                return true;
            text("]", 1);
        } else if (c == '&') {
            ++i;
            Node m;
            m.kind = Node::Marker;
            while (is_name_char(s[i]) && m.text.size() < kNameMax)
                m.text += s[i++];
            if (s[i] == '(') {
                size_t j = i + 1;
                int n = 0, d = -1;
                if (read_number(s, j, &n)) {
                    bool ok = true;
                    if (s[j] == ',') {
                        ++j;
                        ok = read_number(s, j, &d);
                    }
                    if (ok && s[j] == ')') {
                        m.paren.assign(s + i, j + 1 - i);
                        m.cut = n;
                        m.digits = d;
                        i = j + 1;
                    }
                }
            }
            out.push_back(std::move(m));
        } else {
            // This character (plain, or a "\\" that ends the text) and the
            // plain ones after it, at once.
            const size_t n = 1 + std::strcspn(s + i + 1, "\\[]&");
            text(s + i, n);
            i += n;
        }
    }
    return !in_section;
}

struct Renderer {
    const TemplateValue *values;
    bool keep;
    bool ignore_case;

    // The k-th entry named name, or null.
    const TemplateValue *lookup(const std::string &name, int k) const
    {
        if (values == nullptr)
            return nullptr;
        std::string want = name;
        if (ignore_case)
            for (char &c : want)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        int seen = 0;
        for (const TemplateValue *v = values; v->name[0] != '\0'; ++v)
            if (want == v->name && ++seen == k)
                return v;
        return nullptr;
    }

    static std::string formatted(const Node &m, const char *value)
    {
        std::string v = value;
        if (m.digits >= 0 && v.find('.') != std::string::npos) {
            double d = 0;
            if (FBAS_Conv_CharToDouble(v.c_str(), static_cast<short>(std::min<size_t>(v.size(), 80)), &d) == RC_OK) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "%.*f", m.digits, d);
                v = buf;
            }
        }
        if (m.cut > 0 && static_cast<size_t>(m.cut) < v.size())
            v.resize(static_cast<size_t>(utf8_fit(v.c_str(), m.cut)));
        return v;
    }

    mutable long productions = 0;
    mutable bool overflow = false;

    // Renders nodes with counter k. own: markers of these nodes resolved;
    // nested: markers resolved inside their sections; kept: markers kept as
    // written. Stops early (overflow set) past the production bound.
    void render(const std::vector<Node> &nodes, int k, std::string &out, int &own, int &nested, int &kept) const
    {
        for (const Node &n : nodes) {
            if (overflow)
                return;
            if (n.kind == Node::Text) {
                out += n.text;
            } else if (n.kind == Node::Marker) {
                const TemplateValue *v = n.text.empty() ? nullptr : lookup(n.text, k);
                if (v != nullptr && v->value != nullptr) {
                    out += formatted(n, v->value);
                    ++own;
                } else {
                    if (keep) {
                        out += '&';
                        out += n.text;
                        ++kept;
                    }
                    out += n.paren;
                }
            } else {
                for (int j = 1;; ++j) {
                    if (++productions > kMaxProductions) {
                        overflow = true;
                        return;
                    }
                    std::string part;
                    int r = 0, nr = 0, kp = 0;
                    render(n.children, j, part, r, nr, kp);
                    if (overflow)
                        return;
                    if (r > 0) {
                        out += part;
                        nested += r + nr;
                        kept += kp;
                        continue;
                    }
                    if (j == 1 && (nr > 0 || kp > 0)) {
                        out += part;
                        nested += nr;
                        kept += kp;
                    }
                    break;
                }
            }
        }
    }
};

char *to_malloced(const std::string &s)
{
    char *p = static_cast<char *>(std::malloc(s.size() + 1));
    if (p == nullptr) {
        mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
        return nullptr;
    }
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

[[nodiscard]] short text_width(short type)
{
    switch (type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
        return 6;
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
        return 12;
    case KDT_FLOAT_TYPE:
        return 15;
    case KDT_CURRENCY_TYPE:
        return 16;
    case KDT_ANGLE_TYPE:
        return 9;
    default:
        return 20;
    }
}

} // namespace

char *str_param_subst(const char *templ, TemplateValue *values, short flags)
{
    TraceScope trace("str_param_subst", 99);
    if (templ == nullptr)
        templ = "";
    bool ignore_case = (flags & PARAM_IGNORE_CASE) != 0;
    if (ignore_case && values != nullptr)
        for (TemplateValue *v = values; v->name[0] != '\0'; ++v)
            for (char *c = v->name; *c; ++c)
                *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    std::vector<Node> nodes;
    size_t i = 0;
    if (!parse(templ, i, false, nodes))
        return nullptr;
    Renderer r{values, (flags & PARAM_KEEP_UNRESOLVED) != 0, ignore_case};
    std::string out;
    out.reserve((std::strlen(templ) * 6 + 6) / 5);
    int own = 0, nested = 0, kept = 0;
    r.render(nodes, 1, out, own, nested, kept);
    if (r.overflow) {
        mess_report("S-0218-COMM-TOO_LONG_STRING", kArea, 2, "the filled template",
                    (std::to_string(kMaxProductions) + " section repeats").c_str());
        return nullptr;
    }
    return to_malloced(out);
}

Rc mgen_an(const char *pattern, TemplateValue **values, short **outside)
{
    TraceScope trace("mgen_an", 99);
    *values = nullptr;
    if (outside)
        *outside = nullptr;
    if (pattern == nullptr)
        return RC_OK;
    size_t amps = 0;
    for (const char *p = pattern; *p; ++p)
        if (*p == '&')
            ++amps;
    auto *list = static_cast<TemplateValue *>(std::calloc(amps + 1, sizeof(TemplateValue)));
    short *flags = outside ? static_cast<short *>(std::calloc(amps + 1, sizeof(short))) : nullptr;
    if (list == nullptr || (outside && flags == nullptr)) {
        std::free(list);
        std::free(flags);
        mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
        return RC_FAILED;
    }
    size_t n = 0;
    int depth = 0;
    for (size_t i = 0; pattern[i] != '\0'; ++i) {
        char c = pattern[i];
        if (c == '\\') {
            if (pattern[i + 1] != '\0')
                ++i;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (--depth < 0) {
                std::free(list);
                std::free(flags);
                mess_report("S-0217-COMM-SYNTAX_ERROR", "Common programs", 1, pattern);
                return RC_FAILED;
            }
        } else if (c == '&' && is_name_char(pattern[i + 1])) {
            size_t len = 0;
            while (is_name_char(pattern[i + 1 + len]) && len < kNameMax) {
                list[n].name[len] = pattern[i + 1 + len];
                ++len;
            }
            if (flags)
                flags[n] = depth == 0 ? 1 : 0;
            ++n;
            i += len;
        }
    }
    *values = list;
    if (outside)
        *outside = flags;
    return RC_OK;
}

char *mgen_MDsc(const char *pattern, const MDscEl *dsc, short flags)
{
    TraceScope trace("mgen_MDsc", 99);
    TemplateValue *list = nullptr;
    if (mgen_an(pattern, &list, nullptr) != RC_OK)
        return nullptr;
    std::unique_ptr<TemplateValue, decltype(&std::free)> hold(list, &std::free);
    short count = 0;
    while (list != nullptr && list[count].name[0] != '\0')
        ++count;
    MDscEl *temp = nullptr;
    char *result = nullptr;
    if (count > 0 && dsc != nullptr) {
        std::vector<const char *> names(count);
        std::vector<short> types(count, KDT_STR_TYPE), lengths(count);
        for (short i = 0; i < count; ++i) {
            names[i] = list[i].name;
            short k = -1;
            MDscFindValue(dsc, list[i].name, &k);
            if (k < 0)
                lengths[i] = 1;
            else if (type_is_text(dsc[k].type))
                lengths[i] = dsc[k].length > 0 ? dsc[k].length : 1;
            else
                lengths[i] = text_width(dsc[k].type);
        }
        if (MDscCreate(&temp, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, count, names.data(), types.data(),
                       lengths.data()) != RC_OK ||
            MDscCopyValues(temp, dsc, 1) != RC_OK) {
            MDscFree(temp, 1);
            return nullptr;
        }
        for (short i = 0; i < count; ++i)
            list[i].value = static_cast<const char *>(temp[i].value);
        result = str_param_subst(pattern, list, flags);
    } else {
        TemplateValue none{};
        result = str_param_subst(pattern, &none, flags);
    }
    MDscFree(temp, 1);
    return result;
}

Rc mgen_SetNewLetters(const char *letters)
{
    extra_letters() = letters ? letters : "";
    return RC_OK;
}
