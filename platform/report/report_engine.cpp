// platform/report/report_engine.cpp - laying out and painting reports.
#include "platform/report/report_engine.h"

#include <QDate>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QVBoxLayout>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A date stored as yyyy-mm-dd in the computer's short date form; any other
// text as it is.
std::string shown_date(const std::string &text)
{
    if (text.size() != 10)
        return text;
    const QDate d = QDate::fromString(QString::fromStdString(text), "yyyy-MM-dd");
    return d.isValid() ? QLocale::system().toString(d, QLocale::ShortFormat).toStdString() : text;
}

constexpr double kLineMm = 5.0;     // the height of one laid-out line
constexpr double kCharMm = 2.5;     // one character of the text output
constexpr double kMarginMm = 12.0;  // page margins

bool plain_name(const std::string &name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

std::string rtrim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    int column(const std::string &name) const
    {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (strcasecmp(columns[i].c_str(), name.c_str()) == 0)
                return static_cast<int>(i);
        return -1;
    }
};

bool read_table(sqlite3 *db, const std::string &sql, Table *out, std::string *error)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(db);
        return false;
    }
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c)
        out->columns.emplace_back(sqlite3_column_name(st, c));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c)
            if (const unsigned char *t = sqlite3_column_text(st, c))
                row[static_cast<std::size_t>(c)].assign(reinterpret_cast<const char *>(t),
                                                         static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
        out->rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        *error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

class Layout {
public:
    Layout(const RptTemplate &t, const RptInput &in) : t_(t), in_(in)
    {
        for (const auto &s : t.sections)
            visible_[s.code] = s.visible;
        for (const auto &f : in.section_formats) {
            const auto semi = f.find(';');
            if (semi == std::string::npos || semi + 1 >= f.size())
                continue;
            const std::string code = f.substr(0, semi);
            const char flag = f[semi + 1];
            if (flag == 'T')
                visible_[code] = true;
            else if (flag == 'F')
                visible_[code] = false;
        }
    }

    // Whether the run shows the section (the template has it and no format hides it).
    bool shown(const std::string &code) const
    {
        const auto it = visible_.find(code);
        return t_.section(code) != nullptr && it != visible_.end() && it->second;
    }

    // The run's text of the formula; where the run leaves it empty (an
    // untyped report title, say) the template's own text stands.
    std::string formula(int n) const
    {
        if (const auto it = in_.formulas.find(n); it != in_.formulas.end() && !it->second.empty())
            return it->second;
        const auto own = t_.formulas.find(n);
        return own == t_.formulas.end() ? std::string() : own->second;
    }

    void section(const std::string &code, const Table *table, const std::vector<std::string> *row,
                 std::vector<RptLine> *into)
    {
        const RptSection *s = t_.section(code);
        if (s == nullptr || !visible_[code])
            return;
        for (const auto &items : s->rows) {
            RptLine line{code, {}};
            std::vector<RptLine> more;
            for (const auto &item : items) {
                std::string text;
                switch (item.kind) {
                case RptItemKind::Text:
                    text = expand(item.text, table, row);
                    break;
                case RptItemKind::Field:
                    text = value(item.text, table, row);
                    if (item.date)
                        text = shown_date(text);
                    break;
                case RptItemKind::Slot: {
                    const int n = std::atoi(item.text.c_str());
                    const std::string column = formula_named("oc" + item.text);
                    text = code == "PH" || code == "RH" ? formula_named("no" + item.text)
                                                        : (column.empty() ? std::string() : value(column, table, row));
                    (void)n;
                    break;
                }
                }
                if (item.grow) {
                    const std::size_t per = static_cast<std::size_t>(std::max(1.0, item.width / 2.0));
                    for (std::size_t at = per, k = 0; at < text.size(); at += per, ++k) {
                        if (more.size() <= k)
                            more.push_back({code, {}});
                        more[k].items.push_back({item.x, item.width, text.substr(at, per), item.bold});
                    }
                    if (text.size() > per)
                        text.resize(per);
                }
                line.items.push_back({item.x, item.width, text, item.bold});
            }
            into->push_back(std::move(line));
            for (auto &m : more)
                into->push_back(std::move(m));
        }
    }

    std::string group_value(const RptGroup &g, const Table &table, const std::vector<std::string> &row) const
    {
        if (g.formula >= 0)
            return formula(g.formula);
        return value(g.column, &table, &row);
    }

private:
    std::string formula_named(const std::string &name) const
    {
        // "oc3" / "no3": formulas the setup readers give by name through
        // their index of the slot (oc: 100 + n, no: 200 + n).
        const int n = std::atoi(name.c_str() + 2);
        return formula((name[0] == 'o' ? 100 : 200) + n);
    }

    std::string value(const std::string &column, const Table *table, const std::vector<std::string> *row) const
    {
        if (table == nullptr || row == nullptr)
            return {};
        const int c = table->column(column);
        return c < 0 ? std::string() : rtrim((*row)[static_cast<std::size_t>(c)]);
    }

    std::string expand(const std::string &text, const Table *table, const std::vector<std::string> *row) const
    {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto close = text[i] == '{' ? text.find('}', i) : std::string::npos;
            if (close == std::string::npos) {
                out += text[i];
                continue;
            }
            const std::string name = text.substr(i + 1, close - i - 1);
            if (name.rfind("Formula", 0) == 0)
                out += formula(std::atoi(name.c_str() + 7));
            else
                out += value(name, table, row);
            i = close;
        }
        return out;
    }

    const RptTemplate &t_;
    const RptInput &in_;
    std::map<std::string, bool> visible_;
};

