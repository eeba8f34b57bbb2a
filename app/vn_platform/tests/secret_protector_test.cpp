// The per-user key that seals secrets at rest (the saved sign-in among them), found damaged: set
// aside beside it under a time stamp, logged as an error and told once before a new key is made,
// and never written over.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include <unistd.h>

#include "qstring_print.h"
#include "recording_logger.h"
#include "secret_protector.h"
#include "store_damage_notice.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SecretProtectorKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    keyPath = dir.filePath(u"vornic/push-secret.key"_s);
    SecretProtector::setKeyFilePath(keyPath);
    VnLogger::setImpl(&log);
    StoreDamageNotice::resetForTest();
    StoreDamageNotice::setPresenter([this](const QStringList& stores) { told << stores; });
  }
  void TearDown() override {
    SecretProtector::setKeyFilePath({});
    StoreDamageNotice::resetForTest();
    VnLogger::setImpl(nullptr);
  }
  QStringList keptCopies() const {
    return QDir(QFileInfo(keyPath).absolutePath())
        .entryList({u"push-secret.key.broken-*"_s}, QDir::AllEntries | QDir::NoDotAndDotDot);
  }
  static QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  QString keyPath;
  vn::test::RecordingLogger log;
  QList<QStringList> told;
};

enum class Damage { empty, randomBytes, sameSize, folder };

TEST_F(SecretProtectorKeyTest, ADamagedKeyInEachFormIsSetAsideLoggedToldOnceAndReplacedNeverOverwritten) {
  const std::pair<Damage, const char*> cases[] = {
      {Damage::empty, "an empty file"},
      {Damage::randomBytes, "57 bytes instead of 48"},
      {Damage::sameSize, "a key that does not match its check"},
      {Damage::folder, "not a file"}};
  for (const auto& [damage, why] : cases) {
    SCOPED_TRACE(why);
    QDir(QFileInfo(keyPath).absolutePath()).removeRecursively();
    told.clear();
    log.clear();
    StoreDamageNotice::resetForTest();
    StoreDamageNotice::setPresenter([this](const QStringList& stores) { told << stores; });

    const QString sealed = SecretProtector::protect(u"saved sign-in"_s);
    ASSERT_EQ(SecretProtector::unprotect(sealed), u"saved sign-in"_s);
    ASSERT_TRUE(told.isEmpty()) << "a key made where there was none is no damage";
    QByteArray damaged;
    const qint64 soundSize = QFileInfo(keyPath).size();
    ASSERT_TRUE(QFile::remove(keyPath));
    if (damage == Damage::folder) {
      ASSERT_TRUE(QDir().mkpath(keyPath));
      damaged = "left in the folder";
      QFile inside(keyPath + u"/note"_s);
      ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
      inside.write(damaged);
    } else {
      if (damage == Damage::randomBytes) {
        for (int i = 0; i < 57; ++i) damaged.append(static_cast<char>(i * 37 + 11));
      }
      // Other bytes of the sound key's length: nothing but its check tells them from a key.
      if (damage == Damage::sameSize) {
        for (qint64 i = 0; i < soundSize; ++i) damaged.append(static_cast<char>(i * 53 + 7));
      }
      QFile file(keyPath);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(damaged);
    }

    // What the old key sealed cannot be read; a new secret is sealed and read with a new key.
    EXPECT_EQ(SecretProtector::unprotect(sealed), std::nullopt);
    const QString again = SecretProtector::protect(u"new sign-in"_s);
    EXPECT_EQ(SecretProtector::unprotect(again), u"new sign-in"_s);
    EXPECT_EQ(SecretProtector::unprotect(sealed), std::nullopt);
    QCoreApplication::processEvents();

    const QStringList kept = keptCopies();
    ASSERT_EQ(kept.size(), 1) << "set aside once, however often the key is read";
    EXPECT_TRUE(QRegularExpression(u"^push-secret\\.key\\.broken-\\d{8}-\\d{6}$"_s).match(kept.at(0)).hasMatch())
        << kept.at(0).toStdString();
    const QString keptPath = QFileInfo(keyPath).absolutePath() + u'/' + kept.at(0);
    EXPECT_EQ(bytesOf(damage == Damage::folder ? keptPath + u"/note"_s : keptPath), damaged)
        << "kept as it was, for a recovery by hand";
    EXPECT_TRUE(QFileInfo(keyPath).isFile());
    EXPECT_EQ(QFileInfo(keyPath).size(), 48);
    EXPECT_EQ(QFile::permissions(keyPath) & 0x0077, QFileDevice::Permissions()) << "the new key is this user's alone";
    EXPECT_EQ(log.matching(u"error:[secret_protector] [loadKey] the key file is "_s + QString::fromLatin1(why) +
                           u", kept it as "_s + kept.at(0))
                  .size(),
              1)
        << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(told, QList<QStringList>{QStringList{u"push-secret.key"_s}});
  }
}

