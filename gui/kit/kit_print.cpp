// gui/kit/kit_print.cpp - printer set-up file, page numbers, and the
// printing of widgets and list boxes with header and footer.
#include "gui/kit/kit_print.h"

#include "core/result.h"
#include "gui/kit/kit_lbox.h"

#include "core/dates.h"
#include "db/session.h"
#include "gui/frame.h"
#include "meta/catalogue/dictionary.h"

#include <QHeaderView>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// 32 words of 4 bytes. It must match the size of GuiPageInfo::words, because save and load copy
// this many bytes to and from that array.
constexpr int kRecordBytes = 128;
// Page margins and the gap in points; they have to be multiplied by a job's scale before they are
// used for drawing.
constexpr double kLeft = 50, kTop = 150, kRight = 5, kBottom = 70, kGap = 10;

// The record in force. It is all zeros until GUI_PrinterSetupLoad fills it from the file or the
// defaults; PRINT_DocDialog then changes it and configure applies it to a printer.
GuiPageInfo g_page_info{};
std::string g_print_title;
std::string g_output_file;

GuiPageInfo default_page_info()
{
    // The braces zero the record, so words not set below are 0.
    GuiPageInfo info{};
    info.words[0] = 15;
    info.words[1] = 0;
    info.words[2] = static_cast<int32_t>(QPageSize::A4);
    info.words[3] = 1;
    info.words[16] = 2;
    return info;
}

void configure(QPrinter &printer)
{
    const GuiPageInfo &info = g_page_info;
    printer.setPageOrientation(info.words[1] == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    const auto id = static_cast<QPageSize::PageSizeId>(info.words[2]);
    // An id outside this range is not applied, and the printer keeps the page size it already has.
    if (id >= QPageSize::A4 && id <= QPageSize::LastPageSize)
        printer.setPageSize(QPageSize(id));
    // A stored count of zero or less still prints one copy.
    printer.setCopyCount(std::max(1, info.words[3]));
    if (!g_output_file.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(g_output_file));
    }
}

std::string dictionary_text(const char *key)
{
    char text[65] = "";
    // When the lookup fails or yields an empty text, the key itself serves as the label, so the
    // header is never left without one.
    if (DICT_GetAccess(key, text, sizeof text, 0) != RC_OK || text[0] == '\0')
        return key;
    std::string t = text;
    // Trailing blanks would otherwise stand between the label and the colon that the header
    // appends.
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return t;
}

// A page being printed: its painter, its number and the band to draw in
// (device pixels), the device pixels of a point.
struct PrintPage {
    QPainter &painter;
    int number;
    QRectF band;
    double scale;
};

// The band less its margins (left 50 and right 5 points, 10 above and below).
QRectF inner_band(const PrintPage &page)
{
    const double s = page.scale;
    return page.band.adjusted(kLeft * s, 10 * s, -kRight * s, -10 * s);
}

// Page 1: the frame's title and the print title; every page: the project,
// the user and the date.
void GUI_PrintPageHeader(const PrintPage &page, const FrmFrame *frame)
{
    QPainter &painter = page.painter;
    // The clip to the header band must be undone by restore(), or the rows drawn later on the same
    // painter would be cut away.
    painter.save();
    painter.setPen(Qt::black);
    painter.setClipRect(page.band);
    const QRectF inner = inner_band(page);
    // Tests the page's number, not its turn in the job, so the titles follow page 1 whatever the
    // page order is.
    if (page.number == 1) {
        if (frame != nullptr && frame->title[0] != '\0')
            painter.drawText(inner, Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf8(frame->title));
        if (!g_print_title.empty())
            painter.drawText(inner, Qt::AlignHCenter | Qt::AlignVCenter, QString::fromStdString(g_print_title));
    }
    // A null value prints as the label and colon alone.
    auto labelled = [](const char *key, const char *value) {
        return QString::fromStdString(dictionary_text(key) + ":" + (value != nullptr ? value : ""));
    };
    char date[32] = "";
    DATE_ToExternal(DATE_Current(), date);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignBottom, labelled("GenPrjID", GetCurrentProject()));
    painter.drawText(inner, Qt::AlignRight | Qt::AlignBottom, labelled("GenUserId", GetCurrentUser()));
    painter.drawText(inner, Qt::AlignHCenter | Qt::AlignBottom, labelled("GenDate", date));
    painter.restore();
}

