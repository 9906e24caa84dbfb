// bench/gateway_ref.cpp - the reference of the gateway run in
// java_gateway_bench.cpp: a native program over libvpdmapi.so alone that
// does what ZUV_Gateway.ZUV_Gateway does with a parameter file, through the
// same library calls the natives make.
//
//   gateway_ref <parameter file> <automation backend .so>
//
// The file in GTWY_TEMP_PATH is taken only when it is a regular 0600 file of
// this user, read and removed; -D is unscrambled (PRL_Decode), the session
// connects and logs in as the gateway does (the gateway user, then -U with
// its stored password, in -P or the pool project); each -K/-R item's name
// is read by a query by data of its key and revision, handed to the backend (the parse call, the return value and the
// return call, as generic_func builds and splits them), and marked
// TRANS_VESK 1 (commit mode 2); everything is committed at the end, else
// rolled back. The -F log gets SUCCESS='Ok' or the failure's text (a
// temporary file renamed, 0600). Exit 0 or 1.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "api/vpdmapi.h"
#include "javabridge/vesk_automation.h"

namespace {

struct Parameters {
    std::map<std::string, std::string> options;
    std::vector<std::pair<std::string, std::string>> items;
};

std::string unquoted(const std::string &v)
{
    return v.size() >= 2 && v.front() == '"' && v.back() == '"' ? v.substr(1, v.size() - 2) : v;
}

bool read_parameters(const std::string &path, Parameters &p, std::string &why)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_uid != getuid()) {
        why = "The parameter file " + path + " is refused";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path.c_str());
    std::string line, key;
    bool keyed = false;
    while (std::getline(text, line)) {
        const std::size_t blank = line.find(' ');
        const std::string option = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : unquoted(line.substr(blank + 1));
        if (option == "-K") {
            key = value;
            keyed = true;
        } else if (option == "-R" && keyed) {
            p.items.emplace_back(key, value);
            keyed = false;
        } else {
            p.options[option] = value;
        }
    }
    return true;
}

// The login steps of the gateway: the gateway user, then the user with his
// stored password, in the project or the pool project.
int login(const std::string &user, std::string project)
{
    int rc = PRL_LoginGateway(project.c_str());
    if (rc == 1 && project.empty()) {
        char pool[50] = {};
        short got = 0;
        if (PRL_Get_Setup_val("POOL_PROJ", "*", pool, sizeof pool, &got) == 1)
            project = pool;
        project.erase(project.find_last_not_of(' ') + 1);
    }
    ApiDescrHandle keys = nullptr;
    ApiQueryHandle q = nullptr;
    ApiDescrHandle row = nullptr;
    if (rc == 1)
        rc = PRL_DescrAddAttr(&keys, "QUERY_CLASS", "USERS");
    if (rc == 1)
        rc = PRL_DescrAddAttr(&keys, "USER_NAME", user.c_str());
    if (rc == 1)
        rc = PRL_get_objects(keys, &q, &row);
    PRL_DescrFree(&keys);
    char stored[50] = {}, plain[50] = {};
    if (rc == 1)
        rc = PRL_DescrGetAttr(row, "PASSWORD", stored, sizeof stored, nullptr);
    PRL_QueryClose(&q);
    if (rc == 1)
        rc = PRL_PswdDecodeUser(user.c_str(), stored, plain, sizeof plain, nullptr);
    if (rc == 1) {
        (void)PRL_Logout();
        rc = PRL_Login(user.c_str(), plain, project.c_str());
    }
    std::memset(plain, 0, sizeof plain);
    (void)PRL_SetDateFormat("YYYYMMDD");
    (void)PRL_Set_Setup_val("CONNECT_ERP", "*", "1", 1, 0);
    return rc;
}

int keep_attr(void *context, const char *name, short, const char *value)
{
    auto *out = static_cast<std::vector<std::string> *>(context);
    std::string n = name, v = value;
    n.erase(n.find_last_not_of(' ') + 1);
    v.erase(v.find_last_not_of(' ') + 1);
    out->push_back(std::move(n));
    out->push_back(std::move(v));
    return 1;
}

// The item's name (the one field read) as texts, by a query by data of its
// key and revision.
int read_item(const std::string &key, const std::string &revision, ApiDescrHandle fields,
              std::vector<std::string> &attrs)
{
    QBLSelectSet *set = nullptr;
    QBLCondArr *conds = nullptr;
    QBLControlSet *control = nullptr;
    ApiQueryHandle result = nullptr;
    int rc = PRL_CreateQBLSelectSet(&set);
    if (rc == 1)
        rc = Set_Slct_tableNameStr(set, "ITEM");
    if (rc == 1)
        rc = Set_Slct_tableAliasStr(set, "TRG");
    if (rc == 1)
        rc = Set_Slct_fieldsMdscAr(set, fields);
    if (rc == 1)
        rc = PRL_CreateQBLCondArr(&conds);
    if (rc == 1)
        rc = PRL_CloneQBLDfltControlSet(&control);
    if (rc == 1)
        rc = Set_Ctrl_add_auth_cond_flg(control, 1);
    if (rc == 1)
        rc = Set_Ctrl_commit_sign_flg(control, 0);
    if (rc == 1)
        rc = Set_Ctrl_resolve_UDtp(control, 0);
    if (rc == 1)
        rc = PRL_AddQBLCondArrElem(&conds, 0, "", "ITEM_KEY", "=", key.c_str());
    if (rc == 1)
        rc = PRL_AddQBLCondArrElem(&conds, 1, "AND ", "REVISION", "=", revision.c_str());
    if (rc == 1)
        rc = Set_Slct_condAr(set, conds);
    if (rc == 1)
        rc = PRL_QueryByData(set, control, &result);
    attrs.clear();
    if (rc == 1)
        if (ApiDescrHandle row = PRL_GoFirst(result))
            (void)PRL_DescrVisitAttrs(row, keep_attr, &attrs);
    PRL_QueryClose(&result);
    PRL_FreeQBLSelectSet(&set);
    PRL_FreeQBLControlSet(&control);
    PRL_FreeQBLCondArr(&conds);
    return rc == 1 && !attrs.empty() ? 1 : 3;
}

