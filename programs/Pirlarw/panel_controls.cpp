// programs/Pirlarw/panel_controls.cpp - the controls of the report setup
// panels, from one table of rows per frame.
#include "programs/Pirlarw/panel_controls.h"

#include "programs/Pirlarw/object_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <string>
#include <vector>

namespace {

enum class Kind {
    Text,      // a text box of at most 50 characters
    List,      // a drop-down list
    Check,     // a check box with its caption
    LoneCheck, // a check box whose caption is too long to share its row
    Multi,     // a read-only text box of chosen entries and its "..." button
};

struct Row {
    Kind kind;
    const char *control;
    int index;
    const char *label; // the label's array (none for a check box)
    int label_index;
    const char *caption;
    const char *button = nullptr; // Multi: the button's array, same index row
    int button_index = 0;
};

using enum Kind;

const std::map<std::string, std::vector<Row>> &panels()
{
    static const std::map<std::string, std::vector<Row>> p{
        {"frmSetupItemPL",
         {{Text, "txtSetupItemPL", 0, "lblSetupItemPL", 0, "Report title:"},
          {Text, "txtSetupItemPL", 1, "lblSetupItemPL", 3, "Requested by:"},
          {List, "cmbSetupItemPL", 0, "lblSetupItemPL", 1, "Language:"},
          {List, "cmbSetupItemPL", 1, "lblSetupItemPL", 2, "Sort:"},
          {List, "cmbSetupItemPL", 2, "lblSetupItemPL", 4, "Status:"},
          {List, "cmbSetupItemPL", 3, "lblSetupItemPL", 5, "Ref.Des. && Alt.:"}}},
        {"frmSetupDocPL",
         {{Text, "txtSetupDocPL", 0, "lblSetupDocPL", 0, "Report title:"},
          {Text, "txtSetupDocPL", 1, "lblSetupDocPL", 1, "Requested by:"},
          {List, "cmbSetupDocPL", 0, "lblSetupDocPL", 2, "Language:"},
          {List, "cmbSetupDocPL", 1, "lblSetupDocPL", 3, "Sort:"},
          {List, "cmbSetupDocPL", 2, "lblSetupDocPL", 4, "Status:"},
          {List, "cmbSetupDocPL", 3, "lblSetupDocPL", 5, "Ref.Des. && Alt.:"},
          {LoneCheck, "chkSetupDocPL", 0, nullptr, 0, "Parent Active version"},
          {LoneCheck, "chkSetupDocPL", 1, nullptr, 0, "Parent Latest version"}}},
        {"frmSetupItemSBOME",
         {{Text, "txtSetupItemSBOME", 0, "lblSetupItemPL", 6, "Report title:"},
          {Text, "txtSetupItemSBOME", 1, "lblSetupItemPL", 9, "Requested by:"},
          {List, "cmbSetupItemSBOME", 0, "lblSetupItemPL", 7, "Language:"},
          {List, "cmbSetupItemSBOME", 1, "lblSetupItemPL", 8, "Sort:"},
          {List, "cmbSetupItemSBOME", 2, "lblSetupItemPL", 10, "Status:"},
          {List, "cmbSetupItemSBOME", 3, "lblSetupItemPL", 11, "M/P:"},
          {List, "cmbSetupItemSBOME", 4, "lblSetupItemPL", 12, "Ref.Des. && Alt.:"},
          {Check, "chkSetupItemSBOME", 0, nullptr, 0, "Supplier Details"},
          {Check, "chkSetupItemSBOME", 2, nullptr, 0, "Search Key"},
          {Check, "chkSetupItemSBOME", 1, nullptr, 0, "Effectivity"},
          {Check, "chkSetupItemSBOME", 3, nullptr, 0, "Keywords"}}},
        {"frmSetupItemHistory",
         {{Text, "txtSetupItemHist", 0, "lblSetupItemHist", 0, "Report title:"},
          {Text, "txtSetupItemHist", 1, "lblSetupItemHist", 1, "Requested by:"},
          {List, "cmbSetupItemHist", 0, "lblSetupItemHist", 2, "Language:"},
          {List, "cmbSetupItemHist", 1, "lblSetupItemHist", 3, "Version:"},
          {List, "cmbSetupItemHist", 2, "lblSetupItemHist", 4, "View:"},
          {Check, "chkSetupItemHist", 0, nullptr, 0, "Responsible"},
          {Check, "chkSetupItemHist", 1, nullptr, 0, "Impact Analysis"},
          {Check, "chkSetupItemHist", 2, nullptr, 0, "Remarks"},
          {Check, "chkSetupItemHist", 3, nullptr, 0, "Reason For Change"}}},
        {"frmSetupDocHistory",
         {{Text, "txtSetupDocHist", 0, "lblSetupDocHist", 0, "Report title:"},
          {Text, "txtSetupDocHist", 1, "lblSetupDocHist", 1, "Requested by:"},
          {List, "cmbSetupDocHist", 0, "lblSetupDocHist", 2, "Language:"},
          {List, "cmbSetupDocHist", 1, "lblSetupDocHist", 3, "Version:"},
          {List, "cmbSetupDocHist", 2, "lblSetupDocHist", 4, "View:"},
          {Check, "chkSetupDocHist", 0, nullptr, 0, "Responsible"},
          {Check, "chkSetupDocHist", 1, nullptr, 0, "Impact Analysis"},
          {Check, "chkSetupDocHist", 2, nullptr, 0, "Remarks"},
          {Check, "chkSetupDocHist", 3, nullptr, 0, "Reason For Change"}}},
        {"frmSetupItemIBOM",
         {{Text, "txtSetupItemIBOM", 0, "lblSetupItemPL", 23, "Report title:"},
          {Text, "txtSetupItemIBOM", 1, "lblSetupItemPL", 26, "Requested by:"},
          {Text, "txtSetupItemIBOM", 2, "lblSetupItemPL", 31, "Levels:"},
          {List, "cmbSetupItemIBOM", 0, "lblSetupItemPL", 24, "Language:"},
          {List, "cmbSetupItemIBOM", 1, "lblSetupItemPL", 25, "Sort:"},
          {List, "cmbSetupItemIBOM", 2, "lblSetupItemPL", 27, "Status:"},
          {List, "cmbSetupItemIBOM", 3, "lblSetupItemPL", 32, "M/P:"},
          {Multi, "txtSetupItemIBOM", 8, "lblSetupItemPL", 28, "Columns:", "cmdSetupItemIBOM", 3},
          {Check, "chkSetupItemIBOM", 0, nullptr, 0, "Supplier Details"},
          {Check, "chkSetupItemIBOM", 2, nullptr, 0, "Ref. Des."},
          {Check, "chkSetupItemIBOM", 1, nullptr, 0, "Effectivity"}}},
        {"frmSetupItemMRI",
         {{Text, "txtSetupItemMRI", 0, "lblSetupItemMRI", 0, "Report title:"},
          {Text, "txtSetupItemMRI", 1, "lblSetupItemMRI", 1, "Requested by:"},
          {List, "cmbSetupItemMRI", 0, "lblSetupItemMRI", 3, "Language:"},
          {List, "cmbSetupItemMRI", 1, "lblSetupItemMRI", 4, "Sort:"},
          {List, "cmbSetupItemMRI", 2, "lblSetupItemMRI", 2, "Levels type:"},
          {Text, "txtSetupItemMRI", 2, "lblSetupItemMRI", 5, "Levels:"},
          {Multi, "txtSetupItemMRI", 8, "lblSetupItemMRI", 6, "Columns:", "cmdSetupItemMRI", 3},
          {Check, "chkSetupItemMRI", 0, nullptr, 0, "Inc. Folder Docs"},
          {Check, "chkSetupItemMRI", 1, nullptr, 0, "Show Docs Only"},
          {Check, "chkSetupItemMRI", 2, nullptr, 0, "Group Docs by Folder"}}},
        {"frmSetupItemCBOM",
         {{Text, "txtSetupITEMCBOM", 0, "lblSetupItemPL", 21, "Report title:"},
          {Text, "txtSetupITEMCBOM", 1, "lblSetupItemPL", 18, "Requested by:"},
          {Text, "txtSetupITEMCBOM", 2, "lblSetupItemPL", 15, "Levels:"},
          {List, "cmbSetupItemCBOM", 2, "Label1", -1, "Sort :"},
          {Check, "chkSetupITEMCBOM", 0, nullptr, 0, "Summarized:"},
          {List, "cmbSetupItemCBOM", 0, "lblSetupItemPL", 20, "Language:"},
          {List, "cmbSetupItemCBOM", 1, "lblSetupItemPL", 16, "Report type:"},
          {Multi, "txtSetupITEMCBOM", 11, "lblSetupItemPL", 33, "Criteria:", "cmdSetupItemCBOM", 0}}},
        {"frmSetupItemSBOM",
         {{Text, "txtSetupItemSBOM", 0, "lblSetupItemPL", 30, "Report title:"},
          {Text, "txtSetupItemSBOM", 1, "lblSetupItemPL", 19, "Requested by:"},
          {List, "cmbSetupItemSBOM", 0, "lblSetupItemPL", 29, "Language:"},
          {List, "cmbSetupItemSBOM", 1, "lblSetupItemPL", 22, "Sort:"},
          {List, "cmbSetupItemSBOM", 2, "lblSetupItemPL", 14, "M/P:"},
          {Text, "txtSetupItemSBOM", 9, "lblSetupItemPL", 13, "Mult. Factor:"},
          {Multi, "txtSetupItemSBOM", 8, "lblSetupItemPL", 17, "Columns:", "cmdSetupItemSBOM", 3},
          {Check, "chkSetupItemSBOM", 1, nullptr, 0, "Item Effectivity"}}},
        {"frmSetupItemASB",
         {{Text, "txtSetupItemASB", 0, "lblSetupItemPL", 41, "Report title:"},
          {Text, "txtSetupItemASB", 1, "lblSetupItemPL", 38, "Requested by:"},
          {List, "cmbSetupItemASB", 0, "lblSetupItemPL", 40, "Language:"},
          {List, "cmbSetupItemASB", 1, "lblSetupItemPL", 39, "Sort:"},
          {Text, "txtSetupItemASB", 2, "lblSetupItemPL", 35, "Levels:"},
          {List, "cmbSetupItemASB", 2, "lblSetupItemASB", 36, "Serial Number:"}}},
        {"frmSetupItemWU",
         {{Text, "txtSetupItemWU", 0, "lblSetupItemPL", 46, "Report title:"},
          {List, "cmbSetupItemWU", 0, "lblSetupItemPL", 45, "Language:"},
          {Text, "txtSetupItemWU", 1, "lblSetupItemPL", 43, "Requested by:"},
          {List, "cmbSetupItemWU", 2, "lblSetupItemPL", 37, "Status:"},
          {List, "cmbSetupItemWU", 1, "lblSetupItemPL", 44, "Sort:"}}},
        {"frmSetupItemFN",
         {{Text, "txtSetupItemFN", 0, "lblSetupItemPL", 47, "Report title:"},
          {Text, "txtSetupItemFN", 1, "lblSetupItemPL", 50, "Requested by:"},
          {List, "cmbSetupItemFN", 0, "lblSetupItemPL", 48, "Language:"},
          {List, "cmbSetupItemFN", 1, "lblSetupItemPL", 51, "Sort:"},
          {Text, "txtSetupItemFN", 2, "lblSetupItemPL", 49, "Levels:"}}},
        {"frmSetupDocTree",
         {{Text, "txtSetupDocTree", 0, "lblSetupDocTree", 0, "Report title:"},
          {Text, "txtSetupDocTree", 1, "lblSetupDocTree", 1, "Requested by:"},
          {List, "cmbSetupDocTree", 0, "lblSetupDocTree", 2, "Language:"},
          {List, "cmbSetupDocTree", 1, "lblSetupDocTree", 4, "Status:"},
          {Text, "txtSetupDocTree", 2, "lblSetupDocTree", 3, "Levels:"},
          {Multi, "txtSetupDocTree", 8, "lblSetupDocTree", 5, "Columns:", "cmdSetupDocTree", 3}}},
        {"frmSetupEODetailed",
         {{Text, "txtSetupEODetailed", 0, "lblSetupEODetailed", 0, "Report title:"},
          {Text, "txtSetupEODetailed", 1, "lblSetupEODetailed", 1, "Requested by:"},
          {List, "cmbSetupEODetailed", 0, "lblSetupEODetailed", 2, "Language:"},
          {List, "cmbSetupEODetailed", 1, "lblSetupEODetailed", 3, "Doc/Item:"},
          {List, "cmbSetupEODetailed", 2, "lblSetupEODetailed", 4, "View:"},
          {Check, "chkSetupEODetailed", 0, nullptr, 0, "Print Comment Details"}}},
        {"frmSetupFolderHistory",
         {{Text, "txtSetupFolderHist", 0, "lblSetupFolderHistory", 0, "Report title:"},
          {Text, "txtSetupFolderHist", 1, "lblSetupFolderHistory", 1, "Requested by:"},
          {List, "cmbSetupFolderHist", 0, "lblSetupFolderHistory", 2, "Language:"},
          {List, "cmbSetupFolderHist", 1, "lblSetupFolderHistory", 3, "Version:"},
          {List, "cmbSetupFolderHist", 2, "lblSetupFolderHistory", 4, "Doc/Item:"},
          {Check, "chkSetupFolderHist", 0, nullptr, 0, "Document Location"},
          {Check, "chkSetupFolderHist", 1, nullptr, 0, "Print EO Comments"},
          {Check, "chkSetupFolderHist", 2, nullptr, 0, "PCB Information"}}},
    };
    return p;
}

QLineEdit *text_box(const char *name, int index, int max_length = 50)
{
    auto *box = named(new QLineEdit, indexed(name, index));
    if (max_length > 0)
        box->setMaxLength(max_length);
    return box;
}

QLabel *label(const Row &r)
{
    return named(new QLabel(r.caption), r.label_index < 0 ? QString(r.label) : indexed(r.label, r.label_index));
}

} // namespace