// "PAGE:" and the page number.
void GUI_PrintPageFooter(const PrintPage &page)
{
    page.painter.save();
    page.painter.setPen(Qt::black);
    page.painter.setClipRect(page.band);
    page.painter.drawText(page.band, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("PAGE:%1").arg(page.number));
    page.painter.restore();
}

QRectF device_box(const GuiPrintBox &b, double scale)
{
    return {b.x * scale, b.y * scale, b.width * scale, b.height * scale};
}

// One print job: the pages of a widget, each with its header and footer.
class PrintJob {
public:
    // A point is 1/72 inch, so at 600 dots per inch the scale is 8.33 and the left margin of 50
    // points becomes about 417 pixels. The job keeps references to the printer and painter, which
    // must outlive it.
    PrintJob(QPrinter &printer, QPainter &painter, const FrmFrame *frame)
        : printer_(printer), painter_(painter), frame_(frame), scale_(printer.resolution() / 72.0),
          page_(printer.pageLayout().paintRectPixels(printer.resolution()))
    {
        // The painter's origin is already the corner of the printable area; keeping the
        // rectangle's own offset would count the margin twice.
        page_.moveTo(0, 0);
    }

    double points(double v) const { return v * scale_; }
    // The page's areas for a title part of the given height (device pixels)
    // and no width (no row titles).
    GuiPrintAreas areas(double title_height) const
    {
        return GUI_PrintSetAreas(page_.width() / scale_, page_.height() / scale_, 0, title_height / scale_);
    }
    QRectF body(double title_height) const { return device_box(areas(title_height).body, scale_); }
    double title_y() const { return points(kTop); }

    // Starts the page at the order's place with its header and footer; its
    // number.
    int begin_page(const GuiPageOrder &order, double title_height)
    {
        // The painter's begin() has already opened the first page, so newPage() is called only
        // from the second page on; otherwise the job would start with a blank sheet.
        if (started_)
            printer_.newPage();
        started_ = true;
        return GUI_PrintPageNfy(order, title_height);
    }

private:
    // The header band above the title part and the footer band below the
    // body.
    int GUI_PrintPageNfy(const GuiPageOrder &order, double title_height)
    {
        // The header band runs from the page's top to the title part, the footer band from the
        // body's bottom to the page's end. Both are derived from the same areas the rows use, so
        // the title height passed here must be the one used for body().
        const int number = GUI_PrintPageNumber(order);
        const GuiPrintAreas a = areas(title_height);
        const QRectF title = device_box(a.title, scale_), body = device_box(a.body, scale_);
        GUI_PrintPageHeader(PrintPage{painter_, number, QRectF(0, 0, page_.width(), title.y()), scale_}, frame_);
        const double b = body.bottom();
        GUI_PrintPageFooter(PrintPage{painter_, number, QRectF(0, b, page_.width(), page_.height() - b), scale_});
        return number;
    }

    QPrinter &printer_;
    QPainter &painter_;
    const FrmFrame *frame_;
    double scale_;
    QRectF page_;
    bool started_ = false;
};

