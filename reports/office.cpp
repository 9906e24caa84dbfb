// reports/office.cpp - LibreOffice headless conversions and the printing of
// word-processor files.
#include "reports/office.h"

#include "reports/printers.h"
#include "reports/rw_files.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Converts office files by running soffice as a child process with a time limit, and prints the
// resulting PDF through Qt. PrintFileWithWord ties the steps together: it checks the path,
// converts into a temporary folder, picks a printer and prints the pages. The conversion and
// printing functions report failure through a return value and an error text, which
// PrintFileWithWord turns into a message and a status in the shared RwState. Temporary folders
// belong to objects on the stack, so a converted file must be used before its folder's object
// goes.
extern char **environ;

namespace {

std::string find_soffice()
{
    // A non-empty setting decides alone: if it names nothing executable, the result is empty and
    // PATH is not searched.
    if (const char *s = std::getenv("VPDM_SOFFICE"); s != nullptr && *s != '\0')
        return ::access(s, X_OK) == 0 ? std::string(s) : std::string();
    const char *path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The comparison includes the end, so an empty last entry is still seen. An empty entry means
    // the current directory: "/a::/b" tries /a, then ".", then /b.
    while (start <= dirs.size()) {
        const auto colon = dirs.find(':', start);
        const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/soffice";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return {};
}

// A private folder (0700) removed when the object goes.
struct PrivateFolder {
    // Empty when the folder could not be made; users test this instead of catching an exception.
    std::string path;
    PrivateFolder()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/vpdm-office.XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer
        // ending in a zero byte.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data()) != nullptr)
            path = buf.data();
    }
    ~PrivateFolder()
    {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

enum class RunEnd { Done, Failed, Signalled, TimedOut };

// args[0] must be a path, since posix_spawn does not search PATH. On a failed start *status holds
// the error number, otherwise the raw wait status.
RunEnd run_bounded(const std::vector<std::string> &args, int seconds, int *status)
{
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a group numbered like its pid, so the kill on timeout
    // also reaches processes that soffice started in that group.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        *status = rc;
        return RunEnd::Failed;
    }
    // The steady clock keeps the limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const pid_t w = ::waitpid(pid, status, WNOHANG);
        if (w == pid)
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, status, 0);
            // The child has been waited for by now, so no zombie remains.
            return RunEnd::TimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (WIFSIGNALED(*status))
        return RunEnd::Signalled;
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? RunEnd::Done : RunEnd::Failed;
}

} // namespace

int rw_office_timeout()
{
    const char *t = std::getenv("VPDM_SOFFICE_TIMEOUT");
    const int v = t != nullptr ? std::atoi(t) : 0;
    // Unset, zero, negative or non-numeric text gives 120 seconds; "90s" gives 90.
    return v > 0 ? v : 120;
}

// `error` must not be null, while `not_installed` may be. `format` is also used as the file
// extension, so it has to be a bare one such as "pdf".
std::string rw_office_convert(const std::string &input, const std::string &format, const std::string &out_dir,
                              std::string *error, bool *not_installed)
{
    if (not_installed != nullptr)
        *not_installed = false;
    const std::string soffice = find_soffice();
    if (soffice.empty()) {
        *error = "LibreOffice (soffice) is not installed";
        if (not_installed != nullptr)
            *not_installed = true;
        return {};
    }
    // A separate profile keeps the conversion from being handed to a LibreOffice the user already
    // has open. It is removed on every return.
    PrivateFolder profile;
    if (profile.path.empty()) {
        *error = std::string("cannot make a private folder: ") + std::strerror(errno);
        return {};
    }
    const std::vector<std::string> args = {soffice, "-env:UserInstallation=file://" + profile.path + "/profile",
                                           "--headless", "--norestore", "--convert-to", format, "--outdir", out_dir,
                                           input};
    // Predicts the name soffice chooses: "/data/plan.v2.doc" to pdf gives plan.v2.pdf in out_dir,
    // as only the last extension is dropped.
    std::string stem = input.substr(input.rfind('/') + 1);
    if (const auto dot = stem.rfind('.'); dot != std::string::npos)
        stem.resize(dot);
    const std::string result = out_dir + "/" + stem + "." + format;
    int status = 0;
    RunEnd end = run_bounded(args, rw_office_timeout(), &status);
    // A run ended by a signal is tried once more; a timeout is not, as it has already used the
    // whole limit.
    if (end == RunEnd::Signalled)
        end = run_bounded(args, rw_office_timeout(), &status);
    switch (end) {
    // A run that was cut short may leave a partial file, which must not be taken for a result.
    case RunEnd::TimedOut:
        *error = "soffice did not finish within " + std::to_string(rw_office_timeout()) + " s";
        ::unlink(result.c_str());
        return {};
    case RunEnd::Signalled:
        *error = "soffice ended by signal " + std::to_string(WTERMSIG(status));
        return {};
    case RunEnd::Failed:
        *error = "soffice failed with status " + std::to_string(status);
        return {};
    case RunEnd::Done:
        break;
    }
    // An exit status of 0 does not prove that a file was written, so the result is checked on
    // disk.
    if (!rw_is_regular_file(result)) {
        *error = "soffice wrote no " + format + " file for " + input;
        return {};
    }
    return result;
}

