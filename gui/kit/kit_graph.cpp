// gui/kit/kit_graph.cpp - the route-map widget (see kit_graph.h).
#include "gui/kit/kit_graph.h"

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/types.h"
#include "gui/frm_desc.h"
#include "gui/frm_dispatch.h"
#include "gui/kit/from_workflow.h"
#include "gui/kit/gui_kit.h"
#include "meta/catalogue/grattr.h"
#include "meta/methods/meth_params.h"
#include "platform/kit/kit.h"
#include "platform/kit/kit_qt.h"
#include "workflow/layout/graph_layout.h"
#include "workflow/layout/graph_model.h"
#include "workflow/layout/graph_multi.h"
#include "workflow/layout/graph_select.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char *kOverlayPath = "graph.WIN_1:FC_MAP.GEN_PNL_4:GRAPH_PANEL.SOVER1";
constexpr const char *kControlArea = "Frames_Control";
// An upper limit on the entries of COND_FLD that the set-up reads. The loop also ends at the first
// entry without a name, so a shorter list needs no count.
constexpr int kMaxConditions = 10;

// ---- the resource library's catalogues --------------------------------------------

// NAME=VALUE of "<library>/<library>.txt" (read once per library).
std::string catalogue_value(const char *library, const char *name)
{
    // The cache lives as long as the program. A library whose file cannot be opened is stored with
    // no values, so it is not tried again, and a file changed after the first lookup is not read
    // anew.
    static std::map<std::string, std::map<std::string, std::string>> read;
    auto it = read.find(library);
    if (it == read.end()) {
        std::map<std::string, std::string> values;
        QFile file(QString::fromStdString(GUI_KitResourceRoot() + "/" + library + "/" + library + ".txt"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                const int eq = line.indexOf('=');
                // Blank lines, lines starting with # and lines with nothing before the equals sign
                // are skipped. The first equals sign splits the line, so A=b=c gives the name A
                // and the value b=c.
                if (line.isEmpty() || line.startsWith('#') || eq <= 0)
                    continue;
                // A name that occurs twice keeps its last value.
                values[line.left(eq).trimmed().toStdString()] = line.mid(eq + 1).trimmed().toStdString();
            }
        it = read.emplace(library, std::move(values)).first;
    }
    // A missing file and a missing name both come back as an empty string, which the callers take
    // as the sign to use their own fallback.
    auto v = it->second.find(name);
    return v != it->second.end() ? v->second : std::string();
}

// A colour resource: "library.NAME" of the catalogue, or a name Qt reads.
bool resource_color(const char *resource, QColor *out)
{
    // A resource that starts with a blank counts as not set. Trailing blanks are cut further down,
    // so a padded name still matches its catalogue entry.
    if (resource == nullptr || *resource == '\0' || *resource == ' ')
        return false;
    std::string text = resource;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // Without a dot the whole text is a name in prlcolor. With one, the first dot splits it:
    // prlcolor.Tree_Lines is looked up as Tree_Lines in the library prlcolor.
    std::string library = "prlcolor", name = text;
    if (const std::size_t dot = text.find('.'); dot != std::string::npos) {
        library = text.substr(0, dot);
        name = text.substr(dot + 1);
    }
    const std::string value = catalogue_value(library.c_str(), name.c_str());
    // A name the catalogue does not know is tried as a colour itself, so plain red works. Where
    // that is no colour either, out stays untouched, and field_format relies on this to keep its
    // default.
    const QColor c = QColor::fromString(QString::fromStdString(value.empty() ? name : value));
    if (!c.isValid())
        return false;
    *out = c;
    return true;
}

// The text goes through atoi, so a missing or non-numeric entry gives 0 and, like a negative
// width, ends in the fallback.
int pen_width(const char *name, int fallback)
{
    const std::string v = catalogue_value("prlpen", name);
    const int w = std::atoi(v.c_str());
    return w > 0 ? w : fallback;
}

QColor named_color(const char *name, QColor fallback)
{
    QColor c;
    return resource_color((std::string("prlcolor.") + name).c_str(), &c) ? c : fallback;
}

struct Format {
    QColor bg, fg;
    QFont font;
};

// Background, foreground and font of a field's title attribute, else of its data attribute.
bool field_format(const FrmField &field, Format *out, const Format &defaults)
{
    GrAttrRec *rec = nullptr;
    // The data attribute is asked for only when the title attribute is absent (zero or below) or
    // cannot be read. When neither gives a record the function fails before it writes to out.
    if ((field.tit_gr_attr <= 0 || GrAttr_GetDescription(field.tit_gr_attr, &rec) != RC_OK || rec == nullptr) &&
        (field.data_gr_attr <= 0 || GrAttr_GetDescription(field.data_gr_attr, &rec) != RC_OK || rec == nullptr))
        return false;
    *out = defaults;
    // The results are ignored on purpose: out already holds the defaults, so a colour or font that
    // cannot be read leaves the default in place while the others still apply.
    resource_color(rec->BG_COLOR, &out->bg);
    resource_color(rec->FG_COLOR, &out->fg);
    QFont f;
    if (kit_font(rec->FONT, &f))
        out->font = f;
    return true;
}

// The kind is checked before the cast, so an object of another kind stored under this name gives
// null, just as a missing set or a missing name does.
Entity *cld_entity(Set *cld, const char *name)
{
    DataObj *obj = cld != nullptr ? SetGetAddressByName(cld, name) : nullptr;
    return obj != nullptr && obj->kind == OBJ_ENTITY ? static_cast<Entity *>(obj) : nullptr;
}

// ---- the widget ---------------------------------------------------------------------

class RouteMap;
// Declared ahead of the class because the constructor connects the timer to it, while its body
// needs the complete class.
void GUI_Graph_DragAutoScroll(RouteMap *map);

// Shows one route and turns mouse input into selections and frame events. draw() fills the model,
// boxes and lines; painting and hit tests then read them. A node is known by its index, which is
// the same in model.layout.nodes, model.kinds and boxes, so the three must stay aligned. Geometry
// is kept in content coordinates, and mouse positions need offset() added before they are compared
// with it.
class RouteMap : public QAbstractScrollArea {
public:
    RouteMap(QWidget *parent, FrmFrame *f, FrmObject *o) : QAbstractScrollArea(parent), frame(f), object(o)
    {
        setFocusPolicy(Qt::StrongFocus);
        // Without tracking, move events come only while a button is down, so mouseMoveEvent has
        // just the box drag and the scrolling by hand to deal with.
        viewport()->setMouseTracking(false);
        autoscroll.setInterval(40);
        // The lambda holds a bare pointer to the map. That works because the timer is a member: it
        // goes away with the map and cannot fire after it.
        QObject::connect(&autoscroll, &QTimer::timeout, [this] { GUI_Graph_DragAutoScroll(this); });
    }

    FrmFrame *frame;
    FrmObject *object;
    Format defaults;
    std::vector<std::pair<short, Format>> conditions; // step type -> format
    GraphModel model;
    GraphMetrics metrics;
    std::vector<QRect> boxes; // per node; empty when the node has no box
    std::vector<std::pair<QRect, int>> waypoints;
    std::vector<GraphLine> lines;
    std::vector<int> selected_boxes; // node indices in selection order
    // Index into lines, or -1. A selected line and selected boxes exclude each other: whatever
    // sets one must clear the other, since the selection queries test for a line first.
    int selected_line = -1;
    // Node indices that get an arrow above their box. draw() empties the list, so arrows have to
    // be set after the map is drawn.
    std::vector<int> arrows;

    // Drag of an end box.
    int drag_node = -1;
    int drag_target = -1;
    // The node last named in a notification. It keeps track() from repeating the message for each
    // mouse move over the same box.
    int announced = -1;
    // In content coordinates, as is band, whereas pointer and hand_from below are in viewport
    // coordinates.
    QPoint drag_start;
    QRect band;
    bool band_drawn = false;
    bool scroll_request = false;
    QPoint pointer;
    QTimer autoscroll;
    // Scrolling by hand.
    QPoint hand_from;
    bool hand = false;

    // The content point shown at the top left of the viewport. Viewport position plus offset gives
    // content position; painting and the rectangles handed to callers subtract it.
    QPoint offset() const { return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()); }

    int box_at(QPoint content) const
    {
        // Searched from the end because later boxes are painted over earlier ones: where two
        // overlap, the one on top gets the click.
        for (std::size_t i = boxes.size(); i-- > 0;)
            if (!boxes[i].isNull() && boxes[i].contains(content))
                return static_cast<int>(i);
        return -1;
    }

    int line_at(QPoint content) const
    {
        // The reach within which a click counts as on a line comes from the catalogue, 2 when it
        // has no usable entry. Of several lines within reach the first in the list wins.
        const int r = pen_width("Graph_Line_2", 2);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (S_MouseOnEdge(lines[i].points, GraphPoint{content.x(), content.y()}, r))
                return static_cast<int>(i);
        return -1;
    }

    bool is_begin(int node) const { return node >= 0 && model.kinds[node].begin; }
    bool is_end(int node) const { return node >= 0 && model.kinds[node].end; }
    bool is_selected(int node) const
    {
        return std::find(selected_boxes.begin(), selected_boxes.end(), node) != selected_boxes.end();
    }

    void clear_selection()
    {
        selected_boxes.clear();
        selected_line = -1;
        viewport()->update();
    }

    void draw(const GraphModel &m)
    {
        // Taken before anything is replaced: it is the point the user was looking at in the old
        // map, and the redrawn map is brought to the box closest to it.
        const QPoint centre = offset() + QPoint(viewport()->width() / 2, viewport()->height() / 2);
        model = m;
        // Selections and arrows are indices into the old model and would point at other nodes, or
        // past the end, in the new one.
        selected_boxes.clear();
        selected_line = -1;
        arrows.clear();
        const QFontMetrics fm(defaults.font);
        metrics = graph_metrics(model.key_length, std::max(1, fm.averageCharWidth()), fm.lineSpacing());
        // One entry per node, drawn or not. Nodes that are not drawn keep a null rectangle, which
        // the hit test and the painting skip, and so the indices stay in step with the model.
        boxes.assign(model.layout.nodes.size(), QRect());
        waypoints.clear();
        QSize extent(0, 0);
        std::vector<bool> drawn(model.layout.nodes.size(), false);
        int nearest = -1;
        long best = 0;
        for (std::size_t i = 0; i < model.layout.nodes.size(); ++i) {
            if (!model.kinds[i].drawn)
                continue;
            const GraphNode &n = model.layout.nodes[i];
            const GraphBox b = graph_box(metrics, n.column, n.row);
            boxes[i] = QRect(b.x, b.y, metrics.width, metrics.height);
            drawn[i] = true;
            // A full pitch is added rather than the box size, so that the gap after the last
            // column and row belongs to the map. A box at x 200 with a column pitch of 150 makes
            // the content at least 350 wide.
            extent = extent.expandedTo(QSize(b.x + metrics.column_pitch(), b.y + metrics.row_pitch()));
            for (const GraphEdgeLayout &e : n.edges)
                if (e.waypoint) {
                    const GraphBox w = graph_box(metrics, e.column, e.row);
                    waypoints.emplace_back(QRect(w.x, w.y, metrics.width, metrics.height), static_cast<int>(i));
                    extent = extent.expandedTo(QSize(w.x + metrics.column_pitch(), w.y + metrics.row_pitch()));
                }
            // Squared distance from the box's top left corner to the old centre; it is only
            // compared, so no root is needed. Offsets of 30 and 40 give 2500, which beats 50 and
            // 10 with 2600. On a tie the earlier node stays.
            const long dx = b.x - centre.x(), dy = b.y - centre.y();
            if (nearest < 0 || dx * dx + dy * dy < best) {
                nearest = static_cast<int>(i);
                best = dx * dx + dy * dy;
            }
        }
        int refused = 0;
        lines = graph_lines(model.layout, metrics, drawn, &refused);
        content = extent;
        // The range must follow the new content size before show_rect() runs, because a scroll bar
        // clamps its value to its current range and would stop short in a map that has grown.
        update_scroll_range();
        if (nearest >= 0)
            show_rect(boxes[nearest]);
        viewport()->update();
    }

    void update_scroll_range()
    {
        horizontalScrollBar()->setPageStep(viewport()->width());
        verticalScrollBar()->setPageStep(viewport()->height());
        // The largest offset is what does not fit: content 900 wide in a viewport of 600 scrolls
        // from 0 to 300. Content smaller than the viewport gives 0, not a negative range.
        horizontalScrollBar()->setRange(0, std::max(0, content.width() - viewport()->width()));
        verticalScrollBar()->setRange(0, std::max(0, content.height() - viewport()->height()));
    }

    // A rectangle fully in view moves nothing, which avoids a jump on redraw. Otherwise only the
    // axis on which it sticks out is centred on it, as far as the scroll range allows.
    void show_rect(const QRect &r)
    {
        const QRect visible(offset(), viewport()->size());
        if (visible.contains(r))
            return;
        if (r.left() < visible.left() || r.right() > visible.right())
            horizontalScrollBar()->setValue(r.center().x() - viewport()->width() / 2);
        if (r.top() < visible.top() || r.bottom() > visible.bottom())
            verticalScrollBar()->setValue(r.center().y() - viewport()->height() / 2);
    }

    Format format_of(int node) const
    {
        const short type = model.kinds[node].type;
        // Type 0 means no condition and goes straight to the defaults. For other types the first
        // matching condition wins, so their order counts when a type is listed twice.
        if (type != 0)
            for (const auto &[value, f] : conditions)
                if (value == type)
                    return f;
        return defaults;
    }

    // The object's method for the event type, when it has one: the method
    // reports its own failure, and the graph goes on either way.
    void run_event(int32_t type)
    {
        short position = 0;
        if (FRM_GetMethod(object->events, object->event_count, type, &position) == 1)
            (void)GUI_Meth_PerformMethod(frame, object, object->events, object->event_count, position);
    }

    bool has_event(int32_t type) const
    {
        short position = 0;
        return FRM_GetMethod(object->events, object->event_count, type, &position) == 1;
    }

    // Leaves a step id in the frame's client data under the given entity name, where the event
    // methods can find it. The set is created on first use, since a frame may come without one.
    void put_step(const std::string &step, const char *entity)
    {
        if (frame->cld == nullptr)
            frame->cld = SetCreate("CLD");
        MDscEl *d = nullptr;
        if (MDscAddEl(&d, 1, "STEP_ID", KDT_STR_TYPE, 15, 0, step.c_str()) == RC_OK)
            (void)ECOM_AddEntToClientData(frame->cld, d, entity);
    }

    void end_drag(bool cancelled)
    {
        autoscroll.stop();
        releaseKeyboard();
        // Copied out before the state is reset. The reset has to come before the event, as the
        // method it runs may draw the map again and must not meet a drag still in progress.
        const int from = drag_node, target = cancelled ? -1 : drag_target;
        drag_node = drag_target = announced = -1;
        band_drawn = false;
        viewport()->update();
        // Written at the end of a cancelled or missed drag too, then with an empty step id. It
        // comes before the event so that the method finds its target there.
        put_step(target >= 0 ? model.layout.nodes[target].step : std::string(), "DROP");
        // Dropping a box on itself is no drop: the drag ends without an event.
        if (target >= 0 && target != from && has_event(FRM_EV_DROP)) {
            QPointer<RouteMap> alive(this);
            run_event(FRM_EV_DROP);
            (void)alive;
        }
    }

    void track(QPoint pos)
    {
        pointer = pos;
        const QRect visible(QPoint(0, 0), viewport()->size());
        // Outside the viewport the timer takes over, since a pointer held still sends no more move
        // events. The request flag tells the timer step that there is still something to do.
        if (!visible.contains(pos)) {
            scroll_request = true;
            if (!autoscroll.isActive())
                autoscroll.start();
        }
        const QPoint c = pos + offset();
        // Both points are content coordinates, so the band keeps the grip even if the map scrolled
        // in between. A box at x 100 gripped at 110 shows its band at 140 when the pointer is at
        // content 150.
        band = boxes[drag_node].translated(c - drag_start);
        band_drawn = true;
        const int under = box_at(c);
        drag_target = under;
        // Moving onto empty ground leaves announced as it is, so coming back to the same box stays
        // silent; only a different box is named.
        if (under >= 0 && under != announced) {
            announced = under;
            display_notification("N-1001-DRAG", "WF", 1, model.kinds[under].label.c_str());
        }
        viewport()->update();
    }

    QSize content;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override
    {
        // Escape gets here during a drag because the press grabbed the keyboard; end_drag()
        // releases it.
        if (drag_node >= 0 && event->key() == Qt::Key_Escape) {
            end_drag(true);
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        update_scroll_range();
    }
    // Nothing is shifted here: paintEvent() reads the offset afresh, so a repaint is enough.
    void scrollContentsBy(int, int) override { viewport()->update(); }
};

// A timer step of a drag outside the visible part: the map scrolls toward
// the pointer (the scroll bars keep it within the map); the timer stops once
// the pointer is back inside or the drag is over.
void GUI_Graph_DragAutoScroll(RouteMap *map)
{
    if (!map->scroll_request || map->drag_node < 0) {
        map->autoscroll.stop();
        return;
    }
    // The request is used up here and set again below while the pointer is still outside. Once a
    // step finds it inside, both distances are 0 and the timer stops.
    map->scroll_request = false;
    const QPoint pointer = map->pointer;
    const QRect visible(QPoint(0, 0), map->viewport()->size());
    int dx = 0, dy = 0;
    // The step equals the distance outside, so the map scrolls faster the further the pointer is
    // away. In a viewport 400 wide the last visible x is 399: a pointer at 429 scrolls 30 to the
    // right, one at -20 scrolls 20 to the left.
    if (pointer.x() < 0)
        dx = pointer.x();
    else if (pointer.x() > visible.right())
        dx = pointer.x() - visible.right();
    if (pointer.y() < 0)
        dy = pointer.y();
    else if (pointer.y() > visible.bottom())
        dy = pointer.y() - visible.bottom();
    map->horizontalScrollBar()->setValue(map->horizontalScrollBar()->value() + dx);
    map->verticalScrollBar()->setValue(map->verticalScrollBar()->value() + dy);
    if (dx == 0 && dy == 0)
        map->autoscroll.stop();
    else
        map->scroll_request = true;
}

void RouteMap::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    // From here on everything is painted in content coordinates. The order matters: lines first so
    // that boxes cover their ends, then arrows, and the drag band on top.
    painter.translate(-offset());
    const QColor normal = named_color("Tree_Lines", QColor(90, 90, 90));
    const QColor marked = named_color("Wrkf_DocSign_fg", QColor(200, 40, 40));
    const int width = pen_width("Graph_Line_3", 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        painter.setPen(QPen(static_cast<int>(i) == selected_line ? marked : normal, width));
        const std::vector<GraphPoint> &p = lines[i].points;
        for (std::size_t k = 1; k < p.size(); ++k)
            painter.drawLine(QPoint(p[k - 1].x, p[k - 1].y), QPoint(p[k].x, p[k].y));
    }
    const QFontMetrics fm(defaults.font);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].isNull())
            continue;
        Format f = format_of(static_cast<int>(i));
        // A selected box is shown by swapping its own colours, so it stands out whatever format
        // its step type has.
        if (is_selected(static_cast<int>(i)))
            std::swap(f.bg, f.fg);
        painter.setPen(QPen(f.fg, 1));
        painter.setBrush(f.bg);
        // A one-pixel outline drawn with drawRect reaches one pixel past the rectangle's width and
        // height; taking one off keeps it inside the box.
        painter.drawRect(boxes[i].adjusted(0, 0, -1, -1));
        // A step's name shows whole: a smaller font where the box is narrow for it.
        const QString label = QString::fromStdString(model.kinds[i].label);
        QFont font = f.font;
        const int room = boxes[i].width() - 4;
        // Goes down in half points until the label fits the box less 4 pixels, or the size is down
        // to 5. A 10 point font is tried at 9.5, 9 and so on; a label still too wide at 5 is drawn
        // at that size. A font set in pixels reports a negative point size and is left as it is.
        for (qreal size = font.pointSizeF(); size > 5 && QFontMetrics(font).horizontalAdvance(label) > room;
             size -= 0.5)
            font.setPointSizeF(size - 0.5);
        painter.setFont(font);
        painter.drawText(boxes[i], Qt::AlignCenter, label);
    }
    const QIcon icon = kit_icon("prlicon.ArrowDown");
    for (int node : arrows) {
        if (boxes[node].isNull())
            continue;
        const QSize size = icon.isNull() ? QSize(12, 12) : icon.actualSize(QSize(16, 16));
        // Centred over the box and resting on its top edge: for a box at y 80 and a size of 12 it
        // covers 68 to 79.
        const QRect at(boxes[node].center().x() - size.width() / 2, boxes[node].top() - size.height(), size.width(),
                       size.height());
        if (!icon.isNull()) {
            icon.paint(&painter, at);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(marked);
            const QPoint tri[3] = {at.topLeft(), at.topRight(), QPoint(at.center().x(), at.bottom())};
            painter.drawPolygon(tri, 3);
        }
    }
    if (band_drawn) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(marked, 1, Qt::DashLine));
        painter.drawRect(band);
    }
}

