/*
 * Sends hand-made bytes to a loopback server over a blocking socket and takes the answer apart.
 * Bytes built by rawRequest, or written by hand, go through rawExchange, and what comes back goes
 * to parseReply. Nothing is kept between calls. A failed connection shows only as empty bytes,
 * which parse to a reply with `answered` false.
 */
#include "raw_http_client.h"

#include <QtCore/QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace vn::test {

QByteArray rawExchange(quint16 port, const QByteArray& bytes, int timeoutMs, bool halfClose) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return {};
  // Whole seconds and the rest in microseconds: 1500 ms gives 1 s and 500000 µs.
  timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  QByteArray received;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    qsizetype sent = 0;
    // One send may take only part of the bytes. MSG_NOSIGNAL keeps a connection the server closed
    // early from killing the process with SIGPIPE; the loop just ends, and any answer is still
    // read.
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += n;
    }
    if (halfClose) ::shutdown(fd, SHUT_WR);
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        received.append(buffer, n);
        continue;
      }
      // A signal only interrupts the wait; a close, a timeout or another error ends the reading
      // and keeps what came.
      if (n < 0 && errno == EINTR) continue;
      break;
    }
  }
  ::close(fd);
  return received;
}

RawReply parseReply(const QByteArray& raw) {
  RawReply reply;
  const qsizetype end = raw.indexOf("\r\n\r\n");
  if (!raw.startsWith("HTTP/") || end < 0) return reply;
  const QList<QByteArray> lines = raw.left(end).split('\n');
  const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
  if (statusLine.size() < 2) return reply;
  reply.answered = true;
  reply.status = statusLine.at(1).toInt();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines.at(i).trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    // A repeated header keeps its last value.
    reply.headers.insert(QString::fromLatin1(line.left(colon)).toLower(), QString::fromUtf8(line.mid(colon + 1).trimmed()));
  }
  reply.body = raw.mid(end + 4);
  return reply;
}

QByteArray rawRequest(quint16 port, const QByteArray& method, const QByteArray& target,
                      const QMap<QByteArray, QByteArray>& headers, const QByteArray& body, bool withLength) {
  QByteArray out = method + " " + target + " HTTP/1.1\r\n";
  QMap<QByteArray, QByteArray> all = headers;
  // Names are compared with their case. A null value counts as present here, so it keeps the
  // default out.
  if (!all.contains("Host")) all.insert("Host", "127.0.0.1:" + QByteArray::number(port));
  if (!all.contains("Connection")) all.insert("Connection", "close");
  if (withLength && !body.isEmpty() && !all.contains("Content-Length")) {
    all.insert("Content-Length", QByteArray::number(body.size()));
  }
  for (auto it = all.cbegin(); it != all.cend(); ++it) {
    if (it.value().isNull()) continue;  // a null value leaves the header out
    out += it.key() + ": " + it.value() + "\r\n";
  }
  return out + "\r\n" + body;
}

}  // namespace vn::test
