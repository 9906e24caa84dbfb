// tools/erp_gateway.cpp - the parameter file of the Java gateway and its start.
#include "core/result.h"
#include "core/strutil.h"
#include "tools/erp_gateway.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/process.h"
#include "core/scramble.h"
#include "core/settings.h"
#include "core/trace.h"
#include "db/session.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "product/copybom_db.h"

namespace {

const char *const kOptions[] = {"-D", "-U", "-P", "-E", "-S", "-F", "-K", "-R"};

// The -D value: without its first and last characters, scrambled, in quotes.
bool scrambled(const std::string &value, std::string &out)
{
    const std::string inner = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
    std::vector<char> buffer(inner.size() * 2 + 3, '\0');
    std::memcpy(buffer.data(), inner.data(), inner.size());
    if (!pswd_scramble(buffer.data(), static_cast<int>(buffer.size())))
        return false;
    out = "\"" + std::string(buffer.data()) + "\"";
    return true;
}

// Writes everything to the open file; false on a short write.
bool write_all(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

Rc DCOM_ExParamUpdateERP_File(const char *options, Array *rows, std::string *path_out)
{
    TraceScope trace("DCOM_ExParamUpdateERP");
    const char *base = std::getenv("GATEWAY_JAR_BASE_PATH");
    if (!base || !*base)
        return mess_report("E-0203-COMM-SETENVVAR", "DCOM_ExParamUpdateERP", 1, "VPDM_DIR");
    const char *temp = std::getenv("GTWY_TEMP_PATH");
    if (!temp || !*temp)
        return mess_report("E-0203-COMM-SETENVVAR", "DCOM_ExParamUpdateERP", 1, "GTWY_TEMP_PATH");
    std::string folder = temp;
    if (folder.back() != '/')
        folder += '/';
    std::vector<MethOptField> fields;
    if (meth_opt_parse(options ? options : "", fields) != RC_OK)
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "DCOM_ExParamUpdateERP", 1, options ? options : "");
    // A name of its own: created exclusively (an existing name or link fails), mode 0600.
    std::string name = folder + "ExtParamXXXXXX.dat";
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    const mode_t saved = ::umask(077);
    const int fd = ::mkstemps(buf.data(), 4);
    ::umask(saved);
    if (fd < 0)
        return mess_report("E-10000-NO-GTWY-DIR", "DCOM_ExParamUpdateERP", 1, folder.c_str());
    name = buf.data();
    ::fchmod(fd, 0600);
    if (path_out)
        *path_out = name;
    std::string text;
    Rc rc = RC_OK;
    for (const char *opt : kOptions) {
        for (const MethOptField &f : fields) {
            if (str_uppered(f.name) != opt || f.separator != '=' || f.value.empty())
                continue;
            std::string value = f.value;
            if (std::strcmp(opt, "-D") == 0 && !scrambled(f.value, value))
                rc = RC_FAILED;
            text += std::string(opt) + " " + value + "\n";
            break;
        }
    }
    const int32_t n = rows ? rows->row_count : 0;
    for (int32_t r = 0; r < n && rc == RC_OK; ++r) {
        if (ArrayMDscToRow(rows, r) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        const MDscEl *d = ArrayGetMDsc(rows);
        const bool marked = cbom::number(d, "ZZ_SEL_MARK") == 1;
        const std::string key = cbom::text(d, "ITEM_KEY"), rev = cbom::text(d, "REVISION");
        ArrayMDscToBase(rows);
        if (marked && !key.empty() && !rev.empty())
            text += "-K \"" + key + "\"\n-R \"" + rev + "\"\n";
    }
    if (rc == RC_OK && !write_all(fd, text))
        rc = mess_report("E-10000-NO-GTWY-DIR", "DCOM_ExParamUpdateERP", 1, folder.c_str());
    if (::close(fd) != 0 && rc == RC_OK)
        rc = mess_report("E-10000-NO-GTWY-DIR", "DCOM_ExParamUpdateERP", 1, folder.c_str());
    if (rc != RC_OK)
        return rc;
    std::string jar = base;
    if (jar.back() != '/')
        jar += '/';
    jar += "Bin/Gateway.jar";
    const std::string file = name.substr(name.find_last_of('/') + 1);
    return call_system_argv({"java", "-cp", jar, "ZUV_Gateway.ZUV_Gateway", file}, 1);
}

Rc DCOM_ExParamUpdateERP(const char *options, Array *rows)
{
    return DCOM_ExParamUpdateERP_File(options, rows, nullptr);
}

std::string DCOM_GatewaySessionOptions(const char *options)
{
    const std::string given = options != nullptr ? options : "";
    std::vector<MethOptField> fields;
    if (meth_opt_parse(given.c_str(), fields) != RC_OK)
        return given;
    auto has = [&fields](const char *opt) {
        for (const MethOptField &f : fields)
            if (str_uppered(f.name) == opt && f.separator == '=' && !f.value.empty())
                return true;
        return false;
    };
    auto arg = [](const char *opt, const std::string &value) { return std::string(opt) + "=\"" + value + "\","; };
    std::string extra;
    // The connection in use, else the saved one.
    const char *in_use = settings_get()->connect_text;
    char *saved = nullptr;
    if (!has("-D") && in_use != nullptr && *in_use != '\0')
        extra += arg("-D", in_use);
    else if (!has("-D") && get_db_connection(&saved) == RC_OK && saved != nullptr)
        extra += arg("-D", saved);
    std::free(saved);
    const char *user = GetCurrentUser();
    const char *project = GetCurrentProject();
    if (!has("-U") && user != nullptr)
        extra += arg("-U", str_rtrimmed(user));
    if (!has("-P") && project != nullptr)
        extra += arg("-P", str_rtrimmed(project));
    if (extra.empty())
        return given;
    if (str_rtrimmed(given.c_str()).empty())
        extra.pop_back(); // the last comma
    else
        extra += given;
    return extra;
}

Rc ExParamUpdateERP(MethCtx *ctx, uint16_t /*group*/)
{
    Array *rows = nullptr;
    if (ctx && ctx->target)
        rows = frm_array_of(ctx->target);
    return DCOM_ExParamUpdateERP(DCOM_GatewaySessionOptions(ctx ? ctx->options : nullptr).c_str(), rows);
}
