#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// The server's host key as the known-hosts file keeps it.
struct SshHostKey {
  QString type;         // "ssh-ed25519", "rsa-sha2-512", ...
  QString fingerprint;  // "SHA256:" + unpadded base64 of the key's SHA-256
};

// The outcome of one step of the client; `error` names the cause when `ok` is false.
struct SshStepResult {
  bool ok = false;
  QString error;
};

struct SshConnectResult {
  bool ok = false;
  QString error;
  SshHostKey hostKey;
};

// The pseudo-terminal of the shell.
struct SshPtyConfig {
  QString terminalType = QStringLiteral("xterm-256color");
  int columns = 80;
  int rows = 24;
  int pixelWidth = 0;
  int pixelHeight = 0;
};

// An SSH client over libssh whose session lives on a worker thread of its own, so no step ever
// blocks the window's event loop. The steps run in order:
//   connectToHost   TCP connection and key exchange; the host key is returned for checking before
//                   any secret is sent
//   authenticatePassword
//   openShell       a shell in a pseudo-terminal; its standard output and error then arrive as
//                   signals in the order the server sent them
// write, changeWindowSize and close may be called at any time; without an open shell they do
// nothing. After the shell's end (`shellEnded`) writes are dropped. Destroying the client closes
// the session and joins the worker. Output is delivered in bounded turns of the event loop and
// read from the server only as fast as it is delivered, so a flood neither grows memory nor keeps
// typed keys waiting behind it.
class SshClient final : public QObject {
  Q_OBJECT

 public:
  explicit SshClient(QObject* parent = nullptr);
  ~SshClient() override;

  // `timeoutMs` bounds the TCP connection and each blocking protocol exchange.
  QCoro::Task<SshConnectResult> connectToHost(QString host, int port, int timeoutMs = 10000);
  // The callback is asked once, on the calling thread; the text is not kept afterwards.
  QCoro::Task<SshStepResult> authenticatePassword(QString user, std::function<QString()> password);
  QCoro::Task<SshStepResult> openShell(SshPtyConfig pty);

  void write(const QByteArray& bytes);
  void changeWindowSize(int columns, int rows, int pixelWidth, int pixelHeight);
  void close();

  // The ciphers the client offers, best first; empty where libssh's own order is the best.
  static QByteArray preferredCiphers();

  bool isShellOpen() const { return _shellOpen; }
  // The shell's exit status once it ended (-1 when the server sent none).
  std::optional<int> exitStatus() const { return _exitStatus; }
  // Output read from the server and not yet delivered; never much above a megabyte, since the
  // client stops reading while the window has not taken what it has.
  qsizetype pendingOutputBytes() const;

 Q_SIGNALS:
  void stdoutReceived(const QByteArray& bytes);
  void stderrReceived(const QByteArray& bytes);
  // The shell ended; the session is closed.
  void shellEnded(int exitStatus);

 private:
  class Worker;
  void _deliverOutput();
  void _onShellEnded(int status);

  std::unique_ptr<Worker> _worker;
  // False once the client is gone; a step's coroutine resumed after that touches nothing of it.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  bool _shellOpen = false;
  bool _ended = false;
  std::optional<int> _exitStatus;

  Q_DISABLE_COPY_MOVE(SshClient)
};
