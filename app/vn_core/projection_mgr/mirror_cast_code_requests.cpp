#include "mirror_cast_code_requests.h"

#include <QtCore/QUrl>

using namespace Qt::Literals::StringLiterals;

std::optional<QCborMap> MirrorCastCodeRequest::getParams() const {
  QCborMap body;
  bool ok = false;
  const qint64 id = remoteid.toLongLong(&ok);
  if (!remoteid.isEmpty() && ok) body.insert(u"remoteid"_s, id);
  if (!localFastcode.isEmpty()) body.insert(u"local_fastcode"_s, localFastcode);
  return body;
}

QString TriggerMirrorCastCodeRequest::getPath() const {
  // The code is typed by the user: it stays one path segment whatever it holds.
  return u"/mirror-cast/code/"_s + QString::fromLatin1(QUrl::toPercentEncoding(castCode));
}

std::optional<QCborMap> TriggerMirrorCastCodeRequest::getParams() const {
  QCborMap body;
  if (!fastcode.isEmpty()) body.insert(u"fastcode"_s, fastcode);
  body.insert(u"fastcodepwd"_s, fastcodepwd ? QCborValue(*fastcodepwd) : QCborValue(QCborValue::Null));
  if (!remoteName.isEmpty()) body.insert(u"remote_name"_s, remoteName);
  if (!account.isEmpty()) body.insert(u"account"_s, account);
  return body;
}
