// vn-browser-standin <address>...: appends one JSON line {"url": <address>} per address to
// browser-calls.jsonl in the folder named by VN_BROWSER_STANDIN_DIR (the current folder when
// unset), and opens nothing. Exit code 0 once every line is written, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  const char* dir = std::getenv("VN_BROWSER_STANDIN_DIR");
  const std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : ".") + "/browser-calls.jsonl";
  std::FILE* calls = std::fopen(path.c_str(), "a");
  if (calls == nullptr) return 1;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::string line = "{\"url\":" + jsonString(argv[i]) + "}\n";
    ok = std::fputs(line.c_str(), calls) >= 0 && ok;
  }
  ok = std::fclose(calls) == 0 && ok;
  return ok ? 0 : 1;
}
