// gui/kit/kit_hidden.cpp - hidden entry of text fields: what is typed shows
// as placeholder characters, cannot be copied out of the field and is kept
// from input-method prediction.
//
// A field takes a password when it is bound to the attribute PASSWORD (the
// users' password column), or, on a panel without a class, when the frame
// names its attribute so (the log-in and password-change fields). Such a
// single-line text field is built hidden; programs may switch any
// single-line text field with GUI_TEd_SetHiddenEntry. The value kept in the
// frame object is unchanged: only its display is hidden.
#include "gui/kit/gui_kit_qt.h"

#include "core/result.h"
#include "gui/kit/gui_kit.h"

#include <QLineEdit>

#include <cctype>
#include <string>

namespace {

std::string squeezed_upper(const char *text)
{
    std::string out;
    for (const char *p = text; p && *p; ++p)
        if (*p != ' ')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return out;
}

} // namespace

bool GUI_IsHiddenEntry(const FrmField *field)
{
    if (!field || field->kind != FRM_FLD_TEXT_EDIT)
        return false;
    const std::string name = squeezed_upper(field->name);
    return (name.empty() ? squeezed_upper(field->id) : name) == "PASSWORD";
}

Rc GUI_TEd_SetHiddenEntry(FrmField *field, short on)
{
    auto *edit = field ? qobject_cast<QLineEdit *>(qw(field->data_widget)) : nullptr;
    if (!edit)
        return RC_FAILED;
    edit->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    Qt::InputMethodHints hints = edit->inputMethodHints();
    const Qt::InputMethodHints secret = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    edit->setInputMethodHints(on ? (hints | secret) : (hints & ~secret));
    return RC_OK;
}
