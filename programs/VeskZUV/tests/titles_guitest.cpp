// programs/VeskZUV/tests/titles_guitest.cpp - every frame of the package,
// loaded as the client loads it, titles each field and list column it
// shows in the user's words: no text or list field is titled by its raw
// attribute name or left untitled. No frame shows a stored password: only
// the log-in and the password change take one, typed hidden. The link
// frames' text columns hold their attributes' whole length.
// Windows opened from a list name their purpose and class.
#include <gtest/gtest.h>

#include <QWidget>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "db/fsql_trans.h"
#include "db/session.h"
#include "gui/frame.h"
#include "gui/frm_load.h"
#include "gui/frm_run.h"
#include "gui/kit/kit_lbox.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/table_rows.h"

namespace {

using namespace clienttest;

bool raw_name(const std::string &title, const FrmField &f)
{
    if (title.empty())
        return f.cls[0] != '\0';
    for (char c : title)
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return title == trimmed(f.name) || title == trimmed(f.id);
}

// "frame/object/field: title" for each field shown with a raw or no title.
std::vector<std::string> untitled(FrmFrame *frame)
{
    std::vector<std::string> out;
    for (short i = 0; i < frame->object_count; ++i) {
        const FrmObject &o = frame->objects[i];
        if (o.visibility == 0)
            continue;
        for (short k = 0; k < o.field_count; ++k) {
            const FrmField &f = o.fields[k];
            const bool data = f.kind == FRM_FLD_TEXT_EDIT || f.kind == FRM_FLD_LIST_COLUMN ||
                f.kind == FRM_FLD_CHECK_BUTTON || f.kind == FRM_FLD_COMBO_BOX || f.kind == FRM_FLD_MULTI_LINE_EDIT;
            const std::string title = trimmed(f.title);
            if (data && f.visibility != 0 && raw_name(title, f))
                out.push_back(std::string(frame->FRM_ID) + "/" + o.id + "/" + f.id + ": '" + title + "'");
        }
    }
    return out;
}

// The frames that take a password typed in (hidden), never a stored one.
bool takes_password(const std::string &frame)
{
    return frame == "LOGIN" || frame == "USER_PASSWORD";
}

bool shown(void *widget)
{
    auto *w = widget != nullptr ? dynamic_cast<QWidget *>(static_cast<QObject *>(widget)) : nullptr;
    return w != nullptr && w->isVisible();
}

// "frame/object/field" for each field bound to a password attribute that
// the frame shows (a hidden one only carries the stored form for the
// password change).
std::vector<std::string> password_fields(FrmFrame *frame)
{
    std::vector<std::string> out;
    for (short i = 0; i < frame->object_count; ++i) {
        const FrmObject &o = frame->objects[i];
        for (short k = 0; k < o.field_count; ++k)
            if (trimmed(o.fields[k].name) == "PASSWORD" && (o.fields[k].visibility != 0 || shown(o.fields[k].data_widget)))
                out.push_back(std::string(frame->FRM_ID) + "/" + o.id + "/" + o.fields[k].id);
    }
    return out;
}

class Titles : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuv-titles"); }
    static void TearDownTestSuite() { remove_demo(); }
};

} // namespace

TEST_F(Titles, EveryFieldAndColumnOfThePackageHasADictionaryTitle)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> offenders;
    std::size_t frames = 0, loaded = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        std::tie(loaded, frames) = each_package_frame([&](FrmFrame *frame) {
            for (const std::string &o : untitled(frame))
                offenders.push_back(o);
            if (!takes_password(trimmed(frame->FRM_ID)))
                for (const std::string &o : password_fields(frame))
                    offenders.push_back(o + ": a stored password");
        });
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_GT(frames, 100u);
    // Frames that need the frame they are opened from load with it only.
    EXPECT_GT(loaded, frames / 2);
    EXPECT_TRUE(offenders.empty()) << [&]() {
        std::string all;
        for (const std::string &o : offenders)
            all += o + "\n";
        return all;
    }();
}

