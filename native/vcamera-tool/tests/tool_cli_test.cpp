// vcamera-tool's verbs as a user runs them, with the registration program and the registry stand-in.
#include "tool_process.h"

#include "machine_registry.h"

using vcamtool::ProcessResult;
using namespace vn::w32;

namespace {

class ToolCliTest : public vcamtool::ProcessTest {
 protected:
  bool keyExists(const std::wstring& path) {
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  std::wstring text(const std::wstring& path, const wchar_t* name) {
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return L"<no key>";
    wchar_t value[512] = {};
    DWORD size = sizeof value;
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? value : L"<no value>";
  }
  int count() {
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Pexa\\VCamera", 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    uint32_t value = 0;
    DWORD size = 4;
    RegQueryValueExW(key, L"InstanceCount", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return static_cast<int>(value);
  }
};

TEST_F(ToolCliTest, CheckWithNothingRegistered) {
  const ProcessResult r = tool({"check"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "      installed: no\ninstance count : 0\nmax modes      : 256\n");
}

TEST_F(ToolCliTest, ModesListsTheDefaults) {
  const ProcessResult r = tool({"modes"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out,
            "default device resolutions (5):\n  1920x1080@30fps\n  1280x720@30fps\n  960x540@30fps\n  640x480@30fps\n"
            "  640x360@30fps\n");
}

TEST_F(ToolCliTest, WrongUsePrintsTheUsage) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"Check"}, {"check", "x"}, {"modes", "1"}, {"install", "a", "1", "x"}, {"uninstall", "a", "b"},
           {"stream", "1", "2", "3"}, {"stream", "1", "2", "3", "f", "1", "x"}}) {
    const ProcessResult r = tool(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("Usage:\n  ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(" stream <width> <height> <fps> <nv12_file> [camera_number]\n"), std::string::npos);
  }
}

TEST_F(ToolCliTest, InstallTwoRegistersBothBuildsAndBothViews) {
  const ProcessResult r = tool({"install", toolDir(), "2"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Installing virtual camera from: " + toolDir() +
                       " (2 instances)\nInstall succeeded.\nRun 'vcamera-tool.exe check' to verify.\n");
  const std::string log = vcamtool::readFile(dir() + "/shell-calls.jsonl");
  const size_t first = log.find("/i:2 /s \\\"" + toolDir() + "/libvcamera-filter64.so\\\"");
  const size_t second = log.find("/i:2 /s \\\"" + toolDir() + "/libvcamera-filter32.so\\\"");
  ASSERT_NE(first, std::string::npos) << log;
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_LT(first, second);
  EXPECT_NE(log.find("\"runas\""), std::string::npos);
  EXPECT_EQ(count(), 2);
  for (const std::wstring view : {L"SOFTWARE\\Classes\\CLSID\\", L"SOFTWARE\\Classes\\WOW6432Node\\CLSID\\"}) {
    const std::wstring one = view + L"{51CA008D-8B01-478E-AD95-A80E1125AA01}";
    const std::wstring two = view + L"{51CA008D-8B01-478E-AD95-A80E1125AA02}";
    EXPECT_EQ(text(one, nullptr), L"Pexa Remote AI Camera");
    EXPECT_EQ(text(two, nullptr), L"Pexa Remote AI Camera 2");
    EXPECT_EQ(text(one + L"\\InprocServer32", L"ThreadingModel"), L"Both");
    EXPECT_NE(text(two + L"\\InprocServer32", nullptr).find(L"libvcamera-filter"), std::wstring::npos);
  }
  const ProcessResult check = tool({"check"});
  EXPECT_EQ(check.code, 0);
  EXPECT_NE(check.out.find("      installed: yes\ninstance count : 2\n"), std::string::npos);
  EXPECT_NE(check.out.find("  camera 2 (instance 1) streaming: no\n    output info: unavailable (Not found)\n"),
            std::string::npos);

  const ProcessResult removed = tool({"uninstall", toolDir()});
  EXPECT_EQ(removed.code, 0) << removed.err;
  EXPECT_EQ(removed.out, "Uninstalling virtual camera from: " + toolDir() +
                             "\nUninstall succeeded.\nRun 'vcamera-tool.exe check' to verify.\n");
  EXPECT_FALSE(keyExists(L"SOFTWARE\\Pexa\\VCamera"));
  EXPECT_FALSE(keyExists(L"SOFTWARE\\Classes\\CLSID\\{51CA008D-8B01-478E-AD95-A80E1125AA02}"));
  EXPECT_FALSE(keyExists(L"SOFTWARE\\Classes\\WOW6432Node\\CLSID\\{51CA008D-8B01-478E-AD95-A80E1125AA01}"));
}

TEST_F(ToolCliTest, InstallRefusals) {
  ProcessResult r = tool({"install", toolDir(), "3"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Install failed: Invalid argument\n");
  EXPECT_FALSE(std::ifstream(dir() + "/shell-calls.jsonl").good()) << "nothing may run";
  r = tool({"install", toolDir(), "-1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("Invalid instance count.\nUsage:", 0), 0u);
  r = tool({"install", dir(), "1"});
  EXPECT_EQ(r.err, "Install failed: Not found\n");
  ctl({"elevation", "decline"});
  r = tool({"install", toolDir(), "1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Install failed: Access denied\n");
  EXPECT_EQ(count(), -1);
}

TEST_F(ToolCliTest, OtherProcessorsRegisterTheirOwnBuild) {
  ctl({"arch", "0"});
  ProcessResult r = tool({"install", toolDir()});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string log = vcamtool::readFile(dir() + "/shell-calls.jsonl");
  EXPECT_EQ(log.find("libvcamera-filter64.so"), std::string::npos);
  EXPECT_NE(log.find("/i:1 /s"), std::string::npos);
  EXPECT_NE(log.find("libvcamera-filter32.so"), std::string::npos);
  ctl({"arch", "12"});
  r = tool({"install", toolDir()});
  EXPECT_EQ(r.err, "Install failed: Not found\n");  // no arm64 build here
}

TEST_F(ToolCliTest, StreamArgumentChecks) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"stream", "1921", "1080", "30", "in.yuv"},
       "Invalid stream geometry: width/height must be even and <= 4096, fps in 1..120.\n"},
      {{"stream", "1920", "1080", "121", "in.yuv"},
       "Invalid stream geometry: width/height must be even and <= 4096, fps in 1..120.\n"},
      {{"stream", "1920", "1080", "30x", "in.yuv"}, "Invalid width/height/fps.\n"},
      {{"stream", "1920", "1080", "0", "in.yuv"}, "Invalid width/height/fps.\n"},
      {{"stream", "1920", "1080", "30", "in.yuv", "two"}, "Invalid camera number (1-based, e.g. 1 = Pexa Virtual Camera 1).\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = tool(c.args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind(c.message + "Usage:\n", 0), 0u) << r.err;
  }
  const ProcessResult r = tool({"stream", " +640", "480", "30", "in.yuv"});
  EXPECT_EQ(r.out, "Virtual camera is not installed.\n");
}

TEST_F(ToolCliTest, StreamRefusesMissingCamerasAndBadFiles) {
  ASSERT_EQ(tool({"install", toolDir(), "1"}).code, 0);
  const std::string file = dir() + "/in.yuv";
  {
    std::ofstream out(file, std::ios::binary);
    out << std::string(3110401, '\x10');
  }
  ProcessResult r = tool({"stream", "1920", "1080", "30", file});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Failed to open NV12 file: " + file + "\n");
  r = tool({"stream", "1920", "1080", "30", file, "2"});
  EXPECT_EQ(r.err, "Camera 2 is not registered (installed: 1, valid 1..1).\n");
  r = tool({"stream", "640", "480", "30", dir() + "/missing.yuv"});
  EXPECT_EQ(r.err, "Failed to open NV12 file: " + dir() + "/missing.yuv\n");
}

}  // namespace
