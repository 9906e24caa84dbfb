// programs/Pirlarw/selection_dialog.cpp - the selection dialog.
#include "programs/Pirlarw/selection_dialog.h"

#include "programs/Pirlarw/object_names.h"
#include "reports/connect_db.h"
#include "reports/mainwindow/guard.h"
#include "reports/rw_list.h"
#include "reports/rw_state.h"
#include "reports/setup/criteria.h"
#include "reports/setup/select_choice.h"
#include "reports/work_db.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// Builds and runs the two-list dialog. FillSelectList constructs it, has both lists filled through
// QtListBox adapters and then blocks in exec(). Choosing an entry moves its QListWidgetItem from
// one list to the other, so the id stored under kIdRole travels with the text. OK reads text and
// id back from the chosen list and passes them to rw_select_ok. The lists are filled before
// exec(), and nothing is written to the criterion until OK.
constexpr int kIdRole = Qt::UserRole;

// The static is built on first use, so a hook can be set at any time, even before the first
// dialog. An empty function means that no hook runs.
std::function<void(frmSelectList &)> &dialog_hook()
{
    static std::function<void(frmSelectList &)> hook;
    return hook;
}

// A list box as the logic fills it.
class QtListBox final : public RwListView {
public:
    explicit QtListBox(QListWidget *list) : list_(list) {}
    void clear() override { list_->clear(); }
    int count() const override { return list_->count(); }
    void add(const std::string &text) override
    {
        // Text and id are set before the entry joins the list, because a sorted list places it by
        // its text on insertion.
        auto *entry = new QListWidgetItem(QString::fromStdString(text));
        entry->setData(kIdRole, 0);
        list_->addItem(entry);
        last_ = entry;
    }
    std::string text(int index) const override { return list_->item(index)->text().toStdString(); }
    int32_t data(int index) const override { return list_->item(index)->data(kIdRole).toInt(); }
    // A sorted list has placed the last entry added in its order: the data
    // goes with that entry, not with the position.
    void set_data(int index, int32_t data) override
    {
        // Example: a sorted list holds "B" and "A" is added. "A" lands in row 0, yet the caller
        // names row 1, the last; item(1) would give "B" the id meant for "A", while last_ still
        // points at "A".
        QListWidgetItem *entry = index == count() - 1 && last_ != nullptr ? last_ : list_->item(index);
        entry->setData(kIdRole, data);
    }
    int selected() const override { return list_->currentRow(); }
    void select(int index) override { list_->setCurrentRow(index); }

private:
    QListWidget *list_;
    QListWidgetItem *last_ = nullptr;
};

// The label over the chosen list: a click removes the selected entries.
class ClickLabel final : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> on_click;

protected:
    // The label's own handling comes first, then the callback. The button is not checked, so
    // releasing any of them counts as a click.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (on_click)
            on_click();
    }
};

// 1440 twips make an inch, taken as 96 pixels, so 15 twips are one pixel: px(3015) is 201. The
// integer division drops a remainder.
int px(int twips)
{
    return twips * 96 / 1440;
}

QListWidget *list_box(QWidget *parent, const char *name, bool sorted, int left, int top)
{
    auto *l = named(new QListWidget(parent), name);
    l->setSortingEnabled(sorted);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setGeometry(px(left), px(top), px(3015), px(2595));
    return l;
}

} // namespace