// The link frames' text columns hold as many characters as the attributes
// they show (an item's name its 60, not a default 20).
TEST_F(Titles, LinkFrameColumnsHoldTheirAttributesWholeLength)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> short_columns;
    std::size_t checked = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        for (const char *id : {"IDL_LNK", "ISL_LNK", "IWL_LNK", "DIL_LNK", "DDL_LNK"}) {
            FrmFrame *frame = FRM_Frm_ReadDB(id, nullptr, 0, nullptr, nullptr, nullptr, 1);
            if (frame == nullptr) {
                short_columns.push_back(std::string(id) + ": not loaded");
                continue;
            }
            for (short i = 0; i < frame->object_count; ++i) {
                const FrmObject &o = frame->objects[i];
                for (short k = 0; k < o.field_count; ++k) {
                    const FrmField &f = o.fields[k];
                    if (f.kind != FRM_FLD_LIST_COLUMN || f.data_type != DataType::Str || trimmed(f.cls).empty())
                        continue;
                    const std::vector<std::string> len = testrows::select_rows(
                        "SELECT VALUE_LEN FROM ZZ_CLASS_ATTR WHERE CLASS_ID='" + trimmed(f.cls) + "' AND ATTR_NAME='" +
                        trimmed(f.name) + "'");
                    if (len.empty())
                        continue;
                    ++checked;
                    if (std::to_string(f.data_length) != len[0])
                        short_columns.push_back(std::string(id) + "/" + f.id + ": " + std::to_string(f.data_length) +
                                                " of " + len[0]);
                }
            }
            (void)FRM_Free(0, frame, 1);
        }
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_GT(checked, 10u);
    EXPECT_EQ(short_columns, std::vector<std::string>{});
}

TEST_F(Titles, TheUsersListAndDetailsShowNoStoredPassword)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> headers, shown_fields;
    std::string stored;
    bool cell_holds_it = false;
    when_main_menu(ui, [&](FrmFrame *main) {
        const auto rows = testrows::select_rows("SELECT PASSWORD FROM USERS WHERE USER_NAME = 'admin'");
        stored = rows.empty() ? "" : rows[0];
        FrmFrame *list = open_list(ui, main, "USERS");
        ASSERT_NE(nullptr, list);
        FrmObject *users = FRM_GetObjByID("USERS_LIST", list);
        ASSERT_NE(nullptr, users);
        if (KitListBox *box = kit_lbox_of(users->widget)) {
            for (int c = 0; c < box->model()->columnCount(); ++c)
                headers.push_back(box->model()->headerData(c, Qt::Horizontal).toString().toStdString());
            for (int r = 0; r < box->model()->rowCount(); ++r)
                for (int c = 0; c < box->model()->columnCount(); ++c)
                    cell_holds_it = cell_holds_it ||
                        (!stored.empty() &&
                         box->model()->index(r, c).data().toString().trimmed().toStdString() == stored);
        }
        const int32_t admin = row_with(list, "USERS_LIST", "USER_NAME", "admin");
        ASSERT_GE(admin, 0);
        ui.answer_modal([&](FrmFrame *details) {
            shown_fields = password_fields(details);
            ui.press(details, "USERS_DETAILS_BTNS", "CLOSE");
            ui.settle();
        });
        ui.double_click_row(list, "USERS_LIST", admin);
        ui.settle();
        ui.press(list, "USERS_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers()) << testing::PrintToString(codes());
    EXPECT_FALSE(stored.empty());
    EXPECT_FALSE(cell_holds_it);
    for (const std::string &h : headers)
        EXPECT_EQ(std::string::npos, h.find("assword")) << h;
    EXPECT_TRUE(shown_fields.empty()) << testing::PrintToString(shown_fields);
}

// The windows a list opens name their purpose and class, read from the
// screen: Add gives "Add item", a double-click on a row "Item PN-100001 B -
// details" (the row's key and revision); the main menu names the user and
// the project.
TEST_F(Titles, WindowsOpenedFromAListNameTheirPurpose)
{
    KitDriver ui;
    log_in(ui);
    std::string add_title, details_title, key, main_title, user, project;
    when_main_menu(ui, [&](FrmFrame *main) {
        main_title = window_title(main);
        user = trimmed(GetCurrentUser());
        project = trimmed(GetCurrentProject());
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        ui.answer_modal([&](FrmFrame *add) {
            add_title = window_title(add);
            ui.press(add, "ITEM_ADD_BTNS", "CANCEL");
            ui.settle();
        });
        ui.press(list, "ITEM_LIST_BTNS", "ADD");
        ui.settle();
        ui.answer_modal([&](FrmFrame *details) {
            details_title = window_title(details);
            ui.press(details, "ITEM_DETAILS_BTNS", "CLOSE");
            ui.settle();
        });
        key = cell(list, "ITEM_LIST", 0, "ITEM_KEY") + " " + cell(list, "ITEM_LIST", 0, "REVISION");
        ui.double_click_row(list, "ITEM_LIST", 0);
        ui.settle();
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ("Add item", add_title);
    EXPECT_EQ("VPDM main menu - " + user + ", project " + project, main_title);
    EXPECT_EQ("Item " + key + " - details", details_title);
}