// A list box: every row of its Array, the column titles on every page; the
// columns that do not fit go to further page columns.
int print_list(KitListBox *box, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    GuiLBoxClientData *client = box->client();
    PrintJob job(printer, painter, client != nullptr ? client->frame : nullptr);
    // Measured against the printer, so heights come out in device pixels like the body's.
    const QFontMetricsF metrics(painter.font(), &printer);
    const double row_height = metrics.height() * 1.5;
    const double title_height = row_height;
    const QRectF body = job.body(title_height);
    // At least one row per page, which also keeps the division below from dividing by zero.
    const int32_t rows_per_page = std::max(1, static_cast<int>(body.height() / row_height));
    const int32_t rows = box->rows();
    // Rounds up: 95 rows at 40 per page give (95 + 39) / 40 = 3 pages. An empty list still gets
    // one page with its column titles.
    const int32_t page_rows = std::max(1, (rows + rows_per_page - 1) / rows_per_page);
    // Column pages: as many columns as fit the body's width.
    const double char_scale = job.points(1) * 0.75;
    std::vector<std::pair<short, short>> column_pages; // first, last column
    std::vector<double> widths;
    // Columns count from 1 here but from 0 in columnWidth. Very narrow columns are widened to 20
    // device pixels.
    for (short c = 1; c <= box->columns(); ++c)
        widths.push_back(std::max(20.0, box->columnWidth(c - 1) * char_scale));
    for (short c = 1; c <= box->columns();) {
        double used = 0;
        short last = c;
        // The first column of a page is taken even when it is wider than the body; without that
        // test the outer loop would never advance. With a body of 650 and widths 300, 300 and 500,
        // columns 1 and 2 share a page (600) and column 3 gets the next. last ends one past the
        // final column taken.
        while (last <= box->columns() &&
               (last == c || used + widths[static_cast<std::size_t>(last - 1)] <= body.width())) {
            used += widths[static_cast<std::size_t>(last - 1)];
            ++last;
        }
        column_pages.emplace_back(c, static_cast<short>(last - 1));
        c = last;
    }
    const auto page_columns = static_cast<int32_t>(column_pages.size());
    int printed = 0;
    // Column pages vary fastest, which matches the across_first = 1 passed to begin_page, so the
    // printed numbers rise by one from sheet to sheet.
    for (int32_t r = 1; r <= page_rows; ++r)
        for (int32_t c = 1; c <= page_columns; ++c) {
            (void)job.begin_page(GuiPageOrder{c, r, page_columns, page_rows, 1, 1, 1}, title_height);
            const auto [first, last] = column_pages[static_cast<std::size_t>(c - 1)];
            double x = body.left();
            for (short k = first; k <= last; ++k) {
                const double w = widths[static_cast<std::size_t>(k - 1)];
                const QString title = box->model()->headerData(k - 1, Qt::Horizontal).toString();
                painter.drawText(QRectF(x, job.title_y(), w, title_height), Qt::AlignLeft | Qt::AlignVCenter, title);
                // Rows count from 1: at 40 rows per page, page row 3 starts at row 81.
                const int32_t from = (r - 1) * rows_per_page + 1;
                for (int32_t row = from; row <= rows && row < from + rows_per_page; ++row) {
                    std::string text;
                    box->cell_text(k, row, text);
                    // The text box is 2 pixels narrower than its column, which keeps neighbouring
                    // cells apart.
                    painter.drawText(QRectF(x, body.top() + (row - from) * row_height, w - 2, row_height),
                                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(text.c_str()));
                }
                x += w;
            }
            // After the loop x is the right edge of the last column, so the rule spans just the
            // columns on this page, halfway into the gap between titles and rows.
            painter.drawLine(QPointF(body.left(), body.top() - job.points(kGap) / 2),
                             QPointF(x, body.top() - job.points(kGap) / 2));
            ++printed;
        }
    painter.end();
    return printed;
}

