// programs/worker_common/line_read.h - the next line of a worker's interface file.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/mess.h"

namespace worker {

// line: a line read; end: nothing was left (at_end is now set); past_end:
// asked again after the end (reported); failed: a read error (reported).
enum class LineRead { line, end, past_end, failed };

// The next whole line without its line feed (and a carriage return before
// it); a read error names path.
inline LineRead read_line(std::FILE *in, const std::string &program, const std::string &path, bool &at_end,
                          std::string &line)
{
    line.clear();
    if (at_end) {
        mess_report("S-0249-COMM-PROGRAM_ERROR", program.c_str());
        return LineRead::past_end;
    }
    int c;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line += static_cast<char>(c);
    }
    if (std::ferror(in)) {
        mess_report("S-0306-SYS_ERR_MSG", program.c_str(), 2, path.c_str(), std::strerror(errno));
        std::clearerr(in);
        return LineRead::failed;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!any) {
        at_end = true;
        return LineRead::end;
    }
    return LineRead::line;
}

} // namespace worker
