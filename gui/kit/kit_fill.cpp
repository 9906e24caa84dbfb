// gui/kit/kit_fill.cpp - frames built from their own geometry grow with
// their window.
//
// The objects keep the boxes the frame gives them; what the window has more
// (or less) than their bounding box goes to the frame's default object when
// that is a list or a data panel: it grows, the objects below it move down,
// those to its right move right, and an object as wide as it (a row of
// buttons above or below a list) widens with it. The text fields of a data
// panel that grows widen with it. A default object that is only a note (a
// panel of titles above a list) keeps its size, and the frame's list grows in
// its place. Frames from a resource window keep the window's own layout, but
// for a structure browser, which grows as a list does.
#include "gui/kit/gui_kit_qt.h"

#include "gui/frm_desc.h"

#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>

#include <algorithm>
#include <vector>

namespace {

constexpr int kMargin = 10;
constexpr int kNear = 6;    // pixels within which two edges count as one
constexpr int kLeast = 120; // the default object never shrinks below this (nor below its own size)

enum class Move { Grow, Down, Right, Widen, DownWiden, RightTaller, Stay };

struct Placed {
    QPointer<QWidget> widget;
    QRect box;
    Move move;
};

struct FieldBox {
    QPointer<QWidget> widget;
    QRect box;
};

class FillLayout : public QObject {
public:
    FillLayout(QWidget *container, std::vector<Placed> placed, std::vector<FieldBox> fields, QSize base)
        : QObject(container), container_(container), placed_(std::move(placed)), fields_(std::move(fields)), base_(base)
    {
        container->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == container_ && event->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    void apply()
    {
        if (!container_)
            return;
        int dx = container_->width() - base_.width();
        int dy = container_->height() - base_.height();
        // A smaller window shrinks the default object down to kLeast, and one
        // the frame made smaller than that (a panel of one line) not at all:
        // it never grows past what the window adds.
        for (const Placed &p : placed_)
            if (p.move == Move::Grow) {
                dx = std::max(dx, std::min(0, kLeast - p.box.width()));
                dy = std::max(dy, std::min(0, kLeast - p.box.height()));
            }
        for (const Placed &p : placed_) {
            if (!p.widget)
                continue;
            QRect r = p.box;
            switch (p.move) {
            case Move::Grow:
                r.setSize(r.size() + QSize(dx, dy));
                break;
            case Move::Down:
                r.translate(0, dy);
                break;
            case Move::Right:
                r.translate(dx, 0);
                break;
            case Move::Widen:
                r.setWidth(r.width() + dx);
                break;
            case Move::DownWiden:
                r.translate(0, dy);
                r.setWidth(r.width() + dx);
                break;
            case Move::RightTaller:
                r.translate(dx, 0);
                r.setHeight(r.height() + dy);
                break;
            case Move::Stay:
                break;
            }
            p.widget->setGeometry(r);
        }
        int right = 0, bottom = 0;
        for (const FieldBox &f : fields_) {
            if (!f.widget)
                continue;
            QRect r = f.box;
            r.setWidth(std::max(f.box.width(), f.box.width() + dx));
            f.widget->setGeometry(r);
            right = std::max(right, r.right());
            bottom = std::max(bottom, r.bottom());
        }
        if (!fields_.empty() && fields_.front().widget)
            if (QWidget *inside = fields_.front().widget->parentWidget())
                inside->resize(std::max(inside->width(), right + kMargin),
                               std::max(inside->height(), bottom + kMargin));
    }

    QPointer<QWidget> container_;
    std::vector<Placed> placed_;
    std::vector<FieldBox> fields_;
    QSize base_;
};

bool near(int a, int b)
{
    return std::abs(a - b) <= kNear;
}

Move move_of(const QRect &o, const QRect &s)
{
    const bool as_wide = o.left() <= s.left() + kNear && o.right() >= s.right() - kNear;
    const bool as_high = o.top() <= s.top() + kNear && o.bottom() >= s.bottom() - kNear;
    if (o.top() >= s.bottom() - kNear)
        return as_wide ? Move::DownWiden : Move::Down;
    if (o.left() >= s.right() - kNear)
        return as_high ? Move::RightTaller : Move::Right;
    if (o.bottom() <= s.top() + kNear && as_wide)
        return Move::Widen;
    return near(o.left(), s.left()) && o.bottom() <= s.top() + kNear ? Move::Widen : Move::Stay;
}

// A panel holding nothing but titles: a note, not something to fill.
bool is_note(const FrmObject &o)
{
    if (o.kind != FRM_KIND_PANEL || o.field_count == 0)
        return false;
    return std::all_of(o.fields, o.fields + o.field_count,
                       [](const FrmField &f) { return f.kind == FRM_FLD_TITLE; });
}

// The object that takes what the window adds: the default object, or the
// frame's first list when the default object is a note.
FrmObject *filling_object(FrmFrame *frame)
{
    FrmObject *dflt = frame->dflt_activ_obj;
    if (dflt == nullptr || !is_note(*dflt))
        return dflt;
    for (short i = 0; i < frame->object_count; ++i)
        if (frame->objects[i].kind == FRM_KIND_TABLE)
            return &frame->objects[i];
    return dflt;
}

} // namespace

void kit_fill_layout(FrmFrame *frame)
{
    auto *window = frame != nullptr ? dynamic_cast<QMainWindow *>(static_cast<QObject *>(frame->window)) : nullptr;
    FrmObject *grows = frame != nullptr ? filling_object(frame) : nullptr;
    if (window == nullptr || grows == nullptr)
        return;
    // A structure browser grows with its window in a resource window too.
    const bool browser = grows->kind == FRM_KIND_BROWSER || grows->kind == FRM_KIND_BROWSER_2;
    if (!browser &&
        (frame->gr_alloc_type != 0 || grows->gr_alloc_type != 0 ||
         (grows->kind != FRM_KIND_TABLE && grows->kind != FRM_KIND_PANEL)))
        return;
    QWidget *container = kit_container(window);
    auto *stretched = static_cast<QWidget *>(grows->widget);
    if (container == nullptr || stretched == nullptr || stretched->parentWidget() != container)
        return;
    const QRect s = stretched->geometry();
    std::vector<Placed> placed;
    QRect bounds;
    for (short i = 0; i < frame->object_count; ++i) {
        FrmObject &o = frame->objects[i];
        auto *w = static_cast<QWidget *>(o.widget);
        if (w == nullptr || w->parentWidget() != container || o.kind == FRM_KIND_MENU_BAR ||
            o.kind == FRM_KIND_POPUP_MENU)
            continue;
        const QRect box = w->geometry();
        bounds = bounds.united(box);
        placed.push_back({w, box, &o == grows ? Move::Grow : move_of(box, s)});
    }
    // A data panel that grows widens its text fields.
    std::vector<FieldBox> fields;
    if (grows->kind == FRM_KIND_PANEL)
        for (short k = 0; k < grows->field_count; ++k) {
            auto *w = static_cast<QWidget *>(grows->fields[k].data_widget);
            if (w != nullptr && (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)))
                fields.push_back({w, w->geometry()});
        }
    if (auto *area = qobject_cast<QScrollArea *>(stretched); area && !fields.empty())
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QSize base(bounds.right() + 1 + kMargin, bounds.bottom() + 1 + kMargin);
    new FillLayout(container, std::move(placed), std::move(fields), base);
    // The window opens large enough for its objects, its menu bar and its
    // status line.
    int chrome = 0;
    if (QWidget *bar = window->menuWidget(); bar != nullptr && !bar->actions().isEmpty())
        chrome += bar->sizeHint().height();
    if (QStatusBar *status = window->findChild<QStatusBar *>(); status != nullptr)
        chrome += status->sizeHint().height();
    window->resize(std::max(window->width(), base.width()), std::max(window->height(), base.height() + chrome));
}