// The ERP call as generic_func makes it; 1 when the ERP function answered 0.
int erp_call(VeskAutomation *o, const std::string &function, const std::string &args, std::string &message)
{
    const std::string call = function + "(" + args + ",\"" + std::string(255, ' ') + "\")";
    const char *argv[] = {"vpdm_exp", call.c_str()};
    int32_t code = 0;
    if (o->ops->invoke(o, 8, 2, argv, &code) != 0 || code != 0)
        return 3;
    const char *value = nullptr, *back = nullptr;
    if (o->ops->get_text(o, 3, &value) != 0)
        return 3;
    const long rc = std::strtol(value, nullptr, 10);
    if (o->ops->get_text(o, 4, &back) != 0)
        return 3;
    const std::string returned = back;
    const std::size_t end = returned.rfind("\")");
    const std::size_t open = end == std::string::npos ? end : returned.rfind(",\"", end);
    message = rc != 0 && open != std::string::npos ? returned.substr(open + 2, end - open - 2) : std::string();
    return rc == 0 ? 1 : 3;
}

int mark(const std::string &key, const std::string &revision)
{
    ApiDescrHandle d = nullptr;
    int rc = PRL_DescrAddAttr(&d, "ITEM_KEY", key.c_str());
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, "REVISION", revision.c_str());
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, "TRANS_VESK", "1");
    if (rc == 1)
        rc = PRL_UpdateObj("ITEM", d, 2);
    PRL_DescrFree(&d);
    return rc;
}

// The fields a transfer reads of its item: ITEM_NAME alone.
struct NameField {
    ApiDescrHandle fields = nullptr;
    NameField() { (void)PRL_DescrAddAttr(&fields, "ITEM_NAME", ""); }
    ~NameField() { PRL_DescrFree(&fields); }
    NameField(const NameField &) = delete;
    NameField &operator=(const NameField &) = delete;
};

std::string transfer(const Parameters &p, VeskAutomation *o)
{
    std::vector<std::string> attrs;
    const NameField name_field;
    for (const auto &[key, revision] : p.items) {
        if (read_item(key, revision, name_field.fields, attrs) != 1)
            return "The item " + key + " " + revision + " does not exist";
        std::string name;
        for (std::size_t i = 0; i + 1 < attrs.size(); i += 2)
            if (attrs[i] == "ITEM_NAME")
                name = attrs[i + 1];
        std::string message;
        if (erp_call(o, "ImportItem", "\"" + key + "\",\"" + revision + "\",\"" + name + "\"", message) != 1)
            return "The ERP refused the item " + key + " " + revision + ": " + message;
        if (mark(key, revision) != 1)
            return "The item " + key + " " + revision + " cannot be marked transferred";
    }
    return PRL_CommitDB() == 1 ? "Ok" : "The transfer cannot be committed";
}

void write_log(const std::string &folder, const std::string &name, const std::string &success)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return;
    std::string temp = folder + "/" + name + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return;
    const std::string record = "SUCCESS='" + success + "'\n";
    const bool written = write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    close(fd);
    if (!written || rename(temp.c_str(), (folder + "/" + name).c_str()) != 0)
        unlink(temp.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    const char *folder = std::getenv("GTWY_TEMP_PATH");
    if (argc != 3 || folder == nullptr) {
        std::fprintf(stderr, "usage: GTWY_TEMP_PATH=<folder> gateway_ref <parameter file> <backend>\n");
        return 1;
    }
    Parameters p;
    std::string success;
    if (!read_parameters(std::string(folder) + "/" + argv[1], p, success)) {
        std::fprintf(stderr, "gateway_ref: %s\n", success.c_str());
        return 1;
    }
    char connection[256] = {};
    int32_t needed = 0;
    void *lib = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    auto create = lib != nullptr ? reinterpret_cast<VeskAutomationCreate>(dlsym(lib, VESK_AUTOMATION_FACTORY)) : nullptr;
    if (PRL_Decode(p.options["-D"].c_str(), 255, &needed, connection) != 1)
        success = "The database (-D) of the parameter file cannot be unscrambled";
    else if (PRL_Connect(connection, "gateway_ref") != 1)
        success = "The gateway cannot connect";
    else if (login(p.options["-U"], p.options["-P"]) != 1)
        success = "The gateway cannot log in as " + p.options["-U"];
    else if (VeskAutomation *o = create != nullptr ? create("Vesk.Application") : nullptr) {
        success = transfer(p, o);
        o->ops->release(o);
    } else {
        success = "The ERP's automation object is not there";
    }
    if (success != "Ok")
        (void)PRL_RollBackDB();
    (void)PRL_Logout();
    PRL_Disconnect();
    if (lib != nullptr)
        dlclose(lib);
    write_log(folder, p.options["-F"], success);
    if (success != "Ok")
        std::fprintf(stderr, "gateway_ref: %s\n", success.c_str());
    return success == "Ok" ? 0 : 1;
}