// A key file an older run wrote, the key alone, still opens what it sealed and gets its check
// added in place: no damage, nothing set aside, nobody told, and from then on other bytes of its
// length are told from it.
TEST_F(SecretProtectorKeyTest, AKeyWithoutItsCheckKeepsOpeningWhatItSealedAndGetsTheCheck) {
  QDir().mkpath(QFileInfo(keyPath).absolutePath());
  const QString sealed = SecretProtector::protect(u"saved sign-in"_s);
  const QByteArray keyAlone = bytesOf(keyPath).left(32);
  ASSERT_EQ(keyAlone.size(), 32);
  {
    QFile file(keyPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(keyAlone), 32);
  }
  EXPECT_EQ(SecretProtector::unprotect(sealed), u"saved sign-in"_s);
  QCoreApplication::processEvents();
  EXPECT_EQ(QFileInfo(keyPath).size(), 48);
  EXPECT_EQ(bytesOf(keyPath).left(32), keyAlone) << "the key itself changed";
  EXPECT_EQ(QFile::permissions(keyPath) & 0x0077, QFileDevice::Permissions());
  EXPECT_EQ(SecretProtector::unprotect(sealed), u"saved sign-in"_s);
  EXPECT_TRUE(keptCopies().isEmpty());
  EXPECT_TRUE(told.isEmpty());
  EXPECT_FALSE(log.contains(u"error:"_s)) << log.lines().join(u'\n').toStdString();
}

// Read from a worker thread, the damage still reaches the user, on the UI thread, once.
TEST_F(SecretProtectorKeyTest, DamageMetOnTwoWorkerThreadsAtOnceIsSetAsideAndToldOnce) {
  QDir().mkpath(QFileInfo(keyPath).absolutePath());
  QFile file(keyPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("short");
  file.close();
  QString first;
  QString second;
  std::thread a([&] { first = SecretProtector::protect(u"a"_s); });
  std::thread b([&] { second = SecretProtector::protect(u"b"_s); });
  a.join();
  b.join();
  EXPECT_TRUE(told.isEmpty()) << "told on the UI thread, not the worker's";
  QCoreApplication::processEvents();
  EXPECT_EQ(told, QList<QStringList>{QStringList{u"push-secret.key"_s}});
  EXPECT_EQ(keptCopies().size(), 1);
  EXPECT_EQ(SecretProtector::unprotect(first), u"a"_s) << "both threads sealed with the one new key";
  EXPECT_EQ(SecretProtector::unprotect(second), u"b"_s);
}

// A damaged key that cannot be moved aside stays as it is: no new key is written over it.
TEST_F(SecretProtectorKeyTest, ADamagedKeyThatCannotBeSetAsideIsLeftAsItIs) {
  if (::geteuid() == 0) GTEST_SKIP() << "root renames in a read-only folder";
  const QString folder = QFileInfo(keyPath).absolutePath();
  QDir().mkpath(folder);
  QFile file(keyPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("short");
  file.close();
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_THROW(SecretProtector::protect(u"a"_s), std::runtime_error);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(bytesOf(keyPath), QByteArray("short"));
  EXPECT_TRUE(keptCopies().isEmpty());
  EXPECT_TRUE(log.contains(u"error:[secret_protector] [loadKey] the key file"_s));
}

}  // namespace
