// programs/Pirlarw/main_window.cpp - the reports program's main window:
// its controls, their placing and its lifecycle.
#include "programs/Pirlarw/main_window.h"

#include "programs/Pirlarw/add_object_dialog.h"
#include "programs/Pirlarw/catalogue_frames.h"
#include "programs/Pirlarw/field_events.h"
#include "programs/Pirlarw/object_names.h"
#include "programs/Pirlarw/panel_controls.h"
#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/mainwindow/details.h"
#include "reports/mainwindow/enabling.h"
#include "reports/mainwindow/guard.h"
#include "reports/mainwindow/layout.h"
#include "reports/rw_state.h"
#include "reports/rw_ui.h"
#include "reports/setup/field_rules.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/general_setup.h"
#include "reports/setup/report_name.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// The report tabs of an object kind: caption, setup frame, and the prefix of
// the frame's title box and language list.
struct ReportTab {
    // The title and language names are stored without an index; build_kind adds "(0)" to both.
    const char *caption, *frame, *title, *language;
};

// A row's position is its tab number, and other code counts on it: kCreatedTabs, the report
// numbers from the command line, and the 8 for "As Built" in fill_details_add. Insert a row in the
// middle and those have to follow.
const std::vector<ReportTab> &reports_of(int kind)
{
    static const std::array<std::vector<ReportTab>, 5> tabs{{
        {},
        {{"Part List", "frmSetupItemPL", "txtSetupItemPL", "cmbSetupItemPL"},
         {"Single Level BOM", "frmSetupItemSBOME", "txtSetupItemSBOME", "cmbSetupItemSBOME"},
         {"History", "frmSetupItemHistory", "txtSetupItemHist", "cmbSetupItemHist"},
         {"Catalog", "frmSetupItemCL", "txtSetupItemCL", "cmbSetupItemCL"},
         {"Indented BOM", "frmSetupItemIBOM", "txtSetupItemIBOM", "cmbSetupItemIBOM"},
         {"MRI", "frmSetupItemMRI", "txtSetupItemMRI", "cmbSetupItemMRI"},
         {"Compare BOM", "frmSetupItemCBOM", "txtSetupITEMCBOM", "cmbSetupItemCBOM"},
         {"Summarized BOM", "frmSetupItemSBOM", "txtSetupItemSBOM", "cmbSetupItemSBOM"},
         {"As Built", "frmSetupItemASB", "txtSetupItemASB", "cmbSetupItemASB"},
         {"Where Used", "frmSetupItemWU", "txtSetupItemWU", "cmbSetupItemWU"},
         {"Find Number", "frmSetupItemFN", "txtSetupItemFN", "cmbSetupItemFN"}},
        {{"Part List", "frmSetupDocPL", "txtSetupDocPL", "cmbSetupDocPL"},
         {"Catalog", "frmSetupDocCL", "txtSetupDocCL", "cmbSetupDocCL"},
         {"History", "frmSetupDocHistory", "txtSetupDocHist", "cmbSetupDocHist"},
         {"Tree", "frmSetupDocTree", "txtSetupDocTree", "cmbSetupDocTree"}},
        {{"Detailed", "frmSetupEODetailed", "txtSetupEODetailed", "cmbSetupEODetailed"},
         {"Catalog", "frmSetupEOCL", "txtSetupEOCL", "cmbSetupEOCL"}},
        {{"History", "frmSetupFolderHistory", "txtSetupFolderHist", "cmbSetupFolderHist"}},
    }};
    // Kind 0 gives an empty list; a kind outside 0 to 4 makes at() throw.
    return tabs.at(static_cast<std::size_t>(kind));
}

// The report-title boxes that the user type locks, in their order.
constexpr std::array kLockedTitles{"txtSetupItemPL", "txtSetupItemSBOME", "txtSetupItemHist", "txtSetupItemCL",
                                   "txtSetupItemIBOM", "txtSetupItemMRI", "txtSetupITEMCBOM", "txtSetupDocPL",
                                   "txtSetupDocCL", "txtSetupDocHist", "txtSetupDocTree", "txtSetupEODetailed",
                                   "txtSetupFolderHist"};

