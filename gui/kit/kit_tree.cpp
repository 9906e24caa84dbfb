// gui/kit/kit_tree.cpp - the tree browser widget and its operations.
//
// Layout: the tree grows to the right; a node's children stand in a column
// one node width plus two thirds of it to the right, one below the other,
// and a parent is centred on its children. The layout is computed again
// after every change; the widget scrolls over the tree's bounds.
#include "gui/kit/kit_tree.h"

#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/heb_convert.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "gui/frm_desc.h"
#include "gui/frm_dispatch.h"
#include "gui/frm_kit.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/grattr.h"
#include "meta/methods/meth_params.h"
#include "platform/kit/kit.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shows an object's items as a tree of boxes in a scrolling widget and carries out the operations
// on it. GUI_Brow_BeforeInitSet puts a Browser under the object's widget and reads its look;
// GUI_Brow_Draw keeps the loader and has insert_node build the nodes recursively from the object's
// Entity. Later calls find the widget again through browser_of and work on its selected or current
// node. Both are plain pointers into the tree and must be cleared before their node is freed.
// After a change of shape lay_out computes boxes and scroll ranges and repaints.
// GUI_Brow_InstallHooks hands the operations to the frame runtime.
constexpr const char *kArea = "GUI_Browser";

// Checks the kind tag before the cast, so an entry of another kind in a client data set gives null
// just as a missing one does.
Entity *entity_cast(DataObj *obj)
{
    return obj != nullptr && obj->kind == OBJ_ENTITY ? static_cast<Entity *>(obj) : nullptr;
}
// Node texts come in buffers of 200 bytes, which leaves 199 for the text and one for the
// terminator.
constexpr int kTextMax = 199;
constexpr const char *kBrowserPath = "browser.WIN_1:BROWSER.GEN_PNL_4:BROWS_PANEL.BROWS1";

// What a node shows and the values behind it. It owns the values and frees them, so it is held by
// pointer and must not be copied, or two destructors would free the same descriptor.
struct NodeInfo {
    std::string text;
    std::string link;
    std::string icon;
    MDscEl *values = nullptr;
    ~NodeInfo() { MDscFree(values, 1); }
};

struct Node {
    // Null for a root. The parent owns this node, so the back pointer stays valid as long as the
    // node lives.
    Node *parent = nullptr;
    // Each child is allocated on its own, so its address does not change when the vector grows;
    // selected, current and parent pointers rely on this. Erasing an entry frees the whole
    // subtree.
    std::vector<std::unique_ptr<Node>> children;
    std::unique_ptr<NodeInfo> info;
    short lines = 1;
    // The box in the coordinates of the whole tree, before scrolling; valid after lay_out.
    QRectF rect;
};

struct Format {
    QColor bg, fg;
    QFont font;
};

class Browser;

// A small picture of the whole tree. It has no data of its own and reads nodes and bounds from the
// browser, whose lay_out asks it to repaint.
class Overview : public QWidget {
public:
    Overview(QWidget *parent, Browser *browser) : QWidget(parent), browser_(browser) { setObjectName("BOVER1"); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Browser *browser_;
};

// The browser and its client data.
// A node is as wide as this many letters: an item name reads whole.
constexpr int kNodeLetters = 22;

class Browser : public QAbstractScrollArea {
public:
    Browser(QWidget *parent, FrmFrame *frame, FrmObject *object)
        : QAbstractScrollArea(parent), frame(frame), object(object)
    {
        // browser_of and the other lookups find the widget by this name.
        setObjectName("BROWS1");
        viewport()->setBackgroundRole(QPalette::Base);
        const QFontMetrics metrics(font());
        // With an "x" 7 pixels wide this gives 22 * 7 = 154. BeforeInitSet computes it again when
        // the object brings its own font.
        node_width = static_cast<uint16_t>(kNodeLetters * metrics.horizontalAdvance(QLatin1Char('x')));
        line_height = static_cast<uint16_t>(metrics.height());
        node_font = font();
    }

    FrmFrame *frame;
    FrmObject *object;
    Overview *overview = nullptr;
    uint16_t node_width;
    uint16_t line_height;
    QColor bg = Qt::white, fg = Qt::black;
    QFont node_font;
    int just = 0;
    // The highlighted node. It differs from current, the node that HideSubtree works on and from
    // which root_of starts: asking for the selected node's parent moves current but leaves this
    // one.
    Node *selected = nullptr;
    short load_depth = 2;
    MDscEl *conditions = nullptr; // not owned
    // Parallel to conditions: the format at index i belongs to condition i.
    std::vector<Format> formats;
    GuiBrowLoader loader = nullptr;
    std::vector<std::unique_ptr<Node>> roots;
    Node *current = nullptr;
    // The node under the last left press while the object has a drop method, else null. It is
    // checked with contains() before use, as the node may be gone by the time the button is
    // released.
    Node *drag_from = nullptr;
    QPoint hand_from;
    // Set by the first layout that has a root, so that later layouts leave the user's scroll
    // position alone; clear() resets it for the next tree.
    bool root_shown = false;

