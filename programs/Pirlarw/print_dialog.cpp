// programs/Pirlarw/print_dialog.cpp - the print dialog.
#include "programs/Pirlarw/print_dialog.h"

#include "reports/printers.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Both tables are indexed by the file type number, which is also the row in cmbFileType. They must
// keep the same order and length, and the limits of 4 in the constructor and 3 in choose_file_type
// go with that length.
const char *const kTypes[] = {"Text", "Word for Windows", "RTF", "Excel"};
const char *const kExtensions[] = {"txt", "doc", "rtf", "xls"};

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

// Both frames are built in every print mode and one is hidden at the end, so the other methods can
// use any control pointer without a null test.
PrintDialog::PrintDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmPrintDialog");
    setWindowTitle("Print");
    auto *box = new QVBoxLayout(this);
    frmPrint = new QFrame(this);
    frmPrint->setObjectName("frmPrint");
    auto *pg = new QGridLayout(frmPrint);
    pg->addWidget(new QLabel("Printer:", frmPrint), 0, 0);
    cmbPrinter = new QComboBox(frmPrint);
    cmbPrinter->setObjectName("cmbPrinter");
    pg->addWidget(cmbPrinter, 0, 1, 1, 2);
    pg->addWidget(new QLabel("Number of copies:", frmPrint), 1, 0);
    txtNumOfCopies = new QLineEdit(frmPrint);
    txtNumOfCopies->setObjectName("txtNumOfCopies");
    // Two characters hold at most 99, the top of the scroll bar's range, so a number that passes
    // check_copies fits the bar unchanged.
    txtNumOfCopies->setMaxLength(2);
    pg->addWidget(txtNumOfCopies, 1, 1);
    scrNumOfCopies = new QScrollBar(Qt::Vertical, frmPrint);
    scrNumOfCopies->setObjectName("scrNumOfCopies");
    scrNumOfCopies->setRange(1, 99);
    scrNumOfCopies->setInvertedAppearance(true);
    // Up and down arrows beside the copies box, no taller than the box.
    scrNumOfCopies->setFixedHeight(txtNumOfCopies->sizeHint().height());
    pg->addWidget(scrNumOfCopies, 1, 2);
    box->addWidget(frmPrint);

    frmPrintToFile = new QFrame(this);
    frmPrintToFile->setObjectName("frmPrintToFile");
    auto *fg = new QGridLayout(frmPrintToFile);
    fg->addWidget(new QLabel("FileName:", frmPrintToFile), 0, 0);
    txtFileName = new QLineEdit(frmPrintToFile);
    txtFileName->setObjectName("txtFileName");
    txtFileName->setMaxLength(256);
    fg->addWidget(txtFileName, 0, 1);
    cmdSelectFile = new QPushButton("...", frmPrintToFile);
    cmdSelectFile->setObjectName("cmdSelectFile");
    // Push buttons in a dialog are auto-default and would take over the Enter key when focused.
    // Switching that off here and on Cancel leaves Enter to OK.
    cmdSelectFile->setAutoDefault(false);
    fg->addWidget(cmdSelectFile, 0, 2);
    fg->addWidget(new QLabel("FileType:", frmPrintToFile), 1, 0);
    cmbFileType = new QComboBox(frmPrintToFile);
    cmbFileType->setObjectName("cmbFileType");
    fg->addWidget(cmbFileType, 1, 1, 1, 2);
    box->addWidget(frmPrintToFile);

    auto *buttons = new QHBoxLayout;
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    // The spare height goes below the fields, not between their rows.
    box->addStretch();
    box->addLayout(buttons);

    SetDialogCaptions();
    // This direction runs at once, from bar to box. The way back, from box to bar, goes through
    // check_copies, so an unchecked entry never reaches the bar.
    connect(scrNumOfCopies, &QScrollBar::valueChanged, this,
            [this](int v) { txtNumOfCopies->setText(QString::number(v)); });
    txtNumOfCopies->installEventFilter(this);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why the constructor calls choose_file_type itself after selecting the row.
    connect(cmbFileType, qOverload<int>(&QComboBox::activated), this, [this](int i) { choose_file_type(i); });
    connect(cmdSelectFile, &QPushButton::clicked, this, [this] {
        txtFileName->setText(q(mdlSysUtil::SelectFile("Select Reports File Name", "All Files (*.*)|*.*")));
        txtFileName->setFocus();
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    RwState &s = rw();
    if (s.PrintMode == 2) {
        frmPrint->hide();
        s.PrintConfirmed = false;
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        // With "/work" and "bom.txt" the box starts as "/work/bom.txt".
        const char *work = std::getenv("VPDM_WRK_DIR");
        txtFileName->setText(q(std::string(work != nullptr ? work : "") + "/" + s.OutputFileName));
        for (const char *t : kTypes)
            cmbFileType->addItem(t);
        // A stored type outside 0 to 3 falls back to 0, Text, before it is used as a row.
        const int type = s.OutputFileType >= 0 && s.OutputFileType < 4 ? s.OutputFileType : 0;
        cmbFileType->setCurrentIndex(type);
        choose_file_type(type);
        txtFileName->setFocus();
    } else {
        frmPrintToFile->hide();
        scrNumOfCopies->setValue(1);
        // The bar already stands at 1, because setRange raised it from 0 before the signal was
        // connected. Its setValue(1) therefore emits nothing, and the box has to be filled
        // directly.
        txtNumOfCopies->setText("1");
        FillComboPrinter();
        cmbPrinter->setFocus();
    }
    // The designed width, and the height of the frame shown and the buttons
    // with no empty space under the fields.
    resize(6240 / 15, sizeHint().height());
}

void PrintDialog::SetDialogCaptions()
{
    using mdlAccesDbUtil::GetSysMessage;
    setWindowTitle(q(GetSysMessage(rw().PrintMode == 2 ? 321 : 320, 0, 0, "")));
    cmdOK->setText(q(GetSysMessage(312, 0, 0, "")));
    cmdCancel->setText(q(GetSysMessage(314, 0, 0, "")));
}

// Selects the remembered printer by exact name. One that is no longer listed leaves the first row
// selected, and an empty list gives row -1, which ok() refuses.
void PrintDialog::FillComboPrinter()
{
    RwState &s = rw();
    if (s.PrinterDevice.empty())
        s.PrinterDevice = rw_default_printer();
    int selected = 0;
    const auto names = rw_printer_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        cmbPrinter->addItem(q(names[i]));
        if (names[i] == s.PrinterDevice)
            selected = static_cast<int>(i);
    }
    cmbPrinter->setCurrentIndex(names.empty() ? -1 : selected);
}

