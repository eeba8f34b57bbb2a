// Scripts the platform stand-ins of this folder: the elevation prompt's answer and the reported
// processor, kept in win-standin.json of the runtime folder (read on every call).
#include "runtime_folder.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::printf("Usage: vn-com-ctl <command>\n"
                "  elevation accept|decline   answer of the next \"runas\" prompts\n"
                "  arch <number>|machine      processor reported by GetNativeSystemInfo (9 x64, 12 arm64, 0 x86)\n"
                "  show                       print the current settings\n");
    return argc < 2 ? 2 : 0;
  }
  const std::string dir = vn::w32::RuntimeFolder();
  if (dir.empty()) {
    std::fprintf(stderr, "vn-com-ctl: no runtime folder (VN_RUNTIME_DIR)\n");
    return 1;
  }
  const std::string path = dir + "/win-standin.json";
  Json::Value root(Json::objectValue);
  {
    std::ifstream in(path);
    Json::CharReaderBuilder builder;
    std::string errors;
    if (in && !Json::parseFromStream(builder, in, &root, &errors)) root = Json::objectValue;
  }
  const std::string command = argv[1];
  if (command == "elevation" && argc == 3 && (std::strcmp(argv[2], "accept") == 0 || std::strcmp(argv[2], "decline") == 0)) {
    root["elevation"] = argv[2];
  } else if (command == "arch" && argc == 3) {
    if (std::strcmp(argv[2], "machine") == 0) {
      root.removeMember("arch");
    } else {
      char* end = nullptr;
      const unsigned long value = std::strtoul(argv[2], &end, 10);
      if (end == argv[2] || *end != 0 || value > 0xFFFF) {
        std::fprintf(stderr, "vn-com-ctl: bad processor number\n");
        return 1;
      }
      root["arch"] = static_cast<Json::UInt>(value);
    }
  } else if (command != "show" || argc != 2) {
    std::fprintf(stderr, "vn-com-ctl: unknown command\n");
    return 1;
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  const std::string text = Json::writeString(builder, root);
  if (command != "show") {
    std::ofstream out(path, std::ios::trunc);
    out << text << "\n";
  }
  std::printf("%s\n", text.c_str());
  return 0;
}
