// Libraries by Windows name, from the program's folder.
#include "audio/win/module_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string libraryFolder()
{
    if (const char* dir = std::getenv("VN_WIN_DLL_DIR"); dir && *dir)
        return dir;
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    const std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

} // namespace

HMODULE LoadLibraryW(LPCWSTR name)
{
    std::string base;
    for (; name && *name; ++name)
        base.push_back(*name < 0x80 ? static_cast<char>(*name) : '_');
    const size_t cut = base.find_last_of("\\/");
    if (cut != std::string::npos)
        base = base.substr(cut + 1);
    if (base.size() > 4 && (base.compare(base.size() - 4, 4, ".dll") == 0 || base.compare(base.size() - 4, 4, ".DLL") == 0))
        base.resize(base.size() - 4);
    if (base.empty() || base.find("..") != std::string::npos) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const std::string path = libraryFolder() + "/lib" + base + ".so";
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    void* symbol = module && name ? ::dlsym(module, name) : nullptr;
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) { return module && ::dlclose(module) == 0 ? TRUE : FALSE; }
