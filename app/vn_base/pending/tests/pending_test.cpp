// The pending list against what it stands for: the README's list of what the program does not do,
// and the tree, where an owner that landed must have taken its placeholders with it.
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include "pending.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString readmeSection() {
  QFile readme(QString::fromUtf8(VN_SOURCE_DIR) + u"/README.md"_s);
  if (!readme.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(readme.readAll());
  const qsizetype start = text.indexOf(u"## What it does not do"_s);
  if (start < 0) return {};
  const qsizetype end = text.indexOf(u"\n## "_s, start + 1);
  // One line per paragraph, so that a name broken over two lines still matches.
  return text.mid(start, end < 0 ? -1 : end - start).simplified();
}

// Every class and struct defined in the program's sources.
QSet<QString> definedTypes() {
  QSet<QString> types;
  static const QRegularExpression definition(u"^\\s*(?:class|struct)\\s+(\\w+)(?:\\s+final)?\\s*[:{]"_s,
                                             QRegularExpression::MultilineOption);
  QDirIterator files(QString::fromUtf8(VN_SOURCE_DIR) + u"/app"_s, {u"*.h"_s, u"*.cpp"_s}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (auto it = definition.globalMatch(text); it.hasNext();) types.insert(it.next().captured(1));
  }
  return types;
}

TEST(PendingList, EveryEntryIsCompleteAndNamedOnce) {
  QSet<QString> names;
  for (const vn::PendingEntry& entry : vn::Pending::entries()) {
    SCOPED_TRACE(entry.name.toStdString());
    EXPECT_FALSE(entry.owner.isEmpty());
    EXPECT_FALSE(entry.subsystem.isEmpty());
    EXPECT_FALSE(entry.userSees.isEmpty());
    EXPECT_FALSE(entry.area.isEmpty());
    EXPECT_FALSE(names.contains(entry.name)) << "listed twice";
    names.insert(entry.name);
    EXPECT_TRUE(vn::Pending::printed().contains(entry.name + u"\n  owner: "_s + entry.owner));
  }
  EXPECT_FALSE(vn::Pending::find(u"no such placeholder"_s).has_value());
}

TEST(PendingList, EveryAreaIsOneTheReadmeSaysIsNotDone) {
  const QString section = readmeSection();
  ASSERT_FALSE(section.isEmpty()) << "README.md has no \"What it does not do\"";
  for (const vn::PendingEntry& entry : vn::Pending::entries()) {
    EXPECT_TRUE(section.contains(entry.area.simplified(), Qt::CaseInsensitive))
        << entry.name.toStdString() << ": the README does not name \"" << entry.area.toStdString() << "\"";
  }
}

TEST(PendingList, NoEntryWaitsForAnOwnerThatLanded) {
  const QSet<QString> types = definedTypes();
  ASSERT_TRUE(types.contains(u"Pending"_s)) << "the tree was not read";
  for (const vn::PendingEntry& entry : vn::Pending::entries()) {
    EXPECT_FALSE(types.contains(entry.owner))
        << entry.name.toStdString() << " waits for " << entry.owner.toStdString()
        << ", which exists: wire the placeholder to it and drop the entry";
  }
}

}  // namespace
