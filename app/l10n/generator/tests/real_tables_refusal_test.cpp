#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include "generator_run.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The check over the checked-in tables, as l10n-check runs it.
GeneratorRun checkTables(const QString& dir) {
  return runGenerator({u"check"_s, u"--settings"_s, QString::fromUtf8(VN_INSTALL_SETTINGS_DIR), dir});
}

enum class Break { removeText, emptyText, dropPlaceholder };

struct BrokenText {
  QString file;  // the broken copy, empty when the key or its text was not found
  int line = 0;  // the line the check must name
};

bool isKeyLine(const QString& line, const QString& key) {
  return line == u"key "_s + key || line.startsWith(u"key "_s + key + u'(');
}

// Copies every table into `dir` and breaks one text in the copy of the table that holds the key,
// so each case follows the tables as they are written today.
BrokenText copyTablesBreaking(const QString& dir, const QString& key, const QString& language, Break how,
                              const QString& placeholder = {}) {
  const QDir tables(QString::fromUtf8(VN_L10N_TABLES));
  BrokenText broken;
  for (const QString& name : tables.entryList({u"*.l10n"_s}, QDir::Files, QDir::Name)) {
    QFile source(tables.filePath(name));
    if (!source.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(source.readAll()).split(u'\n');
    const auto keyLine = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return isKeyLine(l, key); });
    if (keyLine != lines.end()) {
      const QString prefix = language + u" \""_s;
      auto text = keyLine + 1;
      while (text != lines.end() && !text->isEmpty() && !text->startsWith(prefix)) ++text;
      if (text == lines.end() || text->isEmpty()) return {};
      const int textLine = int(text - lines.begin()) + 1;
      switch (how) {
        case Break::removeText:
          lines.erase(text);
          broken.line = int(keyLine - lines.begin()) + 1;
          break;
        case Break::emptyText:
          *text = prefix + u'"';
          broken.line = textLine;
          break;
        case Break::dropPlaceholder:
          if (!text->contains(placeholder)) return {};
          text->remove(placeholder);
          broken.line = textLine;
          break;
      }
      broken.file = QDir(dir).filePath(name);
    }
    QFile copy(QDir(dir).filePath(name));
    if (!copy.open(QIODevice::WriteOnly)) return {};
    copy.write(lines.join(u'\n').toUtf8());
  }
  return broken;
}

// One text broken in a copy of the real tables stops the check with exactly that text's key and
// language, and nothing else reported.
TEST(TableCheck, OneBrokenTextOfTheRealTablesFailsNamingKeyAndLanguage) {
  struct Case {
    QString key;
    QString language;
    Break how;
    QString message;
    QString placeholder;  // the one a dropPlaceholder case cuts
  };
  const Case cases[] = {
      {u"restartControl"_s, u"th"_s, Break::removeText, u"missing"_s, {}},
      {u"cover"_s, u"ja"_s, Break::emptyText, u"empty text"_s, {}},
      {u"rdPermKbPeerWaitingTips"_s, u"ko"_s, Break::dropPlaceholder,
       u"drops placeholder {seconds} without an omit mark"_s, u"{seconds}"_s},
      {u"hwSmartPdu"_s, u"id"_s, Break::removeText, u"missing"_s, {}},
      {u"retryAfterSeconds"_s, u"th"_s, Break::dropPlaceholder, u"drops placeholder {seconds} without an omit mark"_s,
       u"{seconds}"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString() + " [" + c.language.toStdString() + "]");
    QTemporaryDir dir;
    const BrokenText broken = copyTablesBreaking(dir.path(), c.key, c.language, c.how, c.placeholder);
    ASSERT_FALSE(broken.file.isEmpty()) << "the tables no longer hold this text";
    const GeneratorRun run = checkTables(dir.path());
    EXPECT_EQ(run.exitCode, 1);
    const QString expected = u"error: %1:%2: %3 [%4]: %5"_s.arg(broken.file, QString::number(broken.line), c.key,
                                                                  c.language, c.message);
    EXPECT_TRUE(run.err.contains(expected)) << expected.toStdString() << "\n" << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u": 1 problem(s) in "_s)) << run.err.toStdString();
  }
}

}  // namespace
