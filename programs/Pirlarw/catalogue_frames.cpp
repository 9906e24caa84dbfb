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
    // The label indices of the rows that differ between the catalogues:
    // date type, from date, its "To:", project, status, type, description,
    // classification, keyword and columns.
    int date_type, from_date, date_to, project, status, type, description, classification, keyword, columns;
    const char *type_caption;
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
        {"frmSetupItemCL", "SetupItemCL", 14, 15, 16, 17, 7, 9, 10, 8, 12, 13, 11, "Item Type:"},
        {"frmSetupDocCL", "SetupDocCL", 13, 6, 14, 15, 7, 9, 10, 8, 12, 13, 11, "Doc Type:"},
        {"frmSetupEOCL", "SetupEOCL", 12, 6, 7, 8, 23, 25, 26, 24, -1, 21, 27, "EO Type:"}};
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
    // The title and language rows take their labels' names, so that the
    // captions reach them.
    for (int at = 0; form->rowCount() > 0; ++at) {
        const QFormLayout::TakeRowResult row = form->takeRow(0);
        if (auto *moved = row.labelItem != nullptr ? qobject_cast<QLabel *>(row.labelItem->widget()) : nullptr;
            moved != nullptr && at <= 1) {
            moved->setObjectName(indexed(("lbl" + stem).c_str(), at == 0 ? 0 : 2));
            moved->setText(at == 0 ? "Report title:" : "Language:");
        }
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
    left->addRow(label(1, "Requested by:"), box(stem, 1, false));
    // The sort list's entries ("Date, newest first") are the longer ones.
    auto *group = new QHBoxLayout;
    QComboBox *group_by = list(1);
    group->addWidget(group_by, 2);
    group->addWidget(list(2), 3);
    // A label beside a row of several controls shows its access key (and a
    // doubled ampersand as one) only with a buddy.
    QLabel *group_label = label(3, "Group && Sort:");
    group_label->setBuddy(group_by);
    left->addRow(group_label, group);
    pair_row(label(4, "From:"), box(stem, 2, false), label(5, "To:"), box(stem, 3, false));
    left->addRow(label(c->date_type, "Date type:"), list(3));
    const int first_date = stem == "SetupItemCL" ? 13 : 11;
    pair_row(label(c->from_date, "From date:"), box(stem, first_date, false), label(c->date_to, "To:"),
             box(stem, first_date + 1, false));
    if (stem == "SetupDocCL")
        pair_row(named(new QCheckBox("Active version:"), indexed(("chk" + stem).c_str(), 0)), new QWidget,
                 label(16, "Release after:"), box(stem, 13, false));
    if (stem == "SetupItemCL")
        pair_row(label(6, "Search Key1:"), box(stem, 11, false), label(14, "SK. 2:"), box(stem, 12, false));
    right->addRow(label(c->description, "Description:"), box(stem, 7, false));
    // The EO catalogue's fourth criterion is the change aim, on a label of
    // its own.
    const struct {
        int box, button, label;
        const char *caption;
    } criteria[] = {{4, 0, c->project, "Project:"},
                    {5, 1, c->status, "Status:"},
                    {6, 2, c->type, c->type_caption},
                    {9, 4, c->classification < 0 ? 22 : c->classification,
                     c->classification < 0 ? "Change Aim:" : "Classification:"},
                    {10, 5, c->keyword, "Keyword:"},
                    {8, 3, c->columns, "Columns:"}};
    for (const auto &k : criteria) {
        auto *row = new QHBoxLayout;
        row->addWidget(box(stem, k.box, true));
        row->addWidget(named(new QPushButton("..."), indexed(("cmd" + stem).c_str(), k.button)));
        right->addRow(label(k.label, k.caption), row);
    }
    rw_design_rows(form->parentWidget());
    for (QPushButton *b : form->parentWidget()->findChildren<QPushButton *>())
        b->setFixedWidth(26);
}
