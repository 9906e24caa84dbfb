// The vault binding against a fake vault server that answers every request
// with one chosen status: the interpretation of statuses, the repeat of
// truncated transfers, the messages, and the quiet switch.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/tests/fsql_fixture.h"
#include "db/tests/obj_fixture.h"
#include "platform/transport/transport.h"
#include "vault/vsbind.h"
#include "vaultsvc/vault_proto.h"

namespace {

using objtest::strings;

// Answers the n-th request with statuses[n] (the last one from then on),
// counting the requests.
class FakeVaultServer {
public:
    // The braces make a list of one element with this value. Parentheses would make a vector of
    // that many zeros.
    explicit FakeVaultServer(unsigned char status) : FakeVaultServer(std::vector<unsigned char>{status}) {}
    explicit FakeVaultServer(std::vector<unsigned char> statuses) : statuses_(std::move(statuses))
    {
        // Port 0 lets the system pick a free port, which comes back in port_, so tests do not
        // collide on a fixed number.
        EXPECT_EQ(tr_tcp_listen(0, 16, &fd_, &port_), 0);
        // Kept as a member because descr_ points into its characters for as long as the server
        // lives.
        port_text_ = std::to_string(port_);
        thread_ = std::thread([this] {
            for (;;) {
                int c = -1;
                if (tr_accept(fd_, &c, nullptr) != 0)
                    return;
                unsigned char req[VP_REQUEST_LEN];
                // A connection that does not deliver a whole request is closed without an answer
                // and is not counted.
                if (tr_recv_all(c, req, sizeof req) == 0) {
                    if (req[0] == 0x7f) { // the test's own stop request
                        tr_close(c);
                        return;
                    }
                    // The index stops at the last entry. With statuses {3, 15}, request 0 gets 3,
                    // request 1 gets 15, and request 2 gets min(2, 1) = 1, so 15 again.
                    unsigned char status = statuses_[std::min<std::size_t>(requests, statuses_.size() - 1)];
                    // Counted before the answer is sent, so a test that has its answer also sees
                    // the request in the count.
                    ++requests;
                    tr_send_all(c, &status, 1);
                }
                tr_close(c);
            }
        });
        // The casts are needed because the descriptor's fields are plain char pointers. They point
        // to literals and to port_text_, so this descriptor owns nothing.
        descr_ = {const_cast<char *>("127.0.0.1"), const_cast<char *>(port_text_.c_str()), const_cast<char *>("pw"), 0};
    }
    ~FakeVaultServer()
    {
        // The thread is blocked in tr_accept, and this request wakes it and makes it return. The
        // join comes before the listening socket is closed, so the thread does not lose the socket
        // while using it.
        VDCAOperationPerform(0x7f, "", "", "127.0.0.1", port_text_.c_str(), "pw", 0);
        thread_.join();
        tr_close(fd_);
    }
    const VaultServerDescr *descr() const { return &descr_; }
    // Written by the server thread and read by the test, hence atomic.
    std::atomic<int> requests{0};

private:
    std::vector<unsigned char> statuses_;
    int fd_ = -1, port_ = 0;
    std::string port_text_;
    std::thread thread_;
    VaultServerDescr descr_{};
};

class VaultBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        // Displayed messages go to the capture list, which is shared by the tests and therefore
        // emptied before each one.
        display_error_int = fsql_test_capture;
        fsql_test_codes().clear();
        // One record describes an area and the other a data set. Which of them is passed first
        // decides some of the message codes in FailuresAreReportedWithTheirCodes.
        area_.d = strings({{"AREA_KEY", "REL"}, {"AREA_NAME", "/srv/vault/rel"}, {"NETNODE_KEY", "FILESRV"}});
        dataset_.d = strings({{"DSET_KEY", "D1"}, {"REVISION", "1"}, {"DSET_NAME", "A.DWG"}, {"NETNODE_KEY", "FS"}});
    }
    void TearDown() override { display_error_int = nullptr; }
    // Pushes pending messages through the capture hook, then returns and empties the list. Each
    // call therefore gives the codes since the previous call.
    std::vector<std::string> codes()
    {
        (void)MESS_DisplayTransMessages();
        auto out = fsql_test_codes();
        fsql_test_codes().clear();
        return out;
    }
    [[nodiscard]] Rc perform(const VaultServerDescr *d, signed char op, short *flag = nullptr, short quiet = 0,
                             const MDscEl *first = nullptr)
    {
        // Fresh writable buffers of full length on each call, because S_ECOM_VDCAOperPerform may
        // append a generation to a path in place.
        char source[VDCA_FULL_PATH_LEN] = "/srv/vault/rel/A.DWG", target[VDCA_FULL_PATH_LEN] = "/tmp/A.DWG";
        return S_ECOM_VDCAOperPerform(first ? first : area_.d, nullptr, "AREA", op, source, nullptr, nullptr, target,
                                      nullptr, nullptr, d, flag, 0, quiet);
    }
    MDscOwner area_, dataset_;
};

} // namespace

