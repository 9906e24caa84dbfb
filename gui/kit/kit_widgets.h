// gui/kit/kit_widgets.h - widget services of the frame runtime: combo
// boxes filled from a field's option lists, the file and directory chooser,
// and scrolling a field into view.
//
// Option lists of a combo-box field: values2 holds the entry labels (first
// value of each row), values1, when present, the short code stored for the
// entry of the same row.
#pragma once

#include "core/result.h"
#include "gui/frame.h"

#include <cstddef>
#include <functional>
#include <string>

[[nodiscard]] Rc GUI_CBoxLoad(FrmField *field);
[[nodiscard]] Rc GUI_CBoxClear(FrmField *field);

// The file window: mode 1 chooses a file, any other mode a directory. The
// directory argument (in: the start folder, blanks cut, empty for the
// current one; out: the canonical folder of what was chosen, when it
// exists), the chosen file's name and the whole chosen path. 1, or 3 when
// nothing was chosen or a chosen directory does not exist.
[[nodiscard]] Rc GUI_FileWinLoad(std::string &directory, std::string &file, std::string &path, const char *title,
                                 short mode);
// The kit's choosers under the file window: a file to open (filter as Qt
// reads it, "label (patterns)") or a directory, starting in folder; the whole
// chosen path, "" when nothing was chosen.
std::string FILEW_GetFileName(const std::string &title, const std::string &folder, const char *filter);
std::string FILEW_GetDirectoryName(const std::string &title, const std::string &folder);
// The frame runtime's hook form (buffers and sizes; texts cut to fit).
[[nodiscard]] Rc GUI_FileWinLoadHook(char *directory, std::size_t directory_size, char *file, std::size_t file_size,
                                     char *path, std::size_t path_size, const char *title, short mode);
// Tests answer the file window: (title, start folder, mode) -> chosen path,
// "" for nothing. Null goes back to Qt's file dialog.
void GUI_FileWinSetChooser(std::function<std::string(const std::string &, const std::string &, short)> chooser);

[[nodiscard]] Rc GUI_SPanlShowField(FrmField *field, FrmObject *object);
