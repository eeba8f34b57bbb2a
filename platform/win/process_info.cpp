// Process facts: own image, a peer's image from /proc/<pid>/exe and its
// mapped files from /proc/<pid>/maps.
#include "handle_table.h"
#include "win/win_api.h"

#include <unistd.h>

#include <climits>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace vnwin {
namespace {

std::mutex g_imageMutex;
std::string g_ownImage;

struct ProcessObject : KernelObject {
    explicit ProcessObject(DWORD id) : KernelObject(Kind::Process), pid(id) {}
    DWORD pid;
};

std::u16string widenPath(const std::string& path)
{
    std::u16string out;
    // Paths here are UTF-8; plain bytes above 0x7F are kept as code units of the same value.
    for (size_t i = 0; i < path.size();) {
        const auto c = static_cast<unsigned char>(path[i]);
        char32_t cp = c;
        size_t n = 1;
        if (c >= 0xC0 && c < 0xE0 && i + 1 < path.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(path[i + 1]) & 0x3Fu);
            n = 2;
        } else if (c >= 0xE0 && c < 0xF0 && i + 2 < path.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(path[i + 1]) & 0x3Fu) << 6)
                 | (static_cast<unsigned char>(path[i + 2]) & 0x3Fu);
            n = 3;
        }
        out.push_back(static_cast<char16_t>(cp));
        i += n;
    }
    return out;
}

std::string readLink(const std::string& path)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(n));
}

} // namespace
} // namespace vnwin

using namespace vnwin;

void VnWinSetOwnImagePath(const char* path)
{
    std::lock_guard guard(g_imageMutex);
    g_ownImage = path ? path : "";
}

DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size)
{
    if (module || !buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path;
    {
        std::lock_guard guard(g_imageMutex);
        path = g_ownImage;
    }
    if (path.empty())
        path = readLink("/proc/self/exe");
    const std::u16string wide = widenPath(path);
    const DWORD n = static_cast<DWORD>(std::min<size_t>(wide.size(), size - 1));
    std::copy(wide.begin(), wide.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

std::u16string VnWinProcessImagePath(DWORD processId)
{
    if (processId == 0)
        return {};
    return widenPath(readLink("/proc/" + std::to_string(processId) + "/exe"));
}

std::vector<std::u16string> VnWinProcessModules(DWORD processId)
{
    std::vector<std::u16string> modules;
    std::ifstream maps("/proc/" + std::to_string(processId) + "/maps");
    std::set<std::string> seen;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        std::string path = line.substr(slash);
        if (path.ends_with(" (deleted)") || !seen.insert(path).second)
            continue;
        modules.push_back(widenPath(path));
    }
    return modules;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId)
{
    if (processId == 0 || ::access(("/proc/" + std::to_string(processId)).c_str(), F_OK) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return addHandle(std::make_shared<ProcessObject>(processId));
}

BOOL QueryFullProcessImageNameW(HANDLE process, DWORD, WCHAR* buffer, DWORD* size)
{
    auto object = std::dynamic_pointer_cast<ProcessObject>(lookup(process));
    if (!object || !buffer || !size || *size == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const std::u16string path = VnWinProcessImagePath(object->pid);
    if (path.empty() || path.size() >= *size) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::copy(path.begin(), path.end(), buffer);
    buffer[path.size()] = 0;
    *size = static_cast<DWORD>(path.size());
    return TRUE;
}
