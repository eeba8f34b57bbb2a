#include "fallback_test_support.h"
#include "wait_until.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>

#include <openssl/evp.h>

#include <stdexcept>

#include "await_task.h"
#include "box_store.h"
#include "fallback_controller.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "vn_http_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::fallback_test {

QString encryptList(const QByteArray& plain, const QByteArray& key, const QByteArray& iv) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  QByteArray cipher(plain.size() + 32, Qt::Uninitialized);
  int written = 0;
  int tail = 0;
  auto* out = reinterpret_cast<unsigned char*>(cipher.data());
  EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                     reinterpret_cast<const unsigned char*>(key.constData()),
                     reinterpret_cast<const unsigned char*>(iv.constData()));
  EVP_EncryptUpdate(ctx, out, &written, reinterpret_cast<const unsigned char*>(plain.constData()),
                    static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, out + written, &tail);
  EVP_CIPHER_CTX_free(ctx);
  cipher.resize(written + tail);
  return QString::fromLatin1(QByteArray(iv + cipher).toBase64());
}

bool FakeServiceLink::writeFallbackInfo(const QString& group, const QString& key,
                                        const QString& value) {
  if (throwOnWrite) throw std::runtime_error("the service library went away");
  writes.append({group, key, value});
  return answers.isEmpty() ? true : answers.takeFirst();
}

void FallbackTest::SetUp() {
  VnLogger::setImpl(&log);
  StoreFolderProvider::set([dir = folder.path()] { return dir; });
  BoxStore::share().setBaseFolder(folder.path());
  qputenv("VN_INSTALL_SETTINGS", QFile::encodeName(folder.filePath(u"install-settings.ini"_s)));
  writeSettings({});
  VNHttpConfig::resetHosts();
  FallbackServiceLink::install(link);
  FallbackController::share().reset();
}

void FallbackTest::TearDown() {
  // A refresh started by init may still be on its way.
  waitUntil([] { return !FallbackController::share().isRefreshing(); });
  drainSaves();
  FallbackController::share().reset();
  FallbackServiceLink::install(nullptr);
  vn::test::awaitTask(FallbackController::share().cache().store().close());
  vn::test::awaitTask(BoxStore::share().closeAll());
  StoreIoQueue::share().waitForIdle();
  BoxStore::share().setBaseFolder({});
  StoreFolderProvider::set({});
  VNHttpConfig::resetHosts();
  qunsetenv("VN_INSTALL_SETTINGS");
  VnLogger::setImpl(nullptr);
}

void FallbackTest::writeSettings(const QStringList& rows) {
  QFile file(folder.filePath(u"install-settings.ini"_s));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QByteArray text = "[fallback]\nlist_key=" + QByteArray(kListKey) + "\n";
  for (const QString& row : rows) text += row.toUtf8() + '\n';
  file.write(text);
}

std::optional<QString> FallbackTest::stored(const QString& key) {
  return vn::test::awaitTask(FallbackController::share().cache().store().get(key));
}

void FallbackTest::storeValue(const QString& key, const std::optional<QString>& value) {
  vn::test::awaitTask(FallbackController::share().cache().store().set(key, value));
}

bool FallbackTest::waitUntil(const std::function<bool()>& done) {
  return vn::test::waitUntil(done, 5000);
}

void FallbackTest::drainSaves() {
  waitUntil([] { return !FallbackController::share().rotator().hasPendingSaves(); });
}

}  // namespace vn::fallback_test
