#pragma once

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <ostream>

#include "backend_standin_process.h"
#include "base_request.h"
#include "http_connection_client.h"
#include "qstring_print.h"
#include "recording_logger.h"


namespace vn::test {

using HttpRecordingLogger = RecordingLogger;

// A request class whose every part a test sets.
class ScriptedRequest : public BaseRequest {
 public:
  HttpMethod method = HttpMethod::get;
  QString authority;
  QString path = QStringLiteral("/x");
  std::optional<QCborMap> params;
  QCborMap headers;
  HttpBody body;
  std::optional<QString> contentType;
  QCborMap extra;

  HttpMethod getHttpMethod() const override { return method; }
  QString getAuthority() const override { return authority; }
  QString getPath() const override { return path; }
  std::optional<QCborMap> getParams() const override { return params; }
  QCborMap getHeaders() const override { return headers; }
  HttpBody requestBody() const override { return body; }
  std::optional<QString> getContentType() const override { return contentType; }
  QCborMap extraMap() const override { return extra; }
};

// One stand-in per test binary with an HTTPS host "api" on the test CA (and an untrusted
// "bad"), a connection client that trusts that CA, the rules and call log cleared per case.
class StandinHttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static vn::backend::BackendStandinProcess& standin() { return *_standin; }
  // A client that trusts the stand-in's test CA only.
  static std::shared_ptr<HttpConnectionClient> trustingClient();
  // The PEM text of the stand-in's test CA.
  static QByteArray testCaPem();
  // A port on 127.0.0.1 where nothing listens.
  static quint16 closedPort();
  std::shared_ptr<ScriptedRequest> request(const QString& path = QStringLiteral("/x")) const;

  HttpRecordingLogger log;

 private:
  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
};

}  // namespace vn::test