TEST_F(VaultBinding, ATruncatedTransferIsRepeatedTenTimesThenReported)
{
    FakeVaultServer fake(30);
    EXPECT_EQ(perform(fake.descr(), 12), RC_FAILED);
    // Ten requests in all, the first one included, and then a single message.
    EXPECT_EQ(fake.requests, 10);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-9030-VAULT-VD_FILE_TRUNCATED"});
}

TEST_F(VaultBinding, StatusesThatCountAsSuccessAndTheOutFlag)
{
    // For operation 5 an answer of 3 or 4 leads to a second request that checks the file. With {4,
    // 15} the check finds nothing and the delete succeeds; with {4, 0} the file still exists and
    // it fails.
    struct Case {
        std::vector<unsigned char> statuses; // of the request and of a check that follows
        signed char op;
        Rc result;
        short flag;
        int requests;
    } cases[] = {
        {{3, 15}, 5, RC_OK, -1, 2},    // delete: access not changed, and the file is gone
        {{4, 15}, 5, RC_OK, -1, 2},    // delete: no longer there
        {{4, 0}, 5, RC_FAILED, -1, 2}, // delete answered 4 but the file is still there
        {{0}, 13, RC_OK, 1, 1},        // exists
        {{15}, 13, RC_OK, 0, 1},       // does not exist
        {{0}, 15, RC_OK, 0, 1},        // directory created
        {{1}, 15, RC_OK, 1, 1},        // directory existed
        {{15}, 12, RC_FAILED, -1, 1},  // not exists is a failure for any other operation
    };
    for (const Case &c : cases) {
        FakeVaultServer fake(c.statuses);
        // A value the call does not set itself, so -1 afterwards means that the flag was left
        // alone.
        short flag = -1;
        const int first = c.statuses.front();
        EXPECT_EQ(perform(fake.descr(), c.op, &flag), c.result) << first << "/" << int(c.op);
        EXPECT_EQ(flag, c.flag) << first << "/" << int(c.op);
        EXPECT_EQ(fake.requests, c.requests) << first << "/" << int(c.op);
        EXPECT_EQ(codes().size(), c.result == RC_OK ? 0u : 1u) << first << "/" << int(c.op);
    }
}

TEST_F(VaultBinding, FailuresAreReportedWithTheirCodes)
{
    // The same status is reported differently by operation and record. Status 1 with operation 3
    // gives two codes for an area but the single E-0291 for a data set, and operation 5 turns that
    // into E-0290. Status 200 has no code of its own and gives just the general one.
    struct Case {
        int status;
        signed char op;
        bool dataset;
        std::vector<std::string> codes;
    } cases[] = {
        {1, 3, false, {"E-0279-VAULT-NET", "E-0001-VAULT-VD_ERR_OBJECT_EXISTS"}},
        {1, 3, true, {"E-0291-COMM-FILE_OPER_FAULT"}},
        {1, 5, true, {"E-0290-COMM-FILE_OPER_FAULT"}},
        {5, 4, false, {"E-0284-COMM-Vault", "E-0005-VAULT-VD_ERR_OBJ_NOT_COPY"}},
        {6, 16, false, {"E-0310-COMM-FILE_OPER_FAULT"}},
        {17, 3, true, {"E-0285-COMM-Vault-PATH", "E-0017-VAULT-VD_ERR_SRVR_INV_PATH", "E-0297-VAULT-ROOTS"}},
        {26, 3, true, {"E-0294-COMM-Vault-CLIENT-PATH", "E-0026-VAULT-VD_ERR_CLNT_INV_PATH"}},
        {103, 3, false, {"E-0296-VAULT-HOST"}},
        {103, 13, false, {"E-0279-VAULT-NET", "E-0103-VAULT-VD_ADDRESS_NOT_FOUND"}},
        {106, 3, false, {"E-0106-VAULT-VD_ERR_AUTH_FAIL"}},
        {107, 3, false, {"E-0107-VAULT-VD_ERR_VERSION_INCOMP"}},
        {9, 40, false, {"E-0009-VAULT-VD_ERR_PARAM_INCRCT"}},
        {200, 3, false, {"E-0279-VAULT-NET"}},
    };
    for (const Case &c : cases) {
        // A new server for each case, answering every request with that case's status.
        FakeVaultServer fake(static_cast<unsigned char>(c.status));
        EXPECT_EQ(perform(fake.descr(), c.op, nullptr, 0, c.dataset ? dataset_.d : area_.d), RC_FAILED) << c.status;
        EXPECT_EQ(codes(), c.codes) << c.status << "/" << int(c.op);
    }
}

