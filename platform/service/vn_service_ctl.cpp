// vn-service-ctl: sends control commands to the stand-in service (Tarvel) and prints each answer.
// Each argument, or each line of standard input when there is none, is one JSON command.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "runtime_folder.h"
#include "unix_socket.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Sends one command line and prints the answer line; false when the service is gone.
bool sendCommand(int fd, QByteArray& buffer, const QByteArray& command) {
  // The newline ends the command for the receiver, so surrounding blanks and line ends are trimmed
  // first and exactly one is added.
  if (!vn::service_standin::writeAll(fd, command.trimmed() + '\n')) {
    return false;
  }
  // The buffer is looked at before waiting, because an earlier read may have brought in more than
  // one line; polling first could then time out on an answer already here.
  while (!buffer.contains('\n')) {
    pollfd ready{fd, POLLIN, 0};
    // The 5000 ms limit applies to each wait, so an answer arriving in pieces may take longer in
    // total. A timeout and a poll error end the same way.
    if (::poll(&ready, 1, 5000) <= 0) {
      return false;
    }
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) {
      return false;
    }
    buffer.append(chunk, n);
  }
  const qsizetype newline = buffer.indexOf('\n');
  std::fprintf(stdout, "%s\n", buffer.left(newline).constData());
  std::fflush(stdout);
  // Bytes after the newline belong to the next answer and stay in the caller's buffer.
  buffer.remove(0, newline + 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn-service-ctl"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Sends JSON control commands to the stand-in service, for example "
      "'{\"cmd\":\"post\",\"scope\":10,\"type\":0,\"id\":9999,\"items\":[\"a\"]}'. "
      "'{\"cmd\":\"on_call\",\"fn\":\"download_binary_file\",\"posts\":[{\"scope\":10,\"type\":0,"
      "\"id\":1255,\"items\":[0,7]}]}' posts those messages to the caller after each answer to that "
      "function (an empty \"posts\" stops it). '{\"cmd\":\"qrcode\",\"delay_ms\":600}' makes each "
      "refresh_projection_code write the cast code's picture that much later."_s);
  parser.addHelpOption();
  parser.addPositionalArgument(u"command"_s, u"One JSON command; standard input when none."_s);
  parser.process(app);

  const QString path = vn::service_standin::runtimePath(u"service-ctl.sock"_s);
  const int fd = vn::service_standin::connectUnix(path);
  if (fd < 0) {
    std::fprintf(stderr, "vn-service-ctl: cannot connect to %s\n", qPrintable(path));
    return 1;
  }
  QByteArray buffer;
  bool ok = true;
  if (!parser.positionalArguments().isEmpty()) {
    for (const QString& command : parser.positionalArguments()) {
      // Once a command fails, the short circuit skips all later ones, so commands that build on
      // each other do not run with a gap.
      ok = ok && sendCommand(fd, buffer, command.toUtf8());
    }
  } else {
    std::string line;
    while (ok && std::getline(std::cin, line)) {
      if (!line.empty()) {
        ok = sendCommand(fd, buffer, QByteArray::fromStdString(line));
      }
    }
  }
  ::close(fd);
  // The status reflects only whether each command got an answer line; the answer's content is not
  // examined.
  return ok ? 0 : 1;
}
