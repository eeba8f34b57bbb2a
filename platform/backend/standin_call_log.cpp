/*
 * Writes calls to a file as one compact JSON object per line, with secret values masked. append
 * masks an entry and writes it, while maskBody masks a raw body as JSON, multipart or plain text,
 * whichever fits first. The naming rules and digests come from the shared secrets helpers.
 */
#include "standin_call_log.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

#include "standin_secrets_qt.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace secrets = vn::standin_secrets::qt;

StandinCallLog::StandinCallLog(const QString& path) : _file(path) {
  _file.open(QIODevice::WriteOnly | QIODevice::Append);
}

// The whole entry once more: headers by name, the query and form bodies by their pairs, bodies and
// records at any depth, whatever a route put in.
void StandinCallLog::append(const QJsonObject& call) {
  const QByteArray line = QJsonDocument(secrets::mask(call)).toJson(QJsonDocument::Compact);
  // Checks the finished line, after masking, so it sees exactly the bytes that are written next.
  secrets::reportLeaks(_file.fileName(), line);
  _file.write(line);
  _file.write("\n");
  // Hands the entry to the system at once, so another reader of the file sees it without waiting
  // for the buffer to fill.
  _file.flush();
}

void StandinCallLog::clear() {
  _file.resize(0);
  _file.seek(0);
}

QString StandinCallLog::secretDigest(const QString& secret) {
  return secrets::digest(secret.toUtf8());
}

bool StandinCallLog::isSecretHeader(const QString& lowerName) {
  // The two cookie headers are added to the shared name rule. The comparison is exact, so the name
  // must come in lower case.
  return lowerName == u"cookie"_s || lowerName == u"set-cookie"_s ||
         secrets::isSecretName(lowerName);
}

namespace {

// The contents of multipart fields of secret names as digests; files and other fields as sent.
QByteArray maskMultipart(const QByteArray& body) {
  static const QRegularExpression field(
      uR"re(content-disposition:[^\r\n]*\bname="([^"]*)"[^\r\n]*\r\n(?:[^\r\n]+\r\n)*\r\n)re"_s,
      QRegularExpression::CaseInsensitiveOption);
  // Latin-1 gives one character per byte, so match offsets also hold in body. UTF-8 would shift
  // them after the first multi-byte character.
  const QString text = QString::fromLatin1(body);
  QByteArray out;
  qsizetype copied = 0;
  QRegularExpressionMatchIterator it = field.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    const qsizetype start = match.capturedEnd(0);
    const qsizetype end = body.indexOf("\r\n--", start);
    if (end < 0 || match.captured(0).contains(u"filename="_s, Qt::CaseInsensitive) ||
        !secrets::isSecretName(match.captured(1))) {
      continue;
    }
    // copied marks how far body has been taken over. With a value at bytes 60 to 65, bytes 0 to 59
    // are copied, the digest replaces six bytes, and copying resumes at 66.
    out += body.mid(copied, start - copied);
    out += secrets::digest(body.mid(start, end - start)).toUtf8();
    copied = end;
  }
  return out + body.mid(copied);
}

}  // namespace

QString StandinCallLog::maskBody(const QByteArray& body) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError) {
    // Multipart bodies open with their boundary line, which starts with two dashes.
    if (body.startsWith("--")) {
      return QString::fromUtf8(maskMultipart(body));
    }
    return secrets::maskText(QString::fromUtf8(body));
  }
  if (document.isObject()) {
    return QString::fromUtf8(
        QJsonDocument(secrets::mask(document.object())).toJson(QJsonDocument::Compact));
  }
  return QString::fromUtf8(
      QJsonDocument(secrets::mask(document.array())).toJson(QJsonDocument::Compact));
}

}  // namespace vn::backend