// Current tabs of the strips when the window is created.
constexpr std::array kCreatedTabs{0, 10, 1, 0, 0};

// A box of a details pane: locked, with its label.
void pane_row(QFormLayout *form, const char *box, const char *label, int index, const char *caption)
{
    auto *text = named(new QLineEdit, indexed(box, index));
    text->setReadOnly(true);
    form->addRow(named(new QLabel(caption), indexed(label, index)), text);
}

int twips_to_px(int twips, int dpi)
{
    // 1440 twips make an inch. Multiplying first keeps the rounding to one step: at 96 dpi a
    // button width of 570 becomes 54720 / 1440 = 38 pixels.
    return twips * dpi / 1440;
}

// Titles at creation. For kinds 1 to 4 they are replaced by DetailsCaption once a pane is filled;
// the database pane keeps its own.
const std::array<const char *, 5> kPaneTitles{" DB Details ", " Item Details ", " DOC Details ", " EO Details ",
                                              " Folder Details "};

} // namespace

// ---- the lists ---------------------------------------------------------------

void QtComboList::clear()
{
    // Emptying a list changes its current index, which would run the setup list rule connected in
    // rw_connect_setup_fields. The blocker holds the signal back until the function returns.
    const QSignalBlocker quiet(combo_);
    combo_->clear();
}

int QtComboList::count() const
{
    return combo_->count();
}

void QtComboList::add(const std::string &text)
{
    const QSignalBlocker quiet(combo_); // the first entry added is not chosen
    const int selected = combo_->currentIndex();
    // The entry's number starts at 0 until set_data gives it another.
    combo_->addItem(QString::fromStdString(text), 0);
    // Qt selects the first entry added to an empty list. Setting the former index back, here -1,
    // leaves nothing selected.
    combo_->setCurrentIndex(selected);
}

std::string QtComboList::text(int index) const
{
    // An index outside the list gives an empty text, as data() gives 0 for one.
    return combo_->itemText(index).toStdString();
}

int32_t QtComboList::data(int index) const
{
    return combo_->itemData(index).toInt();
}

void QtComboList::set_data(int index, int32_t data)
{
    combo_->setItemData(index, data);
}

int QtComboList::selected() const
{
    // Gives -1 when nothing is selected.
    return combo_->currentIndex();
}

void QtComboList::select(int index)
{
    // Signals are not blocked here, so a change of selection runs the list's setup rule just as a
    // user's choice does. Selecting the entry already chosen emits nothing, and -1 clears the
    // selection.
    combo_->setCurrentIndex(index);
}

// ---- the window ----------------------------------------------------------------

MainWindow::MainWindow()
{
    setObjectName("frmStart");
    setWindowTitle(QString::fromStdString(rw().AppTitle));
    QFont font("Tahoma");
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    auto *central = named(new QWidget(this), "frmStart.client");
    setCentralWidget(central);
    build_toolbar(central);
    build_menus();
    tab_menu_ = new RwTabStrip("tabMenu", 8, central);
    // Slot 0 holds the main strip and slots 1 to 4 the report strips of the kinds, so strip(kind)
    // and strip_clicked share one numbering.
    strips_[0] = tab_menu_;
    build_general(tab_menu_->addTab("General Setup"));
    // The captions must stay in the order of the kinds: the main strip's tab index is used as the
    // kind in SetFirstTab, Add and fill_details_add.
    int kind = 1;
    for (const char *caption : {"Items", "Documents", "EO", "Folders"}) {
        QWidget *page = tab_menu_->addTab(caption);
        build_kind(kind++, page);
    }
    for (int k = 0; k <= 4; ++k) {
        RwTabStrip *s = strips_[static_cast<std::size_t>(k)];
        // The starting tabs are set before on_click is assigned, so that building the window
        // checks and fills nothing. The main strip starts on Items; the item strip starts on tab
        // 10, "Find Number".
        s->setCurrentIndex(k == 0 ? 1 : kCreatedTabs[static_cast<std::size_t>(k)]);
        s->on_click = [this, k](int previous) {
            mdlFormUtil::Guarded([&] { strip_clicked(k, previous); });
        };
    }
    on_print = [this](int index) { frmStart::cmdPrint_Click(view_, static_cast<int16_t>(index), &host_); };
    on_add_dialog = [this] {
        frmAddObject dialog(this);
        dialog.exec();
    };
    rw_set_report_name([](RwPanelView &view) { return frmStart::SetReportName(view); });
    // A failed compaction leaves the user's file whole: the program goes on
    // with it and ends only when it cannot be opened again.
    rw_set_end_program([this] {
        // The reopening is tried when the database is not open already; a true result from either
        // side keeps the window.
        if ((rw().LocalDb && rw().LocalDb->is_open()) || mdlAccesDbUtil::OpenLocalDb())
            return;
        close();
    });
    SetBuiltinCaptions();
    // Has to precede the centring below, since it gives the window its fixed size.
    place();
    // A fixed single border without a maximise box, centred on the screen.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const auto r = mdlSysUtil::CenterOnScreen({0, 0, width(), height()}, area.width(), area.height());
        move(area.left() + static_cast<int>(r.left), area.top() + static_cast<int>(r.top));
    }
    // Runs at the end because it connects the controls that exist at that moment; a setup control
    // created later would get no rule.
    rw_connect_setup_fields(*this);
}