// The window flags leave a title without a close button, so the user leaves by OK, Cancel or the
// Escape key.
frmSelectList::frmSelectList(RwPanelView &view, const std::string &code, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), view_(view), code_(code)
{
    setObjectName("frmSelectList");
    setWindowTitle("Select Projects");
    setFixedSize(px(8910), px(3945));
    QFont font("MS Sans Serif");
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    auto *frame = named(new QWidget(this), "SSFrameList");
    frame->setGeometry(px(90), px(90), px(8685), px(3285));
    lbl_db_ = named(new QLabel("Available Projects", frame), "lblDB");
    lbl_db_->setGeometry(px(180), px(120), px(2835), px(255));
    auto *select = named(new ClickLabel("Report Projects", frame), "lblSelect");
    select->setGeometry(px(5400), px(120), px(2955), px(255));
    select->on_click = [this] { mdlFormUtil::Guarded([this] { Remove(); }); };
    lbl_select_ = select;
    db_ = list_box(frame, "lstDB", true, 180, 480);
    sorted_ = list_box(frame, "lstSelectSorted", true, 5400, 480);
    not_sorted_ = list_box(frame, "lstSelectNotSorted", false, 5400, 1035);
    sorted_->hide();
    not_sorted_->hide();
    // Codes that start with C, and R_I, keep the order of adding; the others, an empty code
    // included, use the sorted list. From here on the code works through chosen_, and the other
    // right-hand list stays hidden.
    const bool in_order = !code.empty() && (code[0] == 'C' || code == "R_I");
    chosen_ = in_order ? not_sorted_ : sorted_;
    if (in_order)
        not_sorted_->move(sorted_->pos()); // the same place as the sorted list
    chosen_->show();
    const auto button = [&](QWidget *owner, const char *name, const char *caption, int left, int top,
                            void (frmSelectList::*run)()) {
        auto *b = named(new QPushButton(caption, owner), name);
        // The fourth letter of the name sets the width: cmdOK and cmdCancel get 1230 twips (82
        // pixels), the others 1935 (129 pixels). A new button with O or C in that place would come
        // out narrow too.
        b->setGeometry(px(left), px(top), px(name[3] == 'O' || name[3] == 'C' ? 1230 : 1935), px(375));
        // run is captured by value, since the parameter is gone by the time a click arrives.
        connect(b, &QPushButton::clicked, this, [this, run] { mdlFormUtil::Guarded([&] { (this->*run)(); }); });
        return b;
    };
    QPushButton *add = button(frame, "cmdAdd", "A&dd >", 3315, 720, &frmSelectList::Add);
    QPushButton *add_all = button(frame, "cmdAddAll", "&Add All >>", 3315, 1200, &frmSelectList::AddAll);
    QPushButton *remove = button(frame, "cmdRemove", "< &Remove", 3315, 2115, &frmSelectList::Remove);
    QPushButton *remove_all = button(frame, "cmdRemoveAll", "<< Remo&ve All", 3315, 2565, &frmSelectList::RemoveAll);
    QPushButton *ok = button(this, "cmdOK", "OK", 2400, 3480, &frmSelectList::OK);
    // Cancel goes to QDialog's reject, which closes the dialog without passing through
    // rw_select_ok.
    QPushButton *cancel = button(this, "cmdCancel", "Cancel", 5280, 3480, &frmSelectList::reject);
    ok->setDefault(true);
    // The captions given above stay unless LoadLabels is set; then each is replaced by the system
    // message of its number.
    if (rw().LoadLabels) {
        const std::pair<QPushButton *, int16_t> captions[] = {{add, 333},        {add_all, 334}, {remove, 335},
                                                              {remove_all, 336}, {ok, 312},      {cancel, 314}};
        for (const auto &[b, id] : captions)
            b->setText(QString::fromStdString(mdlAccesDbUtil::GetSysMessage(id, 0, 0, "")));
    }
    connect(db_, &QListWidget::itemDoubleClicked, this, [this] { mdlFormUtil::Guarded([this] { Add(); }); });
    for (QListWidget *l : {sorted_, not_sorted_})
        connect(l, &QListWidget::itemDoubleClicked, this, [this] { mdlFormUtil::Guarded([this] { Remove(); }); });
}

// takeItem gives up the list's ownership of an entry and addItem hands it to the other list, so
// the entry is moved, not copied.
void frmSelectList::move_selected(QListWidget *from, QListWidget *to)
{
    if (from->currentRow() < 0) {
        QApplication::beep();
        return;
    }
    const QList<QListWidgetItem *> picked = from->selectedItems();
    int last = -1;
    if (picked.size() == 1) {
        last = from->row(picked.front());
        to->addItem(from->takeItem(last));
    } else {
        // After a take the next entry slides into the same row, so row advances only past entries
        // that stay. With rows 1 and 3 of five selected, row 1 goes first, the old row 3 is then
        // found at row 2, and last ends as 2.
        for (int row = 0; row < from->count();) {
            if (from->item(row)->isSelected()) {
                to->addItem(from->takeItem(row));
                last = row;
            } else {
                ++row;
            }
        }
        // There is a current row but no selection: no entry moves, and the second one is selected
        // below if it exists.
        if (last < 0)
            last = 1;
    }
    to->clearSelection();
    // The entry that moved up into the last freed row is selected, so repeated clicks walk down
    // the list. If the freed row was the end of the list, nothing is selected here.
    if (last >= 0 && last < from->count()) {
        from->setCurrentRow(last);
        from->item(last)->setSelected(true);
    }
}

