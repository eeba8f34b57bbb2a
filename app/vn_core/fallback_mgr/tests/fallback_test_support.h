#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "fallback_service_link.h"
#include "http_test_support.h"

namespace vn::fallback_test {

// The list key of the settings the fixtures write.
inline constexpr const char* kListKey = "0123456789abcdef";

// Base64(IV || AES-128-CBC(plain)), the served form of a domain list.
QString encryptList(const QByteArray& plain, const QByteArray& key = kListKey,
                    const QByteArray& iv = QByteArray(16, 'v'));

// A service link whose answers the test sets; every write it is given is kept.
class FakeServiceLink final : public FallbackServiceLink {
 public:
  bool isSupported = true;
  bool connected = true;
  // Answers of the next writes, in order; true once they are used up.
  QList<bool> answers;
  bool throwOnWrite = false;
  QList<QStringList> writes;

  bool supported() override { return isSupported; }
  bool isConnected() override { return connected; }
  bool writeFallbackInfo(const QString& group, const QString& key, const QString& value) override;
};

// A fresh failover state per case: the store in a temporary folder, a settings file of the
// case's own (the list key above and the rows the case gives), the fake service link, a
// recording logger.
class FallbackTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Rewrites the settings file with these failover rows ("key=value" lines).
  void writeSettings(const QStringList& rows);
  // The stored text of `key` in "fallbackStore".
  std::optional<QString> stored(const QString& key);
  void storeValue(const QString& key, const std::optional<QString>& value);
  // Runs the event loop until the blacklist saves are done.
  void drainSaves();
  // Runs the event loop until `done` holds or five seconds pass; gives `done()`.
  static bool waitUntil(const std::function<bool()>& done);
  QStringList logLines(const QString& part) const { return log.matching(part); }

  std::shared_ptr<FakeServiceLink> link = std::make_shared<FakeServiceLink>();
  vn::test::HttpRecordingLogger log;
  QTemporaryDir folder;
};

}  // namespace vn::fallback_test
