#include "standin_test_ca.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <string>

#include "test_certificates.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {
namespace {

bool made(const std::string& why, QString* error) {
  if (why.empty()) return true;
  *error = QString::fromStdString(why);
  return false;
}

}  // namespace

QString StandinTestCa::serverCert(bool untrusted) const {
  return _folder + (untrusted ? u"/untrusted-server.pem"_s : u"/server.pem"_s);
}

QString StandinTestCa::serverKey(bool untrusted) const {
  return _folder + (untrusted ? u"/untrusted-server.key"_s : u"/server.key"_s);
}

bool StandinTestCa::ensure(QString* error) {
  if (!QDir().mkpath(_folder)) {
    *error = u"cannot create "_s + _folder;
    return false;
  }
  return makeRoot(u"ca"_s, u"Vornic Stand-in Test Root"_s, error) &&
         makeRoot(u"untrusted-ca"_s, u"Vornic Stand-in Untrusted Root"_s, error) &&
         makeServer(u"ca"_s, u"server"_s, error) &&
         makeServer(u"untrusted-ca"_s, u"untrusted-server"_s, error);
}

bool StandinTestCa::makeRoot(const QString& stem, const QString& commonName, QString* error) {
  const QString pem = _folder + u"/"_s + stem + u".pem"_s;
  if (QFile::exists(pem)) {
    return true;
  }
  const QString key = _folder + u"/"_s + stem + u".key"_s;
  return made(test_certificates::makeAuthority(key.toStdString(), pem.toStdString(), commonName.toStdString(), 30),
              error);
}

QString StandinTestCa::namedCert(const QString& domain) const {
  return _folder + u"/server-"_s + domain + u".pem"_s;
}

QString StandinTestCa::namedKey(const QString& domain) const {
  return _folder + u"/server-"_s + domain + u".key"_s;
}

bool StandinTestCa::ensureNamed(const QString& domain, QString* error) {
  // The name ends up in a file name and a subjectAltName line.
  for (const QChar c : domain) {
    if (!c.isLetterOrNumber() && c != u'.' && c != u'-') {
      *error = u"bad certificate name: "_s + domain;
      return false;
    }
  }
  return ensure(error) && makeServer(u"ca"_s, u"server-"_s + domain, error, u"DNS:"_s + domain);
}

bool StandinTestCa::makeServer(const QString& rootStem, const QString& stem, QString* error,
                               const QString& altNames) {
  const QString pem = _folder + u"/"_s + stem + u".pem"_s;
  if (QFile::exists(pem)) {
    return true;
  }
  const QString key = _folder + u"/"_s + stem + u".key"_s;
  const QString rootKey = _folder + u"/"_s + rootStem + u".key"_s;
  const QString rootPem = _folder + u"/"_s + rootStem + u".pem"_s;
  return made(test_certificates::makeServer(key.toStdString(), pem.toStdString(), "127.0.0.1", altNames.toStdString(),
                                            rootKey.toStdString(), rootPem.toStdString(), 30),
              error);
}

}  // namespace vn::backend
