// bench/report_engine_bench.cpp - the report engine against painting the
// same rows by hand.
//
// A work table of 5,000 rows in 50 groups of two levels. BM_ReportToPdf:
// the template (two groups, a detail line of four fields) laid out and
// printed to a PDF file through QPrinter; BM_ReportToPdf_Ref: the same rows
// read with sqlite3 and drawn with QPainter on a QPrinter writing PDF in a
// plain loop, with the same page breaks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPrinter>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/report/report_engine.h"

namespace {

// Holds paths only. Each benchmark opens the database itself, so that opening and reading it are
// part of the measured work.
struct Fixture {
    std::string folder, data, tpl, pdf;
};

Fixture &fixture()
{
    static Fixture f = [] {
        Fixture x;
        char pattern[] = "/tmp/vpdm-rptbench.XXXXXX";
        x.folder = mkdtemp(pattern) ? pattern : "/tmp";
        x.data = x.folder + "/data.db";
        x.tpl = x.folder + "/groups.rpt";
        x.pdf = x.folder + "/out.pdf";
        sqlite3 *db = nullptr;
        sqlite3_open(x.data.c_str(), &db);
        // The recursion yields i from 0 to 4999. Row 250 becomes 'Group 2', 'Sub 12', 'Key 250'
        // with a QTY of 12. A group has 100 rows in five subgroups of 20.
        sqlite3_exec(db,
                     "CREATE TABLE T (G1, G2, K, NAME, QTY);"
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < 4999)"
                     " INSERT INTO T SELECT 'Group ' || (i / 100), 'Sub ' || (i / 20), 'Key ' || i,"
                     " 'Name of row ' || i, i % 17 FROM n;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the template before the fixture is returned.
        std::ofstream(x.tpl) << "REPORT 1\nDATA T\nSORT G1 G2 K\nGROUP1 G1\nGROUP2 G2\nSECTION PH\nTEXT 0 100 \"Report\" BOLD\n"
                                "SECTION GH1\nFIELD 0 60 G1 BOLD\nSECTION GH2\nFIELD 5 60 G2\nSECTION DETAIL\n"
                                "FIELD 10 30 K\nFIELD 42 60 NAME\nFIELD 104 20 QTY\nFIELD 126 30 G2\nEND\n";
        return x;
    }();
    // Registered after f is complete, so the handler runs before f is destroyed and can still read
    // the folder's name.
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            if (fixture().folder != "/tmp")
                std::filesystem::remove_all(fixture().folder, ec);
        });
        return true;
    }();
    (void)cleanup;
    return f;
}

// QApplication keeps references to argc and argv, so they are static and live as long as it does.
// Both benchmarks call this before they touch a QPrinter, and later calls return the same object.
QApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_report_engine";
    static char *argv[] = {name, nullptr};
    // The last argument 0 leaves a platform already chosen in the environment as it is.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication *a = new QApplication(argc, argv);
    return *a;
}

void BM_ReportToPdf(benchmark::State &state)
{
    app();
    const Fixture &f = fixture();
    for (auto _ : state) {
        // The document is laid out afresh in each pass, so the time covers layout and printing
        // together.
        RptDocument doc;
        std::string error;
        if (!rpt_layout({f.tpl, f.data, {}, {}}, &doc, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(f.pdf));
        if (!rpt_print(doc, &printer, 1, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}

void BM_ReportToPdf_Ref(benchmark::State &state)
{
    app();
    const Fixture &f = fixture();
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(f.data.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        // The same keys as the template's SORT line. They sort as text, so 'Group 10' comes before
        // 'Group 2'; the loop below needs only that equal groups are adjacent.
        sqlite3_prepare_v2(db, "SELECT * FROM T ORDER BY G1, G2, K", -1, &st, nullptr);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(f.pdf));
        QPainter painter(&printer);
        QFont plain("DejaVu Sans");
        plain.setPointSizeF(8.5);
        QFont bold = plain;
        bold.setBold(true);
        // Printer units per millimetre: at 1200 dots per inch this is about 47.2.
        const double mm = printer.logicalDpiY() / 25.4;
        // A line is 5 mm high, and the 6 mm margin is kept at the foot of the page as well as at
        // the top.
        const double line = 5 * mm, top = 6 * mm, height = printer.height();
        double y = top;
        std::string g1, g2;
        // Draws at the current y, which is captured by reference. x and w are in millimetres,
        // while y and line are already in printer units.
        auto text = [&](double x, double w, const QString &s, bool b) {
            painter.setFont(b ? bold : plain);
            painter.drawText(QRectF(x * mm, y, w * mm, line), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, s);
        };
        // Moves down one line and starts a new page when a whole further line would not fit above
        // the bottom margin. The new page repeats the heading, so y then stands on the line after
        // it.
        auto next_line = [&] {
            y += line;
            if (y + line > height - top) {
                printer.newPage();
                y = top;
                text(0, 100, "Report", true);
                y += line;
            }
        };
        text(0, 100, "Report", true);
        y += line;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string v1 = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            const std::string v2 = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
            // g1 and g2 start empty, so the first row prints both headings.
            if (v1 != g1) {
                text(0, 60, QString::fromStdString(v1), true);
                next_line();
            }
            // A new outer group prints the inner heading too, even if the inner text is unchanged.
            // This needs the old g1, so g1 and g2 are updated only after both tests.
            if (v1 != g1 || v2 != g2) {
                text(5, 60, QString::fromStdString(v2), false);
                next_line();
            }
            g1 = v1;
            g2 = v2;
            // SQLite's text pointers last only until the next step, so the text is copied into a
            // QString at once. The integer QTY is converted to text by the same call.
            text(10, 30, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))), false);
            text(42, 60, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3))), false);
            text(104, 20, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 4))), false);
            text(126, 30, QString::fromStdString(v2), false);
            next_line();
        }
        painter.end();
        // The statement goes before its connection, because sqlite3_close refuses to close while a
        // statement is still open.
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

} // namespace

BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportToPdf_Ref)->Unit(benchmark::kMillisecond);
