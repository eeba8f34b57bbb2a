/*
 * Runs the generator as a separate process through runGenerator and judges it from outside: by
 * exit code, by what it prints and by the files it leaves. Exit code 1 goes with refused tables or
 * a missing input, 2 with a bad command line and 0 with success. Tables come from the fixture
 * folder or are written into a temporary folder by the test itself.
 */
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "generator_run.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The same string serves as argument and as expected prefix, so a report must repeat the path
// exactly as it was given.
QString fixture(const QString& name) { return QString::fromUtf8(VN_L10N_FIXTURES) + u'/' + name; }

// Each bad table stops the build with one line naming the file, the line, the key and the language.
TEST(CatalogueGenerator, RefusesBadTablesNamingFileKeyAndLanguage) {
  struct Case {
    QString file;
    QString expected;  // after the file name
  };
  const Case cases[] = {
      {u"missing_korean.l10n"_s, u":1: payRetry [ko]: missing"_s},
      {u"empty_thai.l10n"_s, u":6: payRetry [th]: empty text"_s},
      {u"vietnamese_drops_seconds.l10n"_s,
       u":7: creditQrRejectButton [vi]: drops placeholder {seconds} without an omit mark"_s},
      {u"traditional_equals_simplified.l10n"_s, u":9: deviceIdLabel [zh_TW]: equals its zh text"_s},
      {u"traditional_missing.l10n"_s,
       u":1: payFailed [zh_TW]: missing: ICU's Hans-Hant transliteration changes the zh text (to \"支付失敗\")"_s},
      {u"undeclared_placeholder.l10n"_s, u":6: versionNum [th]: uses undeclared placeholder {verison}"_s},
  };
  // One folder serves all the generate runs, so the emptiness check after the loops covers every
  // case at once.
  QTemporaryDir out;
  for (const Case& c : cases) {
    for (const QString& command : {u"check"_s, u"generate"_s}) {
      QStringList arguments{command};
      if (command == u"generate"_s) arguments << u"--out"_s << out.path();
      const GeneratorRun run = runGenerator(arguments << fixture(c.file));
      EXPECT_EQ(run.exitCode, 1) << c.file.toStdString();
      EXPECT_TRUE(run.err.contains(u"error: "_s + fixture(c.file) + c.expected))
          << c.file.toStdString() << "\n" << run.err.toStdString();
    }
  }
  // A refused catalogue writes nothing, so the build cannot go on with half a catalogue.
  EXPECT_TRUE(QDir(out.path()).isEmpty());
}

TEST(CatalogueGenerator, KeyWrittenInTwoAreasNamesBothPlaces) {
  // The argument order matters: the second table gets the report, and the report points back to
  // the first.
  const GeneratorRun run = runGenerator({u"check"_s, fixture(u"duplicate_a.l10n"_s), fixture(u"duplicate_b.l10n"_s)});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(fixture(u"duplicate_b.l10n"_s) + u":1: retryLater: key written twice; first at "_s +
                               fixture(u"duplicate_a.l10n"_s) + u":1"_s))
      << run.err.toStdString();
}

TEST(CatalogueGenerator, SettingReferencesMustNameAnInstallationSetting) {
  QTemporaryDir dir;
  QFile table(dir.filePath(u"links.l10n"_s));
  ASSERT_TRUE(table.open(QIODevice::WriteOnly));
  table.write("key helpImage\n");
  // All seven languages are written, since a missing one would be a fault of its own and the last
  // run below expects exit code 0.
  for (const char* lang : {"en", "id", "ja", "ko", "th", "vi", "zh"}) {
    table.write(QByteArray(lang) + " \"https://{$images.hots}/help.webp\"\n");
  }
  // Closing flushes the buffered text to disk; the generator is another process and would not see
  // it otherwise.
  table.close();
  QDir().mkpath(dir.filePath(u"settings"_s));
  QFile fragment(dir.filePath(u"settings/images.ini"_s));
  ASSERT_TRUE(fragment.open(QIODevice::WriteOnly));
  // The section exists and only the key differs (host against hots), so the report has to come
  // from looking up the full name.
  fragment.write("[images]\nhost=127.0.0.1\n");
  fragment.close();

  const GeneratorRun typo = runGenerator({u"check"_s, u"--settings"_s, dir.filePath(u"settings"_s), table.fileName()});
  EXPECT_EQ(typo.exitCode, 1);
  EXPECT_TRUE(typo.err.contains(u"helpImage [en]: {$images.hots} is not an installation setting"_s))
      << typo.err.toStdString();
  // Without the fragments the reference is only checked for its form.
  EXPECT_EQ(runGenerator({u"check"_s, table.fileName()}).exitCode, 0);
}

TEST(CatalogueGenerator, GeneratesOnceAndLeavesUnchangedFilesAlone) {
  QTemporaryDir out;
  // The input here is a folder, not a table file.
  const QStringList arguments{u"generate"_s, u"--out"_s, out.path(), fixture(u"../../../tests/fixtures"_s)};
  const GeneratorRun first = runGenerator(arguments);
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  EXPECT_TRUE(first.out.contains(u"2 keys in 1 table(s)"_s)) << first.out.toStdString();
  // The list is in name order because it is compared whole with the sorted folder listing, so an
  // extra file fails as surely as a missing one. zh_TW has no files of its own in it.
  const QStringList expected{u"app_localizations.h"_s,    u"app_localizations_en.cpp"_s, u"app_localizations_en.h"_s,
                             u"app_localizations_id.cpp"_s, u"app_localizations_id.h"_s,  u"app_localizations_ja.cpp"_s,
                             u"app_localizations_ja.h"_s,  u"app_localizations_ko.cpp"_s, u"app_localizations_ko.h"_s,
                             u"app_localizations_th.cpp"_s, u"app_localizations_th.h"_s,  u"app_localizations_vi.cpp"_s,
                             u"app_localizations_vi.h"_s,  u"app_localizations_zh.cpp"_s, u"app_localizations_zh.h"_s};
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name), expected);

  // An unchanged catalogue must not touch its outputs, or every build recompiles every language.
  const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000);
  for (const QString& name : expected) {
    QFile file(out.filePath(name));
    // setFileTime needs an open file, and WriteOnly would truncate it; the second run would then
    // find changed content and have a reason to write.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
  }
  const GeneratorRun second = runGenerator(arguments);
  EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
  for (const QString& name : expected) {
    EXPECT_EQ(QFileInfo(out.filePath(name)).lastModified(), old) << name.toStdString();
  }
}

TEST(CatalogueGenerator, BadCommandLinesAreRefused) {
  EXPECT_EQ(runGenerator({}).exitCode, 2);
  // This table is faulty too, so 2 instead of 1 shows that the command line is refused before the
  // table's content counts.
  EXPECT_EQ(runGenerator({u"generate"_s, fixture(u"empty_thai.l10n"_s)}).exitCode, 2);  // no --out
  EXPECT_EQ(runGenerator({u"check"_s, u"--bogus"_s, fixture(u"empty_thai.l10n"_s)}).exitCode, 2);
  const GeneratorRun missing = runGenerator({u"check"_s, fixture(u"no_such.l10n"_s)});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains(u"no_such.l10n: no such table or folder"_s)) << missing.err.toStdString();
}

}  // namespace
