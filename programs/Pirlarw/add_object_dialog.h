// programs/Pirlarw/add_object_dialog.h - frmAddObject: a project, an object
// kind, a search by ID and description ("*" the wildcard), an object and
// (but for an EO) a version, added to the interface-file objects by OK or
// Apply. Every handler runs inside mdlFormUtil::Guarded.
#pragma once

#include "programs/Pirlarw/main_window.h"
#include "reports/connect_db.h"

#include <QDialog>

#include <array>
#include <optional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmAddObject final : public QDialog {
public:
    explicit frmAddObject(QWidget *parent);

    // The kind word ("Item" ... or the system message when labels are loaded).
    std::string SetObjectCaption() const;

private:
    void SetFormCaptions();
    void SetLabelsCaption();
    void ClearControls();
    void kind_chosen(int kind);
    void project_chosen();
    void FillDetailsObj();
    void object_chosen(int index);
    void ok(int index);
    std::string project() const;

    int m_ObjectKind = 0;
    RwCodeTable m_ProjectCodes, m_ObjectCodes, m_VersionCodes;
    std::optional<std::string> m_LastKey;
    std::string m_LastProject;

    QGroupBox *frmProject_ = nullptr;
    QComboBox *projects_ = nullptr;
    std::array<QRadioButton *, 4> kinds_{};
    std::array<QLineEdit *, 2> search_{};
    std::array<QLabel *, 2> search_labels_{};
    std::array<QComboBox *, 2> details_{};
    std::array<QLabel *, 2> detail_labels_{};
    std::array<std::unique_ptr<QtComboList>, 3> lists_;
};
