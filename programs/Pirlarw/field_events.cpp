// programs/Pirlarw/field_events.cpp - the setup fields' event handlers.
#include "programs/Pirlarw/field_events.h"

#include "programs/Pirlarw/main_window.h"
#include "programs/Pirlarw/selection_dialog.h"
#include "reports/mainwindow/guard.h"
#include "reports/setup/field_rules.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// "name(index)" into its parts; false for a name without an index.
bool split_name(const QString &object, std::string *name, int *index)
{
    // The pattern is anchored at both ends and wants digits in the brackets: "txtSetupItemPL(0)"
    // gives "txtSetupItemPL" and 0, while "cmdHelp" does not match, and name and index then stay
    // untouched.
    static const QRegularExpression re(R"(^(\w+)\((\d+)\)$)");
    const QRegularExpressionMatch m = re.match(object);
    if (!m.hasMatch())
        return false;
    *name = m.captured(1).toStdString();
    *index = m.captured(2).toInt();
    return true;
}

// Focus and key events of the setup text boxes. Losing the focus to another
// window (a message box, the window deactivated) is no leaving of the box.
class FieldFilter final : public QObject {
public:
    // The window becomes the filter's parent and deletes it, so the bare new in
    // rw_connect_setup_fields needs no delete of its own.
    explicit FieldFilter(MainWindow &window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        std::string name;
        int index = 0;
        // A widget without an index in its name passes through with no rule run.
        if (!split_name(watched->objectName(), &name, &index))
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            mdlFormUtil::Guarded([&] { frmStart::SetupGotFocus(window_.view(), window_.state(), name, index); });
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            // A popup, such as the box's own context menu, counts like another window: the user
            // comes back to the same box, so the leave rule must not run yet.
            if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
                break;
            // The rule's result is dropped because the focus change is already under way; the
            // event goes on to the box whatever the rule returns.
            mdlFormUtil::Guarded([&] { (void)frmStart::SetupLostFocus(window_.view(), window_.state(), name, index); });
            break;
        }
        case QEvent::KeyRelease:
            mdlFormUtil::Guarded([&] { frmStart::SetupKeyUp(window_.view(), window_.state(), name, index); });
            break;
        default:
            break;
        }
        // False hands the event on to the box, which still has to draw its cursor and handle its
        // keys. A filter sees an event before its target does, so the focus rules run ahead of the
        // box's own handling.
        return false;
    }

private:
    MainWindow &window_;
};

} // namespace

void rw_connect_setup_fields(MainWindow &window)
{
    // One filter serves all the text boxes. It keeps no state per box and reads the name and index
    // from the watched object at each event.
    auto *filter = new FieldFilter(window);
    for (QLineEdit *box : window.findChildren<QLineEdit *>(QRegularExpression(R"(^txtSetup\w+\(\d+\)$)")))
        box->installEventFilter(filter);
    // The lambda is copied into each connection below, so it may outlive this function; the window
    // it refers to is also the connections' context object, which ends them with it.
    const auto rule = [&window](const QString &object) {
        std::string name;
        int index = 0;
        if (split_name(object, &name, &index))
            mdlFormUtil::Guarded([&] { frmStart::SetupListClick(window.view(), window.state(), name, index); });
    };
    // currentIndexChanged also fires when code changes the selection. QtComboList::select
    // therefore runs this rule, while QtComboList::clear and add block the signal.
    for (QComboBox *list :
         window.findChildren<QComboBox *>(QRegularExpression(R"(^(cmbSetup\w+|cmbDbItemDetailAdd)\(\d+\)$)")))
        QObject::connect(list, &QComboBox::currentIndexChanged, &window,
                         [rule, list] { rule(list->objectName()); });
    // stateChanged likewise reports a change made by code, not just a click.
    for (QCheckBox *box : window.findChildren<QCheckBox *>(QRegularExpression(R"(^chkSetupItemMRI\(\d+\)$)")))
        QObject::connect(box, &QCheckBox::stateChanged, &window, [rule, box] { rule(box->objectName()); });
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>(QRegularExpression(R"(^cmdSetup\w+\(\d+\)$)")))
        QObject::connect(button, &QAbstractButton::clicked, &window, [&window, button] {
            std::string name;
            int index = 0;
            if (!split_name(button->objectName(), &name, &index))
                return;
            // An empty code means that the button has no selection list, and the click ends here.
            const std::string code = frmStart::SetupEllipsisCode(name, index);
            if (code.empty())
                return;
            // Both calls sit in one guarded block: an exception while the list is filled or shown
            // skips the closing rule, which needs the list to be done.
            mdlFormUtil::Guarded([&] {
                frmStart::FillSelectList(window.view(), code, &window);
                frmStart::SetupEllipsisClosed(window.view(), code);
            });
        });
    // A row whose button does not exist is skipped. The row number is captured by value, so each
    // button keeps its own 0 or 1.
    for (int i = 0; i <= 1; ++i)
        if (auto *button = window.findChild<QAbstractButton *>(QString("cmdItemCompareBOM(%1)").arg(i)))
            QObject::connect(button, &QAbstractButton::clicked, &window, [&window, i] {
                mdlFormUtil::Guarded([&] { frmStart::CompareRowFromDetails(window.view(), i); });
            });
}