MainWindow::~MainWindow()
{
    // Both functions are registered program-wide, and the end-program one holds this window's
    // pointer, so they are emptied before the window is gone.
    rw_set_report_name({});
    rw_set_end_program({});
}

void MainWindow::build_toolbar(QWidget *central)
{
    auto *bar = named(new QWidget(central), "picToolBar");
    // One toolbar button: left is its design position in twips, and run is what a click does.
    struct Button {
        QString name;
        int left;
        const char *tip;
        QStyle::StandardPixmap picture;
        std::function<void()> run;
    };
    const std::vector<Button> buttons{
        {"cmdExit", 0, "Exit From Reports", QStyle::SP_DialogCloseButton, [this] { close(); }},
        {"cmdSave", 765, "Save Setup", QStyle::SP_DialogSaveButton, [this] { Save(); }},
        {"cmdCancel", 1340, "Undo Setup", QStyle::SP_ArrowBack, [this] { Undo(); }},
        {indexed("cmdPrint", 0), 2115, "Print ", QStyle::SP_FileIcon, [this] { print(0); }},
        {indexed("cmdPrint", 1), 2690, "Print Preview", QStyle::SP_FileDialogContentsView, [this] { print(1); }},
        {indexed("cmdPrint", 2), 3250, "Print To File", QStyle::SP_DriveFDIcon, [this] { print(2); }},
        {"cmdRefresh", 4050, "Refresh objects", QStyle::SP_BrowserReload, [this] { Refresh(); }},
        {"cmdAdd", 4620, "Add Objects", QStyle::SP_FileDialogNewFolder, [this] { Add(); }},
        {"cmdCompactLocDB", 5400, "Compact Reports DB", QStyle::SP_DriveHDIcon, [this] { Compact(); }},
        {"cmdHelp", 6180, "VeskZUV 5 REPORTS Help", QStyle::SP_DialogHelpButton, [this] { Help(); }},
    };
    const int dpi = logicalDpiX();
    // The text is set as well as the icon, trimmed because the "Print " tip ends in a blank,
    // though the icon is what shows.
    for (const Button &b : buttons) {
        auto *button = named(new QToolButton(bar), b.name);
        button->setToolTip(b.tip);
        button->setText(QString(b.tip).trimmed());
        button->setIcon(style()->standardIcon(b.picture));
        button->setIconSize(QSize(twips_to_px(400, dpi), twips_to_px(400, dpi)));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setGeometry(twips_to_px(b.left, dpi), 0, twips_to_px(570, dpi), twips_to_px(550, dpi));
        // run is copied into the connection because the buttons vector ends with this function. A
        // click enters the guard here, so an exception from a command does not reach Qt's event
        // loop directly.
        connect(button, &QToolButton::clicked, this, [run = b.run] { mdlFormUtil::Guarded(run); });
    }
    run_ = named(new QLineEdit(bar), "txtRun");
    run_->setReadOnly(true);
    run_->setFrame(false);
    run_->setGeometry(twips_to_px(7125, dpi), twips_to_px(225, dpi), twips_to_px(2145, dpi), twips_to_px(285, dpi));
    run_->setStyleSheet("color: white; background: palette(button);");
    run_->hide();
}

