#include "file_name_localizer.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <functional>

#include "app_localizations.h"
#include "file_host_context.h"
#include "file_item_attrs.h"
#include "l10n.h"
#include "model/file/r_file_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using SpecialText = std::function<QString(SystemType)>;

// Read when called, so a change of language shows at once.
const QHash<QString, SpecialText>& specialTranslations() {
  static const QHash<QString, SpecialText> table{
      {u"#desktop"_s, [](SystemType) { return l10n().desktop(); }},
      {u"#personal"_s, [](SystemType) { return l10n().documents(); }},
      {u"#downloads"_s, [](SystemType) { return l10n().downloads(); }},
      {u"#pictures"_s, [](SystemType) { return l10n().pictures(); }},
      {u"#videos"_s,
       [](SystemType type) { return type == SystemType::macos ? l10n().movies() : l10n().videos(); }},
      {u"#music"_s, [](SystemType) { return l10n().music(); }},
      {u"#users"_s, [](SystemType) { return l10n().personal(); }},
  };
  return table;
}

// The path tables keep the language of their first use for the life of the engine.
const QHash<QString, QString>& defaultFolderTranslations() {
  static const QHash<QString, QString> table{
      {u"desktop"_s, l10n().desktop()},   {u"documents"_s, l10n().documents()},
      {u"downloads"_s, l10n().downloads()}, {u"pictures"_s, l10n().pictures()},
      {u"movies"_s, l10n().movies()},     {u"videos"_s, l10n().videos()},
      {u"music"_s, l10n().music()},
  };
  return table;
}

const QHash<QString, QString>& ohosPcFolderTranslations() {
  static const QHash<QString, QString> table{
      {u"desktop"_s, l10n().desktop()},  {u"documents"_s, l10n().documents()},
      {u"download"_s, l10n().downloads()}, {u"images"_s, l10n().pictures()},
      {u"videos"_s, l10n().videos()},    {u"music"_s, l10n().music()},
  };
  return table;
}

QString editedOrOwnName(const RFileItem& item) {
  const QString edited = ExtensionViewModelOnRFileItem::editName(item);
  return edited.isEmpty() ? item.fileName : edited;
}

}  // namespace

QString FileNameLocalizer::getLocalizedFolderName(const RFileItem* item, std::optional<SystemType> systemType) {
  if (!item) return {};
  const SystemType system = systemType.value_or(FileHostContext::localSystemType());
  const QString lowerSpecial = item->specialName.toLower();
  if (lowerSpecial == u"#drives"_s || lowerSpecial == u"#emptyroot"_s) return getDrivesName(system);
  if (!item->isDir) return editedOrOwnName(*item);
  if (!item->specialName.isEmpty()) {
    const auto found = specialTranslations().constFind(item->specialName);
    if (found != specialTranslations().constEnd()) {
      const QString text = found.value()(system);
      if (!text.isEmpty()) return text;
    }
  }
  const QChar separator = system == SystemType::windows ? u'\\' : u'/';
  QString path = item->fullPath;
  if (path.endsWith(separator)) path.chop(1);
  const QStringList segments = path.split(separator);
  const QString last = segments.last();
  if (!last.contains(u'.')) {
    const bool harmony = system == SystemType::harmony;
    if (segments.size() == (harmony ? 5 : 4)) {
      const QString text = (harmony ? ohosPcFolderTranslations() : defaultFolderTranslations()).value(last.toLower());
      if (!text.isEmpty()) return text;
    }
  }
  return editedOrOwnName(*item);
}

QString FileNameLocalizer::getDrivesName(SystemType systemType) {
  switch (systemType) {
    case SystemType::windows:
    case SystemType::macos:
    case SystemType::linux:
    case SystemType::harmony:
      return l10n().deviceDescription();
    default:
      return l10n().thisDevice();
  }
}
