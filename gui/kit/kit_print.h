// gui/kit/kit_print.h - printing through Qt's print support: the
// printer set-up kept between runs, printing a widget (a list box prints all
// its rows from the Array, page by page, with its column titles on every
// page), the page header and footer, and page numbers.
//
// Printer set-up file "PRLprn.cfg" in the folder named by VPDM_DIR: the
// 128 bytes of the page-information record (32 words in the machine's byte
// order) written in text mode, every byte 0x0A stored as 0x0D 0x0A. Without
// the file the defaults are the kit's with word 0 = 15 and word 16 = 2.
// Words used by this kit: 0 flags, 1 orientation (0 portrait, 1 landscape),
// 2 page size (Qt's page-size id), 3 copies, 16 scaling mode.
//
// Page layout (points): left margin 50, top 150, right 5, bottom 70, a gap
// of 10 between the title part (column titles) and the body (rows). The
// header band above the title part shows, on page 1, the frame's title and
// the print title, and on every page the project, the user and the date;
// the footer band shows "PAGE:" and the page number.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

struct FrmFrame;

struct GuiPageInfo {
    int32_t words[32];
};

// Where pages go and in which order they are counted.
struct GuiPageOrder {
    int32_t column, row;        // current page, from 1
    int32_t columns, rows;      // page range
    int32_t across_first;       // 1 across first (rows first), 0 down first
    int32_t horizontal_forward; // 1 forward, 0 backward
    int32_t vertical_forward;
};

// A box on a page (x, y, width, height).
struct GuiPrintBox {
    double x, y, width, height;
};
// The areas of a printed page: the widget's title part (a list's column
// titles) and its body.
struct GuiPrintAreas {
    GuiPrintBox title, body;
};
// The areas of a page of width x height whose widget's title part measures
// title_width x title_height: the title part at (50, 150), the body after a
// gap of 10 right of and below it, up to the margins (right 5, bottom 70);
// every width and height at least 1. Units as given (the printer's points).
GuiPrintAreas GUI_PrintSetAreas(double width, double height, double title_width, double title_height);

// Page number of a page; 0 when the order defines none.
int32_t GUI_PrintPageNumber(const GuiPageOrder &order);

// The print kit's default page information (the record in force).
GuiPageInfo PRINT_DefQueryPageInfo();
// The print-document dialog on the default page information; the settings
// chosen become the default when the user accepts. 1 accepted, 0 not.
short PRINT_DocDialog();

[[nodiscard]] Rc GUI_PrinterSetupSave();
void GUI_PrinterSetupLoad();
// The page information in force (loaded or defaulted).
GuiPageInfo &GUI_PrintPageInfo();
// The set-up file's path.
std::string GUI_PrinterSetupPath();

// Set-up dialog, then save (whatever the user answered); 1 or 3.
[[nodiscard]] Rc GUI_PrinterSetUp();

// Prints a widget (void* = QWidget*); a list box prints every row of its
// Array. The number of pages printed, 0 when nothing was printed.
int GUI_PrintWgt(void *widget);
// The tree browser or route map under a frame object's widget; 0 when absent.
int GUI_PrintBrow(void *widget);
int GUI_PrintMap(void *widget);

// The print title the page header shows (set by the print methods while
// they run; null clears it).
void GUI_PrintSetTitle(const char *title);
// Sends print jobs to a PDF file instead of the printer (tests, "print to
// file"); null or empty goes back to the printer.
void GUI_PrintSetOutputFile(const char *path);
