// gui/kit/kit_widgets.cpp - combo boxes, the file window and scrolling
// a field into view.
#include "gui/kit/kit_widgets.h"

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "gui/frm_obj.h"

#include <QComboBox>
#include <QFileDialog>
#include <QScrollArea>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Process-wide, so a chooser once set answers both FILEW_ functions until it is replaced; an empty
// function tests as false and lets the Qt dialogs open.
std::function<std::string(const std::string &, const std::string &, short)> g_chooser;

// Gives null for a null field, a field without a widget and a widget of another class alike, so
// one null test in the callers covers all three.
QComboBox *combo_of(FrmField *field)
{
    return field != nullptr && field->data_widget != nullptr
        ? qobject_cast<QComboBox *>(static_cast<QObject *>(static_cast<QWidget *>(field->data_widget)))
        : nullptr;
}

// The canonical form of an existing folder ("" when it does not exist).
std::string canonical_folder(const std::string &path)
{
    // The error_code overloads keep file system failures from being thrown. The folder can still
    // vanish between the test and the call to canonical, which is why error is looked at again
    // before the result is used.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error))
        return "";
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? "" : canonical.string();
}

// Cuts to size - 1 characters and always ends the text with a zero; a null target or a size of 0
// is skipped, so callers may leave out buffers they do not want.
void copy_out(char *target, std::size_t size, const std::string &text)
{
    if (target != nullptr && size > 0)
        std::snprintf(target, size, "%s", text.c_str());
}

} // namespace

Rc GUI_CBoxLoad(FrmField *field)
{
    QComboBox *combo = combo_of(field);
    if (combo == nullptr)
        return mess_report("S-0331-GUI-CBOX-WRONG_CLASS", "");
    // A combo box that already has entries keeps them and its selection. To take in changed option
    // lists, GUI_CBoxClear must run first.
    if (combo->count() > 0)
        return RC_OK;
    // Stays 0 when the field has no owner or no value, so an entry whose code is 0 is then the one
    // chosen.
    short code = 0;
    if (field->owner != nullptr)
        if (const void *value = FRM_Pnl_GetValueByID(field->id, field->owner))
            std::memcpy(&code, value, sizeof code);
    Array *labels = field->values2;
    Array *codes = field->values1;
    int chosen = -1;
    // Adding the first entry and setting the index would otherwise emit change signals, as if the
    // user had made a choice.
    const QSignalBlocker quiet(combo);
    for (int32_t r = 0; labels != nullptr && r < labels->row_count; ++r) {
        const auto *label = static_cast<const char *>(ArrayGetValue(labels, r, 0));
        combo->addItem(QString::fromUtf8(label != nullptr ? label : "").trimmed());
        // The first matching row wins, and codes may be shorter than labels. With codes 5, 7, 7
        // and a stored 7, chosen becomes 1. A row without a code value counts as code 0.
        if (codes != nullptr && chosen < 0 && r < codes->row_count) {
            short have = 0;
            if (const void *v = ArrayGetValue(codes, r, 0))
                std::memcpy(&have, v, sizeof have);
            if (have == code)
                chosen = r;
        }
    }
    const bool any = labels != nullptr && labels->row_count > 0;
    // A stored code that matches no row shows the first entry, but the field's value is not
    // changed here. Without labels nothing is selected.
    combo->setCurrentIndex(any ? (chosen >= 0 ? chosen : 0) : -1);
    return RC_OK;
}

Rc GUI_CBoxClear(FrmField *field)
{
    if (field == nullptr || field->data_widget == nullptr)
        return RC_FAILED;
    QComboBox *combo = combo_of(field);
    if (combo == nullptr)
        return mess_report("S-0331-GUI-CBOX-WRONG_CLASS", "");
    const QSignalBlocker quiet(combo);
    combo->clear();
    return RC_OK;
}

void GUI_FileWinSetChooser(std::function<std::string(const std::string &, const std::string &, short)> chooser)
{
    g_chooser = std::move(chooser);
}

// The filter reaches only the Qt dialog; a set chooser gets the title, the folder and 1 for a
// file.
std::string FILEW_GetFileName(const std::string &title, const std::string &folder, const char *filter)
{
    if (g_chooser)
        return g_chooser(title, folder, 1);
    return QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title), QString::fromStdString(folder),
                                        QString::fromUtf8(filter != nullptr ? filter : ""))
        .toStdString();
}

std::string FILEW_GetDirectoryName(const std::string &title, const std::string &folder)
{
    if (g_chooser)
        return g_chooser(title, folder, 0);
    return QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title), QString::fromStdString(folder))
        .toStdString();
}

Rc GUI_FileWinLoad(std::string &directory, std::string &file, std::string &path, const char *title, short mode)
{
    std::string start = directory;
    while (!start.empty() && start.back() == ' ')
        start.pop_back();
    std::error_code error;
    // A folder of blanks only is empty by now and also starts in the current directory.
    if (start.empty() || start == ".")
        start = std::filesystem::current_path(error).string();
    const std::string caption = title != nullptr ? title : "";
    // Every file is offered: "*.*" would hide the names without a dot here.
    const std::string chosen =
        mode == 1 ? FILEW_GetFileName(caption, start, "Files (*)") : FILEW_GetDirectoryName(caption, start);
    if (chosen.empty())
        return RC_FAILED;
    // Set before the folder is checked, so a chosen directory that does not exist gives 3 with
    // path filled, while directory and file keep their old values.
    path = chosen;
    if (mode != 1) {
        const std::string canonical = canonical_folder(chosen);
        if (canonical.empty())
            return RC_FAILED;
        directory = canonical;
        file.clear();
        return RC_OK;
    }
    const std::filesystem::path p(chosen);
    file = p.filename().string();
    // A name that does not exist yet still gives 1 and its file name, but directory stays as it
    // was. An existing /data/in/a.txt gives a.txt and the canonical form of /data/in.
    if (std::filesystem::exists(p, error)) {
        const std::string canonical = canonical_folder(p.parent_path().string());
        if (!canonical.empty())
            directory = canonical;
    }
    return RC_OK;
}

Rc GUI_FileWinLoadHook(char *directory, std::size_t directory_size, char *file, std::size_t file_size, char *path,
                       std::size_t path_size, const char *title, short mode)
{
    std::string dir = directory != nullptr ? directory : "";
    std::string name, chosen;
    const Rc rc = GUI_FileWinLoad(dir, name, chosen, title, mode);
    // Copied on failure too: a cancelled choice empties the caller's path buffer, while directory
    // and file are written only on success.
    copy_out(path, path_size, chosen);
    if (rc == RC_OK) {
        copy_out(directory, directory_size, dir);
        copy_out(file, file_size, name);
    }
    return rc;
}

Rc GUI_SPanlShowField(FrmField *field, FrmObject *object)
{
    if (field == nullptr || object == nullptr || field->data_widget == nullptr || object->widget == nullptr)
        return RC_FAILED;
    auto *widget = static_cast<QWidget *>(field->data_widget);
    // Only the nearest enclosing scroll area is moved; areas further out stay where they are. A
    // field outside any scroll area needs no scrolling and counts as success.
    for (QWidget *up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            area->ensureWidgetVisible(widget);
            return RC_OK;
        }
    return RC_OK;
}
