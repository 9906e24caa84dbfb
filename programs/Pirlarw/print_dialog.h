// programs/Pirlarw/print_dialog.h - frmPrintDialog: where a report goes.
// Print mode 0 asks for the printer and the number of copies, print mode 2
// for the file's name and type; OK leaves the answers in the run state
// (PrinterDevice, PrintCopies, OutputFileName, OutputFileType) and sets
// PrintConfirmed; Cancel leaves everything as it was. An existing output
// file is kept until the new one is complete (the report run replaces it).
#pragma once

#include "reports/check_control.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollBar;

class PrintDialog final : public QDialog {
public:
    explicit PrintDialog(QWidget *parent = nullptr);

    QComboBox *cmbPrinter = nullptr, *cmbFileType = nullptr;
    QLineEdit *txtNumOfCopies = nullptr, *txtFileName = nullptr;
    QScrollBar *scrNumOfCopies = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr, *cmdSelectFile = nullptr;
    QFrame *frmPrint = nullptr, *frmPrintToFile = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillComboPrinter();
    void SetDialogCaptions();
    void choose_file_type(int index);
    // The copies box checked as when it loses the focus; false keeps it.
    bool check_copies();
    void ok();
    std::optional<RwCheckedField> pending_; // the field under check
    int16_t pending_kind_ = 0;
};

// Shows the dialog modally over the active window (the dispatcher's hook).
void rw_run_print_dialog();
