// programs/dbsetup/main.cpp — console menu that creates or drops a database
// and reports how full the server's storage spaces are.
//
// Takes no arguments and works on the default server (dbsetup_server.h says
// which, and what each entry does on each engine). Runs until EXIT in the
// main menu, or until the input ends.
//
// Exit codes: 0 after EXIT or at the end of input; 1 when the server does not answer.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "programs/dbsetup/dbsetup_server.h"

namespace {

constexpr const char *kDefaultName = "VeskZUV5";
constexpr size_t kMaxAnswer = 19;

bool endOfInput = false;

void print(const std::string &text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// One line without its line end; at the end of input empty, and endOfInput set.
std::string readLine()
{
    std::string line;
    int c;
    while ((c = std::getchar()) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (c == EOF && line.empty())
        endOfInput = true;
    return line;
}

// The pause: a whole line stands for the one key the user presses. Input
// that is no terminal holds the answers to what follows: nothing is read.
void pauseForEnter()
{
    print("\n\nPRESS ENTER TO CONTINUE");
    if (::isatty(STDIN_FILENO))
        readLine();
    else
        print("\n");
}

// Shows a menu and returns the chosen option, 0 for EXIT (also at the end of input).
int show_menu(const char *title, const std::vector<const char *> &options)
{
    const int n = static_cast<int>(options.size()) + 1;
    const int pad = (23 - n) / 2;
    if (pad > 1)
        print(std::string(pad - 1, '\n'));
    std::printf("\t\t %s\n", title);
    print("\t\t==========================\n");
    for (int i = 0; i < n - 1; ++i)
        std::printf("\t\t%d) %s\n", i + 1, options[i]);
    std::printf("\t\t%d) EXIT \n\n", n);
    if (pad > 1)
        print(std::string(pad - 1, '\n'));

    long choice = 0;
    for (;;) {
        print("\t\t Type the number of option and Enter:  ");
        const std::string line = readLine();
        if (endOfInput) {
            print("\n");
            return 0;
        }
        choice = 0;
        if (line.size() <= kMaxAnswer) {
            char *end = nullptr;
            choice = std::strtol(line.c_str(), &end, 10);
        }
        if (choice >= 1 && choice <= n)
            break;
        std::printf("Error in Your responce. You can enter only number from 1 to %ld\n", static_cast<long>(n));
    }
    print("\n");
    return choice == n ? 0 : static_cast<int>(choice);
}

void createMenu(const DbsetupServer &server)
{
    const int option = show_menu(
        "CREATE DATABASE AND CRT_EXT TABLES",
        {"Use default name for database and dbspace(Veskpdm5,Veskpdm5)", "New names of database and dbspace "});
    if (option == 0)
        return;
    std::string database = kDefaultName;
    std::string dbspace = kDefaultName;
    if (option == 2) {
        print("Type DATABASE name\n(no more than 18 charcters) :");
        database = readLine();
        print("type DBspace name:");
        dbspace = readLine();
        if (endOfInput)
            return;
    }
    const int32_t result = create_database(server, database, dbspace);
    if (result == 0)
        print("\nDATABASE WAS CREATED SUCCESSFULLY");
    else
        std::printf("\nERROR NUMBER %ld HAS ACCURED DURING THE DATABASE CREATION", static_cast<long>(result));
    pauseForEnter();
}

void deleteDatabase(const DbsetupServer &server)
{
    print("ENTER A DATABASE NAME TO BE DELETED\n");
    const std::string database = readLine();
    print("\nWARNING ALL TABLES AND DATA WILL BE LOST - DO YOU WANT TO CONTINUE ? (Y/N)");
    const std::string answer = readLine();
    if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y'))
        return;
    const int32_t result = drop_database(server, database);
    if (result != 0)
        std::printf("\nERROR NUMBER %ld HAS OCCURED DURING THE DELETE PROCESS", static_cast<long>(result));
    else
        std::printf("\nDATABASE %s HAS BEEN DELETED", database.c_str());
    pauseForEnter();
}

void report_dbspaces(const DbsetupServer &server)
{
    for (const DbspaceUse &space : dbsetup_dbspaces(server)) {
        std::printf("DBSPACE NAME - %s\n", space.name.c_str());
        std::printf("TOTAL SIZE IN PAGES - %ld\n", space.totalPages);
        std::printf("TOTAL FREE PAGES    - %ld\n", space.freePages);
        std::printf("PERCENTAGE BEING USED FROM %s DBspace - %4f\n\n", space.name.c_str(), space.percentUsed);
        if (space.freeKnown && space.percentUsed > 90.0f)
            std::printf("\n WARNIG YOU SHOULD ADD ANOTHER CHUNK TO %s DBspace\n\n", space.name.c_str());
    }
    std::fflush(stdout);
}

} // namespace

int main()
{
    DbsetupServer server;
    const int32_t status = dbsetup_open_server(&server);
    if (status != 0) {
        std::printf("ERROR NUMBER %ld IN CONNECTION TO INFORMIX SERVER @%s ", static_cast<long>(status),
                    server.name.c_str());
        std::fflush(stdout);
        return 1;
    }
    for (;;) {
        const int option =
            show_menu("MAIN MENU", {"CREATE DATABASE ", "DELETE DATABASE", "CHECK FREE SPACE FOR ALL DBSPACES"});
        if (option == 0 || endOfInput) {
            if (!endOfInput)
                pauseForEnter();
            return 0;
        }
        if (option == 1)
            createMenu(server);
        else if (option == 2)
            deleteDatabase(server);
        else {
            report_dbspaces(server);
            pauseForEnter();
        }
    }
}
