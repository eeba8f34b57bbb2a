#include "recording_listener.h"
#include "test_signing.h"

#include "plinth/rpc/windows_pipe_verifier.h"
#include "win/win_api.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using rpctest::Publisher;
using rpctest::RecordingListener;

constexpr char kGuardedPrefix[] = "\\\\.\\pipe\\A262AD1E-C7E0-42C3-8A20-E532F767EEEE_";

class PipeVerifyTest : public rpctest::PipeTest {
protected:
    void SetUp() override
    {
        PipeTest::SetUp();
        server_ = rpctest::makePublisher("Vornic Server", 0x0A1B);
        other_ = rpctest::makePublisher("Other Publisher", 77);
        const std::string anchors = (dir_ / "anchors.pem").string();
        rpctest::addAnchor(server_, anchors);
        rpctest::addAnchor(other_, anchors);
        setenv("VN_TRUST_ANCHORS", anchors.c_str(), 1);
        ownImage_ = (dir_ / "server-image").string();
        fs::copy_file(PIPE_CLIENT_STANDIN, ownImage_);
        ASSERT_TRUE(rpctest::signFile(server_, ownImage_));
        VnWinSetOwnImagePath(ownImage_.c_str());
        service_ = plinth::CreateRpcService();
        service_->Start();
        listenId_ = service_->NewId();
        ASSERT_TRUE(service_->Listen(listenId_, "guarded", &listener_));
    }
    void TearDown() override
    {
        service_.reset();
        VnWinSetOwnImagePath(nullptr);
        unsetenv("VN_TRUST_ANCHORS");
        PipeTest::TearDown();
    }
    // A copy of the client program signed as asked; returns its path.
    std::string client(const std::string& name, const Publisher* signer)
    {
        const std::string path = (dir_ / name).string();
        fs::copy_file(PIPE_CLIENT_STANDIN, path);
        if (signer) {
            EXPECT_TRUE(rpctest::signFile(*signer, path));
        }
        return path;
    }
    // Runs a client until the server lets it go; true when it connected.
    pid_t start(const std::string& program)
    {
        const std::string pipe = std::string(kGuardedPrefix) + "guarded";
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(pipe.c_str()), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        return pid;
    }
    int finish(pid_t pid)
    {
        int status = 0;
        for (int i = 0; i < 300; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -2;  // still held open: it was admitted
    }
    Publisher server_;
    Publisher other_;
    std::string ownImage_;
    std::shared_ptr<plinth::CRpcService> service_;
    RecordingListener listener_;
    uint64_t listenId_ = 0;
};

TEST_F(PipeVerifyTest, SameCertificateIsAdmittedWithEmptyLists)
{
    const pid_t pid = start(client("same", &server_));
    ASSERT_TRUE(listener_.waitKind("accept"));
    service_->Close(listener_.events()[0].id);
    EXPECT_EQ(finish(pid), 0);
    EXPECT_NE(logText().find("[WindowPipe] peer sign name Vornic Server @ "), std::string::npos);
}

TEST_F(PipeVerifyTest, OtherPublisherIsRefusedAndTheNameKeepsListening)
{
    const pid_t refused = start(client("other", &other_));
    EXPECT_EQ(finish(refused), 0);  // its pipe broke
    EXPECT_TRUE(listener_.events().empty());
    const std::string text = logText();
    EXPECT_NE(text.find("\t* Error *\t[WindowPipe] verify peer signature(Other Publisher) fail @ "),
              std::string::npos);

    const pid_t admitted = start(client("same", &server_));
    EXPECT_TRUE(listener_.waitKind("accept"));
    service_->Close(listener_.events()[0].id);
    EXPECT_EQ(finish(admitted), 0);
}

TEST_F(PipeVerifyTest, AllowedSignerByExactSubjectName)
{
    service_->AddAllowedSigner(u"other publisher");
    const pid_t wrongCase = start(client("other", &other_));
    EXPECT_EQ(finish(wrongCase), 0);
    EXPECT_TRUE(listener_.events().empty());
    service_->AddAllowedSigner(u"Other Publisher");
    const pid_t admitted = start(client("other2", &other_));
    ASSERT_TRUE(listener_.waitKind("accept"));
    service_->Close(listener_.events()[0].id);
    EXPECT_EQ(finish(admitted), 0);
}

TEST_F(PipeVerifyTest, CopiedSignatureIsRefused)
{
    const std::string path = client("copied", nullptr);
    // Make the file differ from the one the signature was made over.
    fs::copy_file(ownImage_ + ".p7s", path + ".p7s");
    std::ofstream(path, std::ios::app) << "tampered";
    const pid_t pid = start(path);
    EXPECT_EQ(finish(pid), 0);
    EXPECT_TRUE(listener_.events().empty());
    EXPECT_NE(logText().find("[WindowPipe] verify peer signature(Vornic Server) fail @ "), std::string::npos);
}

TEST_F(PipeVerifyTest, UnsignedPeerWithoutAllowedModulesIsRefused)
{
    const pid_t pid = start(client("unsigned", nullptr));
    EXPECT_EQ(finish(pid), 0);
    EXPECT_TRUE(listener_.events().empty());
    EXPECT_NE(logText().find("[WindowPipe] get peer signature fail @ "), std::string::npos);
}

TEST(PipeVerifierTest, SerialTextAndPathRules)
{
    EXPECT_EQ(plinth::CWindowsPipeVerifier::FormatSerial({0x0A, 0x1B}), u"0a 1b ");
    EXPECT_TRUE(plinth::IsAllowedModuleName(u"/opt/app/LibHelper.so", {u"libhelper.so"}));
    EXPECT_FALSE(plinth::IsAllowedModuleName(u"/opt/app/other.so", {u"libhelper.so"}));
    EXPECT_TRUE(plinth::IsUnderDirectory(u"/opt/App/lib/x.so", u"/opt/app/server"));
    EXPECT_FALSE(plinth::IsUnderDirectory(u"/opt/apps/x.so", u"/opt/app/server"));
    EXPECT_FALSE(plinth::IsUnderDirectory(u"/opt/app/x.so", u"server"));
    const plinth::SignerIdentity own{u"0a ", u"I", u"S"};
    EXPECT_TRUE(plinth::MatchesSigner(own, own, {}));
    EXPECT_FALSE(plinth::MatchesSigner({u"0b ", u"I", u"S"}, own, {}));
    EXPECT_TRUE(plinth::MatchesSigner({u"0b ", u"I", u"T"}, own, {u"T"}));
}

TEST_F(PipeVerifyTest, LoadedSerialOfTheServerCertificate)
{
    plinth::CWindowsPipeVerifier verifier;
    ASSERT_TRUE(verifier.Load(std::u16string(ownImage_.begin(), ownImage_.end())));
    EXPECT_EQ(verifier.SerialText(), u"0a 1b ");
    EXPECT_EQ(verifier.SubjectName(), u"Vornic Server");
    EXPECT_EQ(verifier.IssuerName(), u"Vornic Server");
    plinth::CWindowsPipeVerifier missing;
    EXPECT_FALSE(missing.Load(u"/nonexistent/file"));
    EXPECT_TRUE(missing.SerialText().empty());
}

} // namespace
