// rw_fixture.cpp - an installation of the reports program for a test.
#include "reports/tests/rw_fixture.h"

#include "reports/api_binding.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"
#include "testsupport/scratch_db.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string bars(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '|';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The font configuration library keeps its caches to the end of the
// process; the leak checker is told so (it reads this hook of the program).
// Weak: a test that also links the frame-window driver takes the driver's.
extern "C" __attribute__((weak)) const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

QApplication &rw_test_app()
{
    static int argc = 1;
    static char name[] = "reports_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *a = [] {
        auto *app = new QApplication(argc, argv); // lives to the end of the process
        // Numbers keep the C form, as in the reports program.
        std::setlocale(LC_NUMERIC, "C");
        return app;
    }();
    return *a;
}

std::string rw_read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string rw_pdf_text(const std::string &pdf)
{
    std::string out;
    if (FILE *p = ::popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

void RwFixture::SetUp()
{
    folder_ = make_temp_folder("rw");
    ASSERT_FALSE(folder_.empty());
    old_vpdm_dir_ = std::getenv("VPDM_DIR") ? std::getenv("VPDM_DIR") : "";
    old_wrk_dir_ = std::getenv("VPDM_WRK_DIR") ? std::getenv("VPDM_WRK_DIR") : "";
    ::mkdir((folder_ + "/cfg").c_str(), 0700);
    ::mkdir((folder_ + "/wrk").c_str(), 0700);
    setenv("XDG_CONFIG_HOME", (folder_ + "/cfg").c_str(), 1);
    setenv("VPDM_DIR", folder_.c_str(), 1);
    setenv("VPDM_WRK_DIR", (folder_ + "/wrk").c_str(), 1);
    rw_reset();
    rw_set_ui(&ui_);
    rw_api_set_library(std::string(std::getenv("VPDM_BINARY_DIR")) + "/lib/libvpdmapi.so");
    ASSERT_TRUE(rw_make_report_dbs(report_dir(), std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/reports"));
    rw().AppTitle = "VeskZUV 5 REPORTS";
    rw().GlobalDbPath = report_dir() + "/GlobalDB/PR_ZuvReport_DB.MDB";
    rw().LocalDbPath = local_dir() + "/PR_ZuvReportLoc_DB.MDB";
    rw().TemplateDir = report_dir() + "/TEMPLATE";
    ASSERT_TRUE(mdlAccesDbUtil::OpenGlobalDb());
}

void RwFixture::TearDown()
{
    mdlAccesDbUtil::CloseAll();
    rw_set_ui(nullptr);
    rw_reset();
    setenv("VPDM_DIR", old_vpdm_dir_.c_str(), 1);
    setenv("VPDM_WRK_DIR", old_wrk_dir_.c_str(), 1);
    remove_folder(folder_);
}

void RwFixture::write_intf(const std::string &text, unsigned mode)
{
    const std::string path = folder_ + "/wrk/RepIntrf.dat";
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}
