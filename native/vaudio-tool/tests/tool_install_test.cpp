// Installation, check, enable, defaults and services through the device installer's store.
#include "tool_process.h"

#include <sys/stat.h>

namespace vaudio::test {
namespace {

constexpr const char* kEndpoints = R"("endpoints": [
  {"id": "{0.0.0.00000000}.{11111111-0000-0000-0000-000000000001}",
   "{b3f8fa53-0004-438e-9003-51a46e139bfc},2": "{1}.ROOT\\vaudio-driver\\0000",
   "{a8b865dd-2e3d-4094-ad97-e593a70c75d6},8": "ROOT\\vaudio-driver\\0000"},
  {"id": "{0.0.0.00000000}.{22222222-0000-0000-0000-000000000002}",
   "{b3f8fa53-0004-438e-9003-51a46e139bfc},2": "{1}.HDAUDIO\\FUNC_01",
   "{a8b865dd-2e3d-4094-ad97-e593a70c75d6},8": "HDAUDIO\\FUNC_01\\4&1"},
  {"id": "{0.0.1.00000000}.{33333333-0000-0000-0000-000000000003}",
   "{b3f8fa53-0004-438e-9003-51a46e139bfc},2": "{1}.ROOT\\vaudio-driver\\0000",
   "{a8b865dd-2e3d-4094-ad97-e593a70c75d6},8": "ROOT\\vaudio-driverX"},
  {"id": "{0.0.1.00000000}.{55555555-0000-0000-0000-000000000005}",
   "{b3f8fa53-0004-438e-9003-51a46e139bfc},2": "{1}.ROOT\\vaudio-driver\\0000",
   "{a8b865dd-2e3d-4094-ad97-e593a70c75d6},8": "ROOT\\vaudio-driver\\0000"},
  {"id": "{0.0.1.00000000}.{44444444-0000-0000-0000-000000000004}",
   "{b3f8fa53-0004-438e-9003-51a46e139bfc},2": "{1}.USB\\VID_1",
   "{a8b865dd-2e3d-4094-ad97-e593a70c75d6},8": "USB\\VID_1\\5"}])";

class VaudioToolInstallTest : public ToolProcessTest {
 protected:
    void SetUp() override
    {
        ToolProcessTest::SetUp();
        // A copy of the tool, so that the INF beside it belongs to this test alone.
        toolCopy = dir + "/vaudio-tool";
        writeFile(toolCopy, readText(VAUDIO_TOOL_PATH));
        ::chmod(toolCopy.c_str(), 0700);
        writeFile(dir + "/vaudio-driver.inf", "[Version]\nSignature=\"$WINDOWS NT$\"\nClass=MEDIA\n"
                                               "DriverVer = 01/01/2024,1.2.3.4 ; release\n");
        setenv("VN_SETUPAPI_CALL_LOG", (dir + "/setup.jsonl").c_str(), 1);
        // The configuration manager sits beside the program, as it does on an installed system.
        ASSERT_EQ(::symlink(VN_CFGMGR32_PATH, (dir + "/libCfgMgr32.so").c_str()), 0);
    }
    void withoutConfigurationManager() { ::unlink((dir + "/libCfgMgr32.so").c_str()); }
    void TearDown() override
    {
        // A host the installation started is not a child of the test.
        if (::access((runtime + "/vn-vaudio-standin.ctl").c_str(), F_OK) == 0)
            finish(start(VN_VAUDIO_CTL_PATH, {"stop"}));
        ToolProcessTest::TearDown();
    }
    void store(const std::string& json) { writeFile(runtime + "/vn-setupapi-store.json", json); }
    std::string storeText() { return readText(runtime + "/vn-setupapi-store.json"); }
    Result run(const std::vector<std::string>& args) { return finish(start(toolCopy, args)); }
    static std::string installed(const std::string& version, const std::string& extra = "")
    {
        return R"({"devices": [{"instance": "ROOT\\MEDIA\\0000", "hardwareIds": ["ROOT\\vaudio-driver"],
                   "present": true, "enabled": true, "DriverVersion": ")" +
               version + R"(", "InfPath": "C:\\Windows\\INF\\oem1.inf"}],
                  "driverStore": [{"original": "vaudio-driver.inf", "name": "oem1.inf"}],)" +
               extra + kEndpoints + "}";
    }
    std::string toolCopy;
};