void MainWindow::build_menus()
{
    // Adds one named menu entry. An empty run leaves it unconnected, as with the two check
    // entries, whose state is what counts.
    const auto item = [this](QMenu *menu, const char *name, const char *caption, std::function<void()> run,
                             const char *shortcut = nullptr) {
        QAction *a = named(menu->addAction(caption), name);
        if (shortcut != nullptr)
            a->setShortcut(QKeySequence(shortcut));
        if (run)
            connect(a, &QAction::triggered, this, [run = std::move(run)] { mdlFormUtil::Guarded(run); });
        return a;
    };
    QMenu *file = named(menuBar()->addMenu("&File"), "mnuFile");
    item(file, "mnuSave", "&Save Setup", [this] { Save(); }, "Ctrl+S");
    file->addSeparator()->setObjectName("blank1");
    item(file, "mnuPrint", "&Print", [this] { print(0); }, "Ctrl+P");
    item(file, "mnuPreview", "Print Pre&view", [this] { print(1); });
    item(file, "mnuExport", "Print &to File", [this] { print(2); });
    file->addSeparator()->setObjectName("blank2");
    item(file, "mnuExit", "E&xit", [this] { close(); });
    QMenu *edit = named(menuBar()->addMenu("&Edit"), "mnuEdit");
    item(edit, "mnuUndo", "&Undo Setup", [this] { Undo(); });
    auth_objects_ = item(edit, "mnuAuthObjects", "&Authorized Objects", {});
    auth_objects_->setCheckable(true);
    // toggled also fires on setChecked from code, so the shared flag follows the check mark
    // whoever changes it.
    connect(auth_objects_, &QAction::toggled, this, [](bool on) { rw().AuthorizedObjects = on; });
    QMenu *tools = named(menuBar()->addMenu("&Tools"), "mnuTools");
    item(tools, "mnuRefresh", "&Refresh", [this] { Refresh(); });
    item(tools, "mnuAddObject", "Add &Object", [this] { Add(); });
    tools->addSeparator()->setObjectName("blank3");
    item(tools, "mnuCompactDB", "Compact &DB", [this] { Compact(); });
    tools->addSeparator()->setObjectName("blank4");
    print_all_ = item(tools, "mnuPrintAll", "Print All", {});
    // No action hangs on this check mark. Activate sets it for a command-line report and clears it
    // for the main window.
    print_all_->setCheckable(true);
    QMenu *help = named(menuBar()->addMenu("&Help"), "mnuHelpMain");
    // This entry opens topic 13 whatever is on screen; the toolbar button and the help key pass no
    // topic and so use the current one.
    item(help, "mnuHelp", "VeskZUV 5 REPORTS &Help", [this] { Help("13"); });
    // The window's help key opens the current report's topic.
    auto *help_key = named(new QAction(this), "frmStart.helpKey");
    help_key->setShortcut(QKeySequence::HelpContents);
    // The action is in no menu, so it must be added to the window for its shortcut to work.
    addAction(help_key);
    connect(help_key, &QAction::triggered, this, [this] { mdlFormUtil::Guarded([this] { Help(); }); });
}

