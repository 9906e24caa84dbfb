// programs/Pirlarw/catalogue_frames.cpp - the catalogue frames' controls.
#include "programs/Pirlarw/catalogue_frames.h"
#include "programs/Pirlarw/panel_controls.h"

#include "programs/Pirlarw/object_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace {

struct Catalogue {
    const char *frame, *name; // frame and the arrays' stem ("SetupItemCL")
    int last_box;             // highest text box index
};

QLineEdit *box(const std::string &stem, int index, bool locked)
{
    auto *b = named(new QLineEdit, indexed(("txt" + stem).c_str(), index));
    if (locked)
        b->setReadOnly(true);
    else
        b->setMaxLength(50);
    return b;
}

} // namespace

void rw_build_catalogue_frame(const char *frame, QFormLayout *form)
{
    static const Catalogue catalogues[] = {
        {"frmSetupItemCL", "SetupItemCL", 14}, {"frmSetupDocCL", "SetupDocCL", 13}, {"frmSetupEOCL", "SetupEOCL", 12}};
    const Catalogue *c = nullptr;
    for (const Catalogue &k : catalogues)
        if (std::string(k.frame) == frame)
            c = &k;
    if (c == nullptr)
        return;
    const std::string stem = c->name;
    const auto label = [&](int index, const char *caption) {
        return named(new QLabel(caption), indexed(("lbl" + stem).c_str(), index));
    };
    const auto list = [&](int index) { return named(new QComboBox, indexed(("cmb" + stem).c_str(), index)); };
    // Two columns: title, language and the ranges on the left (the title
    // and language rows move over from the frame's form), the criteria on
    // the right, three fifths of the width and two: the left column's pairs
    // of lists keep their entries whole, and a criterion's read-only box
    // shows a choice of two or three entries whole.
    auto *columns = new QHBoxLayout;
    auto *left = new QFormLayout, *right = new QFormLayout;
    for (QFormLayout *f : {left, right})
        f->setVerticalSpacing(1);
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    while (form->rowCount() > 0) {
        const QFormLayout::TakeRowResult row = form->takeRow(0);
        left->addRow(row.labelItem != nullptr ? row.labelItem->widget() : nullptr,
                     row.fieldItem != nullptr ? row.fieldItem->widget() : nullptr);
        delete row.labelItem;
        delete row.fieldItem;
    }
    form->addRow(columns);
    form->setContentsMargins(6, 2, 6, 2);
    // Two boxes side by side on one row of the left column.
    const auto pair_row = [&](QWidget *first_label, QWidget *first, QWidget *second_label, QWidget *second) {
        auto *row = new QHBoxLayout;
        row->addWidget(first, 1);
        row->addWidget(second_label);
        row->addWidget(second, 1);
        left->addRow(first_label, row);
    };
    left->addRow("Requested by:", box(stem, 1, false));
    // The sort list's entries ("Date, newest first") are the longer ones.
    auto *group = new QHBoxLayout;
    group->addWidget(list(1), 2);
    group->addWidget(list(2), 3);
    left->addRow("Group & Sort:", group);
    pair_row(label(4, "From:"), box(stem, 2, false), label(5, "To:"), box(stem, 3, false));
    left->addRow("Date type:", list(3));
    const int first_date = stem == "SetupItemCL" ? 13 : 11;
    pair_row(new QLabel("From date:"), box(stem, first_date, false), new QLabel("To:"), box(stem, first_date + 1, false));
    if (stem == "SetupDocCL")
        pair_row(named(new QCheckBox("Active version"), indexed(("chk" + stem).c_str(), 0)), new QWidget,
                 label(16, "Release after:"), box(stem, 13, false));
    if (stem == "SetupItemCL")
        pair_row(new QLabel("Search Key1:"), box(stem, 11, false), new QLabel("SK. 2:"), box(stem, 12, false));
    right->addRow("Description:", box(stem, 7, false));
    static const struct {
        int box, button, label;
        const char *caption;
    } criteria[] = {{4, 0, 7, "Project:"},         {5, 1, 9, "Status:"},    {6, 2, 10, "Type:"},
                    {9, 4, 12, "Classification:"}, {10, 5, 13, "Keyword:"}, {8, 3, 11, "Columns:"}};
    for (const auto &k : criteria) {
        auto *row = new QHBoxLayout;
        row->addWidget(box(stem, k.box, true));
        row->addWidget(named(new QPushButton("..."), indexed(("cmd" + stem).c_str(), k.button)));
        const bool change_aim = stem == "SetupEOCL" && k.box == 9;
        right->addRow(label(change_aim ? 22 : k.label, change_aim ? "Change Aim:" : k.caption), row);
    }
    rw_design_rows(form->parentWidget());
    for (QPushButton *b : form->parentWidget()->findChildren<QPushButton *>())
        b->setFixedWidth(26);
}