bool rw_build_panel_controls(QGroupBox *frame)
{
    const auto it = panels().find(frame->objectName().toStdString());
    if (it == panels().end())
        return false;
    frame->setTitle(" Report Setup");
    auto *form = new QFormLayout(frame);
    form->setVerticalSpacing(1);
    form->setContentsMargins(4, 2, 4, 2);
    // Check boxes go two to a row, so that a panel fits its frame.
    QHBoxLayout *checks = nullptr;
    for (const Row &r : it->second) {
        if (r.kind != Check)
            checks = nullptr;
        switch (r.kind) {
        case Text:
            form->addRow(label(r), text_box(r.control, r.index));
            break;
        case List:
            form->addRow(label(r), named(new QComboBox, indexed(r.control, r.index)));
            break;
        case Check:
            if (checks == nullptr) {
                checks = new QHBoxLayout;
                form->addRow(checks);
            }
            checks->addWidget(named(new QCheckBox(r.caption), indexed(r.control, r.index)), 1);
            if (checks->count() == 2)
                checks = nullptr;
            break;
        case LoneCheck:
            form->addRow(named(new QCheckBox(r.caption), indexed(r.control, r.index)));
            break;
        case Multi: {
            auto *line = new QHBoxLayout;
            QLineEdit *box = text_box(r.control, r.index, 0);
            box->setReadOnly(true);
            line->addWidget(box);
            auto *button = named(new QPushButton("..."), indexed(r.button, r.button_index));
            button->setFixedWidth(24);
            line->addWidget(button);
            form->addRow(label(r), line);
            break;
        }
        }
    }
    // A label names its input, so a doubled ampersand shows one.
    for (int row = 0; row < form->rowCount(); ++row) {
        auto *l = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole) != nullptr
                                              ? form->itemAt(row, QFormLayout::LabelRole)->widget()
                                              : nullptr);
        QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        if (l == nullptr || field == nullptr)
            continue;
        QWidget *input = field->widget() != nullptr ? field->widget() : field->layout()->itemAt(0)->widget();
        l->setBuddy(input);
    }
    // Shown by the panels' fills where they belong.
    if (QWidget *w = frame->findChild<QWidget *>("chkSetupITEMCBOM(0)"))
        w->hide();
    if (QWidget *w = frame->findChild<QWidget *>("chkSetupItemMRI(2)"))
        w->setEnabled(false);
    if (auto *factor = frame->findChild<QLineEdit *>("txtSetupItemSBOM(9)"))
        factor->setText("1");
    rw_design_rows(frame);
    return true;
}

