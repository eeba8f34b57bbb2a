#pragma once

#include <QtCore/QString>

namespace vn::backend {

// Certificates made at run time: a test root, a second root that no one trusts, and for each a
// server certificate for 127.0.0.1 and localhost. Files already in the folder are reused.
class StandinTestCa {
 public:
  explicit StandinTestCa(QString folder) : _folder(std::move(folder)) {}

  // Makes what is missing; false with `error` set when that failed.
  bool ensure(QString* error);

  QString caPem() const { return _folder + QStringLiteral("/ca.pem"); }
  QString untrustedCaPem() const { return _folder + QStringLiteral("/untrusted-ca.pem"); }
  QString serverCert(bool untrusted) const;
  QString serverKey(bool untrusted) const;
  // A server certificate of the test root for `domain` alone (made on first use), so a client
  // that connects to an address but names that domain can check it.
  bool ensureNamed(const QString& domain, QString* error);
  QString namedCert(const QString& domain) const;
  QString namedKey(const QString& domain) const;

 private:
  bool makeRoot(const QString& stem, const QString& commonName, QString* error);
  bool makeServer(const QString& rootStem, const QString& stem, QString* error,
                  const QString& altNames = QStringLiteral("IP:127.0.0.1,DNS:localhost"));

  QString _folder;
};

}  // namespace vn::backend
