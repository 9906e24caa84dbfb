// gui/kit/gui_dynfld.cpp - fields laid out from their texts: a data panel
// whose fields are placed in rows by the extent of their titles and visible
// lengths, the sizing of one field, disabling a field, the chosen radio
// button of a panel.
//
// Sizes come from the fonts of the fields' graphic attributes: a title area
// is its title's extent plus 3, a text edit the extent of its visible length
// plus 6. Both are created by the program (never adopted from a template).
#include "gui/kit/gui_kit_qt.h"

#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "meta/catalogue/grattr.h"
#include "platform/kit/kit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <string>

namespace {

constexpr const char *kArea = "Frames_Control";
constexpr short kTitlePad = 3;  // a title area beyond its text
constexpr short kDataPad = 6;   // a text edit beyond its visible length
constexpr short kGap = 10;      // between title, data and icon; the panel's margin
constexpr short kFieldGap = 50; // before every field after the first in a row
constexpr short kRowGap = 20;   // between rows, below the text edit

// The font a graphic attribute names (the kit's font when it names none).
QFont font_of(int32_t gr_attr)
{
    QFont font;
    GrAttrRec *rec = nullptr;
    if (gr_attr > 0 && GrAttr_GetDescription(gr_attr, &rec) == RC_OK && rec && rec->FONT[0])
        (void)kit_font(kit_rtrim(rec->FONT).c_str(), &font); // unknown fonts keep the kit's font
    return font;
}

[[nodiscard]] short clamp_short(int v)
{
    return static_cast<short>(std::clamp(v, 0, 32767));
}

bool right_to_left(const FrmField *field)
{
    return field->title_language == 1 || field->data_language == 1;
}

bool has_icon(const FrmField *field)
{
    return field->owner && GUI_IsDrawFuncIcon(field, field->owner->kind) == 1;
}

// The width a field takes in its row: title, data and its icon.
int field_width(const FrmField *f)
{
    return f->tit_x_size + kGap + f->data_x_size + (has_icon(f) ? kGap + f->data_y_size : 0);
}

void apply_boxes(FrmField *f)
{
    if (QWidget *t = qw(f->title_widget))
        kit_set_box(t, f->tit_x, f->tit_y, f->tit_x_size, f->tit_y_size);
    if (QWidget *d = qw(f->data_widget))
        kit_set_box(d, f->data_x, f->data_y, f->data_x_size, f->data_y_size);
    if (QWidget *i = qw(f->icon_widget))
        kit_set_box(i, f->data_x + f->data_x_size + kGap, f->data_y, f->data_y_size, f->data_y_size);
}

// The widget the object's fields are made in; null (reported with code)
// when the field or the object's widget is missing.
QWidget *field_holder(FrmField *field, FrmObject *object, const char *code)
{
    QWidget *holder = object ? kit_container(qw(object->widget)) : nullptr;
    if (!field || !holder) {
        mess_report(code, kArea, 1, field ? field->gr_resource : "");
        return nullptr;
    }
    return holder;
}

} // namespace

Rc GUI_FieldTitle_SetSize(FrmField *field)
{
    if (!field)
        return RC_FAILED;
    const QFontMetrics m(font_of(field->tit_gr_attr));
    field->tit_x_size = clamp_short(m.horizontalAdvance(kit_field_title(field)) + kTitlePad);
    field->tit_y_size = clamp_short(m.height() + kTitlePad);
    return RC_OK;
}

Rc GUI_FieldData_SetSize(FrmField *field)
{
    if (!field)
        return RC_FAILED;
    const short length = field->vis_length > 0 ? field->vis_length : field->data_length;
    const QFontMetrics m(font_of(field->data_gr_attr));
    field->data_x_size = clamp_short(std::max<int>(length, 1) * m.horizontalAdvance('w') + kDataPad);
    field->data_y_size = clamp_short(m.height() + kDataPad);
    return RC_OK;
}

Rc GUI_Field_SetSizeLoc(FrmField *field, short x, short y, short *row_height)
{
    if (GUI_FieldTitle_SetSize(field) != RC_OK || GUI_FieldData_SetSize(field) != RC_OK)
        return RC_FAILED;
    field->tit_x = x;
    field->tit_y = y;
    field->data_x = clamp_short(x + field->tit_x_size + kGap);
    field->data_y = y;
    // A combo box counts with a quarter of its list's height.
    const short data_h =
        field->kind == FRM_FLD_COMBO_BOX ? static_cast<short>(field->data_y_size / 4) : field->data_y_size;
    if (row_height)
        *row_height = std::max(field->tit_y_size, data_h);
    apply_boxes(field);
    return RC_OK;
}

Rc GUI_Field_CutWidth(FrmField *field, short width)
{
    if (!field)
        return RC_FAILED;
    if (field_width(field) <= width)
        return RC_OK;
    const int left = width - field->tit_x_size - kGap - (has_icon(field) ? kGap + field->data_y_size : 0);
    if (left <= 0)
        return RC_FAILED;
    field->data_x_size = clamp_short(left);
    apply_boxes(field);
    return RC_OK;
}

