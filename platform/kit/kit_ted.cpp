// platform/kit/kit_ted.cpp - the text of text edits set whole.
#include "platform/kit/kit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

Rc TED_SetStr(void *handle, const char *text)
{
    auto *object = static_cast<QObject *>(handle);
    const QString value = QString::fromUtf8(text ? text : "");
    if (auto *line = qobject_cast<QLineEdit *>(object))
        line->setText(value);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(object))
        plain->setPlainText(value);
    else if (auto *rich = qobject_cast<QTextEdit *>(object))
        rich->setPlainText(value);
    else
        return RC_FAILED;
    return RC_OK;
}