    void lay_out()
    {
        // The top of the next free row, shared by all columns. Only leaves move it down, so the
        // leaves stand one below the other over the whole tree.
        double y = 10;
        const double spacing = node_width * 2.0 / 3.0;
        // Places a node with everything below it and returns its vertical centre, which the parent
        // needs; children are therefore placed before their parent.
        std::function<double(Node &, double)> place = [&](Node &n, double x) -> double {
            // Two pixels of margin above and below the lines: two lines of 16 pixels give 36. A
            // node without lines is as high as one line.
            const double h = std::max<double>(n.lines, 1) * line_height + 4;
            if (n.children.empty()) {
                n.rect = QRectF(x, y, node_width, h);
                y += h + 10;
                return n.rect.center().y();
            }
            double first = 0, last = 0;
            for (std::size_t i = 0; i < n.children.size(); ++i) {
                const double c = place(*n.children[i], x + node_width + spacing);
                if (i == 0)
                    first = c;
                last = c;
            }
            // Midway between the first and the last child. Three leaves 20 high at 10, 40 and 70
            // have centres 20, 50 and 80, so their parent is centred on 50.
            const double centre = (first + last) / 2;
            n.rect = QRectF(x, centre - h / 2, node_width, h);
            return centre;
        };
        for (auto &root : roots)
            place(*root, 10);
        bounds = QRectF();
        for_each([&](Node &n) { bounds = bounds.united(n.rect); });
        // The range is what does not fit, plus 20 pixels of edge: a tree ending at 500 in a view
        // 400 wide scrolls by up to 120. A tree that fits gives zero.
        horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(bounds.right()) + 20 - viewport()->width()));
        verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(bounds.bottom()) + 20 - viewport()->height()));
        // The wheel and the arrows move by lines of nodes, not by pixels.
        verticalScrollBar()->setSingleStep(3 * line_height);
        horizontalScrollBar()->setSingleStep(node_width / 2);
        // One line of the old page stays in sight after a page step.
        verticalScrollBar()->setPageStep(std::max(1, viewport()->height() - line_height));
        // The first drawing shows the root.
        if (!root_shown && !roots.empty()) {
            root_shown = true;
            const QRectF &r = roots.front()->rect;
            horizontalScrollBar()->setValue(std::max(0, static_cast<int>(r.left()) - 10));
            verticalScrollBar()->setValue(std::max(0, static_cast<int>(r.center().y()) - viewport()->height() / 2));
        }
        viewport()->update();
        if (overview != nullptr)
            overview->update();
    }

    // Visits each node before its children, and the roots in order. This order defines the node
    // indexes used by node_at_index and its callers. The visitor must not add or remove nodes,
    // since the vectors are being walked.
    void for_each(const std::function<void(Node &)> &visit)
    {
        std::function<void(Node &)> walk = [&](Node &n) {
            visit(n);
            for (auto &c : n.children)
                walk(*c);
        };
        for (auto &r : roots)
            walk(*r);
    }

    // Index 0 is the first root. A negative index, or one past the last node, gives null.
    Node *node_at_index(int index)
    {
        Node *found = nullptr;
        int i = 0;
        for_each([&](Node &n) {
            if (i++ == index)
                found = &n;
        });
        return found;
    }

    Node *node_at(const QPoint &viewport_point)
    {
        // From view to tree coordinates: a click at (30, 40) with the bars at 100 and 200 means
        // the point (130, 240).
        const QPointF p = viewport_point + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
        Node *found = nullptr;
        for_each([&](Node &n) {
            if (n.rect.contains(p))
                found = &n;
        });
        return found;
    }

    // Only compares addresses and does not look into the node passed in, so it can be asked about
    // a pointer whose node may already be freed.
    bool contains(Node *node)
    {
        bool yes = false;
        for_each([&](Node &n) { yes = yes || &n == node; });
        return node != nullptr && yes;
    }

    // Frees the node with its subtree and clears selected and current when they lie in it. It does
    // not lay out again; the caller does so once all its removals are done.
    void remove(Node *node)
    {
        if (node == nullptr)
            return;
        // A node without a parent is owned by the list of roots.
        auto &list = node->parent != nullptr ? node->parent->children : roots;
        bool selection_gone = false;
        std::function<void(Node &)> check = [&](Node &n) {
            selection_gone = selection_gone || &n == selected;
            for (auto &c : n.children)
                check(*c);
        };
        // Both searches must run before the erase, because they walk the nodes that it frees.
        check(*node);
        if (selection_gone)
            selected = nullptr;
        if (current != nullptr) {
            std::function<bool(Node &)> holds = [&](Node &n) {
                if (&n == current)
                    return true;
                for (auto &c : n.children)
                    if (holds(*c))
                        return true;
                return false;
            };
            if (holds(*node))
                current = nullptr;
        }
        list.erase(std::remove_if(list.begin(), list.end(), [node](const auto &p) { return p.get() == node; }),
                   list.end());
    }

    void clear()
    {
        // The pointers go before the nodes they point to. Loader, formats and look are kept for
        // the next drawing.
        selected = nullptr;
        current = nullptr;
        roots.clear();
        root_shown = false;
        lay_out();
    }

    // The rectangle around all nodes as of the last lay_out, empty without nodes; the overview
    // takes its scale from it.
    QRectF bounds;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        // The scroll ranges depend on the size of the view, so they must be computed again.
        lay_out();
    }
    // The view is painted anew at the new offset, since paintEvent draws every node from the bars'
    // positions.
    void scrollContentsBy(int, int) override { viewport()->update(); }
};

void draw_elbow(QPainter &painter, const Node &n, const QString &link, int line_height)
{
    if (n.parent == nullptr)
        return;
    const QPointF from(n.parent->rect.right(), n.parent->rect.center().y());
    const QPointF to(n.rect.left(), n.rect.center().y());
    // The line bends halfway across the gap between the columns, so the elbows of all children of
    // one parent share the same vertical stretch.
    const double mid = (from.x() + to.x()) / 2;
    painter.drawLine(from, QPointF(mid, from.y()));
    painter.drawLine(QPointF(mid, from.y()), QPointF(mid, to.y()));
    painter.drawLine(QPointF(mid, to.y()), to);
    // The link text stands between the bend and the child, centred on the child's height. The
    // overview passes an empty link and so draws only lines.
    if (!link.isEmpty())
        painter.drawText(QRectF(mid + 2, to.y() - line_height + 2, to.x() - mid - 4, 2.0 * line_height),
                         Qt::AlignCenter, link);
}

// The format of a node: the first condition whose element the node holds
// with the condition's value.
const Format *conditional_format(const Browser &b, const NodeInfo &info)
{
    if (b.conditions == nullptr)
        return nullptr;
    // Ends at the nameless closing element or where the formats end, whichever comes first, as
    // formats may be fewer than conditions.
    for (short i = 0; b.conditions[i].name != nullptr && i < static_cast<short>(b.formats.size()); ++i) {
        const MDscEl &cond = b.conditions[i];
        short at = -1;
        const void *value = MDscFindValue(info.values, cond.name, &at);
        if (at < 0 || value == nullptr || cond.value == nullptr)
            continue;
        char text[64] = "";
        short status = 0;
        // The condition's value goes through text first so that one with nothing in it can be
        // skipped instead of being compared as a number.
        if (FBAS_Conv_Value(cond.value, cond.type, cond.length, 0, text, KDT_STR_TYPE, sizeof text - 1, &status) !=
                RC_OK ||
            text[0] == '\0')
            continue;
        // Both sides are compared as short numbers, so a condition holding the text 3 also matches
        // a node whose element is a number 3. A side that cannot be converted makes the condition
        // pass without a match.
        short want = 0, have = 0;
        if (FBAS_Conv_Value(text, KDT_STR_TYPE, static_cast<short>(std::strlen(text)), 0, &want, KDT_SHORT_TYPE, 2,
                            &status) != RC_OK ||
            FBAS_Conv_Value(value, info.values[at].type, info.values[at].length, 0, &have, KDT_SHORT_TYPE, 2,
                            &status) != RC_OK)
            continue;
        if (want == have)
            return &b.formats[static_cast<std::size_t>(i)];
    }
    // Null tells paintEvent to use the browser's own colours and font.
    return nullptr;
}

void Browser::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    // From here on everything is drawn in tree coordinates, the same as the nodes' boxes.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    // All lines are drawn before the first box, so that no line runs over a node.
    for_each([&](Node &n) {
        painter.setPen(QPen(QColor(90, 90, 90), 1));
        draw_elbow(painter, n, n.info ? QString::fromUtf8(n.info->link.c_str()) : QString(), line_height);
    });
    for_each([&](Node &n) {
        QColor back = bg, fore = fg;
        QFont f = node_font;
        if (n.info)
            if (const Format *format = conditional_format(*this, *n.info)) {
                back = format->bg;
                fore = format->fg;
                f = format->font;
            }
        // The selected node is shown with its colours swapped. This comes after the conditional
        // format, so a node with a format has that format's colours swapped.
        if (&n == selected)
            std::swap(back, fore);
        painter.fillRect(n.rect, back);
        painter.setPen(fore);
        painter.setFont(f);
        // Each line of the text is drawn on its own, line i starting i line heights below the top
        // margin. A node without info is an empty box.
        const QStringList lines = n.info ? QString::fromUtf8(n.info->text.c_str()).split('\n') : QStringList();
        const Qt::Alignment align = just == 2 ? Qt::AlignRight : just == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(
                QRectF(n.rect.left() + 2, n.rect.top() + 2 + i * line_height, n.rect.width() - 4, line_height),
                align | Qt::AlignVCenter, lines[i]);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(n.rect.adjusted(-1, -1, 1, 1));
    });
}

