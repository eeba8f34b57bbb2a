// Damaged local stores as a user meets them on the demo stack: the app signed in once, closed, one
// of its stores (the sign-in box, the preferences' box, the account's base file) or the key that
// seals the saved sign-in damaged as a disk or a careless hand damages them (cut to nothing, a
// folder in its place, random bytes, and for the key other bytes of its own length), and the app
// started again. Each time the damaged copy is kept beside the original under a time stamp, the
// log says so as an error, and the main window tells the user once instead of signing out
// without a word.

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <optional>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Damage { empty, folder, randomBytes, sameSize };

QString damageName(Damage damage) {
  switch (damage) {
    case Damage::empty: return u"empty"_s;
    case Damage::folder: return u"folder"_s;
    case Damage::randomBytes: return u"randomBytes"_s;
    case Damage::sameSize: return u"sameSize"_s;
  }
  return {};
}

struct StoreCase {
  const char* name;
  // The file's name, and a part of the path it lies under (the first file of that name whose path
  // holds it, under the app's data or configuration folder).
  const char* fileName;
  const char* within;
  // What the error line of the log holds for it.
  const char* logged;
};

void PrintTo(const StoreCase& store, std::ostream* out) { *out << store.name; }

class DemoDamagedStoresE2eTest : public vn::test::DemoAppTest, public ::testing::WithParamInterface<StoreCase> {
 protected:
  QString consoleTail() const { return DemoAppTest::consoleTail(200); }

  // The sizes of the app's log files (its log folder's and its console's), to read what a start
  // adds to them.
  QHash<QString, qint64> logSizes() const {
    QHash<QString, qint64> sizes;
    for (const QString& file : logFiles()) sizes.insert(file, QFileInfo(file).size());
    return sizes;
  }
  QStringList logFiles(bool withConsole = true) const {
    QStringList files;
    if (withConsole) files << runtimeDir() + u"/app-console.log"_s;
    const QDir folder(filePath(u"data/Pexa/Tarvel/log"_s));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) files << folder.filePath(name);
    return files;
  }
  // What the logs gained since `before`: the console, which each start begins afresh, and a log
  // file that is new or was started again, whole.
  QByteArray logSince(const QHash<QString, qint64>& before, bool withConsole = true) const {
    QByteArray text;
    const QString console = runtimeDir() + u"/app-console.log"_s;
    for (const QString& name : logFiles(withConsole)) {
      QFile file(name);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const qint64 from = name == console ? 0 : before.value(name, 0);
      if (file.size() >= from) file.seek(from);
      text += file.readAll();
    }
    return text;
  }

  // Where the store of this case lies once the app has written it.
  QString locate(const StoreCase& store) const {
    for (const QString& top : {u"data"_s, u"config"_s}) {
      QDirIterator it(filePath(top), {QString::fromUtf8(store.fileName)}, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString found = it.next();
        if (found.contains(QString::fromUtf8(store.within))) return found;
      }
    }
    return {};
  }
  // What was set aside beside `path` (its "<name>.broken-<time stamp>" siblings), the database's
  // side files that went with it left out.
  static QStringList setAside(const QString& path, bool withSideFiles = false) {
    const QFileInfo info(path);
    QStringList found =
        info.dir().entryList({info.fileName() + u".broken-*"_s}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!withSideFiles) {
      found.removeIf([](const QString& name) {
        return name.endsWith(u"-wal"_s) || name.endsWith(u"-shm"_s) || name.endsWith(u"-journal"_s);
      });
    }
    return found;
  }
  static bool removeAny(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
    return !info.exists() || QFile::remove(path);
  }
  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static bool write(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
  }

  // The main window's texts until one of them is the notice that the saved sign-in is gone, which
  // shows for a few seconds only.
  std::optional<ShownText> waitForNotice(int timeoutMs) const {
    std::optional<ShownText> notice;
    vn::test::waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts();
          notice = find(texts, u"Session expired, login again"_s);
          if (!notice) notice = find(texts, u"账号登录信息失效，请重新登录"_s);
          return notice.has_value();
        },
        timeoutMs);
    return notice;
  }
  void stopApp() {
    app.terminate();
    if (!app.waitForFinished(20000)) {
      app.kill();
      app.waitForFinished(5000);
    }
  }
};