Rc GUI_DynTArea_Set(FrmField *field, FrmObject *object, FrmFrame *frame)
{
    QWidget *holder = field_holder(field, object, "E-0503-GUI-TIT_LOAD_FAILURE");
    if (holder == nullptr)
        return RC_FAILED;
    auto *title = new QLabel(holder);
    field->title_widget = title;
    kit_apply_gr_attr(title, field->tit_gr_attr);
    title->setAlignment(kit_alignment(GUI_GetJust(field->title_just)));
    title->setText(kit_field_title(field));
    (void)GUI_FieldTitle_SetSize(field); // the field is there: sizing cannot fail
    kit_set_box(title, field->tit_x, field->tit_y, field->tit_x_size, field->tit_y_size);
    title->show();
    GUI_FldComSet(title, frm_nfy_handler(frame, FRM_NFY_TIT), field, object, frame);
    return RC_OK;
}

Rc GUI_DynTEd_Set(FrmField *field, FrmObject *object, FrmFrame *frame)
{
    QWidget *holder = field_holder(field, object, "E-0504-GUI-DATAFIELD_LOAD_FAILURE");
    if (holder == nullptr)
        return RC_FAILED;
    auto *edit = new QLineEdit(holder);
    field->data_widget = edit;
    kit_apply_gr_attr(edit, field->data_gr_attr);
    (void)GUI_FieldData_SetSize(field); // the field is there: sizing cannot fail
    kit_set_box(edit, field->data_x, field->data_y, field->data_x_size, field->data_y_size);
    const int max = kit_edit_max_length(field).value_or(-1);
    if (max > 0)
        edit->setMaxLength(max);
    edit->setAlignment(kit_alignment(GUI_GetJust(field->data_just)));
    if (field->access == 0)
        edit->setReadOnly(true);
    if (field->data_language == 1) {
        edit->setLayoutDirection(Qt::RightToLeft);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    edit->show();
    GUI_FldComSet(edit, frm_nfy_handler(frame, FRM_NFY_TED), field, object, frame);
    if (GUI_IsHiddenEntry(field))
        (void)GUI_TEd_SetHiddenEntry(field, 1); // the edit exists: switching cannot fail
    return RC_OK;
}

Rc GUI_DPanlFld_LdSet(FrmFrame *frame, FrmObject *object)
{
    if (!object)
        return RC_FAILED;
    QWidget *panel = qw(object->widget);
    QWidget *holder = kit_container(panel);
    if (!holder)
        return mess_report("E-0509-GUI-PANEL_LOAD_FAILURE", kArea, 1, object->gr_resource);
    const int panel_w = object->x_size > 0 ? object->x_size : (panel ? panel->width() : 0);
    int x = kGap;
    int y = kGap;
    bool first_in_row = true;
    for (short i = 0; i < object->field_count; ++i) {
        FrmField *f = &object->fields[i];
        if (f->visibility != 2)
            continue;
        Rc rc = GUI_DynTArea_Set(f, object, frame);
        if (rc == RC_OK)
            rc = GUI_DynTEd_Set(f, object, frame);
        if (rc != RC_OK)
            return rc;
        QToolButton *icon = nullptr;
        if (has_icon(f)) {
            icon = new QToolButton(holder);
            f->icon_widget = icon;
            const QIcon picture = kit_icon(f->icon);
            if (!picture.isNull())
                icon->setIcon(picture);
            if (f->method_access == 0)
                icon->setEnabled(false);
            icon->show();
            GUI_FldComSet(icon, frm_nfy_handler(frame, FRM_NFY_IBUT), f, object, frame);
        }
        const int width = field_width(f);
        int start = first_in_row ? x : x + kFieldGap;
        if (!first_in_row && start + width > panel_w) {
            y += f->data_y_size + kRowGap;
            start = kGap;
        }
        f->tit_x = clamp_short(start);
        f->tit_y = clamp_short(y);
        f->data_x = clamp_short(start + f->tit_x_size + kGap);
        f->data_y = clamp_short(y);
        if (right_to_left(f)) {
            // Mirrored: the field's place counted from the right edge, its
            // title on the right of its data, the icon on the left.
            f->tit_x = clamp_short(panel_w - start - f->tit_x_size);
            f->data_x = clamp_short(f->tit_x - kGap - f->data_x_size);
        }
        apply_boxes(f);
        if (icon && right_to_left(f))
            kit_set_box(icon, f->data_x - kGap - f->data_y_size, f->data_y, f->data_y_size, f->data_y_size);
        x = start + width;
        first_in_row = false;
    }
    kit_fit_scroll_extent(object);
    return RC_OK;
}

void GUI_SetFldDisable(FrmField *field)
{
    if (!field || !field->data_widget)
        return;
    switch (field->kind) {
    case FRM_FLD_TITLE:
    case FRM_FLD_TEXT_BUTTON:
    case FRM_FLD_ICON_BUTTON:
    case FRM_FLD_TEXT_EDIT:
    case FRM_FLD_ICON_AREA:
    case FRM_FLD_CHECK_BUTTON:
    case FRM_FLD_COMBO_BOX:
    case FRM_FLD_MULTI_LINE_EDIT:
        if (QWidget *w = qw(field->data_widget))
            w->setEnabled(false);
        break;
    default:
        break;
    }
}

FrmField *GUI_RButGetSel(FrmObject *object)
{
    for (short i = 0; object && i < object->field_count; ++i) {
        FrmField *f = &object->fields[i];
        if (f->kind != FRM_FLD_RADIO_BUTTON)
            continue;
        if (auto *b = qobject_cast<QRadioButton *>(qw(f->data_widget)); b && b->isChecked())
            return f;
    }
    return nullptr;
}
