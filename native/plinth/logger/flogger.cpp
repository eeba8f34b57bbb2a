#include "plinth/logger/flogger.h"

// Narrow text only: the values are read as UTF-8 bytes and converted by the base library.
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <unistd.h>

#include <climits>

namespace plinth {

namespace {

std::string executablePath()
{
    char buffer[781];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace

std::string config_path_for(const std::string& executable)
{
    const auto slash = executable.rfind('/');
    return (slash == std::string::npos ? executable : executable.substr(0, slash)) + "/config.ini";
}

flogger::flogger()
{
    load_config(nullptr);
}

bool flogger::load_config(const char* path)
{
    const std::string file = path ? std::string(path) : config_path_for(executablePath());
    CSimpleIniA ini(true, true, true);
    if (ini.LoadFile(file.c_str()) < 0)
        return false;
    const char* dir = ini.GetValue("LOGGER", "PATH", nullptr);
    hasPath_ = dir && *dir;
    const long maxSize = ini.GetLongValue("LOGGER", "MAXSIZE", 16);
    const long mask = ini.GetLongValue("LOGGER", "MASK", -1);
    const long count = ini.GetLongValue("LOGGER", "FILE_MAX_COUNT", 0);
    set_mask(static_cast<int32_t>(mask));
    set_path(dir ? dir : "");
    set_max_size(static_cast<uint32_t>(maxSize) << 20);
    set_max_count(static_cast<uint16_t>(count));
    return true;
}

flogger& flogger_instance()
{
    static flogger instance;
    return instance;
}

} // namespace plinth
