// platform/report/report_template.h - report templates: our own text
// format, read into RptTemplate.
//
// A template is a text file of lines, blanks separating the words, double
// quotes around texts with blanks, "#" starting a comment line:
//
//   REPORT 1                       first line: the format's mark
//   BASE <file>                    a variant: the base template's lines are
//                                  read first, this file's FORMULA and TEXT
//                                  lines then replace the base's
//   PAGE PORTRAIT|LANDSCAPE
//   DATA <table or stored query>   of the data file (the local report database)
//   HEAD <table>                   the first row of that table gives the
//                                  fields and {<COLUMN>} texts of the
//                                  report and page headers and footers
//   SORT <column> [<column> ...]
//   SORT FORMULA <n> <text> <column> [<column> ...]   the order instead of
//                                  SORT's when the run's formula n is text
//   GROUP1 <column> | GROUP1 FORMULA <n>     two group levels; a group over a
//   GROUP2 <column> | GROUP2 FORMULA <n>     formula groups by its text
//   GROUPSORT                      without SORT: the rows sorted first by
//                                  the value of each group whose header or
//                                  footer the run shows, as a report writer
//                                  groups, the data's own order kept
//                                  within a group
//   FORMULA <n> "<text>"           the formula's own text (a run's non-empty
//                                  text replaces it; FORMULA 2 is the title)
//   JOIN <table> <column> [<column> ...]     a sub-table whose rows with equal
//                                  values of the columns follow each row
//   SECTION <code> [HIDE]          RH PH GH1 GH2 DETAIL SUB GF2 GF1 PF RF;
//                                  section formats switch them on or off
//   TEXT <x> <width> "<text>" [BOLD]    {Formula<n>} and {<COLUMN>} in texts
//   FIELD <x> <width> <COLUMN> [BOLD] [GROW] [DATE]  GROW wraps a long
//                                  value; DATE shows a date stored as
//                                  yyyy-mm-dd in the short date form (any
//                                  other text, "Forever" say, as it is)
//   SLOT <x> <width> <n>           optional column n: the column that
//                                  formula 100+n names; in RH and PH the
//                                  heading, formula 200+n
//   ROW                            the section's next line
//   END                            last line: a file without it is cut short
//
// Positions and widths are millimetres from the left margin.
#pragma once

#include <map>
#include <string>
#include <vector>

enum class RptItemKind { Text, Field, Slot };

struct RptItem {
    RptItemKind kind = RptItemKind::Text;
    double x = 0, width = 0;
    std::string text; // the text, the column, or the slot number
    bool bold = false, grow = false, date = false;
};

struct RptSection {
    std::string code;
    bool visible = true;
    std::vector<std::vector<RptItem>> rows; // lines of items
};

struct RptGroup {
    std::string column;  // or empty
    int formula = -1;    // or the formula index
    bool used() const { return !column.empty() || formula >= 0; }
};

// An order chosen by a formula of the run.
struct RptSortChoice {
    int formula = 0;
    std::string text;
    std::vector<std::string> columns;
};

struct RptJoin {
    std::string table;
    std::vector<std::string> columns;
};

struct RptTemplate {
    bool landscape = false;
    std::string data;
    std::string head; // a table whose first row the RH, PH, PF and RF sections show
    std::vector<std::string> sort;
    std::vector<RptSortChoice> sort_choices;
    RptGroup group1, group2;
    bool group_sort = false;
    std::map<int, std::string> formulas;
    RptJoin join;
    std::vector<RptSection> sections;

    RptSection *section(const std::string &code);
    const RptSection *section(const std::string &code) const;
};

// Reads a template file (and its base); false with *error on a bad or cut
// short file. A line's error names the file and the line number.
bool rpt_load_template(const std::string &path, RptTemplate *out, std::string *error);
// The same from a text (file names in BASE lines are read from folder).
bool rpt_parse_template(const std::string &text, const std::string &folder, RptTemplate *out, std::string *error,
                        int depth = 0);
