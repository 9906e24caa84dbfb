// platform/report/report_template.cpp - reading report templates.
#include "platform/report/report_template.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Reads a template line by line, splits each line into words, and lets the first word choose which
// part of an RptTemplate the rest fills. rpt_load_template reads the file, clears the result and
// hands the text to rpt_parse_template, which calls itself for a BASE line on the same
// RptTemplate, so a variant's later lines land on top of the base's values. Item lines go to the
// section and row opened last, so SECTION has to come before ROW, TEXT, FIELD and SLOT. The first
// failure ends the read, with the result left partly filled.
std::vector<std::string> words(const std::string &line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::string w;
        // Quotes keep blanks inside one word and may enclose nothing, which still counts as a
        // word: TEXT 0 20 "" gives four. There is no escape for a quote within quotes.
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i)
                w += line[i];
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                w += line[i++];
        }
        out.push_back(w);
    }
    return out;
}

// The number must take up the whole word: "12.5" passes, "12mm" and an empty word do not. *out is
// written even when the result is false.
bool number(const std::string &w, double *out)
{
    char *end = nullptr;
    *out = std::strtod(w.c_str(), &end);
    return !w.empty() && *end == '\0';
}

// Binary mode leaves line ends as stored, so the parser strips a trailing '\r' itself. An empty
// file counts as read and is refused later as an empty template.
bool read_file(const std::string &path, std::string *text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

const char *const kSections[] = {"RH", "PH", "GH1", "GH2", "DETAIL", "SUB", "GF2", "GF1", "PF", "RF"};

} // namespace

// The pointer refers into the sections vector and is valid only until a section is added.
RptSection *RptTemplate::section(const std::string &code)
{
    for (auto &s : sections)
        if (s.code == code)
            return &s;
    return nullptr;
}

const RptSection *RptTemplate::section(const std::string &code) const
{
    // The cast lets both overloads share one search, which changes nothing in the object.
    return const_cast<RptTemplate *>(this)->section(code);
}

// Adds to *out without clearing it; that is what lets a base and its variant fill the same object.
// The flags below are local to each call, so a base file needs its own REPORT and END lines.
bool rpt_parse_template(const std::string &text, const std::string &folder, RptTemplate *out, std::string *error,
                        int depth)
{
    std::istringstream in(text);
    std::string line;
    int number_of_line = 0;
    bool started = false, ended = false, variant = false;
    RptSection *current = nullptr;
    auto fail = [&](const std::string &why) {
        *error = "line " + std::to_string(number_of_line) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number_of_line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto w = words(line);
        // Only a '#' at the start of the first word makes a comment; further along the line it is
        // ordinary text.
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string &k = w[0];
        if (!started) {
            if (k != "REPORT" || w.size() < 2 || w[1] != "1")
                return fail("not a report template");
            started = true;
            continue;
        }
        if (ended)
            return fail("text after END");
        if (k == "END") {
            ended = true;
        } else if (k == "BASE" && w.size() == 2) {
            // The outermost file has depth 0, so five bases can follow one another and a sixth is
            // refused. This also ends a file that names itself as its base.
            if (depth > 4)
                return fail("variants nested too deep");
            std::string base;
            if (!read_file(folder + "/" + w[1], &base))
                return fail("cannot read the base template " + w[1]);
            std::string base_error;
            if (!rpt_parse_template(base, folder, out, &base_error, depth + 1))
                return fail(w[1] + ": " + base_error);
            variant = true;
        } else if (k == "PAGE" && w.size() == 2) {
            out->landscape = w[1] == "LANDSCAPE";
        } else if (k == "DATA" && w.size() == 2) {
            out->data = w[1];
        } else if (k == "HEAD" && w.size() == 2) {
            out->head = w[1];
        } else if (k == "SORT" && w.size() >= 5 && w[1] == "FORMULA") {
            out->sort_choices.push_back({std::atoi(w[2].c_str()), w[3], std::vector<std::string>(w.begin() + 4, w.end())});
        } else if (k == "SORT" && w.size() >= 2) {
            out->sort.assign(w.begin() + 1, w.end());
        } else if ((k == "GROUP1" || k == "GROUP2") && w.size() >= 2) {
            RptGroup &g = k == "GROUP1" ? out->group1 : out->group2;
            // Clears column and formula together, so that a variant changing a group from one kind
            // to the other keeps nothing of the base's choice.
            g = {};
            if (w[1] == "FORMULA" && w.size() == 3)
                g.formula = std::atoi(w[2].c_str());
            else
                g.column = w[1];
        } else if (k == "GROUPSORT" && w.size() == 1) {
            out->group_sort = true;
        } else if (k == "FORMULA" && w.size() == 3) {
            out->formulas[std::atoi(w[1].c_str())] = w[2];
        } else if (k == "JOIN" && w.size() >= 3) {
            out->join = {w[1], std::vector<std::string>(w.begin() + 2, w.end())};
        } else if (k == "SECTION" && w.size() >= 2) {
            bool known = false;
            for (const char *s : kSections)
                known = known || w[1] == s;
            if (!known)
                return fail("unknown section " + w[1]);
            current = out->section(w[1]);
            // After a BASE line, naming an existing section drops its rows and starts it anew.
            // Without a base, a repeated SECTION adds another line to the same section.
            if (current != nullptr && variant) {
                current->rows.clear();
            } else if (current == nullptr) {
                out->sections.push_back({w[1], true, {}});
                // push_back may move the vector's elements, so the pointer is taken again from the
                // new last element.
                current = &out->sections.back();
            }
            current->visible = !(w.size() > 2 && w[2] == "HIDE");
            // Opens the section's first row, so rows.back() exists for the items that follow even
            // without a ROW line.
            current->rows.emplace_back();
        } else if (k == "ROW") {
            if (current == nullptr)
                return fail("ROW outside a section");
            current->rows.emplace_back();
        } else if ((k == "TEXT" || k == "FIELD" || k == "SLOT") && w.size() >= 4) {
            if (current == nullptr)
                return fail(k + " outside a section");
            RptItem item;
            item.kind = k == "TEXT" ? RptItemKind::Text : k == "FIELD" ? RptItemKind::Field : RptItemKind::Slot;
            if (!number(w[1], &item.x) || !number(w[2], &item.width))
                return fail("position and width must be numbers");
            item.text = w[3];
            // Options may come in any order. A text left without quotes is caught here: TEXT 0 20
            // End of fails on "of" as an unknown option.
            for (std::size_t i = 4; i < w.size(); ++i) {
                if (w[i] == "BOLD")
                    item.bold = true;
                else if (w[i] == "GROW")
                    item.grow = true;
                else if (w[i] == "DATE")
                    item.date = true;
                else
                    return fail("unknown option " + w[i]);
            }
            current->rows.back().push_back(item);
        } else {
            return fail("cannot read \"" + line + "\"");
        }
    }
    if (!started)
        return fail("empty template");
    if (!ended)
        return fail("the template is cut short (no END)");
    return true;
}

bool rpt_load_template(const std::string &path, RptTemplate *out, std::string *error)
{
    std::string text;
    if (!read_file(path, &text)) {
        *error = "cannot read " + path;
        return false;
    }
    // "a/b.rpt" gives the folder "a", a bare name gives ".", and "/b.rpt" gives an empty folder,
    // which still works because BASE puts "/" before the file name.
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    *out = RptTemplate{};
    if (!rpt_parse_template(text, folder, out, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}
