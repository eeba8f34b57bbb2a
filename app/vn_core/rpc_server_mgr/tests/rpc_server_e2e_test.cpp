#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "rpc_server_manager.h"
#include "rpc_server_test_support.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString runtimeDir() { return qEnvironmentVariable("VN_RUNTIME_DIR"); }

bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ::usleep(5000);
  }
  return true;
}

QList<QJsonObject> libraryCalls(const QString& fn) {
  QList<QJsonObject> calls;
  QFile file(runtimeDir() + u"/rpc-client-"_s + QString::number(QCoreApplication::applicationPid()) + u".log"_s);
  if (!file.open(QIODevice::ReadOnly)) return calls;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QJsonObject call = QJsonDocument::fromJson(line).object();
    if (call.value(u"fn"_s).toString() == fn) calls << call;
  }
  return calls;
}

int connectTo(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray native = QFile::encodeName(path);
  std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

QByteArray readLine(int fd) {
  QByteArray buffer;
  QElapsedTimer timer;
  timer.start();
  while (!buffer.endsWith('\n') && timer.elapsed() < 5000) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 50) > 0) {
      char byte = 0;
      if (::read(fd, &byte, 1) != 1) break;
      buffer.append(byte);
    }
  }
  return buffer;
}

}  // namespace

// The whole road through the stand-in library's server half: publish, a helper connecting and
// talking, a command written back, withdrawal.
TEST(RpcServerE2eTest, PublishConnectTalkAndStop) {
  RpcServerManager& manager = RpcServerManager::instance();
  auto owner = std::make_shared<vn::test::RecordingServiceOwner>();
  const uint32_t id = manager.startRpcServer(owner);
  EXPECT_EQ(id, 1u);
  const QString name = QString::fromUtf8(RpcServerManager::kEndpointName);
  const QList<QJsonObject> starts = libraryCalls(u"start_rpc_service"_s);
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts.first().value(u"args"_s).toArray(),
            (QJsonArray{libraryCalls(u"create_rpc_server"_s).value(0).value(u"ret"_s), 1, name}));

  const QString path = runtimeDir() + u'/' + name;
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(QFileInfo(runtimeDir()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
  const int fd = connectTo(path);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(waitFor([&] { return owner->steps.size() == 1; }));
  EXPECT_EQ(owner->steps, (QStringList{u"connected"_s}));

  manager.sendData(id, u"{\"command\":\"mount/mount\",\"password\":\"p\"}"_s);
  EXPECT_EQ(readLine(fd), QByteArray("{\"command\":\"mount/mount\",\"password\":\"p\"}\n"));
  // The library's log keeps the password only as a digest.
  const QString logged =
      libraryCalls(u"write_data_rpc_service_body"_s).value(0).value(u"args"_s).toArray().at(2).toString();
  EXPECT_TRUE(logged.startsWith(u"{\"command\":\"mount/mount\",\"password\":\"sha256:"_s)) << logged.toStdString();

  ASSERT_EQ(::write(fd, "ready\n", 6), 6);
  ASSERT_TRUE(waitFor([&] { return owner->steps.size() == 2; }));
  EXPECT_EQ(owner->steps.last(), u"data"_s);

  // A text written just before the withdrawal still reaches the peer; then the peer is let go.
  manager.sendData(id, u"{\"command\":\"mount/unmount\"}"_s);
  manager.stopRpcServer(id);
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_EQ(readLine(fd), QByteArray("{\"command\":\"mount/unmount\"}\n"));
  EXPECT_EQ(readLine(fd), QByteArray());
  ::close(fd);
  EXPECT_EQ(manager.startRpcServer(owner), 2u);
  manager.stopRpcServer(2);
}