// Writes a file through a temporary beside it, renamed over it at the end.
template <typename Write> bool write_replacing(const std::string &path, std::string *error, Write write)
{
    const auto slash = path.rfind('/');
    std::string tmp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".rpt.XXXXXX";
    std::vector<char> buf(tmp.begin(), tmp.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) {
        *error = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    tmp = buf.data();
    if (!write(tmp)) {
        ::unlink(tmp.c_str());
        return false;
    }
    ::chmod(tmp.c_str(), 0644);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> text_lines(const RptDocument &doc)
{
    std::vector<std::string> out;
    auto add = [&out](const RptLine &line) {
        std::string s;
        for (const auto &item : line.items) {
            const std::size_t col = static_cast<std::size_t>(std::lround(item.x / kCharMm));
            const std::size_t room = static_cast<std::size_t>(std::max(1L, std::lround(item.width / kCharMm)));
            if (s.size() < col)
                s.resize(col, ' ');
            else if (!s.empty())
                s += ' ';
            s += item.text.substr(0, room);
        }
        out.push_back(rtrim(s));
    };
    for (const auto &l : doc.page_header)
        add(l);
    for (const auto &l : doc.body)
        add(l);
    for (const auto &l : doc.page_footer)
        add(l);
    return out;
}

} // namespace

bool rpt_layout(const RptInput &input, RptDocument *doc, std::string *error)
{
    RptTemplate t;
    if (!rpt_load_template(input.template_path, &t, error))
        return false;
    *doc = RptDocument{};
    doc->landscape = t.landscape;
    if (!plain_name(t.data)) {
        *error = input.template_path + ": no DATA table";
        return false;
    }
    std::string sql = "SELECT * FROM " + t.data;
    // The first order whose formula the run gives its text, else SORT's.
    const std::vector<std::string> *sort = &t.sort;
    for (const RptSortChoice &c : t.sort_choices) {
        const auto it = input.formulas.find(c.formula);
        if (it != input.formulas.end() && it->second == c.text) {
            sort = &c.columns;
            break;
        }
    }
    for (std::size_t i = 0; i < sort->size(); ++i) {
        if (!plain_name((*sort)[i])) {
            *error = input.template_path + ": bad SORT column " + (*sort)[i];
            return false;
        }
        sql += (i == 0 ? " ORDER BY " : ", ") + (*sort)[i];
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(input.data_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        *error = "cannot open " + input.data_file + ": " + (db ? sqlite3_errmsg(db) : "");
        sqlite3_close_v2(db);
        return false;
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> guard(db, sqlite3_close_v2);
    Table table, sub;
    if (!read_table(db, sql, &table, error))
        return false;
    std::multimap<std::string, std::size_t> sub_rows;
    std::vector<int> sub_keys, main_keys;
    if (!t.join.table.empty()) {
        if (!plain_name(t.join.table) || !read_table(db, "SELECT * FROM " + t.join.table, &sub, error))
            return false;
        for (const auto &c : t.join.columns) {
            sub_keys.push_back(sub.column(c));
            main_keys.push_back(table.column(c));
        }
        for (std::size_t r = 0; r < sub.rows.size(); ++r) {
            std::string key;
            for (int k : sub_keys)
                key += (k < 0 ? std::string() : rtrim(sub.rows[r][static_cast<std::size_t>(k)])) + '\x1f';
            sub_rows.emplace(key, r);
        }
    }
    // The row the report's and pages' headers and footers show.
    Table head;
    if (!t.head.empty()) {
        if (!plain_name(t.head)) {
            *error = input.template_path + ": bad HEAD table " + t.head;
            return false;
        }
        if (!read_table(db, "SELECT * FROM " + t.head, &head, error))
            return false;
    }
    const Table *head_table = head.rows.empty() ? nullptr : &head;
    const std::vector<std::string> *head_row = head.rows.empty() ? nullptr : &head.rows.front();
    Layout layout(t, input);
    if (t.group_sort && sort->empty()) {
        // Rows of one shown group together, in the data's order within it.
        const bool by1 = t.group1.used() && (layout.shown("GH1") || layout.shown("GF1"));
        const bool by2 = t.group2.used() && (layout.shown("GH2") || layout.shown("GF2"));
        auto key = [&](const std::vector<std::string> &row) {
            return std::make_pair(by1 ? layout.group_value(t.group1, table, row) : std::string(),
                                  by2 ? layout.group_value(t.group2, table, row) : std::string());
        };
        std::stable_sort(table.rows.begin(), table.rows.end(),
                         [&key](const auto &a, const auto &b) { return key(a) < key(b); });
    }
    layout.section("PH", head_table, head_row, &doc->page_header);
    layout.section("PF", head_table, head_row, &doc->page_footer);
    layout.section("RH", head_table, head_row, &doc->body);
    doc->rows = table.rows.size();
    std::string g1, g2;
    const std::vector<std::string> *previous = nullptr;
    for (const auto &row : table.rows) {
        const std::string v1 = t.group1.used() ? layout.group_value(t.group1, table, row) : std::string();
        const std::string v2 = t.group2.used() ? layout.group_value(t.group2, table, row) : std::string();
        if (previous == nullptr || v1 != g1) {
            if (previous != nullptr) {
                if (t.group2.used())
                    layout.section("GF2", &table, previous, &doc->body);
                if (t.group1.used())
                    layout.section("GF1", &table, previous, &doc->body);
            }
            if (t.group1.used())
                layout.section("GH1", &table, &row, &doc->body);
            if (t.group2.used())
                layout.section("GH2", &table, &row, &doc->body);
        } else if (v2 != g2) {
            if (t.group2.used()) {
                layout.section("GF2", &table, previous, &doc->body);
                layout.section("GH2", &table, &row, &doc->body);
            }
        }
        g1 = v1;
        g2 = v2;
        layout.section("DETAIL", &table, &row, &doc->body);
        if (!sub_keys.empty()) {
            std::string key;
            for (int k : main_keys)
                key += (k < 0 ? std::string() : rtrim(row[static_cast<std::size_t>(k)])) + '\x1f';
            const auto range = sub_rows.equal_range(key);
            for (auto it = range.first; it != range.second; ++it)
                layout.section("SUB", &sub, &sub.rows[it->second], &doc->body);
        }
        previous = &row;
    }
    if (previous != nullptr) {
        if (t.group2.used())
            layout.section("GF2", &table, previous, &doc->body);
        if (t.group1.used())
            layout.section("GF1", &table, previous, &doc->body);
    }
    layout.section("RF", head_table, head_row, &doc->body);
    return true;
}

bool rpt_paint(const RptDocument &doc, QPagedPaintDevice *device, std::string *error)
{
    QPainter painter;
    if (!painter.begin(device)) {
        *error = "the output device cannot be painted on";
        return false;
    }
    const double mm = device->logicalDpiY() / 25.4;
    const double mmx = device->logicalDpiX() / 25.4;
    QFont plain("DejaVu Sans");
    plain.setPointSizeF(8.5);
    QFont bold = plain;
    bold.setBold(true);
    const double height = device->height();
    const double line = kLineMm * mm;
    const double top = kMarginMm * mm * 0.5;
    const double footer = line * static_cast<double>(doc.page_footer.size());
    auto paint_line = [&](const RptLine &l, double y) {
        for (const auto &item : l.items) {
            painter.setFont(item.bold ? bold : plain);
            const QRectF box(item.x * mmx, y, item.width * mmx, line);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(item.text));
        }
    };
    std::size_t next = 0;
    int page = 0;
    do {
        if (page > 0 && !device->newPage()) {
            *error = "cannot start a new page";
            return false;
        }
        double y = top;
        for (const auto &l : doc.page_header) {
            paint_line(l, y);
            y += line;
        }
        while (next < doc.body.size() && y + line <= height - footer - top) {
            paint_line(doc.body[next++], y);
            y += line;
        }
        double fy = height - footer - top * 0.5;
        for (const auto &l : doc.page_footer) {
            paint_line(l, fy);
            fy += line;
        }
        ++page;
    } while (next < doc.body.size());
    painter.end();
    return true;
}

bool rpt_print(const RptDocument &doc, QPrinter *printer, int copies, std::string *error)
{
    printer->setPageOrientation(doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setCopyCount(copies < 1 ? 1 : copies);
    if (!rpt_paint(doc, printer, error))
        return false;
    if (printer->printerState() == QPrinter::Error || printer->printerState() == QPrinter::Aborted) {
        *error = "the printer refused the report";
        return false;
    }
    return true;
}

QWidget *rpt_preview(const RptDocument &doc, const std::string &title, int left, int top, int width, int height)
{
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName("frmCrystal");
    window->setWindowTitle(QString::fromStdString(title));
    auto *box = new QVBoxLayout(window);
    box->setContentsMargins(0, 0, 0, 0);
    auto *printer = new QPrinter(QPrinter::ScreenResolution);
    printer->setPageOrientation(doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    auto *preview = new QPrintPreviewWidget(printer, window);
    preview->setObjectName("crlReport");
    QObject::connect(window, &QObject::destroyed, [printer] { delete printer; });
    auto kept = std::make_shared<RptDocument>(doc);
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, preview, [kept](QPrinter *p) {
        std::string ignored;
        (void)rpt_paint(*kept, p, &ignored);
    });
    box->addWidget(preview);
    window->setGeometry(left, top, width, height);
    window->show();
    return window;
}

bool rpt_write_text(const RptDocument &doc, const std::string &path, std::string *error)
{
    return write_replacing(path, error, [&](const std::string &tmp) {
        std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
        for (const auto &l : text_lines(doc))
            out << l << "\r\n";
        out.flush();
        if (!out) {
            *error = "cannot write " + tmp;
            return false;
        }
        return true;
    });
}

bool rpt_write_odf(const RptDocument &doc, const std::string &path, std::string *error)
{
    return write_replacing(path, error, [&](const std::string &tmp) {
        QTextDocument text;
        QFont mono("DejaVu Sans Mono");
        mono.setPointSizeF(8);
        text.setDefaultFont(mono);
        QString all;
        for (const auto &l : text_lines(doc))
            all += QString::fromStdString(l) + "\n";
        text.setPlainText(all);
        QTextDocumentWriter writer(QString::fromStdString(tmp), "odf");
        if (!writer.write(&text)) {
            *error = "cannot write " + tmp;
            return false;
        }
        return true;
    });
}

bool rpt_write_csv(const RptDocument &doc, const std::string &path, std::string *error)
{
    return write_replacing(path, error, [&](const std::string &tmp) {
        std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
        auto quoted = [](const std::string &s) {
            std::string q = "\"";
            for (char c : s)
                q += c == '"' ? std::string("\"\"") : std::string(1, c);
            return q + "\"";
        };
        for (const auto &l : doc.body) {
            if (l.section != "DETAIL" && l.section != "GH1" && l.section != "GH2")
                continue;
            std::string s;
            for (std::size_t i = 0; i < l.items.size(); ++i)
                s += (i == 0 ? "" : ",") + quoted(l.items[i].text);
            out << s << "\r\n";
        }
        out.flush();
        if (!out) {
            *error = "cannot write " + tmp;
            return false;
        }
        return true;
    });
}
