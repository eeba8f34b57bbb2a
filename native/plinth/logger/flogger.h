#pragma once
// The process-wide file logger, configured from section LOGGER of the
// "config.ini" beside the executable.

#include "plinth/logger/filelog.h"

namespace plinth {

class flogger : public filelog {
public:
    flogger();
    ~flogger() override = default;
    // Null: "config.ini" beside the executable. A file that cannot be loaded changes nothing.
    bool load_config(const char* path);
    // True when the loaded section LOGGER had a PATH.
    bool has_path() const { return hasPath_; }

private:
    bool hasPath_ = false;
};

flogger& flogger_instance();

// The folder of an executable path (text before its last "/", the whole path without one) + "/config.ini".
std::string config_path_for(const std::string& executable);

} // namespace plinth

#define FLOG_DEBUG(source, function, ...) \
    ::plinth::flogger_instance().write_log(::plinth::kLogDebug, source, function, __LINE__, __VA_ARGS__)
#define FLOG_ERROR(source, function, ...) \
    ::plinth::flogger_instance().write_log(::plinth::kLogError, source, function, __LINE__, __VA_ARGS__)