void Overview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF all = browser_->bounds;
    // Without nodes there is nothing to scale, and the factor below is computed from these bounds.
    if (all.isEmpty())
        return;
    // The smaller ratio wins, so the whole tree fits both ways: an overview of 200 by 80 over
    // bounds ending at 1990 and 390 has ratios 0.1 and 0.2 and draws at 0.1.
    const double factor = std::min(width() / (all.right() + 10), height() / (all.bottom() + 10));
    painter.scale(factor, factor);
    const QColor colour(70, 110, 170);
    // A pen of width 0 stays one pixel wide whatever the scale, so the lines remain visible in a
    // large tree.
    painter.setPen(QPen(colour, 0));
    browser_->for_each([&](Node &n) {
        draw_elbow(painter, n, QString(), 0);
        painter.fillRect(n.rect, colour);
    });
}

// The browsers under a widget. The browser class has no meta-object of its
// own, so Qt's casts would take any scroll area for one: the C++ type decides.
std::vector<Browser *> browsers_under(QWidget *root, const char *name = nullptr)
{
    std::vector<Browser *> found;
    if (root == nullptr)
        return found;
    // Looks at the descendants only, not at root itself. Without a name every browser is taken,
    // with one only those that bear it.
    for (QAbstractScrollArea *area : root->findChildren<QAbstractScrollArea *>())
        if (auto *b = dynamic_cast<Browser *>(area); b != nullptr && (name == nullptr || b->objectName() == name))
            found.push_back(b);
    return found;
}

// Searches the object's widget anew on each call, so no pointer to the browser is kept in the
// frame records. With report false a missing browser is silent, which suits callers that merely
// ask.
Browser *browser_of(FrmObject *object, bool report = true)
{
    Browser *b = nullptr;
    if (object != nullptr && object->widget != nullptr)
        if (const auto found = browsers_under(static_cast<QWidget *>(object->widget), "BROWS1"); !found.empty())
            b = found.front();
    if (b == nullptr && report)
        mess_report("E-0523-GUI-BROW_LOAD_FAILURE", "Frames_Control", 1, object != nullptr ? object->id : "");
    return b;
}

// values, once the source's values are copied into it (a descriptor of the
// source's own layout); a copy that fails frees values and gives null.
MDscEl *filled_or_null(MDscEl *values, const MDscEl *source)
{
    // Takes over values: on failure it is already freed, and the caller must not free it again.
    if (MDscCopyValues(values, source, 0) == RC_OK)
        return values;
    MDscFree(values, 1);
    return nullptr;
}

// A new values descriptor in the node layout (the object's Entity) holding
// the values of source, copied by name (or the Entity's own values).
MDscEl *new_values(FrmObject *object, const MDscEl *source)
{
    // Without an Entity and its descriptor there is no node layout, hence no values.
    Entity *entity = frm_entity_of(object);
    if (entity == nullptr || entity->descr == nullptr)
        return nullptr;
    MDscEl *values = nullptr;
    void *block = nullptr;
    if (MDscCreateMDsc(&values, 0, 1, &block, entity->descr) != RC_OK)
        return nullptr;
    (void)MDscCopyValues(values, source != nullptr ? source : entity->descr, 0);
    return values;
}

// A copy in the layout of its source, which the caller must free. A null source gives null.
MDscEl *copy_values(const MDscEl *source)
{
    MDscEl *values = nullptr;
    void *block = nullptr;
    if (source == nullptr || MDscCreateMDsc(&values, 0, 1, &block, source) != RC_OK)
        return nullptr;
    return filled_or_null(values, source);
}

// Whether two nodes show the same object: equal values in every field of
// the node's own class (link attributes, such as a quantity, may differ).
bool same_object(const FrmObject *object, const MDscEl *a, const MDscEl *b)
{
    if (a == nullptr || b == nullptr)
        return false;
    // The first shown field tells the node's own class; fields of other classes belong to the link
    // to the parent.
    const std::vector<short> shown = frm_shown_fields(object);
    const char *cls = shown.empty() ? "" : object->fields[shown.front()].cls;
    std::vector<short> positions;
    const short count = std::min(MDscCount(a), MDscCount(b));
    // Field i has its value in element i + 1, as element 0 is no field. With field classes A, A, B
    // and A as the own class, positions 1 and 2 are compared.
    for (short i = 0; i < object->field_count; ++i)
        if (std::strcmp(object->fields[i].cls, cls) == 0 && i + 1 < count)
            positions.push_back(static_cast<short>(i + 1));
    // With no field to compare, the nodes count as different, so that no cycle is seen where
    // nothing proves one.
    if (positions.empty())
        return false;
    return MDscComparePos(a, b, positions.data(), static_cast<short>(positions.size()), 1) == 0;
}

// A copy whose FIND_NO holds at least 10 characters, in its own buffer.
MDscEl *widen_find_no(const MDscEl *values)
{
    short at = -1;
    MDscFindValue(values, "FIND_NO", &at);
    // Null also means that nothing needs widening, so the caller then goes on with the original
    // values.
    if (at < 0 || values[at].length > 9)
        return nullptr;
    MDscEl *copy = nullptr;
    void *none = nullptr;
    // Made without a block for the values: the element's length is changed first and the block
    // allocated after that, so it has room for the 10 characters.
    if (MDscCreateMDsc(&copy, 0, 0, &none, values) != RC_OK)
        return nullptr;
    int32_t size = 0;
    if (MDscChangeElDef(copy, at, values[at].type, 10) != RC_OK || MDscAllocValuesBlock(copy, &size) != RC_OK) {
        MDscFree(copy, 1);
        return nullptr;
    }
    return filled_or_null(copy, values);
}

// Adds a node (a redraw works on the existing node) and its subtree.
// The level count counts the node the load starts from (level 0) as the
// first: a positive count marks the nodes at that many levels as the last.
Node *insert_node(Browser &b, MDscEl *values, Node *parent, bool redraw, short depth, int level)
{
    // With depth 2 the start node at level 0 still loads its children and those at level 1 are the
    // last. A depth of 0 or less sets no such limit and leaves GUI_BROW_MAX_DEPTH.
    const bool last_level = depth >= 1 && level + 1 >= depth;
    // A node whose values repeat an ancestor's closes a cycle: it is shown
    // once more, as a leaf.
    bool repeated = false;
    // On a redraw, parent is the existing node itself, which would match its own values, so the
    // search starts one step above it.
    for (Node *up = redraw ? (parent != nullptr ? parent->parent : nullptr) : parent; up != nullptr; up = up->parent)
        if (up->info && same_object(b.object, up->info->values, values))
            repeated = true;
    const bool too_deep = level >= GUI_BROW_MAX_DEPTH;
    MDscEl *widened = widen_find_no(values);
    MDscEl *work = widened != nullptr ? widened : values;
    char text[200] = "", link[200] = "", icon[48] = "";
    short lines = 1;
    ArrayOwner children;
    Rc rc = RC_OK;
    // The flag 1 tells the loader that this node's children are not wanted; otherwise it gives
    // them as rows of the array. Without a loader only the texts are made and the node becomes a
    // leaf.
    if (b.loader != nullptr)
        rc = b.loader(b.object, work, text, &lines, link, icon, last_level || repeated || too_deep ? 1 : 0,
                      &children.a);
    else
        (void)GUI_Brow_GetNodeText(b.object, work, text, &lines, link, icon);
    if (repeated || too_deep) {
        mess_report("E-0525-GUI-BROW_NODE_CYCLE", kArea, 1, text);
        // Taking the array out of children leaves null there, so the loop below adds nothing, and
        // dropped frees the array at the end of this block.
        ArrayOwner dropped(children.release()); // a cycle's children are not shown
    }
    // drop() takes an empty text for missing node information, so a node with nothing to show gets
    // a blank.
    if (text[0] == '\0')
        std::strcpy(text, " ");
    Node *node = nullptr;
    // A redraw keeps the node with its text and values; only its line count and its children are
    // renewed.
    if (redraw) {
        node = parent;
    } else {
        auto fresh = std::make_unique<Node>();
        fresh->parent = parent;
        node = fresh.get();
        (parent != nullptr ? parent->children : b.roots).push_back(std::move(fresh));
        auto info = std::make_unique<NodeInfo>();
        info->text.assign(text, strnlen(text, kTextMax));
        info->link.assign(link, strnlen(link, kTextMax));
        std::string name = icon;
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        info->icon = name.substr(0, 32);
        // The node keeps its own copy, in the original layout and not the widened one. The caller
        // still owns values and must free it.
        info->values = copy_values(values);
        node->info = std::move(info);
    }
    node->lines = std::max<short>(lines, 1);
    // When the loader failed, the node stays in the tree without children.
    if (rc == RC_OK && children.a != nullptr) {
        for (int32_t r = 0; r < children.a->row_count; ++r) {
            if (ArrayMDscToRow(children.a, r) != RC_OK)
                break;
            // The row's values are copied out while the array's descriptor still points at the
            // row; after that the descriptor is set back to its base.
            MDscEl *child = new_values(b.object, children.a->descr);
            ArrayMDscToBase(children.a);
            if (child == nullptr)
                break;
            // Goes down one level with the same depth limit. The new node has copied the child's
            // values, so they are freed right after.
            Node *added = insert_node(b, child, node, false, depth, level + 1);
            MDscFree(child, 1);
            if (added == nullptr)
                break;
        }
    }
    MDscFree(widened, 1);
    return node;
}