bool rw_print_pdf_pages(const std::string &pdf, const std::string &printer_name, int copies, std::string *error)
{
    QPdfDocument document;
    if (document.load(QString::fromStdString(pdf)) != QPdfDocument::Error::None) {
        *error = "cannot read " + pdf;
        return false;
    }
    std::string pdf_out;
    auto printer = rw_open_printer(printer_name, &pdf_out);
    if (!printer) {
        *error = "no printer " + printer_name;
        return false;
    }
    // `copies` plays no part here; the document is copied once.
    if (!pdf_out.empty()) {
        // A printer that writes PDF files takes the document as it is, so
        // its text stays text.
        printer.reset();
        return rw_copy_file(pdf, pdf_out, error);
    }
    printer->setCopyCount(copies < 1 ? 1 : copies);
    QPainter painter;
    if (!painter.begin(printer.get())) {
        *error = "the printer " + printer_name + " cannot be painted on";
        return false;
    }
    for (int page = 0; page < document.pageCount(); ++page) {
        // begin() has already opened the first page, so a new page here would put a blank sheet in
        // front.
        if (page > 0)
            printer->newPage();
        const QSizeF points = document.pagePointSize(page);
        const QRect target = painter.viewport();
        // The smaller ratio fits the whole page without distortion. A page of 600 x 800 points on
        // 4800 x 6000 pixels gives ratios 8 and 7.5, so it is drawn 4500 x 6000 from the top left
        // corner.
        const double scale = std::min(target.width() / points.width(), target.height() / points.height());
        const QSize pixels(static_cast<int>(points.width() * scale), static_cast<int>(points.height() * scale));
        const QImage image = document.render(page, pixels);
        painter.drawImage(QRect(QPoint(0, 0), pixels), image);
    }
    painter.end();
    return true;
}

namespace mdlOLE {

bool PrintFileWithWord(const std::string &path)
{
    RwState &s = rw();
    // No file counts as success, with nothing printed.
    if (path.empty())
        return true;
    if (!mdlSysUtil::PathExists(path)) {
        s.EoCommentStatus = 3;
        return false;
    }
    // Holds the PDF and must outlive the printing below.
    PrivateFolder work;
    std::string error;
    bool not_installed = false;
    const std::string pdf = rw_office_convert(path, "pdf", work.path, &error, &not_installed);
    // Handled apart from other failures: it has its own message and leaves EoCommentStatus as it
    // was.
    if (not_installed) {
        mdlSysUtil::ShowMsg("Error: Can't find Word Application.");
        return false;
    }
    // The chosen device counts only in print mode 0; any other mode, or an empty device name, uses
    // the default printer.
    const std::string printer = s.PrintMode == 0 && !s.PrinterDevice.empty() ? s.PrinterDevice : rw_default_printer();
    // Printing is skipped when the conversion gave no file, so `error` still holds the
    // conversion's text for the message.
    if (pdf.empty() || !rw_print_pdf_pages(pdf, printer, 1, &error)) {
        s.EoCommentStatus = 3;
        mdlSysUtil::ShowMsg(rw_error_text(1004, error));
        return false;
    }
    return true;
}

} // namespace mdlOLE