// Any other widget: its picture on one page, scaled to fit the body.
int print_picture(QWidget *widget, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    // With no frame the header leaves out the frame's title.
    const FrmFrame *frame = nullptr;
    PrintJob job(printer, painter, frame);
    (void)job.begin_page(GuiPageOrder{1, 1, 1, 1, 1, 1, 1}, 0);
    const QRectF body = job.body(0);
    // A widget with an empty size falls back to its size hint.
    const QSize size = widget->size().isEmpty() ? widget->sizeHint() : widget->size();
    // The smaller ratio keeps the proportions and fits both sides: 800 x 400 into 4000 x 4000
    // gives 5, not 10.
    const double factor =
        std::min(body.width() / std::max(1, size.width()), body.height() / std::max(1, size.height()));
    // Header and footer are drawn before this, since they use untransformed device pixels.
    // Translating first keeps the offset itself from being scaled.
    painter.translate(body.topLeft());
    painter.scale(factor, factor);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return 1;
}

QWidget *find_under(void *widget, const char *name)
{
    auto *root = static_cast<QWidget *>(widget);
    if (root == nullptr)
        return nullptr;
    // findChild looks at descendants only, so the widget itself is tested first.
    if (root->objectName() == QLatin1String(name))
        return root;
    return root->findChild<QWidget *>(QLatin1String(name));
}

} // namespace

GuiPrintAreas GUI_PrintSetAreas(double width, double height, double title_width, double title_height)
{
    GuiPrintAreas a{};
    // Only the reported box is raised to 1; the body's position uses the sizes as given. For a 595
    // x 842 page with a title part of 0 x 20, the body starts at (60, 180) and measures 530 x 592.
    a.title = {kLeft, kTop, std::max(1.0, title_width), std::max(1.0, title_height)};
    a.body.x = kLeft + title_width + kGap;
    a.body.y = kTop + title_height + kGap;
    a.body.width = std::max(1.0, width - a.body.x - kRight);
    a.body.height = std::max(1.0, height - a.body.y - kBottom);
    return a;
}

int32_t GUI_PrintPageNumber(const GuiPageOrder &o)
{
    const int32_t c = o.column, r = o.row, w = o.columns, h = o.rows;
    const bool hf = o.horizontal_forward == 1, vf = o.vertical_forward == 1;
    // A direction other than 0 or 1 has no defined order, hence number 0.
    if ((o.horizontal_forward != 0 && o.horizontal_forward != 1) ||
        (o.vertical_forward != 0 && o.vertical_forward != 1))
        return 0;
    // Whole page rows before this one count w pages each. With 3 columns and 2 rows, column 1 of
    // row 2 is 1 + 1 * 3 = 4 going forward, and 3 + 3 = 6 with the columns counted backward.
    if (o.across_first == 1) {
        const int32_t across = hf ? c : w - c + 1;
        const int32_t down = vf ? r - 1 : h - r;
        return across + down * w;
    }
    // The same with the roles swapped: in that range, column 2 of row 1 is 1 + 1 * 2 = 3.
    if (o.across_first == 0) {
        const int32_t down = vf ? r : h - r + 1;
        const int32_t across = hf ? c - 1 : w - c;
        return down + across * h;
    }
    return 0;
}

std::string GUI_PrinterSetupPath()
{
    std::string path = std::getenv("VPDM_DIR") != nullptr ? std::getenv("VPDM_DIR") : "";
    // "/data" and "/data/" both give "/data/PRLprn.cfg". When the variable is unset or empty, the
    // bare file name is relative to the working directory.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + "PRLprn.cfg";
}

GuiPageInfo &GUI_PrintPageInfo()
{
    // A reference to the shared record: writing through it changes later print jobs until the next
    // load, whereas PRINT_DefQueryPageInfo returns a copy.
    return g_page_info;
}

