// rw_product_fixture.h - the reports installation of RwFixture over a
// scratch product database of the test's engine, connected through a data
// source, with the named tables made and rows put in by column.
#pragma once

#include "reports/rw_settings.h"
#include "reports/tests/rw_fixture.h"
#include "testsupport/scratch_db.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

class RwProductFixture : public RwFixture {
protected:
    // Makes the tables and connects; call from SetUp after RwFixture::SetUp.
    void connect(std::initializer_list<const char *> tables);
    // Connects to the database of that connection name through the data
    // source "Test".
    void connect_to(const std::string &database);
    void TearDown() override;
    // Inserts a row: the named columns get their values, every other column
    // its empty marker (blank text, 0).
    void put(const char *table, const std::map<std::string, std::string> &values);

    std::unique_ptr<ScratchDatabase> db_;
    RwDataSource source_;
};