void MainWindow::build_general(QWidget *page)
{
    auto *setup = named(new QGroupBox(" Setup Details ", page), "frmSetupDetails");
    auto *form = new QFormLayout(setup);
    form->addRow(named(new QLabel("Language:"), indexed("lblSetupDetails", 0)),
                 named(new QComboBox, indexed("cmbSetupDetails", 0)));
    // The label numbers do not run alongside the list numbers: the page size is label 3 but list
    // 1, and the master document is label 1 but list 0 of another name.
    form->addRow(named(new QLabel("Page Size:"), indexed("lblSetupDetails", 3)),
                 named(new QComboBox, indexed("cmbSetupDetails", 1)));
    form->addRow(named(new QLabel("Master document:"), indexed("lblSetupDetails", 1)),
                 named(new QComboBox, indexed("cmbDbSetupDetails", 0)));
    auto *company = named(new QLineEdit, indexed("txtSetupDetails", 0));
    company->setMaxLength(50);
    form->addRow(named(new QLabel("Company:"), indexed("lblSetupDetails", 2)), company);
    auto *db = named(new QGroupBox(kPaneTitles[0], page), "frmDbDetails");
    // Disabling the group disables the boxes in it too: the pane is for display.
    db->setEnabled(false);
    panes_[0] = db;
    auto *details = new QFormLayout(db);
    int i = 0;
    for (const char *label : {"Database:", "UserName:", "DSN:", "Project ID:"})
        pane_row(details, "txtDbDetails", "lblDbDetails", i++, label);
    rw_design_rows(setup);
    rw_design_rows(db);
}

void MainWindow::build_kind(int kind, QWidget *page)
{
    static const std::array<const char *, 5> strip_names{"", "tabMenuItem", "tabMenuDoc", "tabMenuEO",
                                                         "tabMenuFolder"};
    auto *strip = new RwTabStrip(strip_names[static_cast<std::size_t>(kind)], 8, page);
    strips_[static_cast<std::size_t>(kind)] = strip;
    for (const ReportTab &r : reports_of(kind)) {
        QWidget *tab = strip->addTab(r.caption);
        // The name given here is how place() finds the frame again to set its rectangle.
        auto *frame = named(new QGroupBox(tab), r.frame);
        // The compare objects are built on the tab itself, beside the frame and not inside it.
        if (std::string(r.frame) == "frmSetupItemCBOM")
            rw_build_compare_objects(tab);
        // True means that the frame now has its own controls, title and language among them.
        // Adding the rows below as well would create a second set.
        if (rw_build_panel_controls(frame))
            continue;
        auto *form = new QFormLayout(frame);
        form->addRow("Title:", named(new QLineEdit, indexed(r.title, 0)));
        form->addRow("Language:", named(new QComboBox, indexed(r.language, 0)));
        rw_build_catalogue_frame(r.frame, form);
    }
    // A null entry leaves out that row but keeps the numbering: for an EO box 2 is missing and the
    // date is still box 3; for a folder box 3 is missing and the status is still box 4.
    static const std::array<std::vector<const char *>, 5> labels{{
        {},
        {"ID:", "Description:", "Ver:", "Date:", "Status:", "Project ID:"},
        {"ID:", "Description:", "Version:", "Date:", "Status:", "Project ID:"},
        {"ID:", "Description:", nullptr, "Date:", "Status:", "Project ID:"},
        {"ID:", "Description:", "Ver:", nullptr, "Status:", "Type:"},
    }};
    const frmStart::RwPaneKind &pk = frmStart::PaneKind(kind);
    auto *pane = named(new QGroupBox(kPaneTitles[static_cast<std::size_t>(kind)], page), pk.frame);
    pane->setEnabled(false);
    panes_[static_cast<std::size_t>(kind)] = pane;
    auto *form = new QFormLayout(pane);
    form->setVerticalSpacing(0);
    form->setContentsMargins(4, 2, 4, 2);
    // Swaps the first three letters of the box name for "lbl", the same pairing as txtDbDetails
    // and lblDbDetails. The box name must therefore start with a three-letter prefix.
    const std::string label = std::string("lbl") + (pk.box + 3);
    for (int b = 0; b < 6; ++b)
        if (const char *caption = labels[static_cast<std::size_t>(kind)][static_cast<std::size_t>(b)])
            pane_row(form, pk.box, label.c_str(), b, caption);
    rw_design_rows(pane);
    auto *bar = named(new QScrollBar(Qt::Horizontal, page), pk.bar);
    // With a maximum of 0, scroll_changed returns at once, so nothing is filled until
    // first_fill_pane sets the number of objects.
    bar->setRange(0, 0);
    bars_[static_cast<std::size_t>(kind)] = bar;
    // valueChanged reports moves made by code as well, and first_fill_pane relies on that to fill
    // the pane.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, kind] { mdlFormUtil::Guarded([&] { scroll_changed(kind); }); });
    if (kind == 1) {
        auto *bom = named(new QGroupBox(" Bom Setup ", page), "frmItemDetailsAdd");
        rw_build_bom_setup(bom);
    }
}