Rc GUI_PrinterSetupSave()
{
    const GuiPageInfo info = PRINT_DefQueryPageInfo();
    unsigned char record[kRecordBytes];
    std::memcpy(record, info.words, kRecordBytes);
    std::string text;
    // The carriage returns are added by hand and the file is opened in binary mode, so the bytes
    // are the same on every platform. On a little-endian machine a copy count of 10 (0A 00 00 00)
    // is written as 0D 0A 00 00 00.
    for (unsigned char byte : record) {
        if (byte == 0x0A)
            text += '\r';
        text += static_cast<char>(byte);
    }
    const std::string path = GUI_PrinterSetupPath();
    // Written to a side file and renamed only when complete, so a failed write leaves the previous
    // set-up in place.
    const std::string temp = path + ".tmp";
    FILE *file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr)
        return RC_FAILED;
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the condition so that the file is closed even after a short write; it
    // can also report buffered data that did not reach the disk.
    if (std::fclose(file) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return RC_FAILED;
    }
    return RC_OK;
}

void GUI_PrinterSetupLoad()
{
    FILE *file = std::fopen(GUI_PrinterSetupPath().c_str(), "rb");
    if (file == nullptr) {
        g_page_info = default_page_info();
        return;
    }
    std::vector<unsigned char> record;
    int previous = -1;
    for (int byte; (byte = std::fgetc(file)) != EOF && record.size() < kRecordBytes;) {
        // The carriage return was already stored on the previous turn, so it is overwritten by the
        // line feed, and back() is never called on an empty record.
        if (previous == '\r' && byte == '\n')
            record.back() = '\n';
        else
            record.push_back(static_cast<unsigned char>(byte));
        previous = byte;
    }
    std::fclose(file);
    // A file that is too short is ignored as a whole; the defaults replace it instead of a partly
    // filled record.
    if (record.size() < kRecordBytes) {
        g_page_info = default_page_info();
        return;
    }
    std::memcpy(g_page_info.words, record.data(), kRecordBytes);
}

GuiPageInfo PRINT_DefQueryPageInfo()
{
    return g_page_info;
}

short PRINT_DocDialog()
{
    QPrinter printer;
    // Applied before the dialog is built, so it opens with the settings in force.
    configure(printer);
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Only words 1 to 3 take the user's choice; the others keep their values. The change stays in
    // memory until GUI_PrinterSetupSave writes it.
    g_page_info.words[1] = printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    g_page_info.words[2] = static_cast<int32_t>(printer.pageLayout().pageSize().id());
    g_page_info.words[3] = printer.copyCount();
    return 1;
}

Rc GUI_PrinterSetUp()
{
    // Loading first matters because the save writes the whole record: words the dialog does not
    // touch keep the file's values.
    GUI_PrinterSetupLoad();
    (void)PRINT_DocDialog();
    return GUI_PrinterSetupSave();
}

int GUI_PrintWgt(void *widget)
{
    // Each print starts from the file again, so settings changed only in memory do not reach the
    // job.
    GUI_PrinterSetupLoad();
    auto *w = static_cast<QWidget *>(widget);
    if (w == nullptr)
        return 0;
    QPrinter printer(QPrinter::HighResolution);
    configure(printer);
    // List boxes are printed from their data, so rows scrolled out of view appear too; a rendered
    // picture would show only the visible part.
    if (KitListBox *box = kit_lbox_of(widget))
        return print_list(box, printer);
    return print_picture(w, printer);
}

int GUI_PrintBrow(void *widget)
{
    GUI_PrinterSetupLoad();
    QWidget *browser = find_under(widget, "BROWS1");
    return browser != nullptr ? GUI_PrintWgt(browser) : 0;
}

int GUI_PrintMap(void *widget)
{
    // Unlike GUI_PrintBrow, the set-up is not loaded here; GUI_PrintWgt does it once the map is
    // found.
    QWidget *map = find_under(widget, "SPANEL1");
    return map != nullptr ? GUI_PrintWgt(map) : 0;
}

void GUI_PrintSetTitle(const char *title)
{
    // The text is copied, so the caller's buffer may go away. The title stays for later jobs until
    // it is set again.
    g_print_title = title != nullptr ? title : "";
}

void GUI_PrintSetOutputFile(const char *path)
{
    // Takes effect at the next configure(), not for a job already running.
    g_output_file = path != nullptr ? path : "";
}