void rw_design_rows(QWidget *frame)
{
    for (QWidget *w : frame->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) != nullptr || qobject_cast<QComboBox *>(w) != nullptr ||
            qobject_cast<QPushButton *>(w) != nullptr)
            w->setFixedHeight(19);
}

void rw_build_compare_objects(QWidget *page)
{
    auto *frame = named(new QGroupBox(page), "frmItemCompareBOM");
    auto *grid = new QGridLayout(frame);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(4, 2, 4, 2);
    int column = 1;
    for (const char *caption : {"Item ID", "Version", "BOM Date", "S/N"}) {
        grid->addWidget(named(new QLabel(caption), indexed("lblItemCompareBOM", column - 1)), 0, column);
        ++column;
    }
    grid->addWidget(named(new QLabel("End Item"), indexed("lblSetupItem", 3)), 0, column);
    // Item, version, BOM date, serial number of the First row, then the Second.
    const int boxes[2][4] = {{3, 4, 5, 9}, {6, 7, 8, 10}};
    for (int row = 0; row < 2; ++row) {
        grid->addWidget(named(new QPushButton(row == 0 ? "First" : "Second"), indexed("cmdItemCompareBOM", row)),
                        row + 1, 0);
        for (int c = 0; c < 4; ++c)
            grid->addWidget(text_box("txtSetupITEMCBOM", boxes[row][c]), row + 1, c + 1);
        auto *end_item = named(new QComboBox, indexed("cmbDbItemDetailAdd", row + 1));
        end_item->setEnabled(false);
        grid->addWidget(end_item, row + 1, 5);
    }
    rw_design_rows(frame);
}

void rw_build_bom_setup(QGroupBox *frame)
{
    // Two rows, the date and serial number side by side, so that the three
    // boxes fit the frame's designed height.
    auto *grid = new QGridLayout(frame);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(4, 2, 4, 2);
    const auto caption = [](const char *text, int index) {
        return named(new QLabel(text), indexed("lblSetupItem", index));
    };
    grid->addWidget(caption("BOM Date:", 0), 0, 0);
    grid->addWidget(text_box("txtSetupItemIBOM", 3), 0, 1);
    grid->addWidget(caption("S/N:", 1), 0, 2);
    grid->addWidget(text_box("txtSetupItemIBOM", 4), 0, 3);
    grid->addWidget(caption("End Item:", 2), 1, 0);
    grid->addWidget(named(new QComboBox, indexed("cmbDbItemDetailAdd", 0)), 1, 1, 1, 3);
    grid->setColumnStretch(1, 3); // a date such as "15 Mar 2026" shows whole
    grid->setColumnStretch(3, 2);
    frame->findChild<QComboBox *>("cmbDbItemDetailAdd(0)")->setEnabled(false); // until serial effectivity
    rw_design_rows(frame);
}
