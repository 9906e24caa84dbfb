// programs/Pirlarw/qt_panel_view.cpp - the main window's controls by name
// and index for the reports logic.
#include "programs/Pirlarw/main_window.h"
#include "reports/setup/criteria.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include <optional>

namespace {

// An array's control is named "name(index)", a single control by its name (index 0).
QString object_name(const std::string &control, int index)
{
    return QString::fromStdString(control + "(" + std::to_string(index) + ")");
}

// The chosen entries of the panels' ordered criteria ("CbomCriteria"(k),
// "IbomColumns"(k), "MriColumns"(k), "SbomColumns"(k): text, id as item
// data; the name with "All" or "None" for the flags) are the state their
// selection dialogs keep, not controls. Null for any other control.
const RwSelection *ordered_criterion(const std::string &control)
{
    RwCriteria &c = rw_criteria();
    const std::pair<const char *, const RwSelection *> states[] = {
        {"CbomCriteria", &c.CbomSelDb}, {"IbomColumns", &c.IbomSelDb}, {"MriColumns", &c.MriSelDb},
        {"SbomColumns", &c.SbomSelDb}};
    for (const auto &[name, state] : states)
        if (control == name)
            return state;
    return nullptr;
}

// A chosen entry of such a criterion; null past its count or for another control.
const std::pair<std::string, long> *chosen_entry(const std::string &control, int index)
{
    const RwSelection *c = ordered_criterion(control);
    if (c == nullptr || index < 0)
        return nullptr;
    const auto at = static_cast<std::size_t>(index);
    return index < c->count && at < c->entries.size() ? &c->entries[at] : nullptr;
}

// The flag ("All" or "None") of such a criterion named with it; none for another control.
std::optional<bool> criterion_flag(const std::string &control)
{
    for (const std::string flag : {"All", "None"})
        if (control.size() > flag.size() && control.ends_with(flag))
            if (const RwSelection *c = ordered_criterion(control.substr(0, control.size() - flag.size())))
                return flag == "All" ? c->all : c->none;
    return std::nullopt;
}

// The strip of that name. RwTabStrip has no meta-object of its own, so
// findChild<RwTabStrip *> would take any widget of the name (a scroll bar).
RwTabStrip *strip_named(const QWidget *root, const std::string &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(QString::fromStdString(name)))
        if (auto *strip = dynamic_cast<RwTabStrip *>(w))
            return strip;
    return nullptr;
}

} // namespace

QWidget *QtPanelView::find(const std::string &control, int index) const
{
    QWidget *root = root_;
    std::string name = control;
    // "frmLogo.txtPair": a control of another window ("tabMenuItem.tab" is
    // one of this window's).
    if (const auto dot = control.find('.'); dot != std::string::npos)
        if (const auto it = windows_.find(control.substr(0, dot)); it != windows_.end()) {
            root = it->second;
            name = control.substr(dot + 1);
        }
    QWidget *w = root->findChild<QWidget *>(object_name(name, index));
    if (w == nullptr && index == 0)
        w = root->findChild<QWidget *>(QString::fromStdString(name));
    return w;
}

void QtPanelView::minimise(const std::string &window)
{
    if (const auto it = windows_.find(window); it != windows_.end())
        it->second->showMinimized();
}

std::string QtPanelView::text(const std::string &control, int index) const
{
    if (ordered_criterion(control) != nullptr) {
        const auto *c = chosen_entry(control, index);
        return c != nullptr ? c->first : std::string();
    }
    QWidget *w = find(control, index);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text().toStdString();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText().toStdString();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text().toStdString();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title().toStdString();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text().toStdString();
    return {};
}

void QtPanelView::set_text(const std::string &control, int index, const std::string &text)
{
    const QString t = QString::fromStdString(text);
    QWidget *w = find(control, index);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(t);
        // A box the user cannot edit shows the beginning of a long text.
        if (e->isReadOnly())
            e->setCursorPosition(0);
    } else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(t);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        g->setTitle(t);
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(t);
}

int QtPanelView::list_index(const std::string &control, int index) const
{
    auto *c = qobject_cast<QComboBox *>(find(control, index));
    return c != nullptr ? c->currentIndex() : -1;
}