void RouteMap::mousePressEvent(QMouseEvent *event)
{
    const QPoint c = event->pos() + offset();
    const int node = box_at(c);
    if (node >= 0) {
        // The begin box takes no part in selecting or dragging, whatever the button, and a press
        // on it leaves the present selection alone.
        if (is_begin(node))
            return;
        if (event->button() == Qt::LeftButton) {
            // With the left button an end box is dragged, never selected. DRAG is stored already
            // at the press, so it is there by the time a drop event runs.
            if (is_end(node)) {
                drag_node = node;
                drag_target = -1;
                drag_start = c;
                band = boxes[node];
                band_drawn = true;
                put_step(model.layout.nodes[node].step, "DRAG");
                grabKeyboard();
                viewport()->update();
                return;
            }
            short join_mode = 0;
            // While the frame is in join mode a click on a box drops the selection instead of
            // making one. If the mode cannot be read, the click selects as usual.
            if (GUI_Graph_GetJoinMode(frame, &join_mode) == RC_OK && join_mode != 0) {
                clear_selection();
                return;
            }
            // Ctrl adds or removes a box only when no line is selected; otherwise the click
            // replaces the selection, which keeps boxes and lines from being selected together.
            const bool many = (event->modifiers() & Qt::ControlModifier) && selected_line < 0;
            if (!many) {
                selected_boxes.assign(1, node);
                selected_line = -1;
            } else if (is_selected(node)) {
                selected_boxes.erase(std::find(selected_boxes.begin(), selected_boxes.end(), node));
            } else {
                selected_boxes.push_back(node);
            }
            viewport()->update();
            return;
        }
        if (event->button() == Qt::RightButton) {
            if (is_end(node))
                return;
            // A right click narrows the selection to this box before the event runs, so a method
            // that asks for the selected step gets the one under the pointer.
            selected_boxes.assign(1, node);
            selected_line = -1;
            viewport()->update();
            if (!has_event(FRM_EV_RIGHT_CLICK))
                return;
            const std::string &step = model.layout.nodes[node].step;
            MDscEl *d = nullptr;
            if (frame->cld == nullptr)
                frame->cld = SetCreate("CLD");
            if (MDscAddEl(&d, 1, "STEP_ID", KDT_STR_TYPE, 15, 0, step.c_str()) == RC_OK) {
                (void)ECOM_GEN_MDscToParam(d, frame->cld, "PARAM");
                MDscFree(d, 1);
            }
            const char *eo = model.eo.empty() ? nullptr : model.eo.c_str();
            short fork = 0, join = 0, event_step = 0, allowed = 0;
            // The event runs only if every question is answered without error: the step must be
            // none of the three tool steps, and the last check must allow it. The chain stops at
            // the first no, and a failed check counts as a no.
            if (GUI_Graph_ChkToolStep(model.route.c_str(), eo, step.c_str(), "WkFl_Fork", &fork) == RC_OK &&
                GUI_Graph_ChkToolStep(model.route.c_str(), eo, step.c_str(), "WkFl_WaitUntil", &join) == RC_OK &&
                GUI_Graph_ChkToolStep(model.route.c_str(), eo, step.c_str(), "WkFl_InitEvent", &event_step) == RC_OK &&
                fork == 0 && join == 0 && event_step == 0 &&
                GUI_Graph_ChkStepBeforeProc(model.route.c_str(), eo, step.c_str(), &allowed) == RC_OK && allowed == 1)
                run_event(FRM_EV_RIGHT_CLICK);
            return;
        }
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Reached only when no box was hit, so a box wins over a line passing beneath it. Ground
        // with neither starts scrolling by hand and keeps the selection.
        const int line = line_at(c);
        if (line >= 0) {
            selected_boxes.clear();
            selected_line = line;
            viewport()->update();
            return;
        }
        hand = true;
        hand_from = event->pos();
        viewport()->setCursor(catalogue_value("graph", "Hand").empty() ? Qt::OpenHandCursor : Qt::PointingHandCursor);
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void RouteMap::mouseMoveEvent(QMouseEvent *event)
{
    if (drag_node >= 0) {
        track(event->pos());
        return;
    }
    if (hand) {
        // The map follows the hand: moving 10 to the right lowers the scroll value by 10. The
        // start point is renewed after each move, so the difference covers just the last step and
        // is not added twice.
        const QPoint delta = event->pos() - hand_from;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
        hand_from = event->pos();
    }
}

void RouteMap::mouseReleaseEvent(QMouseEvent *event)
{
    if (drag_node >= 0) {
        // The target is worked out once more at the point of release, which may differ from the
        // last move event. Should this start the scroll timer, end_drag() stops it again.
        track(event->pos());
        end_drag(false);
        return;
    }
    if (hand) {
        hand = false;
        viewport()->unsetCursor();
    }
}

void RouteMap::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int node = box_at(event->pos() + offset());
    if (event->button() != Qt::LeftButton || node < 0 || is_begin(node) || is_end(node))
        return;
    // The first press of the double click has normally selected the box. In join mode it cleared
    // the selection instead, and then nothing is activated.
    if (!selected_boxes.empty() && has_event(FRM_EV_ACTIVATE))
        run_event(FRM_EV_ACTIVATE);
}

// ---- finding the widget -----------------------------------------------------------------

// The route map below the widget whose member names owner.
template <class Owner>
RouteMap *map_below(void *widget, Owner *RouteMap::*member, Owner *owner)
{
    auto *host = static_cast<QWidget *>(widget);
    if (host == nullptr)
        return nullptr;
    for (RouteMap *m : host->findChildren<RouteMap *>())
        if (m->*member == owner)
            return m;
    return nullptr;
}

RouteMap *map_of_object(FrmObject *object)
{
    return object != nullptr ? map_below(object->widget, &RouteMap::object, object) : nullptr;
}

RouteMap *map_of_frame(FrmFrame *frame)
{
    return frame != nullptr ? map_below(frame->window, &RouteMap::frame, frame) : nullptr;
}

// The copy comes from malloc and belongs to the caller, who must release it with free. It is null
// when memory runs out.
char *copy_text(const std::string &s)
{
    char *p = static_cast<char *>(std::malloc(s.size() + 1));
    if (p != nullptr)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// With several boxes selected this gives the one selected first; the multiple query below returns
// the whole list. Without a map or a selected box, step is not written.
[[nodiscard]] Rc selected_node(FrmFrame *frame, char **step)
{
    RouteMap *m = map_of_frame(frame);
    if (m == nullptr || m->selected_boxes.empty())
        return RC_FAILED;
    *step = copy_text(m->model.layout.nodes[m->selected_boxes.front()].step);
    return *step != nullptr ? RC_OK : RC_FAILED;
}

[[nodiscard]] Rc selected_edge(FrmFrame *frame, char **from, char **to)
{
    RouteMap *m = map_of_frame(frame);
    if (m == nullptr || m->selected_line < 0)
        return RC_FAILED;
    const GraphLine &l = m->lines[m->selected_line];
    *from = copy_text(m->model.layout.nodes[l.from].step);
    *to = copy_text(m->model.layout.nodes[l.to].step);
    return *from != nullptr && *to != nullptr ? RC_OK : RC_FAILED;
}

// Called through the view sink. It needs the map that GUI_Graph_BeforeInitSet put in place, and
// reports a load failure when the object has none.
[[nodiscard]] Rc draw_model(FrmFrame *, FrmObject *object, const GraphModel &model)
{
    RouteMap *m = map_of_object(object);
    if (m == nullptr)
        return mess_report("E-2111-GUI-GRAPH_LOAD_FAILURE", kControlArea);
    QWidget *window = m->window();
    if (window != nullptr)
        window->setCursor(Qt::WaitCursor);
    m->draw(model);
    if (window != nullptr)
        window->unsetCursor();
    return RC_OK;
}

[[nodiscard]] Rc draw_arrows(FrmFrame *, FrmObject *object, const std::vector<std::string> &steps, int compare_length)
{
    RouteMap *m = map_of_object(object);
    if (m == nullptr)
        return mess_report("E-2111-GUI-GRAPH_LOAD_FAILURE", kControlArea);
    // A positive length compares only that many leading characters: with 3, the steps 100A and
    // 100B count as equal, so one entry may mark several nodes. Zero or less compares whole names.
    const std::size_t n = compare_length > 0 ? static_cast<std::size_t>(compare_length) : std::string::npos;
    // New arrows are added to those already shown, and a node is not entered twice.
    for (const std::string &s : steps)
        for (std::size_t i = 0; i < m->model.layout.nodes.size(); ++i)
            if (m->model.layout.nodes[i].step.substr(0, n) == s.substr(0, n) &&
                std::find(m->arrows.begin(), m->arrows.end(), static_cast<int>(i)) == m->arrows.end())
                m->arrows.push_back(static_cast<int>(i));
    m->viewport()->update();
    return RC_OK;
}

} // namespace

// ---- set-up ----------------------------------------------------------------------

Rc GUI_Graph_BeforeInitSet(FrmFrame *frame, FrmObject *object)
{
    if (frame == nullptr || object == nullptr || object->widget == nullptr)
        return RC_FAILED;
    auto *designed = static_cast<QWidget *>(GUI_FindWgtRc(object->widget, GUI_GRAPH_PATH));
    auto *overlay = static_cast<QWidget *>(GUI_FindWgtRc(object->widget, kOverlayPath));
    // Both designed widgets are required, and the first needs a parent, because the map is created
    // as its sibling. The parent then also owns the map and deletes it.
    if (designed == nullptr || overlay == nullptr || designed->parentWidget() == nullptr)
        return mess_report("E-2111-GUI-GRAPH_LOAD_FAILURE", kControlArea);
    if (object->field_count <= 0 || object->fields == nullptr)
        return RC_FAILED;
    Format defaults{QColor(Qt::white), QColor(Qt::black), QFont()};
    // The same object is passed as result and as defaults. The assignment inside changes nothing
    // then, and only what the first field's attribute really provides replaces white, black and
    // the standard font.
    if (!field_format(object->fields[0], &defaults, defaults))
        return mess_report("W-1102-GUI-SET_GR_ATTR", kControlArea);
    auto *map = new RouteMap(designed->parentWidget(), frame, object);
    map->defaults = defaults;
    if (Entity *cond = cld_entity(frame->cld, "COND_FLD"); cond != nullptr && cond->descr != nullptr)
        for (short i = 0; cond->descr[i].name != nullptr && i < kMaxConditions; ++i) {
            const FrmField *field = nullptr;
            // A condition belongs to the field whose id equals its name; that field supplies the
            // format. Conditions without such a field, without a readable attribute or without a
            // value are passed over.
            for (short k = 0; k < object->field_count && field == nullptr; ++k)
                if (std::strcmp(object->fields[k].id, cond->descr[i].name) == 0)
                    field = &object->fields[k];
            Format f;
            if (field == nullptr || !field_format(*field, &f, defaults) || cond->descr[i].value == nullptr)
                continue;
            // Zero-filled and written one short of its size, so the text stays terminated. The
            // text 7 becomes step type 7; a value that is not text leaves it empty and gives type
            // 0, which format_of() never looks up.
            char text[32] = {0};
            if (type_is_text(cond->descr[i].type))
                std::strncpy(text, static_cast<const char *>(cond->descr[i].value), sizeof text - 1);
            map->conditions.emplace_back(static_cast<short>(std::atoi(text)), f);
        }
    // The map takes over the place, object name and kitName of the designed widget, which is
    // hidden and stripped of both names so that two siblings do not answer to the same one.
    map->setGeometry(designed->geometry());
    map->setObjectName(designed->objectName());
    map->setProperty("kitName", designed->property("kitName"));
    designed->hide();
    designed->setObjectName(QString());
    designed->setProperty("kitName", QVariant());
    overlay->hide();
    map->show();
    return RC_OK;
}

Rc GUI_Graph_AfterInitSet(FrmFrame *frame, FrmObject *object)
{
    if (frame == nullptr || object == nullptr || object->widget == nullptr ||
        GUI_FindWgtRc(object->widget, GUI_GRAPH_PATH) == nullptr ||
        GUI_FindWgtRc(object->widget, kOverlayPath) == nullptr)
        return mess_report("E-2111-GUI-GRAPH_LOAD_FAILURE", kControlArea);
    return RC_OK;
}

// The list is emptied first, so a failure leaves no old steps in it. A selected line is a failure,
// while a map with nothing selected succeeds with an empty list.
Rc GUI_Graph_GetMultipleSelectedNodes(FrmFrame *frame, std::vector<std::string> &steps)
{
    steps.clear();
    RouteMap *m = map_of_frame(frame);
    if (m == nullptr || m->selected_line >= 0)
        return RC_FAILED;
    for (int node : m->selected_boxes)
        steps.push_back(m->model.layout.nodes[node].step);
    return RC_OK;
}

// Three outcomes: a selected line gives 0 and a failure, selected boxes give their number, and an
// empty selection succeeds without writing count, so the caller must set it beforehand.
Rc GUI_Graph_GetSelectedNodesNum(FrmFrame *frame, short *count)
{
    RouteMap *m = map_of_frame(frame);
    if (m == nullptr)
        return RC_FAILED;
    if (m->selected_line >= 0) {
        *count = 0;
        return RC_FAILED;
    }
    if (!m->selected_boxes.empty())
        *count = static_cast<short>(m->selected_boxes.size());
    return RC_OK;
}

void GUI_Graph_InstallPackage()
{
    GUI_KitRegisterGraphBuilder(GuiObjectBuilder{GUI_Graph_BeforeInitSet, GUI_Graph_AfterInitSet});
    // Static because the address is handed over: the sink, like the selection source below, has to
    // outlive this call.
    static const GraphViewSink sink{draw_model, draw_arrows};
    GUI_Graph_SetView(&sink);
    static const GraphSelectionSource source{selected_node, selected_edge};
    GUI_Graph_SetSelectionSource(&source);
    // The methods that work on several steps (attach to the selected steps)
    // read every selected box; none while a line is selected.
    GUI_Graph_SetMultiSelectionSource([](FrmFrame *frame, std::vector<std::string> &steps) {
        (void)GUI_Graph_GetMultipleSelectedNodes(frame, steps); // 3 leaves steps empty
    });
}

QWidget *GUI_Graph_Viewport(FrmObject *object)
{
    RouteMap *m = map_of_object(object);
    return m != nullptr ? m->viewport() : nullptr;
}

int GUI_Graph_BoxCount(FrmObject *object)
{
    RouteMap *m = map_of_object(object);
    return m == nullptr
        ? 0
        : static_cast<int>(std::count_if(m->boxes.begin(), m->boxes.end(), [](const QRect &r) { return !r.isNull(); }));
}

// In viewport coordinates, so the result changes as the map scrolls and may lie outside the
// visible part. A step that is unknown or not drawn gives a null rectangle.
QRect GUI_Graph_BoxRect(FrmObject *object, const std::string &step)
{
    RouteMap *m = map_of_object(object);
    const int at = m != nullptr ? graph_find(m->model.layout, step) : -1;
    if (at < 0 || m->boxes[at].isNull())
        return QRect();
    return m->boxes[at].translated(-m->offset());
}

// Gives a point on the line in viewport coordinates, or (-1, -1) when there is no map or no such
// line with at least two points.
QPoint GUI_Graph_LinePoint(FrmObject *object, const std::string &from, const std::string &to)
{
    RouteMap *m = map_of_object(object);
    if (m == nullptr)
        return QPoint(-1, -1);
    const int f = graph_find(m->model.layout, from), t = graph_find(m->model.layout, to);
    for (const GraphLine &l : m->lines)
        if (l.from == f && l.to == t && l.points.size() >= 2) {
            // The middle of the longest segment.
            std::size_t best = 1;
            // Starts below zero so that even a segment of length 0 is accepted as the first
            // candidate.
            int length = -1;
            for (std::size_t k = 1; k < l.points.size(); ++k) {
                // The sum of both distances, which is the exact length for level and upright
                // segments. The points (0,0), (0,20), (60,20) give 20 and 60, so the second
                // segment is taken and its middle is (30,20). Of equal lengths the first stays.
                const int d = std::abs(l.points[k].x - l.points[k - 1].x) + std::abs(l.points[k].y - l.points[k - 1].y);
                if (d > length) {
                    length = d;
                    best = k;
                }
            }
            const QPoint mid((l.points[best - 1].x + l.points[best].x) / 2,
                             (l.points[best - 1].y + l.points[best].y) / 2);
            return mid - m->offset();
        }
    return QPoint(-1, -1);
}

// The steps come in the order in which their arrows were set, not in the order of the nodes. No
// map gives an empty list.
std::vector<std::string> GUI_Graph_ArrowSteps(FrmObject *object)
{
    std::vector<std::string> out;
    if (RouteMap *m = map_of_object(object))
        for (int node : m->arrows)
            out.push_back(m->model.layout.nodes[node].step);
    return out;
}