TEST_F(VaultBinding, TransportFailuresAndTheQuietSwitch)
{
    // No server text: 101. A port without a listener: 104.
    VaultServerDescr no_server{nullptr, const_cast<char *>("4800"), const_cast<char *>("pw"), 0};
    EXPECT_EQ(perform(&no_server, 31), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0295-VAULT-DEF"});
    int fd = -1, port = 0;
    // Listening and closing again yields a port number that was free a moment ago, so the
    // connection below should find no listener.
    ASSERT_EQ(tr_tcp_listen(0, 1, &fd, &port), 0);
    tr_close(fd);
    std::string port_text = std::to_string(port);
    VaultServerDescr dead{const_cast<char *>("127.0.0.1"), port_text.data(), const_cast<char *>("pw"), 0};
    EXPECT_EQ(perform(&dead, 31), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-0279-VAULT-NET", "E-0104-VAULT-VD_ERR_NETWORK_ERROR"}));
    // With quiet set the result is still RC_FAILED, but no message is left behind.
    EXPECT_EQ(perform(&dead, 31, nullptr, 1), RC_FAILED);
    EXPECT_TRUE(codes().empty());
    // Neither a first descriptor nor any server text: a program error.
    VaultServerDescr empty{};
    EXPECT_EQ(perform(&empty, 31), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR"});
}

TEST_F(VaultBinding, ReleaseDatasetPathsGetTheirGenerationOrAreRefused)
{
    FakeVaultServer fake(0);
    char source[VDCA_FULL_PATH_LEN] = "/srv/vault/rel/A.DWG", target[VDCA_FULL_PATH_LEN] = "/srv/vault/work/A.DWG";
    // Both sides get the same generation, so the kind of area alone decides which path receives a
    // suffix.
    const short rel = VAULT_RELEASE_AREA, work = VAULT_WORK_AREA;
    const unsigned gen = 7;
    // The class name has a trailing blank here and none in the second call; both are treated as a
    // data set.
    EXPECT_EQ(S_ECOM_VDCAOperPerform(dataset_.d, nullptr, "DATASET ", 3, source, &rel, &gen, target, &work, &gen,
                                     fake.descr(), nullptr, 0, 0),
              RC_OK);
    // The source in the release area had ".7" appended in the caller's buffer. The work area path
    // stays as it was.
    EXPECT_STREQ(source, "/srv/vault/rel/A.DWG.7");
    EXPECT_STREQ(target, "/srv/vault/work/A.DWG");
    // A path whose suffix would not fit is never sent without it.
    std::string full(258, 'p');
    full[0] = '/';
    std::strcpy(source, full.c_str());
    EXPECT_EQ(S_ECOM_VDCAOperPerform(dataset_.d, nullptr, "DATASET", 3, source, &rel, &gen, target, &work, &gen,
                                     fake.descr(), nullptr, 0, 0),
              RC_FAILED);
    // Still the one request of the first call: the second was refused before anything was sent.
    EXPECT_EQ(fake.requests, 1);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0009-VAULT-VD_ERR_PARAM_INCRCT"});
}
