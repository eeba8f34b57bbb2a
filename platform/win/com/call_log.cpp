#include "call_log.h"

#include "runtime_folder.h"
#include "standin_secrets.h"

#include <json/writer.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vn::w32 {

void WriteCallLog(const char* fileName, const char* fn, const Json::Value& args, const Json::Value& ret) {
  const std::string dir = RuntimeFolder();
  if (dir.empty()) return;
  Json::Value line;
  line["fn"] = fn;
  line["args"] = vn::standin_secrets::mask(args);
  line["ret"] = vn::standin_secrets::mask(ret);
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  const std::string text = Json::writeString(builder, line) + "\n";
  vn::standin_secrets::reportLeaks(fileName, text);
  const int fd = ::open((dir + "/" + fileName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ::flock(fd, LOCK_EX);
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
  ::close(fd);
}

}  // namespace vn::w32
