// programs/udtfix/udtfix.cpp - the type value fixer.
//
// For one of the ten item fields imported from the ERP, the chosen value of
// the field's user-defined type gets the value id 0: the value that held 0
// takes the chosen value's old id, and every stored column whose class
// attribute names the same type (ITEM's first) is renumbered the same way,
// so that every object keeps the description it had. All of it happens in
// the connection's one transaction, committed at the end or rolled back.
//
// An outside program of the API library: it includes only vpdmapi.h.
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "udtfix.h"
#include "vpdmapi.h"

namespace {

// Widths of the inputs.
constexpr std::size_t kDatabaseWidth = 255;
constexpr std::size_t kPasswordWidth = 13;
constexpr std::size_t kFieldWidth = 32;
constexpr std::size_t kValueWidth = 60;
constexpr std::size_t kTypeNameWidth = 37;

constexpr const char *kFields[] = {"CURRENCY",       "ITEM_GROUP",  "UNIT_SET",     "UNIT_OF_MEASURE", "ORDER_POLICY",
                                   "ENG_ITEM_GROUP", "WEIGHT_UNIT", "PRODUCT_TYPE", "SELECTION_CODE",  "SIGNAL_CODE"};

struct Io {
    std::FILE *in;
    std::FILE *out;
    void say(const char *text) const
    {
        std::fprintf(out, "%s\n", text);
        std::fflush(out);
    }
};

// One line without its line break; false at the end of the input.
bool read_line(std::FILE *in, std::string &line)
{
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// The password, without echo when the input is a terminal.
void read_secret(std::FILE *in, std::FILE *out, std::string &line)
{
    const int fd = fileno(in);
    termios saved{};
    const bool terminal = isatty(fd) && tcgetattr(fd, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    read_line(in, line);
    if (terminal) {
        tcsetattr(fd, TCSAFLUSH, &saved);
        std::fputc('\n', out);
    }
}

void upper(std::string &text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

std::string rtrim(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A name read from the metadata that goes into a statement as an
// identifier: letters, digits and underscores only.
bool plain_identifier(const std::string &name)
{
    if (name.empty() || name.size() > 32 || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// A text value as an SQL literal's inside: single quotes doubled.
std::string quoted(const std::string &text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

// An attribute of a result row as text (trailing blanks cut); false when it
// is missing or longer than width.
bool row_text(ApiDescrHandle row, const char *name, std::size_t width, std::string &text)
{
    std::vector<char> buf(width + 1, '\0');
    short needed = 0;
    if (PRL_DescrGetAttr(row, name, buf.data(), static_cast<short>(buf.size()), &needed) != 1)
        return false;
    text = rtrim(buf.data());
    return static_cast<std::size_t>(needed) <= buf.size();
}

class Fixer {
public:
    explicit Fixer(const Io &io) : io_(io) {}

    int check_field(std::string &field) const
    {
        upper(field);
        for (const char *f : kFields)
            if (field == f)
                return 1;
        io_.say("\nProgram handles only Fields imported from ERP");
        return 3;
    }

    int swap_type_ids(const std::string &field, std::string &value)
    {
        int rc = look_up(field, value);
        if (rc == 5) {
            upper(value);
            rc = look_up(field, value);
        }
        if (rc == 1 && value_id_ == 0) {
            io_.say("\nThe Value_Id is already 0");
            return 3;
        }
        if (rc == 5) {
            io_.say("\nThere is no such value");
            return 5;
        }
        if (rc != 1)
            return rc;
        rc = read_type_name(field);
        if (rc != 1)
            return rc;
        const std::string type = quoted(type_name_);
        const std::string id = std::to_string(value_id_);
        // Through -999: the unique index on (TYPE_NAME, VALUE_ID) is checked
        // row by row. A type without a value 0 only moves the chosen value.
        rc = PRL_CommandSQLExec(
            ("UPDATE ZZ_UDCDTYPE SET VALUE_ID = -999 WHERE TYPE_NAME = '" + type + "' AND VALUE_ID = 0").c_str());
        had_zero_ = rc == 1;
        if (rc != 1 && rc != 5)
            return rc;
        rc = PRL_CommandSQLExec(
            ("UPDATE ZZ_UDCDTYPE SET VALUE_ID = 0 WHERE TYPE_NAME = '" + type + "' AND VALUE_ID = " + id).c_str());
        if (rc != 1)
            return rc;
        if (had_zero_)
            rc = PRL_CommandSQLExec(
                ("UPDATE ZZ_UDCDTYPE SET VALUE_ID = " + id + " WHERE TYPE_NAME = '" + type + "' AND VALUE_ID = -999")
                    .c_str());
        io_.say(rc == 1 ? "\nTable ZZ_UDCDTYPE updated successfully." : "\nFaild to update table ZZ_UDCDTYPE.");
        return rc;
    }

    // Every column of the type, ITEM's field first, in one statement each.
    int swap_item_ids(const std::string &field)
    {
        std::vector<std::pair<std::string, std::string>> columns{{"ITEM", field}};
        int rc = type_columns(columns);
        const std::string id = std::to_string(value_id_);
        for (std::size_t i = 0; rc == 1 && i < columns.size(); ++i) {
            const std::string &t = columns[i].first;
            const std::string &f = columns[i].second;
            rc = PRL_CommandSQLExec(("UPDATE " + t + " SET " + f + " = CASE " + f + " WHEN 0 THEN " + id + " WHEN " +
                                     id + " THEN 0 END WHERE " + f + " IN (0, " + id + ")")
                                        .c_str());
            if (rc == 5)
                rc = 1;
        }
        io_.say(rc == 1 ? "\nTable ITEM updated successfully." : "\nFaild to update table ITEM.");
        return rc;
    }

private:
    int look_up(const std::string &field, const std::string &value)
    {
        char buf[16] = {};
        short needed = 0;
        const int rc = PRL_GetUDtypeID("ITEM", field.c_str(), value.c_str(), sizeof buf, &needed, buf);
        if (rc != 1)
            return rc;
        char *end = nullptr;
        errno = 0;
        const long id = std::strtol(buf, &end, 10);
        if (needed > static_cast<short>(sizeof buf) || end == buf || *end != '\0' || errno != 0)
            return 3;
        value_id_ = id;
        return 1;
    }

    int read_type_name(const std::string &field)
    {
        ApiQueryHandle q = nullptr;
        ApiDescrHandle row = nullptr;
        int rc = PRL_CommandSQL(
            ("SELECT UDTP_REFERENCE FROM ZZ_CLASS_ATTR WHERE CLASS_ID = 'ITEM' AND ATTR_NAME = '" + field + "'")
                .c_str(),
            &q, &row);
        if (rc == 1) {
            row = PRL_GoFirst(q);
            if (row == nullptr || !row_text(row, "UDTP_REFERENCE", kTypeNameWidth, type_name_) || type_name_.empty())
                rc = 3;
        }
        PRL_QueryClose(&q);
        return rc;
    }

    // Appends the other class columns that name the type.
    int type_columns(std::vector<std::pair<std::string, std::string>> &columns)
    {
        ApiQueryHandle q = nullptr;
        ApiDescrHandle row = nullptr;
        int rc = PRL_CommandSQL(("SELECT CLASS_ID, ATTR_NAME FROM ZZ_CLASS_ATTR WHERE UDTP_REFERENCE = '" +
                                 quoted(type_name_) +
                                 "' AND CLASS_ID IN (SELECT CLASS_ID FROM ZZ_CLASS_CTLG) ORDER BY CLASS_ID, ATTR_NAME")
                                    .c_str(),
                                &q, &row);
        if (rc == 5)
            rc = 1;
        for (row = rc == 1 && q != nullptr ? PRL_GoFirst(q) : nullptr; row != nullptr; row = PRL_GoNext(q)) {
            std::string cls, attr;
            if (!row_text(row, "CLASS_ID", 32, cls) || !row_text(row, "ATTR_NAME", 32, attr) ||
                !plain_identifier(cls) || !plain_identifier(attr)) {
                rc = 3;
                break;
            }
            upper(cls);
            upper(attr);
            bool listed = false;
            for (const auto &c : columns)
                listed = listed || (c.first == cls && c.second == attr);
            if (!listed)
                columns.emplace_back(cls, attr);
        }
        PRL_QueryClose(&q);
        return rc;
    }

    const Io &io_;
    long value_id_ = 0;
    bool had_zero_ = false;
    std::string type_name_;
};

} // namespace

int udtfix_run(std::FILE *in, std::FILE *out)
{
    const Io io{in, out};
    std::string database, password, field, value;
    std::fputs("Please enter Database String: ", out);
    std::fflush(out);
    read_line(in, database);
    std::fputs("Please enter system's Password: ", out);
    std::fflush(out);
    read_secret(in, out, password);
    std::fputs("Please enter Field Name (e.g unit_set) : ", out);
    std::fflush(out);
    read_line(in, field);
    std::fputs("Please enter Field Value (e.g general unit set) : ", out);
    std::fflush(out);
    read_line(in, value);

    int rc = 1;
    const std::pair<const std::string *, std::size_t> widths[] = {
        {&database, kDatabaseWidth}, {&password, kPasswordWidth}, {&field, kFieldWidth}, {&value, kValueWidth}};
    for (const auto &[text, width] : widths)
        if (rc == 1 && text->size() > width) {
            std::fprintf(out, "\nInput longer than %zu characters is refused.\n", width);
            rc = 3;
        }
    if (rc == 1)
        rc = database.empty() ? PRL_ConnectDefault("udtfix") : PRL_Connect(database.c_str(), "udtfix");
    std::fill(database.begin(), database.end(), '\0');
    if (rc == 1)
        rc = PRL_Login("system", password.c_str(), "");
    std::fill(password.begin(), password.end(), '\0');
    Fixer fixer(io);
    if (rc == 1)
        rc = fixer.check_field(field);
    if (rc == 1)
        rc = fixer.swap_type_ids(field, value);
    if (rc == 1)
        rc = fixer.swap_item_ids(field);

    PRL_MsgDisplay();
    if (rc == 1 && PRL_CommitDB() == 1) {
        io.say("\nCommit performed.");
    } else {
        rc = rc == 1 ? 3 : rc;
        PRL_RollBackDB();
        io.say("\nRollback performed.");
    }
    std::string enter;
    read_line(in, enter);
    PRL_Logout();
    PRL_Disconnect();
    return rc == 1 ? 0 : 1;
}
