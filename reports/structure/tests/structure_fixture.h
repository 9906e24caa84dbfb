// structure_fixture.h - a product database with the structure tables on the
// test's engine, reached through the reports program's data source, and the
// user's local report database open.
#pragma once

#include "reports/tests/rw_product_fixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The customisation mode for a scope, the one before restored after it.
class CustomizeMode {
public:
    explicit CustomizeMode(int mode);
    ~CustomizeMode();
    CustomizeMode(const CustomizeMode &) = delete;
    CustomizeMode &operator=(const CustomizeMode &) = delete;

private:
    int before_;
};

class StructureFixture : public RwProductFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // An item revision in force from..thru with a status and a time stamp.
    void item(const std::string &key, const std::string &rev, const std::string &from = "20000101",
              const std::string &thru = "21000101", const std::string &status = "1", const std::string &systime = " ",
              const std::string &type = "0");
    // A structure link in force from..thru.
    void link(const std::string &parent, const std::string &rev, const std::string &child, const std::string &find,
              const std::string &quantity = "1", const std::string &from = "20000101",
              const std::string &thru = "21000101");
    // Runs a statement on the product database through the reports' connection.
    void exec(const std::string &sql);
    // Adds a site's link columns of customisation mode 6 to ITEM_PS_DEF
    // (VJ_BALLOON_NO, VJ_ASSEMBLY, VJ_LINK_TEXT) and sets them on the links
    // of parent and child: balloon, assembly and text ("~" leaves one Null).
    void add_site_link_columns();
    void site_link(const std::string &parent, const std::string &child, const std::string &balloon,
                   const std::string &assembly, const std::string &text);
    // A select on the local work database, one line a row, the columns
    // joined by "|", Null as "~".
    std::string work_table(const std::string &select);
    // Prints a template from the work tables to a PDF printer with the header
    // texts; its text (pdftotext), and page 1 as picture name into
    // VPDM_KIT_SHOTS when that is set.
    std::string print_pdf(const std::string &templateName, const std::vector<std::string> &texts,
                          const std::string &picture);
};