// The layout model's rectangles at the screen's resolution.
void MainWindow::place()
{
    mdlFormUtil::PanelLayout layout = mdlFormUtil::DesignLayout();
    // Without a valid layout everything stays where it is; Activate makes the same test and closes
    // the window.
    if (!mdlFormUtil::LayoutPanels(layout))
        return;
    const int dpi = logicalDpiX();
    const auto px = [dpi](int twips) { return twips_to_px(twips, dpi); };
    for (const auto &[name, r] : layout.rects) {
        // The window's own rectangle is handled apart, as findChild looks among the children. The
        // menu bar takes its height from the window, so it is added to the design height.
        if (name == "frmStart") {
            setFixedSize(px(r.width), px(r.height) + menuBar()->sizeHint().height());
            continue;
        }
        // A rectangle whose name has no widget is skipped.
        if (QWidget *w = findChild<QWidget *>(QString::fromStdString(name)))
            w->setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
    }
    // Done after the placing, in list order: each lower() goes beneath the siblings before it, so
    // the last name ends up at the very back.
    for (const std::string &name : layout.sent_back)
        if (QWidget *w = findChild<QWidget *>(QString::fromStdString(name)))
            w->lower();
    // Spans the full window, so it needs the width set in the loop above. The height of 610 twips
    // is 40 pixels at 96 dpi.
    if (QWidget *bar = findChild<QWidget *>("picToolBar"))
        bar->setGeometry(0, 0, width(), px(610));
    // The setup and database frames of the general tab side by side.
    const mdlFormUtil::TwipRect &pl = layout.rects.at("frmSetupItemPL");
    const mdlFormUtil::TwipRect &details = layout.rects.at("frmItemDetails");
    // The setup frame takes the rectangle of the item part list frame and the database pane that
    // of the item details, so that the general tab lines up with the item tab. at() throws if the
    // layout lacks either name.
    findChild<QWidget *>("frmSetupDetails")->setGeometry(px(pl.left), px(pl.top), px(pl.width), px(pl.height));
    panes_[0]->setGeometry(px(details.left), px(details.top), px(details.width), px(details.height));
}

bool MainWindow::Activate()
{
    // The work below is done once; later calls report success and change nothing. The flag is set
    // at the very end, so a failed layout does not count as activated.
    if (state_.m_Activated)
        return true;
    setWindowTitle(QString::fromStdString(rw().AppTitle));
    mdlFormUtil::PanelLayout layout = mdlFormUtil::DesignLayout();
    if (!mdlFormUtil::LayoutPanels(layout)) {
        // The window closes itself, and the false result makes main end the program with code 1.
        close();
        return false;
    }
    place();
    SetFirstTab();
    mdlFormUtil::Guarded([this] { LoadCaptions(); });
    const RwState &s = rw();
    // Kinds 1 to 4 mean that a report was named on the command line; any other value, such as -1,
    // is the main-window mode.
    if (s.CmdObjectKind < 1 || s.CmdObjectKind > 4) {
        if (s.ErrorTrapping)
            mdlFormUtil::HideCustomerTabs(view_, s.CustomizeCode);
        print_all_->setChecked(false);
        update();
    } else {
        print_all_->setChecked(true);
        const int kind = s.CmdObjectKind;
        // The report number is used directly as the tab index: kind 2 with CmdDocReport 1 selects
        // "Catalog" on the document strip.
        const int report = kind == 1 ? s.CmdItemReport : kind == 2 ? s.CmdDocReport
                                                       : kind == 3 ? s.CmdEoReport : s.CmdFolderReport;
        RwTabStrip *st = strip(kind);
        // Read before the tab is changed, because strip_clicked needs the former tab to go back to
        // if the check refuses.
        const int remembered = st->currentIndex();
        st->setCurrentIndex(report);
        // Called outright so that the report is filled even when its tab was already the current
        // one.
        mdlFormUtil::Guarded([&] { strip_clicked(kind, remembered); });
        // The preview comes after the fill above, so that the setup fields hold the report's
        // values.
        print(1);
    }
    // Brings the shared flag in line with the menu, whose toggled signal has not fired if nobody
    // touched it.
    rw().AuthorizedObjects = auth_objects_->isChecked();
    state_.m_Activated = true;
    return true;
}

