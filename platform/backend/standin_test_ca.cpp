#include "standin_test_ca.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {
namespace {

bool runOpenssl(const QStringList& arguments, QString* error) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(u"openssl"_s, arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    *error = u"openssl "_s + arguments.value(0) + u" failed: "_s +
             QString::fromLocal8Bit(process.readAll()) + process.errorString();
    return false;
  }
  return true;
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
  return runOpenssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                     u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s,
                     _folder + u"/"_s + stem + u".key"_s, u"-out"_s, pem, u"-days"_s, u"30"_s,
                     u"-subj"_s, u"/CN="_s + commonName, u"-addext"_s,
                     u"basicConstraints=critical,CA:TRUE"_s, u"-addext"_s,
                     u"keyUsage=critical,keyCertSign,cRLSign"_s},
                    error);
}

QString StandinTestCa::namedCert(const QString& domain) const {
  return _folder + u"/server-"_s + domain + u".pem"_s;
}

QString StandinTestCa::namedKey(const QString& domain) const {
  return _folder + u"/server-"_s + domain + u".key"_s;
}

bool StandinTestCa::ensureNamed(const QString& domain, QString* error) {
  // The name ends up in a file name and an openssl argument.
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
  const QString csr = _folder + u"/"_s + stem + u".csr"_s;
  const QString ext = _folder + u"/"_s + stem + u".ext"_s;
  QFile extFile(ext);
  if (!extFile.open(QIODevice::WriteOnly)) {
    *error = u"cannot write "_s + ext;
    return false;
  }
  extFile.write("subjectAltName=" + altNames.toUtf8() +
                "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  extFile.close();
  return runOpenssl({u"req"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                     u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s, key,
                     u"-out"_s, csr, u"-subj"_s, u"/CN=127.0.0.1"_s},
                    error) &&
         runOpenssl({u"x509"_s, u"-req"_s, u"-in"_s, csr, u"-CA"_s,
                     _folder + u"/"_s + rootStem + u".pem"_s, u"-CAkey"_s,
                     _folder + u"/"_s + rootStem + u".key"_s, u"-set_serial"_s,
                     QString::number(QDateTime::currentMSecsSinceEpoch()), u"-out"_s, pem,
                     u"-days"_s, u"30"_s, u"-extfile"_s, ext},
                    error);
}

}  // namespace vn::backend
