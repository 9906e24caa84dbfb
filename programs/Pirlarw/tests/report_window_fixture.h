// report_window_fixture.h - the reports program's main window over a
// product database of the test's engine (the structure, order and comment
// tables), as the program starts it: its titles, the report panels, a PDF
// printer chosen in the print dialog. Pictures go into VPDM_KIT_SHOTS when
// that is set.
#pragma once

#include "programs/Pirlarw/main_window.h"
#include "reports/structure/tests/structure_fixture.h"

#include <memory>
#include <string>

class QWidget;

class ReportWindowFixture : public StructureFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window over an interface file of that text, shown and activated.
    MainWindow &open(const std::string &intf);
    template <class W = QWidget>
    W *control(QWidget *in, const char *name) const
    {
        W *w = in->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    template <class W = QWidget>
    W *control(const char *name) const
    {
        return control<W>(window_.get(), name);
    }
    std::string text(const char *box) const;
    // A mouse click on a button of the window.
    void click(const char *button);
    // A click on tab `tab` of a kind's strip (0: tabMenu).
    void click_tab(int kind, int tab);
    // The next selection dialog is answered by clicks: Remove All, a
    // double-click on the entry starting with that text (none when it is
    // empty), OK; *answered set then. A missing entry fails the test and
    // cancels the dialog.
    void answer_select_dialog(const std::string &entry, bool *answered);
    // The next modal print dialog is answered with a click on OK once it
    // shows the PDF printer.
    void confirm_print_dialog();
    // The preview windows shown.
    static int preview_windows();
    // A picture of a window, and page 1 of a PDF file, into VPDM_KIT_SHOTS.
    static void shoot(QWidget *window, const char *name);
    static void shoot_pdf(const std::string &pdf, const char *name);
    std::string pdf(int job) const { return folder() + "/PDF Test-" + std::to_string(job) + ".pdf"; }

    std::unique_ptr<MainWindow> window_;
};
