// programs/Pirlarw/add_object_dialog.cpp - the Add Object dialog.
#include "programs/Pirlarw/add_object_dialog.h"

#include "programs/Pirlarw/object_names.h"

#include "reports/intf_file.h"
#include "reports/mainwindow/add_object.h"
#include "reports/mainwindow/guard.h"
#include "reports/rw_state.h"
#include "reports/rw_ui.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// The first text (sub id 0) of a system message.
QString message(int id)
{
    return QString::fromStdString(mdlAccesDbUtil::GetSysMessage(static_cast<int16_t>(id), 0, 0));
}

// Runs a handler at the dialog's boundary.
template <class F>
auto guard(F f)
{
    return [f = std::move(f)](auto &&...) { mdlFormUtil::Guarded(f); };
}

// Two rows of a grid, each a label and its box beside it; both are controls
// of arrays, named by their indexes.
template <class Box>
void labelled_rows(QGridLayout *grid, const std::array<const char *, 2> &captions, const char *label_array,
                   std::array<QLabel *, 2> &labels, const char *box_array, std::array<Box *, 2> &boxes)
{
    for (int i = 0; i < 2; ++i) {
        const auto at = static_cast<std::size_t>(i);
        labels[at] = named(new QLabel(captions[at]), indexed(label_array, i));
        boxes[at] = named(new Box, indexed(box_array, i));
        grid->addWidget(labels[at], i, 0);
        grid->addWidget(boxes[at], i, 1);
    }
}

} // namespace