// Sets both pointers together, so the following operations work on the node just chosen. It runs
// no event method.
void select(Browser &b, Node *node)
{
    b.selected = node;
    b.current = node;
    b.viewport()->update();
}

Rc run_object_event(Browser &b, int32_t type)
{
    short position = 0;
    // An object without a method for the event is no error.
    if (FRM_GetMethod(b.object->events, b.object->event_count, type, &position) != 1)
        return RC_OK;
    return GUI_Meth_PerformMethod(b.frame, b.object, b.object->events, b.object->event_count, position);
}

// Stores the two nodes' values in the frame's client data and runs the drop event.
Rc drop(Browser &b, Node *dragged, Node *target)
{
    // A missing dragged node is reported, while a drop beside the nodes or on the dragged node
    // itself ends quietly with RC_OK and no event.
    if (dragged == nullptr || !dragged->info || dragged->info->text.empty())
        return mess_report("E-0521-GUI-BROW_NODE_INFO", kArea);
    if (target == nullptr || target == dragged || !target->info || target->info->text.empty())
        return RC_OK;
    MDscEl *drag_values = nullptr, *drop_values = nullptr;
    void *block = nullptr;
    if (FRM_MDscCreateWithoutServ(&drag_values, 0, 1, &block, dragged->info->values) != RC_OK ||
        (drag_values = filled_or_null(drag_values, dragged->info->values)) == nullptr)
        return RC_FAILED;
    // The first creation was given the address of block, so it is cleared before it is used for
    // the second descriptor.
    block = nullptr;
    if (FRM_MDscCreateWithoutServ(&drop_values, 0, 1, &block, target->info->values) != RC_OK ||
        (drop_values = filled_or_null(drop_values, target->info->values)) == nullptr) {
        MDscFree(drag_values, 1);
        return RC_FAILED;
    }
    if (b.frame->cld == nullptr)
        b.frame->cld = SetCreate("CLD");
    // The client data gets copies, not the nodes' own values, so the method may change or reload
    // the tree and still read what was dragged.
    Rc rc = ECOM_AddEntToClientData(b.frame->cld, drag_values, "DRAG");
    if (rc == RC_OK)
        rc = ECOM_AddEntToClientData(b.frame->cld, drop_values, "DROP");
    else
        MDscFree(drop_values, 1);
    // The event runs only when both entries are stored, as its method finds the two nodes under
    // "DRAG" and "DROP".
    return rc == RC_OK ? run_object_event(b, FRM_EV_DROP) : rc;
}