void MainWindow::SetFirstTab()
{
    const RwState &s = rw();
    // For a command-line report the kind is itself the tab index. Otherwise FirstTabFor chooses
    // from the four object counts, and the title boxes are locked or opened as well.
    int first = s.CmdObjectKind;
    if (s.CmdObjectKind < 1 || s.CmdObjectKind > 4) {
        const int16_t counts[4] = {s.IntfItemCount, s.IntfDocCount, s.IntfEoCount, s.IntfFolderCount};
        first = frmStart::FirstTabFor(counts);
        LockTitles();
    }
    // Setting a strip to the tab it is already on changes nothing, so the fill is run by hand. The
    // same tab is passed as the previous one, and a refusal leaves the strip where it is.
    if (tab_menu_->currentIndex() == first)
        mdlFormUtil::Guarded([&] { strip_clicked(0, first); });
    tab_menu_->setCurrentIndex(first);
    // The general tab is filled whichever tab is in front.
    mdlFormUtil::Guarded([&] { (void)frmStart::FillSetupGeneral(view_, state_); });
    frmStart::FillDetailsGeneral(view_);
}

void MainWindow::LockTitles()
{
    // User types 0 and 1 find the titles locked; from 2 upwards they can be edited. Both cases are
    // written, so calling this again after UserType has changed also unlocks.
    const bool editable = rw().UserType > 1;
    for (const char *title : kLockedTitles)
        view_.set_locked(title, 0, !editable);
}

void MainWindow::strip_clicked(int kind, int previous)
{
    // Going back to the tab a refused check stays on is no change of tab.
    if (reverting_)
        return;
    // The folder strip has one report: nothing to check when it changes.
    if (kind != 4 && !mdlCrystalItem::CheckControl(state_.m_CheckKind, state_.m_CheckedControl)) {
        // Going from tab 2 to tab 5 with a refused check puts the strip back on 2. The flag is up
        // during that move, since a click raised by it would otherwise run the check again and
        // fill the tab.
        reverting_ = true;
        strip(kind)->setCurrentIndex(previous);
        reverting_ = false;
        return;
    }
    // Reached when the check has passed; the commands are set before the new tab is filled.
    mdlFormUtil::EnableCommands(view_, rw().IntfUserName);
    (void)fill_save('F');
}

RwFillHooks MainWindow::hooks()
{
    // These callbacks let CommonFillSave work on this window without knowing its class. They hold
    // the window's pointer and are built anew for each fill_save call.
    RwFillHooks h;
    h.set_tab_stops = [this] { SetTabStops(); };
    h.first_fill_pane = [this](int kind) { first_fill_pane(kind); };
    h.fill_details_general = [this] { frmStart::FillDetailsGeneral(view_); };
    h.fill_general = [this] { return frmStart::FillSetupGeneral(view_, state_); };
    h.save_general = [this] { return frmStart::SaveSetupGeneral(view_, state_); };
    h.wait_cursor = [](bool on) { rw_ui().wait_cursor(on); };
    return h;
}

bool MainWindow::fill_save(char action)
{
    // Every fill, save and undo of the window goes through here: 'F' fills after a tab change, 'S'
    // saves and 'C' takes the changes back.
    return frmStart::CommonFillSave(view_, state_, hooks(), action);
}

// ---- the details panes ------------------------------------------------------------