frmAddObject::frmAddObject(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmAddObject");
    setWindowTitle("Add Object");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    const int dpi = logicalDpiX();
    setFixedSize(6720 * dpi / 1440, 4875 * dpi / 1440);
    auto *box = new QVBoxLayout(this);

    frmProject_ = named(new QGroupBox("Current Project ID:  "), "frmProject");
    auto *pl = new QHBoxLayout(frmProject_);
    pl->addWidget(named(new QLabel("Search Project:"), indexed("lblSelectProject", 0)));
    projects_ = named(new QComboBox, "cmbDbProjectsForUser");
    pl->addWidget(projects_, 1);
    box->addWidget(frmProject_);

    auto *kinds = named(new QGroupBox(" Object "), "frmObjSelect");
    auto *kl = new QHBoxLayout(kinds);
    int k = 0;
    for (const char *caption : {"Item", "Document", "EO", "Folder"}) {
        kinds_[static_cast<std::size_t>(k)] = named(new QRadioButton(caption), indexed("optObj", k));
        kl->addWidget(kinds_[static_cast<std::size_t>(k)]);
        ++k;
    }
    box->addWidget(kinds);

    auto *search = named(new QGroupBox(" Search for:"), "frmObjSearch");
    auto *sl = new QGridLayout(search);
    labelled_rows(sl, {"Object:", "Description:"}, "lblObjSearch", search_labels_, "txtObjSearch", search_);
    sl->addWidget(named(new QLabel("*"), indexed("lblObjSearch", 2)), 2, 0);
    sl->addWidget(named(new QLabel("- Wildcard Character"), indexed("lblObjSearch", 3)), 2, 1);
    auto *find = named(new QPushButton("Search"), "cmdObjSearch");
    find->setAutoDefault(false);
    sl->addWidget(find, 0, 2);
    box->addWidget(search);

    auto *details = named(new QGroupBox("Object Details "), "frmObjDetails");
    auto *dl = new QGridLayout(details);
    labelled_rows(dl, {"Object:", "Version:"}, "lblObjDetail", detail_labels_, "cmbDbDetailObj", details_);
    box->addWidget(details);

    auto *buttons = new QHBoxLayout;
    auto *okb = named(new QPushButton("OK"), indexed("cmdOK", 1));
    auto *apply = named(new QPushButton("Apply"), indexed("cmdOK", 0));
    auto *cancel = named(new QPushButton("Cancel"), "cmdCancel");
    okb->setDefault(true);
    apply->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch();
    for (QPushButton *b : {okb, apply, cancel})
        buttons->addWidget(b);
    box->addLayout(buttons);

    lists_[0] = std::make_unique<QtComboList>(projects_);
    lists_[1] = std::make_unique<QtComboList>(details_[0]);
    lists_[2] = std::make_unique<QtComboList>(details_[1]);

    // Load: placed over the main window, captions, "Item", the projects.
    if (parent != nullptr) {
        // Centred over the main window, kept inside its screen.
        QRect place(QPoint(), size());
        place.moveCenter(parent->geometry().center());
        if (const QScreen *screen = parent->screen()) {
            const QRect room = screen->availableGeometry();
            place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width())));
            place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height())));
        }
        move(place.topLeft());
    }
    rw_ui().wait_cursor(true);
    SetFormCaptions();
    for (int i = 0; i < 4; ++i)
        connect(kinds_[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                mdlFormUtil::Guarded([&] { kind_chosen(i); });
        });
    kinds_[0]->setChecked(true);
    connect(projects_, &QComboBox::currentIndexChanged, this, guard([this] { project_chosen(); }));
    const RwState &s = rw();
    const std::string current = rw_trim(s.IntfProjectId);
    mdlFormUtil::Guarded([&] {
        (void)mdlAddObject::FillFromQuery(&m_ProjectCodes, lists_[0].get(),
                                          mdlAddObject::ProjectsQuery(s.UserType, s.IntfUserName), false, current);
    });
    // The current project is always in the list, and chosen at first.
    bool listed = false;
    for (const auto &row : m_ProjectCodes)
        listed = listed || rw_trim(row[0]) == current;
    if (!listed) {
        m_ProjectCodes.push_back({current, current});
        lists_[0]->add(current);
        lists_[0]->select(lists_[0]->count() - 1);
    }
    m_LastProject = project();
    rw_ui().wait_cursor(false);
    connect(find, &QPushButton::clicked, this, guard([this] { FillDetailsObj(); }));
    for (int i = 0; i < 2; ++i)
        connect(details_[static_cast<std::size_t>(i)], &QComboBox::currentIndexChanged, this,
                guard([this, i] { object_chosen(i); }));
    connect(okb, &QPushButton::clicked, this, guard([this] { ok(1); }));
    connect(apply, &QPushButton::clicked, this, guard([this] { ok(0); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string frmAddObject::project() const
{
    const int i = projects_->currentIndex();
    return i < 0 || static_cast<std::size_t>(i) >= m_ProjectCodes.size() ? std::string()
                                                                         : rw_trim(m_ProjectCodes[static_cast<std::size_t>(i)][0]);
}

std::string frmAddObject::SetObjectCaption() const
{
    static const char *const words[] = {"Item", "Document", "EO", "Folder"};
    if (rw().LoadLabels)
        return message(303 + m_ObjectKind).toStdString();
    return words[m_ObjectKind];
}

void frmAddObject::SetFormCaptions()
{
    const QString project = QString::fromStdString(rw_trim(rw().IntfProjectId));
    if (!rw().LoadLabels) {
        frmProject_->setTitle(" Project ID: " + project + " ");
        return;
    }
    setWindowTitle(message(299));
    frmProject_->setTitle(" " + message(300) + project + " ");
    const std::vector<std::pair<const char *, int>> captions{
        {"lblSelectProject(0)", 301}, {"frmObjSelect", 302},    {"optObj(0)", 303},   {"optObj(1)", 304},
        {"optObj(2)", 305},           {"optObj(3)", 306},       {"frmObjSearch", 307}, {"lblObjSearch(1)", 235},
        {"lblObjSearch(3)", 309},     {"cmdObjSearch", 310},    {"frmObjDetails", 311}, {"lblObjDetail(1)", 220},
        {"cmdOK(1)", 312},            {"cmdOK(0)", 313},        {"cmdCancel", 314}};
    for (const auto &[name, id] : captions) {
        QWidget *w = findChild<QWidget *>(name);
        if (auto *g = qobject_cast<QGroupBox *>(w))
            g->setTitle(message(id));
        else if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(message(id));
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(message(id));
    }
}

void frmAddObject::SetLabelsCaption()
{
    const QString caption = QString::fromStdString(SetObjectCaption()) + " ID:";
    search_labels_[0]->setText(caption);
    detail_labels_[0]->setText(caption);
}

void frmAddObject::ClearControls()
{
    search_[0]->clear();
    search_[1]->clear();
    lists_[1]->clear();
    lists_[2]->clear();
    m_ObjectCodes.clear();
    m_VersionCodes.clear();
    m_LastKey.reset();
}

void frmAddObject::kind_chosen(int kind)
{
    m_ObjectKind = kind;
    const bool eo = kind == 2; // an EO is added without a version
    details_[1]->setVisible(!eo);
    detail_labels_[1]->setVisible(!eo);
    if (rw().CustomizeCode == 2)
        search_[0]->setMaxLength(kind == 0 ? 11 : kind == 1 ? 13 : 32767);
    SetLabelsCaption();
    ClearControls();
}

void frmAddObject::project_chosen()
{
    const std::string p = project();
    if (p != m_LastProject) {
        ClearControls();
        m_LastProject = p;
    }
}

void frmAddObject::FillDetailsObj()
{
    const std::string p = project();
    if (p.empty()) {
        mdlSysUtil::ShowMsg("Project ID Not Defined");
        return;
    }
    rw_ui().wait_cursor(true);
    const auto query = mdlAddObject::SearchQuery(m_ObjectKind, p, search_[0]->text().toStdString(),
                                                 search_[1]->text().toStdString());
    m_LastKey.reset();
    const bool read = mdlAddObject::FillFromQuery(&m_ObjectCodes, lists_[1].get(), query, true);
    if (read && lists_[1]->selected() >= 0)
        object_chosen(0);
    rw_ui().wait_cursor(false);
    if (lists_[1]->count() == 0) {
        lists_[2]->clear();
        m_VersionCodes.clear();
        m_LastKey.reset();
        mdlSysUtil::ShowMsg(SetObjectCaption() + " Not Found for Searched Criteria", std::nullopt, "W");
    }
}

void frmAddObject::object_chosen(int index)
{
    if (m_ObjectKind == 2 || index == 1)
        return;
    const auto key = mdlConnectDbUtil::GetComboArrayValue(m_ObjectCodes, *lists_[1], 0);
    if (key == m_LastKey)
        return;
    if (!key) {
        lists_[2]->clear();
        m_LastKey.reset();
        return;
    }
    rw_ui().wait_cursor(true);
    (void)mdlAddObject::FillFromQuery(&m_VersionCodes, lists_[2].get(), mdlAddObject::VersionsQuery(m_ObjectKind, *key),
                                      false);
    m_LastKey = key;
    rw_ui().wait_cursor(false);
}

void frmAddObject::ok(int index)
{
    const std::string word = SetObjectCaption();
    const std::string key = rw_text(mdlConnectDbUtil::GetComboArrayValue(m_ObjectCodes, *lists_[1], 0));
    const std::string version = rw_text(mdlConnectDbUtil::GetComboArrayValue(m_VersionCodes, *lists_[2], 1));
    if (rw_trim(key).empty()) {
        mdlSysUtil::ShowMsg("Please, Select " + word);
        return;
    }
    if (m_ObjectKind != 2 && rw_trim(version).empty()) {
        mdlSysUtil::ShowMsg("Please, Select " + word + " Version");
        return;
    }
    if (mdlIntfFileUtil::FindIntfObject(m_ObjectKind, rw_trim(key), rw_trim(version))) {
        mdlSysUtil::ShowMsg(word + " already selected");
        return;
    }
    rw_ui().wait_cursor(true);
    const bool added = mdlAddObject::AddObject(static_cast<int16_t>(m_ObjectKind), key, version);
    rw_ui().wait_cursor(false);
    if (added && index == 1)
        accept();
}
