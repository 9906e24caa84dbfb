// reports/mainwindow/window_state.h - the main window's own state: the
// filled flags of its panes and panels, the object each details pane shows,
// the pending setup field and the lists read behind the general panel.
#pragma once

#include "reports/check_control.h"
#include "reports/connect_db.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One details pane's position: the object shown, the one being brought in
// and the one to show at the next first fill (0: the first object).
struct RwPanePosition {
    int16_t shown = 0, next = 0, go_to = 0;
};

struct frmStartState {
    RwCodeTable BufDbSetupDetails; // codes and texts of the master-document list
    RwCodeTable BufDbEndItem;
    bool v_SetBufDbEndItemYN = false;
    std::string m_HelpContextId;
    bool m_Activated = false;
    std::array<bool, 5> m_MainTabFilled{};
    std::array<bool, 11> m_ItemTabFilled{};
    std::array<bool, 4> m_DocTabFilled{};
    std::array<bool, 2> m_EoTabFilled{};
    std::array<bool, 3> m_FolderTabFilled{};
    // Per object kind 1 item .. 4 folder (index 0 unused).
    std::array<RwPanePosition, 5> panes{};
    std::optional<RwCheckedField> m_CheckedControl;
    int16_t m_CheckKind = 0;
    bool m_DetailsIdle = false;

    // The filled flag of report tab `tab` of object kind `kind` (1..4).
    bool &report_filled(int kind, int tab);

    // A details pane being filled: m_DetailsIdle is false until the guard
    // goes, and true again however the fill ends (an error included), so
    // the end-item list goes on recording the user's choices.
    using DetailsFill = std::unique_ptr<bool, void (*)(bool *)>;
    [[nodiscard]] DetailsFill details_fill();
};