TEST_P(DemoDamagedStoresE2eTest, EachFormOfDamageIsSetAsideLoggedAndToldOnce) {
  const StoreCase store = GetParam();
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  stopApp();

  // What the signed-in app left, kept so that each round starts from the same sound stores.
  const QString path = locate(store);
  ASSERT_FALSE(path.isEmpty()) << store.fileName << " was not written under " << filePath(u"data"_s).toStdString();
  ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
  const QString sideFiles[] = {u"-wal"_s, u"-shm"_s, u"-journal"_s};
  const QString kept = filePath(u"kept"_s);
  ASSERT_TRUE(QDir().mkpath(kept));
  ASSERT_TRUE(QFile::copy(path, kept + u"/store"_s));
  for (const QString& side : sideFiles) {
    if (QFileInfo::exists(path + side)) {
      ASSERT_TRUE(QFile::copy(path + side, kept + u"/store"_s + side));
    }
  }

  // Other bytes of a database's own length are random bytes to it; for the key, whose bytes are
  // random, only its length is left to go by.
  QList<Damage> damages{Damage::empty, Damage::folder, Damage::randomBytes};
  if (QString::fromUtf8(store.fileName) == u"push-secret.key"_s) damages << Damage::sameSize;
  for (const Damage damage : damages) {
    const QString form = damageName(damage);
    SCOPED_TRACE(form.toStdString());
    // Back to the sound store, nothing set aside yet.
    for (const QString& old : setAside(path, true)) ASSERT_TRUE(removeAny(QFileInfo(path).dir().filePath(old)));
    ASSERT_TRUE(removeAny(path));
    ASSERT_TRUE(QFile::copy(kept + u"/store"_s, path));
    for (const QString& side : sideFiles) {
      ASSERT_TRUE(removeAny(path + side));
      if (QFileInfo::exists(kept + u"/store"_s + side)) {
        ASSERT_TRUE(QFile::copy(kept + u"/store"_s + side, path + side));
      }
    }

    QByteArray damaged;
    switch (damage) {
      case Damage::empty: ASSERT_TRUE(write(path, {})); break;
      case Damage::folder:
        // A folder with something in it: setting it aside must move it whole.
        ASSERT_TRUE(removeAny(path));
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_TRUE(write(path + u"/left-behind"_s, "x"));
        break;
      case Damage::randomBytes:
        // The whole database replaced: a write-ahead log left beside it would still hold every
        // page of the sound one.
        for (const QString& side : sideFiles) ASSERT_TRUE(removeAny(path + side));
        damaged.resize(4096);
        for (char& byte : damaged) byte = char(QRandomGenerator::global()->bounded(256));
        // Random bytes that still start like a database are another kind of damage.
        damaged[0] = '\x7f';
        ASSERT_TRUE(write(path, damaged));
        break;
      case Damage::sameSize:
        damaged = read(path);
        ASSERT_FALSE(damaged.isEmpty());
        for (char& byte : damaged) byte = char(byte ^ char(1 + QRandomGenerator::global()->bounded(255)));
        ASSERT_TRUE(write(path, damaged));
        break;
    }

    const QHash<QString, qint64> logsBefore = logSizes();
    // The log's stamps are in whole milliseconds.
    const QDateTime startedAt = QDateTime::currentDateTime().addMSecs(-1);
    openApp();
    ASSERT_TRUE(vn::test::waitUntil([&] { return mainWindow().first != 0; }, 90000))
        << "the app did not come up; " << consoleTail().toStdString();
    const std::optional<ShownText> notice = waitForNotice(60000);
    const QString picture = vn::test::saveScreen(
        mainWindow().second, u"DemoDamagedStoresE2eTest_%1_%2"_s.arg(QString::fromUtf8(store.name), form));
    EXPECT_TRUE(notice.has_value()) << "the user was not told (" << picture.toStdString()
                                    << "); shown: " << joined(shownTexts()).toStdString() << "\n"
                                    << consoleTail().toStdString();

    // The damaged copy beside the original, as it was; a sound store in its place.
    const QStringList aside = setAside(path);
    ASSERT_EQ(aside.size(), 1) << "set aside beside " << path.toStdString() << ": " << aside.join(u", "_s).toStdString();
    EXPECT_TRUE(QRegularExpression(u"\\.broken-\\d{8}-\\d{6}$"_s).match(aside.first()).hasMatch())
        << aside.first().toStdString();
    const QString keptAs = QFileInfo(path).dir().filePath(aside.first());
    switch (damage) {
      case Damage::empty:
        EXPECT_TRUE(QFileInfo(keptAs).isFile());
        EXPECT_EQ(QFileInfo(keptAs).size(), 0);
        break;
      case Damage::folder: EXPECT_TRUE(QFileInfo::exists(keptAs + u"/left-behind"_s)) << keptAs.toStdString(); break;
      case Damage::randomBytes:
      case Damage::sameSize: EXPECT_EQ(read(keptAs), damaged) << "the damaged bytes were not kept as they were"; break;
    }
    EXPECT_FALSE(QFileInfo(path).isDir()) << "the folder is still in the store's place";

    // An error line names it; the user was told once in this start. The console repeats the log's
    // lines, so each counts once in either.
    const QByteArray log = logSince(logsBefore);
    QStringList related;
    for (const QByteArray& line : log.split('\n')) {
      if (line.contains(store.fileName) || line.contains("broken") || line.contains("storeDamage")) {
        related << QString::fromUtf8(line);
      }
    }
    const QString relatedText = related.join(u'\n');
    EXPECT_TRUE(log.contains(store.logged)) << "no error line holding \"" << store.logged
                                            << "\"; the start's lines about it:\n" << relatedText.toStdString();
    // The app before may still flush its last lines into the console this start began afresh:
    // only the lines stamped since this start count, each once (the console repeats the log's).
    QSet<QString> toldLines;
    const QRegularExpression stamped(u"^\\[\\d+\\] (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) .*\\[shell_services\\] \\[storeDamage\\] told the user"_s);
    for (const QByteArray& line : logSince(logsBefore).split('\n')) {
      const QRegularExpressionMatch match = stamped.match(QString::fromUtf8(line));
      if (match.hasMatch() && QDateTime::fromString(match.captured(1), u"yyyy-MM-dd HH:mm:ss.zzz"_s) >= startedAt) {
        toldLines.insert(QString::fromUtf8(line.trimmed()));
      }
    }
    const qsizetype told = toldLines.size();
    EXPECT_EQ(told, 1) << "told " << told << " times; the start's lines about it:\n" << relatedText.toStdString();
    stopApp();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, DemoDamagedStoresE2eTest,
    ::testing::Values(StoreCase{"signInBox", "pexaHiveStore", "", "[p_store] [init] PStore could not open its box"},
                      StoreCase{"preferences", "app_prefs", "", "[hive_key_store_impl] [init] app_prefs could not be opened"},
                      StoreCase{"accountBase", "base", "/accounts/", "[vn_account_local] [loadFromLocalFile] the base file could not be read"},
                      StoreCase{"signInKey", "push-secret.key", "/vornic/", "[secret_protector] [loadKey] the key file is"}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

}  // namespace