long QtPanelView::item_data(const std::string &control, int index) const
{
    if (const auto *c = chosen_entry(control, index))
        return c->second;
    auto *c = qobject_cast<QComboBox *>(find(control, index));
    return c != nullptr ? c->currentData().toLongLong() : 0;
}

bool QtPanelView::checked(const std::string &control, int index) const
{
    if (const std::optional<bool> flag = criterion_flag(control))
        return *flag;
    auto *c = qobject_cast<QCheckBox *>(find(control, index));
    return c != nullptr && c->isChecked();
}

bool QtPanelView::visible(const std::string &control, int index) const
{
    QWidget *w = find(control, index);
    if (auto *strip = w != nullptr ? dynamic_cast<RwTabStrip *>(w->parentWidget()) : nullptr;
        strip != nullptr && qobject_cast<QToolButton *>(w) != nullptr)
        for (int i = 0; i < strip->count(); ++i)
            if (strip->tabButton(i) == w)
                return strip->isTabVisible(i);
    // Shown on its page, whether or not that page is the current one.
    return w != nullptr && !w->isHidden();
}

void QtPanelView::set_visible(const std::string &control, int index, bool visible)
{
    QWidget *w = find(control, index);
    if (w == nullptr)
        return;
    // A tab of a strip ("tabMenuItem.tab", index): the strip hides its button.
    if (auto *strip = dynamic_cast<RwTabStrip *>(w->parentWidget()); strip != nullptr && qobject_cast<QToolButton *>(w))
        for (int i = 0; i < strip->count(); ++i)
            if (strip->tabButton(i) == w) {
                strip->setTabVisible(i, visible);
                return;
            }
    w->setVisible(visible);
}

void QtPanelView::set_enabled(const std::string &control, int index, bool enabled)
{
    QStringList names{object_name(control, index)};
    if (index == 0)
        names << QString::fromStdString(control);
    for (const QString &name : names) {
        for (QAction *a : root_->findChildren<QAction *>(name))
            a->setEnabled(enabled);
        for (QWidget *w : root_->findChildren<QWidget *>(name))
            w->setEnabled(enabled);
    }
}

void QtPanelView::focus(const std::string &control, int index)
{
    if (QWidget *w = find(control, index))
        w->setFocus();
}

int QtPanelView::value(const std::string &control) const
{
    if (control == "mnuPrintAll")
        return root_->findChild<QAction *>("mnuPrintAll")->isChecked() ? 1 : 0;
    if (auto *t = strip_named(root_, control))
        return t->currentIndex();
    if (auto *bar = root_->findChild<QScrollBar *>(QString::fromStdString(control)))
        return bar->value();
    const auto it = values_.find(control);
    return it == values_.end() ? 1 : it->second;
}

void QtPanelView::set_value(const std::string &control, int value)
{
    if (auto *t = strip_named(root_, control))
        t->setCurrentIndex(value);
    else if (auto *bar = root_->findChild<QScrollBar *>(QString::fromStdString(control)))
        bar->setValue(value);
    else
        values_[control] = value;
}

void QtPanelView::set_range(const std::string &control, int minimum, int maximum)
{
    if (auto *bar = root_->findChild<QScrollBar *>(QString::fromStdString(control)))
        bar->setRange(minimum, maximum);
}

void QtPanelView::process_events()
{
    QApplication::processEvents();
}

RwListView *QtPanelView::list(const std::string &control, int index)
{
    auto *combo = qobject_cast<QComboBox *>(find(control, index));
    if (combo == nullptr)
        return nullptr;
    auto &slot = lists_[combo];
    if (!slot)
        slot = std::make_unique<QtComboList>(combo);
    return slot.get();
}

void QtPanelView::set_locked(const std::string &control, int index, bool locked)
{
    if (auto *e = qobject_cast<QLineEdit *>(find(control, index)))
        e->setReadOnly(locked);
}

void QtPanelView::set_checked(const std::string &control, int index, bool checked)
{
    if (auto *c = qobject_cast<QCheckBox *>(find(control, index)))
        c->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool QtPanelView::enabled(const std::string &control, int index) const
{
    QWidget *w = find(control, index);
    return w != nullptr && w->isEnabled();
}