void Browser::mousePressEvent(QMouseEvent *event)
{
    Node *node = node_at(event->pos());
    if (event->button() == Qt::LeftButton) {
        if (node == nullptr || !node->info) {
            // A press beside the nodes starts moving the view by hand; until the release,
            // hand_from holds the last pointer position.
            hand_from = event->pos();
            viewport()->setCursor(Qt::ClosedHandCursor);
            return;
        }
        short position = 0;
        // Without a drop method no drag begins, and the release then has nothing to do.
        drag_from = FRM_GetMethod(object->events, object->event_count, FRM_EV_DROP, &position) == 1 ? node : nullptr;
        select(*this, node);
        return;
    }
    if (event->button() == Qt::RightButton && node != nullptr && node->info) {
        // The node is selected before the method runs, so the method can ask for it as the
        // selected node.
        select(*this, node);
        (void)run_object_event(*this, FRM_EV_RIGHT_CLICK);
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void Browser::mouseMoveEvent(QMouseEvent *event)
{
    if (!hand_from.isNull() && (event->buttons() & Qt::LeftButton)) {
        const QPoint delta = event->pos() - hand_from;
        // The bars move against the pointer: 15 pixels to the right lower the value by 15, so the
        // tree follows the hand.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
        // The next move is measured from here; otherwise the distance already covered would be
        // added again each time.
        hand_from = event->pos();
    }
}

void Browser::mouseReleaseEvent(QMouseEvent *event)
{
    if (!hand_from.isNull()) {
        hand_from = QPoint();
        viewport()->unsetCursor();
        return;
    }
    Node *from = drag_from;
    // Cleared before the drop runs, so that a method which handles events of its own does not find
    // the old drag still open.
    drag_from = nullptr;
    // The tree may have been changed since the press; a node that is gone drops nothing.
    if (from != nullptr && contains(from)) {
        Node *target = node_at(event->pos());
        // A plain click is released over the node where it began and must not count as a drop.
        if (target != nullptr && target != from)
            (void)drop(*this, from, target);
    }
}

void Browser::mouseDoubleClickEvent(QMouseEvent *event)
{
    Node *node = node_at(event->pos());
    if (event->button() == Qt::LeftButton && node != nullptr && node->info) {
        select(*this, node);
        (void)run_object_event(*this, FRM_EV_ACTIVATE);
    }
}

Node *root_of(Browser &b)
{
    // Starts from the current node, or from the first root when there is none, and climbs to the
    // top. An empty tree gives null.
    Node *n = b.current != nullptr ? b.current : (b.roots.empty() ? nullptr : b.roots.front().get());
    while (n != nullptr && n->parent != nullptr)
        n = n->parent;
    return n;
}

// Depth-first from the root of the current tree: the node first, then its
// children, then its next sibling (the remaining roots after the first tree).
void walk_from_root(Browser &b, const std::function<bool(Node &)> &visit)
{
    Node *root = root_of(b);
    if (root == nullptr)
        return;
    // A visitor that returns false ends the whole walk, not just its branch, which lets a search
    // stop at its first hit.
    std::function<bool(Node &)> walk = [&](Node &n) {
        if (!visit(n))
            return false;
        for (auto &c : n.children)
            if (!walk(*c))
                return false;
        return true;
    };
    bool started = false;
    for (auto &r : b.roots) {
        // Trees before the current one are left out: with roots A, B and C and the current node in
        // B, the walk covers B and then C.
        started = started || r.get() == root;
        if (started && !walk(*r))
            return;
    }
}

Node *selected_checked(Browser &b)
{
    // A pointer to a node no longer in the tree is treated as no selection and cleared, so that it
    // is not tried again.
    if (b.selected == nullptr || !b.contains(b.selected)) {
        b.selected = nullptr;
        mess_report("E-0520-GUI-BROW_SELECT_NODE", kArea);
        return nullptr;
    }
    return b.selected;
}

// The browser of object (b, null when there is none) and its selected node,
// checked as selected_checked() does; null (reported) when either is missing.
Node *selected_of(FrmObject *object, Browser *&b)
{
    // b is set even when the result is null, but callers may use it only after checking the node.
    b = browser_of(object);
    return b != nullptr ? selected_checked(*b) : nullptr;
}

} // namespace

// ---- set-up ---------------------------------------------------------------------

Rc GUI_Brow_BeforeInitSet(FrmFrame *frame, FrmObject *object)
{
    if (frame == nullptr || object == nullptr)
        return RC_FAILED;
    // An object without a widget of its own is put straight into the frame's window, which then
    // also becomes its widget so that browser_of can find the browser there.
    auto *host = static_cast<QWidget *>(object->widget != nullptr ? object->widget : frame->window);
    if (host == nullptr)
        return mess_report("E-0523-GUI-BROW_LOAD_FAILURE", "Frames_Control", 1, object->id);
    if (object->widget == nullptr)
        object->widget = host;
    // A second call for the same object reuses the browser already there and only reads its
    // settings again.
    const auto known = browsers_under(host, "BROWS1");
    Browser *b = known.empty() ? nullptr : known.front();
    QWidget *designed = b == nullptr ? static_cast<QWidget *>(GUI_FindWgtRc(host, kBrowserPath)) : nullptr;
    if (designed != nullptr && designed->parentWidget() != nullptr) {
        // The browser of the resource window: ours takes its place and names,
        // and the overview beside it, when the window has one, is ours too.
        QWidget *panel = designed->parentWidget();
        b = new Browser(panel, frame, object);
        b->setGeometry(designed->geometry());
        // The kit name moves from the designed widget to ours, and the designed one loses both its
        // names below, so that lookups by name reach only our browser.
        b->setProperty("kitName", designed->property("kitName"));
        designed->hide();
        designed->setObjectName(QString());
        designed->setProperty("kitName", QVariant());
        // The designed overview has to be found before ours is created, because ours bears the
        // same name in the same panel.
        QWidget *over = panel->findChild<QWidget *>("BOVER1", Qt::FindDirectChildrenOnly);
        b->overview = new Overview(panel, b);
        if (over != nullptr) {
            b->overview->setGeometry(over->geometry());
            over->hide();
            over->setObjectName(QString());
        } else {
            // Without a designed overview ours is hidden but still exists, since AfterInitSet and
            // GUI_Brow_Clear fail when there is none.
            b->overview->hide();
        }
        // The tree takes the panel but for the overview's strip below it,
        // however large the panel grows.
        if (panel->layout() == nullptr) {
            // The panel owns the layout. A panel that already has one is left as designed, and the
            // geometry set above applies.
            auto *layout = new QVBoxLayout(panel);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(b, 1);
            if (over != nullptr) {
                b->overview->setFixedHeight(over->height());
                layout->addWidget(b->overview);
            }
        }
        b->show();
    }
    // Neither a browser nor a designed place for one was found: a panel is built with the tree on
    // top and an overview strip 80 pixels high below it.
    if (b == nullptr) {
        auto *panel = new QWidget(host);
        panel->setObjectName("BROWS_PANEL");
        b = new Browser(panel, frame, object);
        b->overview = new Overview(panel, b);
        b->overview->setFixedHeight(80);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(b, 1);
        layout->addWidget(b->overview);
        // The object's own box is used when it has a width; otherwise the panel takes the size of
        // its host.
        if (object->x_size > 0)
            panel->setGeometry(object->x, object->y, object->x_size, object->y_size);
        else
            panel->resize(host->size());
    }
    // Needed for a browser that was reused, which may still hold earlier records.
    b->frame = frame;
    b->object = object;
    // Load depth from the calling frame's client data.
    b->load_depth = 2;
    Set *calling = frame->parent != nullptr ? frame->parent->cld : nullptr;
    if (auto *level = calling != nullptr ? entity_cast(SetGetAddressByName(calling, "VALUE_LEVEL")) : nullptr) {
        short at = -1;
        const void *value = MDscFindValue(level->descr, "VALUE_LEVEL", &at);
        // The element must be a short, because the value is copied byte for byte into the short
        // load_depth.
        if (at < 0 || data_type_of(level->descr[at].type) != DataType::Short || value == nullptr)
            return mess_report("E-3122-COMM-INV_CLIENT_DATA", "Browser", 1, "VALUE_LEVEL");
        std::memcpy(&b->load_depth, value, sizeof b->load_depth);
    }
    auto *conditions = frame->cld != nullptr ? entity_cast(SetGetAddressByName(frame->cld, "COND_FLD")) : nullptr;
    // Only borrowed from the frame's client data, so that entry has to live as long as the browser
    // paints with it.
    b->conditions = conditions != nullptr ? conditions->descr : nullptr;
    const std::vector<short> fields = frm_shown_fields(object);
    // The first shown field supplies alignment, colours and font, so an object that shows no field
    // cannot be set up.
    if (fields.empty())
        return RC_FAILED;
    const FrmField &first = object->fields[fields.front()];
    b->just = first.data_just;
    // One shown field with data language 1 is enough to set the whole node to left alignment.
    for (short i : fields)
        if (object->fields[i].data_language == 1)
            b->just = 0;
    // An id of zero or less means that no attribute is set and is not looked up.
    auto attribute = [](int32_t id, GrAttrRec **out) { return id > 0 && GrAttr_GetDescription(id, out) == RC_OK; };
    GrAttrRec *attr = nullptr;
    // The title's attribute is tried first, and the data's only when that one cannot be had.
    if (attribute(first.tit_gr_attr, &attr) || attribute(first.data_gr_attr, &attr)) {
        if (attr->FONT[0] != '\0')
            b->node_font = QFont(QString::fromUtf8(attr->FONT));
        // A colour name that Qt does not know leaves the colour as it was.
        if (QColor::isValidColorName(QString::fromUtf8(attr->BG_COLOR)))
            b->bg = QColor(QString::fromUtf8(attr->BG_COLOR));
        if (QColor::isValidColorName(QString::fromUtf8(attr->FG_COLOR)))
            b->fg = QColor(QString::fromUtf8(attr->FG_COLOR));
        // Node width and line height are measured in letters, so they must follow the font chosen
        // above.
        const QFontMetrics metrics(b->node_font);
        b->node_width = static_cast<uint16_t>(kNodeLetters * metrics.horizontalAdvance(QLatin1Char('x')));
        b->line_height = static_cast<uint16_t>(metrics.height());
    } else if (first.tit_gr_attr > 0 || first.data_gr_attr > 0) {
        mess_report("W-1102-GUI-SET_GR_ATTR", "Frames_Control", 1, std::to_string(first.tit_gr_attr).c_str());
    }
    // Conditional formats: one per condition element (at most 10); an
    // element whose field or attribute cannot be read marks its nodes in bold
    // on a light yellow background.
    b->formats.clear();
    for (short i = 0; b->conditions != nullptr && b->conditions[i].name != nullptr && i < 10; ++i) {
        Format format{QColor(255, 244, 180), b->fg, b->node_font};
        format.font.setBold(true);
        FrmLookupQuiet quiet;
        // The condition's element name is taken as a field id; the graphic attribute of that field
        // gives the format.
        if (const FrmField *f = FRM_GetFldByID(b->conditions[i].name, object)) {
            GrAttrRec *a = nullptr;
            if (attribute(f->tit_gr_attr, &a) || attribute(f->data_gr_attr, &a)) {
                format.bg = QColor(QString::fromUtf8(a->BG_COLOR));
                format.fg = QColor(QString::fromUtf8(a->FG_COLOR));
                if (a->FONT[0] != '\0')
                    format.font = QFont(QString::fromUtf8(a->FONT));
            }
        }
        b->formats.push_back(format);
    }
    return RC_OK;
}

Rc GUI_Brow_AfterInitSet(FrmFrame *, FrmObject *object)
{
    Browser *b = browser_of(object);
    if (b == nullptr || b->overview == nullptr)
        return RC_FAILED;
    b->overview->update();
    return RC_OK;
}

Rc GUI_Brow_Draw(FrmFrame *frame, FrmObject *object, short depth, GuiBrowLoader loader)
{
    Browser *b = browser_of(object);
    if (b == nullptr || frm_entity_of(object) == nullptr)
        return RC_FAILED;
    // Kept for later calls: DrawSubtree loads again to the same depth and with the same loader.
    b->load_depth = depth;
    b->loader = loader;
    b->frame = frame != nullptr ? frame : b->frame;
    // The old tree goes first, so after a failure below the browser is empty.
    b->clear();
    // With no source given, the root takes the values the object's Entity holds at this moment.
    MDscEl *root = new_values(object, nullptr);
    if (root == nullptr)
        return RC_FAILED;
    Node *node = insert_node(*b, root, nullptr, false, depth, 0);
    MDscFree(root, 1);
    // The root becomes the current node, but nothing is selected yet.
    b->current = node;
    b->lay_out();
    return RC_OK;
}

Rc GUI_Brow_Clear(FrmFrame *, FrmObject *object)
{
    Browser *b = browser_of(object);
    if (b == nullptr || b->overview == nullptr)
        return RC_FAILED;
    b->clear();
    return RC_OK;
}

// ---- selection --------------------------------------------------------------------

Rc GUI_Brow_GetSelectedNode(FrmObject *object, MDscEl **out)
{
    Browser *b = nullptr;
    Node *n = selected_of(object, b);
    if (n == nullptr)
        return RC_FAILED;
    if (!n->info || n->info->values == nullptr)
        return mess_report("E-0521-GUI-BROW_NODE_INFO", kArea);
    // The node asked for becomes the current one too. What the caller gets is a copy, which it
    // must free.
    b->current = n;
    *out = copy_values(n->info->values);
    return *out != nullptr ? RC_OK : RC_FAILED;
}

Rc GUI_Brow_CheckSelectedNode(FrmObject *object)
{
    Browser *b = browser_of(object);
    // Without a selection this fails silently, so a caller can test before it acts.
    return b != nullptr && b->selected != nullptr && b->contains(b->selected) ? RC_OK : RC_FAILED;
}

Rc GUI_Brow_GetParentSlctNode(FrmObject *object, MDscEl **out)
{
    Browser *b = nullptr;
    Node *n = selected_of(object, b);
    if (n == nullptr)
        return RC_FAILED;
    if (n->parent == nullptr)
        return mess_report("E-0524-GUI-BROW_PARENT_NODE", kArea);
    if (!n->parent->info)
        return mess_report("E-0521-GUI-BROW_NODE_INFO", kArea);
    // Only current moves to the parent; the highlight stays on the child, so asking twice gives
    // the same parent.
    b->current = n->parent;
    *out = copy_values(n->parent->info->values);
    return *out != nullptr ? RC_OK : RC_FAILED;
}

Rc GUI_Brow_ParentList(FrmObject *object, Array **out)
{
    Browser *b = nullptr;
    Node *n = selected_of(object, b);
    if (n == nullptr)
        return RC_FAILED;
    if (!n->info)
        return mess_report("E-0520-GUI-BROW_SELECT_NODE", kArea);
    ArrayOwner list;
    if (ArrayCreateAdv(&list.a, n->info->values, 0, 0, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    // The rows run upwards: the selected node first, then each ancestor, with the root last. Until
    // the release the array belongs to list, which frees it on an early return.
    for (Node *up = n; up != nullptr; up = up->parent)
        if (up->info && ArrayAddRow(list.a, up->info->values, 0) != RC_OK)
            return RC_FAILED;
    *out = list.release();
    return RC_OK;
}

void GUI_Brow_GetRoot(FrmObject *object, MDscEl **out)
{
    *out = nullptr;
    Browser *b = browser_of(object);
    if (b == nullptr)
        return;
    // The result is the node's own descriptor and not a copy: the caller must not free it, and it
    // ends with the node.
    Node *root = root_of(*b);
    if (root != nullptr && root->info)
        *out = root->info->values;
}

Rc GUI_Brow_FindNode(FrmObject *object, void *, MDscEl *values)
{
    Browser *b = browser_of(object);
    if (b == nullptr || values == nullptr)
        return RC_FAILED;
    // Stays so when the walk ends without a hit, which keeps "no such node" apart from a failure.
    Rc rc = RC_NOT_FOUND;
    walk_from_root(*b, [&](Node &n) {
        if (!n.info || n.info->values == nullptr)
            return true;
        // Values that do not belong to the node's layout cannot be compared, so the search ends
        // with a failure instead of passing the node over.
        if (MDscCheckBelonging(values, n.info->values) != 1) {
            rc = RC_FAILED;
            return false;
        }
        if (MDscCompare(values, n.info->values, 0) == 0) {
            // The hit is selected as well, which GUI_Brow_GetNodeMdsc relies on when it asks for
            // the selected node next.
            select(*b, &n);
            rc = RC_OK;
            return false;
        }
        return true;
    });
    return rc;
}

Rc GUI_Brow_GetNodeMdsc(FrmObject *object, MDscEl *values, MDscEl **out)
{
    const Rc rc = GUI_Brow_FindNode(object, nullptr, values);
    return rc == RC_OK ? GUI_Brow_GetSelectedNode(object, out) : rc;
}

Rc GUI_Brow_FindValue(Array **out, FrmObject *object, MDscEl *values)
{
    Browser *b = browser_of(object);
    if (b == nullptr || values == nullptr)
        return RC_FAILED;
    Node *root = root_of(*b);
    // The array takes the layout of the root's values, or the Entity's when there is no root to
    // take it from.
    MDscEl *layout = root != nullptr && root->info ? root->info->values
        : frm_entity_of(object)                    ? frm_entity_of(object)->descr
                                                   : nullptr;
    ArrayOwner found;
    if (layout == nullptr || ArrayCreateAdv(&found.a, layout, 0, 0, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    Rc rc = RC_OK;
    walk_from_root(*b, [&](Node &n) {
        if (!n.info || n.info->values == nullptr)
            return true;
        if (MDscCheckBelonging(values, n.info->values) != 1) {
            rc = RC_FAILED;
            return false;
        }
        // Collects every match and goes on, and unlike GUI_Brow_FindNode leaves the selection
        // alone. No match gives an empty array and RC_OK.
        if (MDscCompare(values, n.info->values, 0) == 0 && ArrayAddRow(found.a, n.info->values, 0) != RC_OK) {
            rc = RC_FAILED;
            return false;
        }
        return true;
    });
    if (rc != RC_OK)
        return rc;
    *out = found.release();
    return RC_OK;
}

Rc GUI_Brow_UpdSelectedNode(FrmObject *object, MDscEl *values)
{
    Browser *b = browser_of(object);
    if (b == nullptr || b->selected == nullptr || !b->contains(b->selected))
        return RC_FAILED;
    Node *n = b->selected;
    if (!n->info || n->info->values == nullptr)
        return mess_report("E-0521-GUI-BROW_NODE_INFO", kArea);
    for (short i = 0; i < object->field_count; ++i) {
        const FrmField &f = object->fields[i];
        short at = -1;
        // The new value is looked up by the field's name and, failing that, by its id.
        MDscFindValue(values, f.name, &at);
        if (at < 0)
            MDscFindValue(values, f.id, &at);
        // A field that the new values do not mention keeps its old value, and so does one whose
        // new value is null.
        if (at < 0 || i + 1 >= MDscCount(n->info->values))
            continue;
        MDscEl &target = n->info->values[i + 1];
        if (values[at].value == nullptr)
            continue;
        // Equal type and length allow a plain store; otherwise the call that also takes the source
        // type is used.
        if (target.type == values[at].type && target.length == values[at].length)
            (void)MDscSetValueN(n->info->values, static_cast<short>(i + 1), 0, values[at].value);
        else
            (void)MDscSetValueTypeN(n->info->values, static_cast<short>(i + 1), values[at].type, 0, values[at].value);
    }
    char text[200], link[200], icon[48];
    short lines = 0;
    (void)GUI_Brow_GetNodeText(object, n->info->values, text, &lines, link, icon);
    n->info->text.assign(text, strnlen(text, kTextMax));
    n->info->link.assign(link, strnlen(link, kTextMax));
    b->viewport()->update();
    return RC_OK;
}

Rc GUI_Brow_DelNode(FrmObject *object)
{
    Browser *b = nullptr;
    Node *n = selected_of(object, b);
    if (n == nullptr)
        return RC_FAILED;
    b->remove(n);
    b->selected = nullptr;
    // After a deletion nothing is selected and the first remaining root is current, so root_of has
    // a starting point again.
    b->current = b->roots.empty() ? nullptr : b->roots.front().get();
    b->lay_out();
    return RC_OK;
}

namespace {

// The node's subtree loaded again from its own values, down to depth levels
// (the node itself is the first).
[[nodiscard]] Rc reload_below(Browser &b, Node *n, short depth)
{
    // The callers have made n both selected and current, so neither pointer lies among the
    // children freed here.
    n->children.clear();
    MDscEl *values = n->info ? copy_values(n->info->values) : nullptr;
    if (values == nullptr)
        return mess_report("E-0521-GUI-BROW_NODE_INFO", kArea);
    // With redraw set, n is passed in place of the parent and counts as level 0: a depth of 2
    // loads its direct children and no more.
    insert_node(b, values, n, true, depth, 0);
    MDscFree(values, 1);
    b.lay_out();
    return RC_OK;
}

// The selected node, made the current one; null (reported) without one.
Node *select_current(FrmObject *object, Browser *&b)
{
    Node *n = selected_of(object, b);
    if (n != nullptr)
        b->current = n;
    return n;
}

} // namespace

Rc GUI_Brow_DrawSubtree(FrmObject *object)
{
    Browser *b = nullptr;
    Node *n = select_current(object, b);
    return n == nullptr ? RC_FAILED : reload_below(*b, n, b->load_depth);
}

Rc GUI_Brow_HideSubtree(FrmObject *object)
{
    Browser *b = browser_of(object);
    if (b == nullptr)
        return RC_FAILED;
    // Works on the current node, not the selected one, and checks first that it is still in the
    // tree.
    if (b->current == nullptr || !b->contains(b->current))
        return mess_report("E-0520-GUI-BROW_SELECT_NODE", kArea);
    Node *n = b->current;
    // Each child goes through remove(), so a selection somewhere below is cleared before its node
    // is freed.
    while (!n->children.empty())
        b->remove(n->children.back().get());
    b->current = n;
    b->lay_out();
    return RC_OK;
}

Rc GUI_Brow_DrilSubtree(FrmObject *object)
{
    Browser *b = nullptr;
    Node *n = select_current(object, b);
    if (n == nullptr)
        return RC_FAILED;
    // A toggle: an open node is closed, and a closed one is opened by one level whatever the load
    // depth is.
    if (!n->children.empty())
        return GUI_Brow_HideSubtree(object);
    return reload_below(*b, n, 2);
}

Rc GUI_Brow_Scale(FrmObject *object, short zoom)
{
    Browser *b = browser_of(object);
    if (b == nullptr)
        return RC_FAILED;
    // Zoom 1 doubles the width and any other value halves it, so 154 becomes 308 or 77. The limit
    // of 30000 keeps it within its 16 bits, and the line height does not change.
    if (zoom == 1)
        b->node_width = static_cast<uint16_t>(std::min(b->node_width * 2, 30000));
    else if (b->node_width > 1)
        b->node_width = static_cast<uint16_t>(b->node_width / 2);
    b->lay_out();
    // The new layout moves all nodes, so the view is centred again on the selected node, or on the
    // first root. The scroll bars hold the values to their range.
    Node *centre = b->selected != nullptr ? b->selected : (b->roots.empty() ? nullptr : b->roots.front().get());
    if (centre != nullptr) {
        b->horizontalScrollBar()->setValue(static_cast<int>(centre->rect.center().x() - b->viewport()->width() / 2));
        b->verticalScrollBar()->setValue(static_cast<int>(centre->rect.center().y() - b->viewport()->height() / 2));
    }
    return RC_OK;
}

Rc GUI_Brow_GetTextWidth(FrmObject *object, short *count)
{
    Browser *b = browser_of(object);
    if (b == nullptr)
        return RC_FAILED;
    // The width in letters of the node font: 154 pixels at 7 per letter give 22. A font that
    // reports no width gives 0 instead of a division by zero.
    const int w = QFontMetrics(b->node_font).horizontalAdvance(QLatin1Char('x'));
    *count = static_cast<short>(w > 0 ? b->node_width / w : 0);
    return RC_OK;
}

Rc GUI_Brow_GetNodeText(FrmObject *object, MDscEl *values, char *text, short *lines, char *link, char *icon)
{
    // The caller's buffers must have 200 bytes for text and for link and 48 for icon, the sizes
    // the code below counts on.
    text[0] = link[0] = icon[0] = '\0';
    *lines = 0;
    const std::vector<short> shown = frm_shown_fields(object);
    FrmFrame *frame = object->frame;
    // Adds one field as one line to text or link. An empty value still adds its line feed, so the
    // lines stay in step with the count.
    auto append = [&](char *out, const FrmField &f, short index, bool labelled) {
        const void *value = index + 1 < MDscCount(values) ? values[index + 1].value : nullptr;
        std::string line = value != nullptr ? frm_field_text(frame, const_cast<FrmField *>(&f), value, 257) : "";
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty() && f.data_language == 1) {
            std::string converted(line.size() + 1, '\0');
            heb_convert(line.c_str(), converted.data());
            line = converted.c_str();
        }
        // Only the first line of a value is used, because a line feed separates the fields in the
        // finished text.
        if (const auto end = line.find('\n'); end != std::string::npos)
            line.resize(end);
        std::string label = f.title;
        while (!label.empty() && label.back() == ' ')
            label.pop_back();
        if (labelled && !line.empty() && !label.empty() && f.title_language != 1)
            line = label + ": " + line;
        const std::size_t used = std::strlen(out);
        if (200 - used > 2) {
            // Leaves room for the line feed and the terminator: with 150 bytes used, 48 more and
            // the line feed make 199, and the terminator fills the 200th.
            const std::size_t room = 198 - used;
            std::strncat(out, line.c_str(), std::min(room, line.size()));
            std::strcat(out, "\n");
        }
    };
    // The lines of the node's own class are its values; those of the link
    // (find number, quantity) carry their titles.
    const char *first_class = shown.empty() ? "" : object->fields[shown.front()].cls;
    for (short i : shown) {
        append(text, object->fields[i], i, std::strcmp(object->fields[i].cls, first_class) != 0);
        ++*lines;
    }
    // The link text takes the fields with visibility 1 of the other classes, with their titles; it
    // is drawn on the line to the parent.
    for (short i = 0; i < object->field_count; ++i)
        if (object->fields[i].visibility == 1 && std::strcmp(object->fields[i].cls, first_class) != 0)
            append(link, object->fields[i], i, true);
    // Texts end without their last line feed.
    for (char *t : {text, link}) {
        const std::size_t n = std::strlen(t);
        if (n > 0 && t[n - 1] == '\n')
            t[n - 1] = '\0';
    }
    if (!shown.empty()) {
        const FrmField &f = object->fields[shown.front()];
        std::string name = f.icon;
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        // A field without an icon of its own gets a name made from its class, so class "ABC" gives
        // "prlicon.ABC".
        if (name.empty())
            name = std::string("prlicon.") + f.cls;
        std::snprintf(icon, 48, "%s", name.c_str());
    }
    return RC_OK;
}

// ---- test and notify helpers -------------------------------------------------------

void GUI_Brow_SyncCursor(void *window_or_panel)
{
    auto *root = static_cast<QWidget *>(window_or_panel);
    if (root == nullptr)
        return;
    // Brings current back to the highlighted node in each browser below, after calls such as
    // GUI_Brow_GetParentSlctNode have moved it. A browser without a valid selection keeps its
    // current node.
    for (Browser *b : browsers_under(root))
        if (b->selected != nullptr && b->contains(b->selected))
            b->current = b->selected;
}

void *GUI_Brow_Widget(FrmObject *object)
{
    return browser_of(object, false);
}

int GUI_Brow_NodeCount(FrmObject *object)
{
    // No browser counts as no nodes and is not reported.
    Browser *b = browser_of(object, false);
    int count = 0;
    if (b != nullptr)
        b->for_each([&](Node &) { ++count; });
    return count;
}

const char *GUI_Brow_NodeText(FrmObject *object, int index)
{
    Browser *b = browser_of(object, false);
    Node *n = b != nullptr ? b->node_at_index(index) : nullptr;
    // The text belongs to the node, so the pointer holds only until the node is updated or
    // removed.
    return n != nullptr && n->info ? n->info->text.c_str() : nullptr;
}

Rc GUI_Brow_NodePoint(FrmObject *object, int index, int *x, int *y)
{
    Browser *b = browser_of(object, false);
    Node *n = b != nullptr ? b->node_at_index(index) : nullptr;
    if (n == nullptr || !n->info)
        return RC_FAILED;
    // Scrolled so that the node's middle lies inside the view.
    const QPointF mid = n->rect.center();
    QScrollBar *h = b->horizontalScrollBar(), *v = b->verticalScrollBar();
    const QSize view = b->viewport()->size();
    // Scrolls only when the middle is out of sight. In a view 400 wide with the bar at 0, a middle
    // at 900 sets the bar to 700 and gives x = 200, as far as the bar's range allows.
    if (mid.x() - h->value() < 0 || mid.x() - h->value() >= view.width())
        h->setValue(static_cast<int>(mid.x()) - view.width() / 2);
    if (mid.y() - v->value() < 0 || mid.y() - v->value() >= view.height())
        v->setValue(static_cast<int>(mid.y()) - view.height() / 2);
    *x = static_cast<int>(mid.x()) - h->value();
    *y = static_cast<int>(mid.y()) - v->value();
    return RC_OK;
}

Rc GUI_Brow_SelectByIndex(FrmObject *object, int index)
{
    Browser *b = browser_of(object, false);
    Node *n = b != nullptr ? b->node_at_index(index) : nullptr;
    if (n == nullptr)
        return RC_FAILED;
    select(*b, n);
    return RC_OK;
}

Rc GUI_Brow_DragDrop(FrmObject *object, int dragged, int target)
{
    Browser *b = browser_of(object, false);
    if (b == nullptr)
        return RC_FAILED;
    // Runs the same steps as a drop with the mouse: an index without a node is reported for the
    // dragged node and ends quietly for the target.
    return drop(*b, b->node_at_index(dragged), b->node_at_index(target));
}

// ---- hooks of the frame runtime ----------------------------------------------------

namespace {

// The frame object of the browser under a widget (the list of hooks that
// take a widget), or null.
FrmObject *object_of_widget(void *widget)
{
    // Only the first browser found below the widget counts. It must have been set up, since its
    // object pointer leads to the record.
    const auto found = browsers_under(static_cast<QWidget *>(widget), "BROWS1");
    return found.empty() ? nullptr : found.front()->object;
}

} // namespace

void GUI_Brow_InstallHooks(FrmKitHooks &k)
{
    // A lambda stands between the two because the hook has its own loader type and GUI_Brow_Draw
    // takes a GuiBrowLoader.
    k.brow_draw = [](FrmFrame *frame, FrmObject *object, short levels, FrmBrowLoader loader) -> Rc {
        return GUI_Brow_Draw(frame, object, levels, loader);
    };
    k.brow_clear = GUI_Brow_Clear;
    k.brow_draw_subtree = GUI_Brow_DrawSubtree;
    k.brow_hide_subtree = GUI_Brow_HideSubtree;
    k.brow_drill_subtree = GUI_Brow_DrilSubtree;
    k.brow_del_node = GUI_Brow_DelNode;
    k.brow_scale = GUI_Brow_Scale;
    k.brow_selected = GUI_Brow_GetSelectedNode;
    k.brow_parent_of_selected = GUI_Brow_GetParentSlctNode;
    k.brow_root = GUI_Brow_GetRoot;
    // The hook has no second argument, and GUI_Brow_FindNode ignores the one it declares, so null
    // is passed.
    k.brow_find_node = [](FrmObject *object, MDscEl *values) -> Rc {
        return GUI_Brow_FindNode(object, nullptr, values);
    };
    k.brow_upd_selected = GUI_Brow_UpdSelectedNode;
    // This hook and the next get a widget instead of an object; a widget without a browser below
    // it fails without a message.
    k.brow_get_selected_node = [](void *widget, MDscEl **values) -> Rc {
        FrmObject *object = object_of_widget(widget);
        return object != nullptr ? GUI_Brow_GetSelectedNode(object, values) : RC_FAILED;
    };
    k.brow_get_parent_selected_node = [](void *widget, MDscEl **values) -> Rc {
        FrmObject *object = object_of_widget(widget);
        return object != nullptr ? GUI_Brow_GetParentSlctNode(object, values) : RC_FAILED;
    };
}