void frmSelectList::move_all(QListWidget *from, QListWidget *to)
{
    if (from->count() == 0) {
        QApplication::beep();
        return;
    }
    // A sorted list sorts once at the end, not at every entry.
    const bool sorted = to->isSortingEnabled();
    to->setSortingEnabled(false);
    std::vector<QListWidgetItem *> moved(static_cast<std::size_t>(from->count()));
    // Taking the last row shifts no other row. The index runs one above the row, so the unsigned
    // counter can stop at 0 without wrapping.
    for (auto i = moved.size(); i > 0; --i) // taken from the end, kept in list order
        moved[i - 1] = from->takeItem(static_cast<int>(i) - 1);
    for (QListWidgetItem *entry : moved)
        to->addItem(entry);
    // The earlier setting is restored rather than switched on, because the list that keeps the
    // order of adding passes through here too.
    to->setSortingEnabled(sorted);
    to->clearSelection();
}

void frmSelectList::Add()
{
    move_selected(db_, chosen_);
}

void frmSelectList::AddAll()
{
    move_all(db_, chosen_);
}

// The label over the right list and a double-click in it end here as well. The left list is
// sorted, so an entry returns to its sorted place there.
void frmSelectList::Remove()
{
    move_selected(chosen_, db_);
}

void frmSelectList::RemoveAll()
{
    move_all(chosen_, db_);
}

// Entries go out in the order shown, which matters for the unsorted list. The last argument tells
// whether the left list is empty. Any answer but Closed leaves the dialog open with both lists
// untouched.
void frmSelectList::OK()
{
    std::vector<std::pair<std::string, int32_t>> entries;
    for (int i = 0; i < chosen_->count(); ++i)
        entries.emplace_back(chosen_->item(i)->text().toStdString(), chosen_->item(i)->data(kIdRole).toInt());
    if (rw_select_ok(view_, code_, entries, db_->count() == 0) == RwSelectOk::Closed)
        accept();
}

void rw_set_select_dialog_hook(std::function<void(frmSelectList &)> hook)
{
    dialog_hook() = std::move(hook);
}

namespace frmStart {

void FillSelectList(RwPanelView &view, const std::string &p_List, QWidget *parent)
{
    frmSelectList dialog(view, p_List, parent);
    const RwListCode *code = rw_list_code(p_List);
    // state can be set only when code is, so the block that fills the lists uses *code without a
    // test of its own.
    RwSelection *state = code != nullptr ? rw_criterion_of(code->group, code->main) : nullptr;
    if (code != nullptr) {
        const std::array<std::string, 3> captions = rw_list_captions(*code);
        dialog.setWindowTitle(QString::fromStdString(captions[0]));
        dialog.lblDB()->setText(QString::fromStdString(captions[1]));
        dialog.lblSelect()->setText(QString::fromStdString(captions[2]));
    }
    if (state != nullptr) {
        const RwListSource source = rw_list_source(*code);
        std::vector<std::string> texts;
        for (const auto &v : state->entries)
            texts.push_back(v.first);
        // The adapters are needed only during the fill; the ids stay in the widgets' entries,
        // where OK finds them.
        QtListBox available(dialog.lstDB()), chosen(dialog.chosen());
        mdlConnectDbUtil::FillSelectLists(&available, &chosen, texts, state->count, state->all ? 1 : 0, source.combo,
                                          source.sql, code->with_ids, source.leading,
                                          code->in_order ? std::optional<bool>(state->none) : std::optional<bool>(false),
                                          source.values);
    }
    if (parent != nullptr)
        dialog.move(parent->geometry().center() - dialog.rect().center());
    if (dialog_hook()) {
        // The zero timer fires in the event loop that exec() starts, so the hook meets a dialog
        // already shown. The reference stays valid because this function does not return before
        // exec() does.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog_hook()(dialog); });
    }
    dialog.exec();
}

} // namespace frmStart
