// syserr.cpp - reporting failed system calls with the system's own error text.
//
// On this platform the last system error and the current error number are the
// same (errno), so both reporters give the same message.
#include "core/syserr.h"

#include "core/mess.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

void FBAS_ReportErrorNumber(const char *area, const char *text, int error)
{
    std::string message = std::strerror(error);
    for (char &c : message) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || std::ispunct(u) || c == ' '))
            c = ' ';
    }
    mess_report("S-0306-SYS_ERR_MSG", area ? area : "", 2, text ? text : "", message.c_str());
}

void FBAS_ReportSysError(const char *area, const char *text)
{
    FBAS_ReportErrorNumber(area, text, errno);
}

void FBAS_ReportErrnoError(const char *area, const char *text)
{
    FBAS_ReportErrorNumber(area, text, errno);
}
