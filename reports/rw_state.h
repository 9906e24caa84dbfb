// reports/rw_state.h - the run-wide values of the reports program.
//
// Every value exists once per process, starts empty, 0 or false, and lives
// until the program ends. One module sets each (named beside it); the others
// only read it. The names are the program's own and are used unchanged by
// the windows, setup panels and report builders.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// One entry of the interface-file collection.
struct clsIntfFile {
    std::string RelationAttr;
};

// Look-up records loaded once at start-up (reports/caches.cpp).
struct clsComboList {
    bool InstMainYN = false;
    int32_t InstIndex = 0;
    std::string InstID;
    std::string InstDescription;
    std::string InstDescriptionSecondLanguage;
    std::string InstField;
    bool InstFieldDetailYN = false;
    std::string InstCrystalTitle;
    std::string InstCrystalTitle_SL;
};

struct clsZZ_UDCDTYPE {
    std::string ShortDescr;
    std::string Type_Code;
    int16_t Order_No = 0;
};

struct clsZZ_CLASS_ATTR {
    long ID = 0;
    std::string ATTR_NAME;
    std::string DICT_TEXT;
    int16_t ATTR_TYPE = 0;
    std::string CLASS_ID;
    std::string key; // the decimal text of the row's position
};

// The project's effectivity mode, read once per run.
struct clsProjectData {
    bool ProjDataLoaded = false;
    int16_t EffectMode = -1;
};

// An open work database (a SQLite file); closed when the object goes.
class RwWorkDb;

struct RwState {
    // Start-up choices and customer options (start-up).
    std::string AppTitle;
    std::string TitleDelta;
    std::string TitleLogistic;
    std::string CurrentTitle; // the program's current title
    std::string CommandLine;  // the command line as given
    bool ErrorTrapping = false;
    int CmdObjectKind = 0;
    int CmdItemReport = 0, CmdDocReport = 0, CmdEoReport = 0, CmdFolderReport = 0;
    bool SecondLanguage = false;
    std::string EffectivityCaption;
    bool RightToLeft = false;
    bool LoadLabels = false;
    int ReportSize = 0;
    int CustomizeCode = 0;
    int BrivokPcb = 0;
    std::string CommonMsgText;

    // Paths (start-up presets; the work databases and the template search).
    std::string TemplateDir;
    std::string GlobalDbPath;
    std::string LocalDbPath;

    // Report interface file (reports/intf_file.cpp).
    std::map<std::string, clsIntfFile> IntfCollection;
    bool IntfFileExists = false;
    std::string IntfUserName;
    std::string IntfPswd;
    std::string IntfProjectId;
    int UserType = 0;
    int16_t IntfItemCount = 0, IntfDocCount = 0, IntfEoCount = 0, IntfFolderCount = 0;

    // Product database (reports/connect_db.cpp).
    bool ZuvConnection = false; // the one esql connection is open
    std::string ZuvConnectText;
    int16_t ZuvVersion = 0;
    std::string ZuvUser, ZuvPassword, ZuvDatabase, ZuvServer, ZuvOdbcDatabase;
    std::string ZuvDsn, ZuvDbType;
    bool InformixDsn = false;
    bool UpperCaseSql = false;
    std::string ZuvWildcard;

    // Report databases (reports/work_db.cpp).
    std::unique_ptr<RwWorkDb> GlobalDb;
    std::unique_ptr<RwWorkDb> LocalDb;
    // The defaults row (DV_PrimaryKey 1) by upper-cased column name; Null is nullopt.
    std::map<std::string, std::optional<std::string>> GlobalDefaults;
    // Every row of T03_SystemMessage_SE in ascending (id, sub id), read once.
    struct SysMessageRow {
        int id = 0, sub = 0;
        std::optional<std::string> text, text_second;
    };
    std::vector<SysMessageRow> SysMessages;

    // Look-up sets.
    std::vector<clsComboList> ComboLists; // in (CL_MainID, CL_SubID) order
    std::unordered_map<std::string, clsZZ_UDCDTYPE> UdcTypes;
    std::vector<clsZZ_CLASS_ATTR> ClassAttrs;
    clsProjectData ProjectData;

    // Printing.
    int16_t PrintMode = 0;
    bool PrintConfirmed = false;
    std::string PrinterDevice, PrinterDriver, PrinterPort;
    int16_t PrintCopies = 0;
    std::string OutputFileName;
    int16_t OutputFileType = 0;
    int16_t EoCommentStatus = 0;

    // The main window's "Authorized Objects": the catalogues take every object
    // linked to a chosen project, not only the owned ones (the main window).
    bool AuthorizedObjects = false;

    RwState();
    ~RwState();
};

// The process-wide state.
RwState &rw();
// Puts every value back to its start (tests and rwcall's "reset").
void rw_reset();

// Object kinds as indexes (ITEM 0 .. FOLDER 3); the command line counts from 1.
enum class ObjectKindIndex : int { Item = 0, Doc = 1, Eo = 2, Folder = 3 };

// Whether texts stored in two languages are shown in the second one.
bool rw_second_language();