void MainWindow::first_fill_pane(int kind)
{
    RwPanePosition &pos = state_.panes[static_cast<std::size_t>(kind)];
    QScrollBar *bar = scroll(kind);
    const RwState &s = rw();
    // The leading 0 stands for the general tab, so that the kind can be used as the index.
    const int16_t counts[5] = {0, s.IntfItemCount, s.IntfDocCount, s.IntfEoCount, s.IntfFolderCount};
    const int count = counts[kind];
    // Object numbers start at 1, so 0 makes scroll_changed take the coming position as new and
    // fill it, even if the same number was shown before.
    pos.shown = 0;
    // The order of these two calls matters. The range 0 to 0 brings the value to 0, and
    // scroll_changed ignores that move; raising the maximum then leaves the value at 0, so nothing
    // is filled yet.
    bar->setRange(0, 0);
    bar->setMaximum(count);
    if (count < 1) {
        {
            // The object lives until the closing brace, so the state it stands for covers both
            // fills and ends before the title is set.
            const frmStartState::DetailsFill filling = state_.details_fill();
            frmStart::FillDetails(view_, kind, 0);
            // No item: the "Bom Setup" frame drops the values of the item
            // shown before too.
            fill_details_add(kind, 0);
        }
        panes_[static_cast<std::size_t>(kind)]->setTitle(QString::fromStdString(frmStart::DetailsCaption(kind, 0, 0)));
    } else if (pos.go_to != 0) {
        // The position is taken and cleared before it is used, so it serves once. setValue then
        // moves the bar off 0, and scroll_changed does the fill.
        const int16_t go_to = pos.go_to;
        pos.go_to = 0;
        bar->setValue(go_to);
    } else {
        // Raising the minimum pushes the value from 0 to 1, and that move makes scroll_changed
        // show the first object.
        bar->setMinimum(1);
    }
}

void MainWindow::scroll_changed(int kind)
{
    QScrollBar *bar = scroll(kind);
    RwPanePosition &pos = state_.panes[static_cast<std::size_t>(kind)];
    // Stops the moves made while the bar is being reset or has no objects.
    if (bar->maximum() <= 0)
        return;
    if (!mdlCrystalItem::CheckControl(state_.m_CheckKind, state_.m_CheckedControl)) {
        // Moving back raises this handler once more. If the check refuses again, the value is
        // already pos.shown and setValue emits nothing, so the calls end there.
        bar->setValue(pos.shown);
        return;
    }
    // first_fill_pane leaves the minimum at 0 when it jumps to a waiting position; from here on
    // the bar cannot go back to 0.
    if (bar->minimum() == 0)
        bar->setMinimum(1);
    pos.next = static_cast<int16_t>(bar->value());
    // The object is already on show, as after a move back, and is not filled a second time.
    if (pos.next == pos.shown)
        return;
    {
        // Held for both fills, as in first_fill_pane.
        const frmStartState::DetailsFill filling = state_.details_fill();
        frmStart::FillDetails(view_, kind, pos.next);
        fill_details_add(kind, pos.next);
    }
    panes_[static_cast<std::size_t>(kind)]->setTitle(
        QString::fromStdString(frmStart::DetailsCaption(kind, pos.next, bar->maximum())));
    // Set after the fills: if one of them throws, shown keeps the former number, and a later
    // refusal goes back to that.
    pos.shown = pos.next;
}

// The details that come from the product database, when it is connected.
void MainWindow::fill_details_add(int kind, int16_t n)
{
    if (!rw().ZuvConnection)
        return;
    // Items and documents have details of this kind; for an EO or a folder nothing is added.
    if (kind == 1) {
        frmStart::FillDetailsItemAdd(view_, state_, n);
        // Tab 8 of the item strip is "As Built" in reports_of. The serial numbers are filled when
        // that report is in front, with Items as the main tab.
        if (tab_menu_->currentIndex() == 1 && strip(1)->currentIndex() == 8) // the as-built report
            frmStart::FillASB_SerialNumber(view_);
    }
    else if (kind == 2)
        frmStart::FillDetailsDocAdd(view_, n);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    mdlAccesDbUtil::CloseAll();
    // The report viewers and the help window go with the window, so that
    // nothing keeps the program running once it is closed.
    host_.close_all();
    // The help window is a top-level window and would count as still open, which would hold back
    // Qt's lastWindowClosed.
    if (help_ != nullptr)
        help_->close();
    event->accept();
    // Comes last, when this window's own resources are closed. main uses it to close the launcher
    // too.
    if (on_unload)
        on_unload();
}
