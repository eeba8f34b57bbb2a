#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace vn::toolkit {

// What a vn-win-ctl command line does, done by the calling process: the request sent on the hub's
// control socket and the answer told as the tool tells it (its standard output and error, and its
// exit status: 0 answered, 1 failed, 2 a wrong command line, 3 the handler's error answer). A test
// that asks the hub many times a second asks it this way instead of starting the tool each time.
struct WinCtlRun {
  int code = 1;
  QString out;
  QString err;
};

// `arguments` as the tool takes them after its --socket option; waits at most `answerTimeoutMs`
// for the answer.
WinCtlRun runWinCtl(const QStringList& arguments, const QString& socketPath, int answerTimeoutMs = 30000);

// The tool's usage text.
const char* winCtlUsage();

}  // namespace vn::toolkit
