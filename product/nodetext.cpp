// product/nodetext.cpp - the texts of a structure browser's node.
#include "product/nodetext.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/mdsc.h"
#include "core/result.h"
#include "core/strutil.h"
#include "gui/frame.h"
#include "product/tree_util.h"

namespace {

// Builds a node's display lines and icon name in one pass over the browser's field table, with the
// node's element array supplying the values. wanted decides by class whether a field counts for
// the main text, and field_text turns the element found under the field's id into one line, empty
// when the node has no such element. DCOM_NodeText collects the lines under a length limit and
// fills only the outputs whose pointers were given.
std::string field_text(const FrmField &f, const MDscEl *node)
{
    short idx = -1;
    MDscFindValue(node, f.id, &idx);
    if (idx < 0)
        return {};
    std::string t = tree_value_text(node[idx]);
    // The cut comes before the trimming, so blanks in front of the line end go too: "AB  \nCD"
    // becomes "AB".
    const size_t nl = t.find('\n');
    if (nl != std::string::npos)
        t.resize(nl);
    t = str_rtrimmed(t);
    while (!t.empty() && t.front() == ' ')
        t.erase(t.begin());
    if (f.data_language != 0)
        std::reverse(t.begin(), t.end());
    return t;
}

bool wanted(const FrmField &f, const char *a, const char *b)
{
    if (!a && !b)
        return true;
    return (a && tree_same_name(f.cls, a)) || (b && tree_same_name(f.cls, b));
}

} // namespace

Rc DCOM_NodeText(FrmObject *browser, const MDscEl *node, const char *cls, const char *link_cls, char *text,
                 short *count, char *second, char *icon)
{
    std::string main_text, second_text, first_icon, first_class;
    short n = 0;
    for (short i = 0; browser && i < browser->field_count; ++i) {
        const FrmField &f = browser->fields[i];
        if (f.visibility != 2)
            continue;
        if (wanted(f, cls, link_cls) && main_text.size() < TREE_NODE_TEXT_MAX) {
            const std::string value = field_text(f, node);
            std::string piece = value + "\n";
            // Values of the link (find number, quantity) below the node's
            // own carry their titles; the root has none.
            const std::string title = str_rtrimmed(f.title);
            if (n > 0 && !value.empty() && !title.empty() && f.title_language == 0 &&
                !tree_same_name(f.cls, first_class.c_str()))
                piece = title + ": " + piece;
            // A piece that does not fit is left out whole, never split, but the field is still
            // counted in n. A shorter piece from a later field can still be added.
            if (main_text.size() + piece.size() < TREE_NODE_TEXT_MAX)
                main_text += piece;
            if (n == 0) {
                first_icon = str_rtrimmed(f.icon);
                first_class = str_rtrimmed(f.cls);
            }
            ++n;
        }
        if (link_cls && tree_same_name(f.cls, link_cls)) {
            std::string piece = field_text(f, node) + "\n";
            if (second_text.size() + piece.size() < TREE_NODE_TEXT_MAX)
                second_text += piece;
        }
    }
    if (text)
        std::snprintf(text, TREE_NODE_TEXT_MAX, "%s", main_text.c_str());
    if (second)
        std::snprintf(second, TREE_NODE_TEXT_MAX, "%s", second_text.c_str());
    if (count)
        *count = n;
    if (icon) {
        if (!first_icon.empty())
            std::snprintf(icon, 33, "%s", first_icon.c_str());
        else
            std::snprintf(icon, 33, "prlicon.%.24s", (cls && *cls) ? cls : first_class.c_str());
    }
    return RC_OK;
}
