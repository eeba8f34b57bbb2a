#pragma once

#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <memory>

// One run of this machine's RDP client (FreeRDP's xfreerdp) on a tunnel's loopback port, in a
// window of its own. The credentials reach the client on its standard input only: they never
// stand on its command line, in its environment or in a file. The client's window and exit are
// followed and told as the channel's events.
namespace vn::plugins::vn_rdp {

class RdpDisplay;

struct RdpTarget {
  QString ip;
  int port = 0;
  int width = 0;
  int height = 0;
  QString computerName;
};

struct RdpCredentials {
  QString user;
  QString domain;
  QString password;
};

// The client's arguments for `target`: they read the credentials from standard input and trust a
// host's certificate on first use, from then on only that certificate.
QStringList rdpClientArguments(const RdpTarget& target);
// What the client reads on its standard input: the password first (read byte by byte up to the
// line's end), then the user and the domain.
QByteArray rdpCredentialInput(const RdpCredentials& credentials);
// The error name of a client that ended before its window came up with `exitCode`; `logged` is the
// last error name the client wrote, taken when the code tells no more.
QString rdpErrorName(int exitCode, const QString& logged = QString());
// The folder whose trusted certificates the client keeps for `computerName`: a tunnel's port is
// not the remote host's identity, so each host keeps its own.
QString rdpTrustFolder(const QString& computerName);

class RdpClient final : public QObject {
  Q_OBJECT

 public:
  // `program`: the client's path (xfreerdp).
  RdpClient(QString program, RdpTarget target, QObject* parent = nullptr);
  ~RdpClient() override;

  const RdpTarget& target() const { return _target; }
  // Starts the client; false (with `error`) when it cannot run.
  bool start(const RdpCredentials& credentials, QString* error);
  // Ends the client this object started, by its pid; no event follows.
  void stop();
  // Raises the client's window; false when it has none (yet).
  bool raiseWindow();
  qint64 processId() const;
  bool running() const;

 Q_SIGNALS:
  void connected();
  void failed(const QString& errorName);
  void windowClosed();
  void minimized();
  void maximized();

 private:
  void follow();
  void finished(int exitCode, QProcess::ExitStatus status);

  QString _program;
  RdpTarget _target;
  std::unique_ptr<QProcess> _process;
  // The X connection the client's window is followed on, to the display the client draws on.
  std::unique_ptr<RdpDisplay> _display;
  QTimer _watch;
  quint32 _window = 0;
  bool _connected = false;
  bool _stopping = false;
  bool _wasMinimized = false;
  bool _wasMaximized = false;
  QString _lastError;
};

}  // namespace vn::plugins::vn_rdp
