// vn-setupapi-ctl: reads or replaces the device installer stand-in's store.
#include "setupapi/device_installer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs("usage: vn-setupapi-ctl get | set <json> | set-file <path>\n"
                   "The store is vn-setupapi-store.json in $VN_RUNTIME_DIR: \"devices\" (instance, hardwareIds,\n"
                   "present, enabled, DriverVersion, InfPath, status, needReboot, devInst), \"driverStore\",\n"
                   "\"newDevicesAbsent\" (new root devices appear on re-enumeration), \"services\"\n"
                   "(state 1 stopped / 4 running, failStart, failStop, delayMs), \"endpoints\" (id, active and the\n"
                   "two property values), \"defaults\" set so far and \"errors\" {\"<call>\": <Win32 error, CONFIGRET\n"
                   "or HRESULT>}, CoInitializeEx and the CM_ calls included.\n",
                   argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const char* dir = std::getenv("VN_RUNTIME_DIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/vn-setupapi-store.json";
    const std::string command = argv[1];
    if (command == "get") {
        std::ifstream in(path);
        std::cout << (in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("{}\n"));
        return 0;
    }
    if ((command == "set" || command == "set-file") && argc == 3) {
        std::string text = argv[2];
        if (command == "set-file") {
            std::ifstream in(argv[2]);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        std::ofstream(path, std::ios::trunc) << text;
        return 0;
    }
    std::fputs("vn-setupapi-ctl: unknown command\n", stderr);
    return 2;
}