TEST_F(VaudioToolInstallTest, CheckReportsInfVersionInstallationAndUse)
{
    store("{}");
    Result r = run({"check"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "[CHECK] INF package version 1.2.3.4\n[CHECK] Pexa virtual audio driver is NOT installed\n");

    store(installed("1.2.3.4"));
    const Child driver = host({});
    r = run({"check"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "[CHECK] INF package version 1.2.3.4\n"
                     "[CHECK] Pexa virtual audio driver is installed (version 1.2.3.4)\n"
                     "[CHECK] Pexa virtual audio driver is not in use\n");

    const Child speak = start(VAUDIO_TOOL_PATH, {"speak", dir + "/o.wav"});
    ASSERT_TRUE(waitFor(speak.out, "Waiting for speak"));
    r = run({"check"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "[CHECK] Failed to query in-use state (error 170)\n");
    stop(speak, SIGINT);
    EXPECT_EQ(stop(driver).code, 0);
}

TEST_F(VaudioToolInstallTest, EnableSwitchesEveryMatchingDevice)
{
    store(installed("1.2.3.4"));
    Result r = run({"ENABLE", "OFF"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "[ENABLE] Pexa virtual audio driver disabled\n");
    EXPECT_NE(storeText().find("\"enabled\" : false"), std::string::npos) << storeText();
    r = run({"enable"});
    EXPECT_EQ(r.out, "[ENABLE] Pexa virtual audio driver enabled\n");
    store("{}");
    r = run({"enable", "on"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "[ENABLE] Failed to enable driver (error 1168)\n");
}

TEST_F(VaudioToolInstallTest, ReinstallOfTheSameVersionChangesNothing)
{
    store(installed("1.2.3.4"));
    const std::string before = storeText();
    const Result r = run({"reinstall"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "[REINSTALL] Pexa virtual audio driver reinstalled\n");
    EXPECT_EQ(storeText(), before);
}

TEST_F(VaudioToolInstallTest, ReinstallIsBlockedWhileAStreamIsOpen)
{
    writeFile(dir + "/p.wav", wavBytes(std::string(3840, '\x01')));
    store(installed("1.0.0.0"));
    const Child driver = host({"--play", dir + "/p.wav"});
    const Result r = run({"reinstall", dir + "/vaudio-driver.inf"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "[REINSTALL] Failed to reinstall driver (error 170)\n");
    EXPECT_NE(storeText().find("1.0.0.0"), std::string::npos);
    EXPECT_EQ(stop(driver).code, 0);
}

TEST_F(VaudioToolInstallTest, ReinstallReplacesTheDeviceAndMovesDefaultsAway)
{
    store(installed("1.0.0.0"));
    const Child driver = host({});
    const Result r = run({"reinstall"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "[REINSTALL] Pexa virtual audio driver reinstalled\n");
    stop(driver);
    const std::string s = storeText();
    EXPECT_NE(s.find("\"DriverVersion\" : \"1.2.3.4\""), std::string::npos) << s;
    EXPECT_EQ(s.find("1.0.0.0"), std::string::npos);
    const std::string log = readText(dir + "/setup.jsonl");
    for (const char* call :
         {R"({"call":"SetDefaultEndpoint","args":{"id":"{0.0.0.00000000}.{22222222-0000-0000-0000-000000000002}","role":0}})",
          R"({"call":"SetDefaultEndpoint","args":{"id":"{0.0.0.00000000}.{22222222-0000-0000-0000-000000000002}","role":2}})",
          R"({"call":"SetDefaultEndpoint","args":{"id":"{0.0.1.00000000}.{33333333-0000-0000-0000-000000000003}","role":0}})",
          R"({"call":"SetDefaultEndpoint","args":{"id":"{0.0.1.00000000}.{33333333-0000-0000-0000-000000000003}","role":2}})"})
        EXPECT_NE(log.find(call), std::string::npos) << call << "\n" << log;
}

TEST_F(VaudioToolInstallTest, InstallStartsTheDriver)
{
    store(R"({"devices": [],)" + std::string(kEndpoints) + "}");
    setenv("VN_VAUDIO_HOST", VN_VAUDIO_STANDIN_PATH, 1);
    const Result r = run({"reinstall"});
    unsetenv("VN_VAUDIO_HOST");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(storeText().find("\"DriverVersion\" : \"1.2.3.4\""), std::string::npos);
    const Result check = run({"check"});
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_NE(check.out.find("[CHECK] Pexa virtual audio driver is not in use\n"), std::string::npos) << check.out;
    const Result stopped = finish(start(VN_VAUDIO_CTL_PATH, {"stop"}));
    EXPECT_EQ(stopped.out, "{\"ok\":true}\n");
    for (int i = 0; i < 300 && ::access((runtime + "/VaudioDriverIpc").c_str(), F_OK) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(::access((runtime + "/VaudioDriverIpc").c_str(), F_OK), 0) << "the host ended";
}

TEST_F(VaudioToolInstallTest, ServicesAndDefaults)
{
    store(installed("1.2.3.4", R"("services": {"AudioEndpointBuilder": {"state": 4},
                                              "Audiosrv": {"state": 4, "failStop": 1051}},)"));
    Result r = run({"stopaudio"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "[STOPAUDIO] Failed to stop audio services (error 1051)\n");
    EXPECT_NE(storeText().find("\"state\" : 1"), std::string::npos) << "the other service was stopped anyway";
    r = run({"startaudio"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "[STARTAUDIO] Audio services started\n");

    r = run({"changedefault", "1"});
    EXPECT_EQ(r.out, "[CHANGEDEFAULT] Default switched to Pexa endpoints\n");
    r = run({"neversetasdefault", "on"});
    EXPECT_EQ(r.out, "[NEVERSETDEFAULT] Virtual speaker/mic marked non-default\n");
    EXPECT_NE(storeText().find("\"{F3E80BEF-1723-4FF2-BCC4-7F83DC5E46D4},3\" : 261"), std::string::npos);
    store("{}");
    r = run({"changedefault", "pexa"});
    EXPECT_EQ(r.err, "[CHANGEDEFAULT] Failed to change default (error 2)\n");
    r = run({"uninstall"});
    EXPECT_EQ(r.code, 1);
}

TEST_F(VaudioToolInstallTest, ComVerbsStopWhenTheApartmentCannotBeEntered)
{
    store(installed("1.0.0.0", R"("errors": {"CoInitializeEx": 2147500037},)"));
    const std::string before = storeText();
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"reinstall"}, "[REINSTALL] CoInitializeEx failed (0x80004005)\n"},
        {{"neversetasdefault", "on"}, "[NEVERSETDEFAULT] CoInitializeEx failed (0x80004005)\n"},
        {{"changedefault", "nonpexa"}, "[CHANGEDEFAULT] CoInitializeEx failed (0x80004005)\n"},
        {{"uninstall"}, "[UNINSTALL] CoInitializeEx failed (0x80004005)\n"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, 1) << c.args[0];
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(storeText(), before) << "nothing was touched";
    const std::string log = readText(dir + "/setup.jsonl");
    EXPECT_EQ(log.find("SetDefaultEndpoint"), std::string::npos) << log;
    EXPECT_NE(log.find(R"({"call":"CoInitializeEx","args":{"model":2}})"), std::string::npos) << log;
}

TEST_F(VaudioToolInstallTest, ComVerbsLeaveTheirApartment)
{
    store(installed("1.2.3.4"));
    EXPECT_EQ(run({"changedefault", "0"}).code, 0);
    const std::string log = readText(dir + "/setup.jsonl");
    const size_t enter = log.find("\"CoInitializeEx\"");
    const size_t set = log.find("\"SetDefaultEndpoint\"");
    const size_t leave = log.find("\"CoUninitialize\"");
    ASSERT_NE(enter, std::string::npos) << log;
    ASSERT_NE(leave, std::string::npos) << log;
    EXPECT_LT(enter, set);
    EXPECT_LT(set, leave);
}

// A new root device that appears only once the tree is enumerated again.
TEST_F(VaudioToolInstallTest, InstallReenumeratesUntilTheNewNodeIsThere)
{
    store(R"({"newDevicesAbsent": true, "devices": [],)" + std::string(kEndpoints) + "}");
    const Result r = run({"reinstall"});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string log = readText(dir + "/setup.jsonl");
    EXPECT_NE(log.find(R"({"call":"CM_Reenumerate_DevNode","args":{"devInst":1}})"), std::string::npos) << log;
    EXPECT_NE(log.find(R"({"call":"CM_Get_DevNode_Status","args":{"devInst":1}})"), std::string::npos) << log;
    const std::string s = storeText();
    EXPECT_NE(s.find("\"DriverVersion\" : \"1.2.3.4\""), std::string::npos) << s;
    EXPECT_EQ(s.find("absentUntilEnumerated"), std::string::npos) << s;
}

TEST_F(VaudioToolInstallTest, WithoutTheConfigurationManagerTheInstallRetriesOnceAndFails)
{
    withoutConfigurationManager();
    store(R"({"newDevicesAbsent": true, "devices": [],)" + std::string(kEndpoints) + "}");
    const Result r = run({"reinstall"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "[REINSTALL] Failed to reinstall driver (error 3758096907)\n");
    const std::string log = readText(dir + "/setup.jsonl");
    size_t updates = 0;
    for (size_t at = log.find("UpdateDriverForPlugAndPlayDevices"); at != std::string::npos;
         at = log.find("UpdateDriverForPlugAndPlayDevices", at + 1))
        ++updates;
    EXPECT_EQ(updates, 2u) << log;
    EXPECT_EQ(log.find("CM_"), std::string::npos) << log;
}

TEST_F(VaudioToolInstallTest, PendingRestartIsReportedOnlyThroughTheConfigurationManager)
{
    std::string withRestart = installed("1.2.3.4");
    withRestart.replace(withRestart.find("\"present\": true"), 15, "\"present\": true, \"status\": 256");
    store(withRestart);
    Result r = run({"check"});
    EXPECT_NE(r.out.find("(version 1.2.3.4, reboot pending)"), std::string::npos) << r.out << r.err;
    withoutConfigurationManager();
    r = run({"check"});
    EXPECT_NE(r.out.find("(version 1.2.3.4)\n"), std::string::npos) << r.out << r.err;
}

} // namespace
} // namespace vaudio::test