void PrintDialog::choose_file_type(int index)
{
    if (index < 0 || index > 3)
        return;
    rw().OutputFileType = static_cast<int16_t>(index);
    QString name = txtFileName->text();
    const int slash = name.lastIndexOf('/');
    const int dot = name.lastIndexOf('.');
    // A dot counts as the start of an extension only after the last slash. For RTF,
    // "/work/bom.txt" has its dot at 9 and slash at 5 and becomes "/work/bom.rtf";
    // "/work/v1.2/list" has its dot at 8 and slash at 10, so ".rtf" is appended.
    if (dot > slash)
        name = name.left(dot + 1) + kExtensions[index];
    else
        name = name.trimmed() + "." + kExtensions[index];
    txtFileName->setText(name);
}

// The scroll bar holds the last accepted number. A rejected entry is overwritten with it and the
// focus returns to the box; an accepted one moves the bar.
bool PrintDialog::check_copies()
{
    const std::string text = txtNumOfCopies->text().toStdString();
    auto focus_back = [this] {
        // While a FocusOut event is being delivered, Qt is still moving the focus and can undo a
        // direct setFocus. The zero timer repeats it once that is over, and is dropped if the box
        // is destroyed first.
        QTimer::singleShot(0, txtNumOfCopies, [this] { txtNumOfCopies->setFocus(); });
        txtNumOfCopies->setFocus();
    };
    auto restore = [this, &focus_back] {
        txtNumOfCopies->setText(QString::number(scrNumOfCopies->value()));
        focus_back();
        return false;
    };
    if (!pending_) {
        pending_ = RwCheckedField{[this] { return txtNumOfCopies->text().toStdString(); }, focus_back};
        pending_kind_ = 1;
    }
    if (!mdlCrystalItem::CheckControl(pending_kind_, pending_))
        return restore();
    // atoi gives 0 for text that doesn't start with a number, so such an entry is refused together
    // with zero and negative ones.
    const int copies = std::atoi(text.c_str());
    if (copies <= 0) {
        mdlSysUtil::ShowMsg("Incorrect Number of copies ");
        return restore();
    }
    // A changed value also rewrites the box through valueChanged: "07" becomes "7" if the bar
    // stood elsewhere.
    scrNumOfCopies->setValue(copies);
    return true;
}

bool PrintDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtNumOfCopies && event->type() == QEvent::FocusIn && !pending_) {
        pending_ = RwCheckedField{[this] { return txtNumOfCopies->text().toStdString(); },
                                  [this] { txtNumOfCopies->setFocus(); }};
        pending_kind_ = 1;
    }
    // The visibility test keeps the check, and its message box, from running once the dialog is
    // hidden.
    if (watched == txtNumOfCopies && event->type() == QEvent::FocusOut && isVisible() && rw().PrintMode != 2) {
        // A click on Cancel leaves without the check.
        if (QApplication::focusWidget() != cmdCancel)
            (void)check_copies();
    }
    return QDialog::eventFilter(watched, event);
}

// Each refused answer returns before anything is stored and leaves the dialog open with the focus
// on the field concerned.
void PrintDialog::ok()
{
    RwState &s = rw();
    if (s.PrintMode == 2) {
        const std::string name = txtFileName->text().toStdString();
        if (rw_trim(name).empty()) {
            mdlSysUtil::ShowMsg("Select Report File Name");
            txtFileName->setFocus();
            return;
        }
        if (rw_is_regular_file(name) &&
            !mdlSysUtil::AskYesNo("This file already exist.\r\nWould you like to replace the existing file")) {
            txtFileName->setFocus();
            return;
        }
        // The existing file stays until the report run has written the new one.
        s.OutputFileName = name;
    } else {
        if (cmbPrinter->currentIndex() < 0 || cmbPrinter->currentText().trimmed().isEmpty()) {
            mdlSysUtil::ShowMsg("Select Printer");
            cmbPrinter->setFocus();
            return;
        }
        // Enter triggers OK without taking the focus from the copies box, so the FocusOut check
        // may not have run yet.
        if (!check_copies())
            return;
        s.PrinterDevice = cmbPrinter->currentText().trimmed().toStdString();
        s.PrinterDriver.clear();
        s.PrinterPort.clear();
        s.PrintCopies = static_cast<int16_t>(scrNumOfCopies->value());
    }
    s.PrintConfirmed = true;
    accept();
}

// The result of exec is dropped; callers learn the outcome from the run state, where ok() sets
// PrintConfirmed.
void rw_run_print_dialog()
{
    PrintDialog dialog(QApplication::activeWindow());
    dialog.exec();
}
