// The apartment counting and the configuration manager's view of the device store.
#include "setupapi/com_apartment.h"
#include "setupapi/device_installer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace vnsetup {
namespace {

class SetupStandinTest : public ::testing::Test {
 protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vn-setupapi-test-XXXXXX";
        dir = mkdtemp(pattern);
        setenv("VN_RUNTIME_DIR", dir.c_str(), 1);
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    void store(const std::string& json) { std::ofstream(dir + "/vn-setupapi-store.json") << json; }
    std::string dir;
};

TEST_F(SetupStandinTest, ApartmentsAreCountedPerThread)
{
    store("{}");
    EXPECT_FALSE(ComApartmentEntered());
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    bool otherThread = true;
    std::thread([&] { otherThread = ComApartmentEntered(); }).join();
    EXPECT_FALSE(otherThread) << "an apartment belongs to its thread";
    CoUninitialize();
    EXPECT_TRUE(ComApartmentEntered());
    CoUninitialize();
    EXPECT_FALSE(ComApartmentEntered());
    CoUninitialize();  // one too many changes nothing
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

TEST_F(SetupStandinTest, EndpointCallsNeedAnApartment)
{
    store(R"({"endpoints": [{"id": "{0.0.0.00000000}.{1}"}]})");
    std::vector<EndpointInfo> endpoints;
    EXPECT_EQ(ActiveEndpoints(0, &endpoints), static_cast<DWORD>(CO_E_NOTINITIALIZED));
    EXPECT_EQ(SetDefaultEndpoint("{0.0.0.00000000}.{1}", 0), static_cast<DWORD>(CO_E_NOTINITIALIZED));
    ASSERT_GE(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), 0);
    EXPECT_EQ(ActiveEndpoints(0, &endpoints), 0u);
    EXPECT_EQ(endpoints.size(), 1u);
    EXPECT_EQ(SetDefaultEndpoint("{0.0.0.00000000}.{1}", 0), 0u);
    CoUninitialize();
}

TEST_F(SetupStandinTest, ScriptedApartmentFailure)
{
    store(R"({"errors": {"CoInitializeEx": 2147500037}})");
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), static_cast<HRESULT>(0x80004005u));
    EXPECT_FALSE(ComApartmentEntered());
}

TEST_F(SetupStandinTest, AbsentRootDeviceAppearsOnReenumeration)
{
    store(R"({"newDevicesAbsent": true, "devices": [{"instance": "ROOT\\MEDIA\\0000", "hardwareIds": ["x"]}]})");
    std::string instance;
    DWORD devInst = 0;
    ASSERT_EQ(CreateRootDevice("MEDIA", "ROOT\\vaudio-driver", &instance, &devInst), 0u);
    EXPECT_EQ(instance, "ROOT\\MEDIA\\0001");
    EXPECT_EQ(devInst, 2u) << "the device written by hand got number 1";
    DWORD status = 0;
    EXPECT_EQ(DevNodeStatus(devInst, &status), CR_NO_SUCH_DEVNODE);
    EXPECT_EQ(ReenumerateDevNode(99), CR_NO_SUCH_DEVNODE);
    EXPECT_EQ(DevNodeStatus(devInst, &status), CR_NO_SUCH_DEVNODE);
    EXPECT_EQ(ReenumerateDevNode(0), CR_SUCCESS) << "the root enumerates every device";
    EXPECT_EQ(DevNodeStatus(devInst, &status), CR_SUCCESS);
    std::vector<DeviceInfo> devices;
    ASSERT_EQ(GetDevices(true, &devices), 0u);
    EXPECT_EQ(devices.size(), 2u);
    EXPECT_EQ(DevNodeStatus(0, &status), CR_NO_SUCH_DEVNODE);
}

TEST_F(SetupStandinTest, ScriptedConfigurationManagerFailures)
{
    store(R"({"devices": [{"instance": "A", "devInst": 7, "status": 256}],
              "errors": {"CM_Reenumerate_DevNode": 19}})");
    EXPECT_EQ(ReenumerateDevNode(7), CR_FAILURE);
    DWORD status = 0;
    EXPECT_EQ(DevNodeStatus(7, &status), CR_SUCCESS);
    EXPECT_EQ(status, DN_NEED_RESTART);
}

} // namespace
} // namespace vnsetup
