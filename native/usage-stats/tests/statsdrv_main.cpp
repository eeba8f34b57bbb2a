// Drives libusage-stats.so the way `app` does: opens the file and calls its
// exports, one command a line from standard input, printing each result.
//   init <url> <id> <staging> <option>   ('' stands for an empty text)
//   login <id> | track <event> <json> | uninit | wait <ms>

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using init_fn = int32_t (*)(const char*, const char*, const char*, const char*);
using login_fn = void (*)(const char*);
using track_fn = int32_t (*)(const char*, const char*);
using uninit_fn = void (*)();

std::string unquote(const std::string& word)
{
    return word == "''" ? std::string() : word;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: statsdrv <libusage-stats.so>\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "statsdrv: %s\n", dlerror());
        return 2;
    }
    auto init = reinterpret_cast<init_fn>(dlsym(library, "init_usage_stats"));
    auto login = reinterpret_cast<login_fn>(dlsym(library, "login"));
    auto track = reinterpret_cast<track_fn>(dlsym(library, "track_data"));
    auto uninit = reinterpret_cast<uninit_fn>(dlsym(library, "uninit_usage_stats"));
    if (!init || !login || !track || !uninit) {
        std::fprintf(stderr, "statsdrv: missing export\n");
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "init") {
            std::string url, id, staging, option;
            words >> url >> id >> staging >> option;
            std::printf("%d\n", init(unquote(url).c_str(), unquote(id).c_str(), unquote(staging).c_str(),
                                     unquote(option).c_str()));
        } else if (verb == "login") {
            std::string id;
            words >> id;
            login(unquote(id).c_str());
            std::printf("done\n");
        } else if (verb == "track") {
            std::string event, json;
            words >> event;
            std::getline(words >> std::ws, json);
            std::printf("%d\n", track(unquote(event).c_str(), json.c_str()));
        } else if (verb == "uninit") {
            uninit();
            std::printf("done\n");
        } else if (verb == "wait") {
            int ms = 0;
            words >> ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            std::printf("done\n");
        } else if (!verb.empty()) {
            std::printf("unknown %s\n", verb.c_str());
        }
        std::fflush(stdout);
    }
    // Left loaded, as `app` does: the file's own unload steps run at exit.
    return 0;
}
