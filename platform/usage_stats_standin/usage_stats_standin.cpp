// Stand-in of the usage-stats module: logs each call as one JSON line to usage-stats.log in
// VN_USAGE_STATS_STANDIN_DIR and answers the results a test queued with
// usage_stats_standin_script (0 when none is queued).

#include "standin_secrets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#define VN_USAGE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex usageMutex;
std::map<std::string, std::deque<int32_t>> usageScript;

std::string usageJsonText(const char* text) {
  if (text == nullptr) {
    return "null";
  }
  std::string out = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') {
      out += '\\';
    }
    out += *c;
  }
  return out + "\"";
}

int32_t usageCall(const char* fn, const std::string& args) {
  const std::lock_guard lock(usageMutex);
  int32_t result = 0;
  auto queued = usageScript.find(fn);
  if (queued != usageScript.end() && !queued->second.empty()) {
    result = queued->second.front();
    queued->second.pop_front();
  }
  if (const char* dir = std::getenv("VN_USAGE_STATS_STANDIN_DIR"); dir != nullptr) {
    const std::string path = std::string(dir) + "/usage-stats.log";
    if (std::FILE* file = std::fopen(path.c_str(), "a"); file != nullptr) {
      const std::string logged = vn::standin_secrets::maskJsonText("[" + args + "]");
      vn::standin_secrets::reportLeaks(path, logged);
      std::fprintf(file, "{\"fn\":\"%s\",\"args\":%s,\"ret\":%d}\n", fn, logged.c_str(), result);
      std::fclose(file);
    }
  }
  return result;
}

}  // namespace

VN_USAGE_EXPORT void usage_stats_standin_script(const char* fn, int32_t result) {
  const std::lock_guard lock(usageMutex);
  usageScript[fn].push_back(result);
}

VN_USAGE_EXPORT int32_t init_usage_stats(const char* url, const char* id, const char* temp, const char* fourth) {
  return usageCall("init_usage_stats", usageJsonText(url) + "," + usageJsonText(id) + "," +
                                           usageJsonText(temp) + "," + usageJsonText(fourth));
}

VN_USAGE_EXPORT void login(const char* id) { usageCall("login", usageJsonText(id)); }

VN_USAGE_EXPORT int32_t track_data(const char* name, const char* properties) {
  return usageCall("track_data", usageJsonText(name) + "," + usageJsonText(properties));
}

VN_USAGE_EXPORT void uninit_usage_stats() { usageCall("uninit_usage_stats", ""); }

VN_USAGE_EXPORT void* vnmod_get_entrypoint() { return nullptr; }
