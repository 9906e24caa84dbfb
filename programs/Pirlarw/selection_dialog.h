// programs/Pirlarw/selection_dialog.h - frmSelectList, the modal two-list
// dialog in which the user chooses the entries of one criterion: the
// available values on the left (lstDB, sorted), the chosen ones on the
// right (lstSelectSorted, or lstSelectNotSorted for optional columns and
// compared attributes, which keep the order of adding); Add, Add All,
// Remove, Remove All and double-clicks move entries; OK writes the choice
// (reports/setup/select_choice.h), Cancel changes nothing.
#pragma once

#include "reports/panel_view.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

class frmSelectList final : public QDialog {
public:
    frmSelectList(RwPanelView &view, const std::string &code, QWidget *parent = nullptr);

    QListWidget *lstDB() const { return db_; }
    QListWidget *chosen() const { return chosen_; }
    QLabel *lblDB() const { return lbl_db_; }
    QLabel *lblSelect() const { return lbl_select_; }

    void Add();
    void AddAll();
    void Remove();
    void RemoveAll();
    void OK();

private:
    void move_selected(QListWidget *from, QListWidget *to);
    void move_all(QListWidget *from, QListWidget *to);

    RwPanelView &view_;
    std::string code_;
    QListWidget *db_ = nullptr, *sorted_ = nullptr, *not_sorted_ = nullptr, *chosen_ = nullptr;
    QLabel *lbl_db_ = nullptr, *lbl_select_ = nullptr;
};

namespace frmStart {
// Prepares the dialog for list code p_List and shows it modally; returns
// when it was closed. A code no criterion has opens it with empty lists.
void FillSelectList(RwPanelView &view, const std::string &p_List, QWidget *parent = nullptr);
} // namespace frmStart

// Run on every dialog that FillSelectList opens, once it is shown (the
// tests click through it there).
void rw_set_select_dialog_hook(std::function<void(frmSelectList &)> hook);
