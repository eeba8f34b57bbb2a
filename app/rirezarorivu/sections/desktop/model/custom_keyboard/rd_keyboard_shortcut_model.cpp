#include "rd_keyboard_shortcut_model.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborValue>
#include <QtCore/QStringList>

#include <array>
#include <stdexcept>

#include "app_localizations.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::array<const char16_t*, RdShortcutTypeExtension::kCount> kNames = {
    u"shortcutCopy",         u"shortcutPaste",         u"shortcutCut",
    u"shortcutSelectAll",    u"shortcutUndo",          u"shortcutSave",
    u"shortcutFind",         u"shortcutShowDesktop",   u"shortcutSwitchWindow",
    u"shortcutCloseWindow",  u"shortcutRun",           u"shortcutLockScreen",
    u"shortcutOpenExplorer", u"shortcutOpenTaskManager", u"shortcutCtrlAltDel",
    u"shortcutWindowScreenshot", u"shortcutSearch",    u"shortcutQuitApp",
    u"shortcutMoveToTrash",  u"shortcutRefreshPage",   u"custom",
};

QCborValue timeValue(const std::optional<QDateTime>& time) {
  return time ? QCborValue(RdKeyboardShortcutModel::formatTime(*time)) : QCborValue(QCborValue::Null);
}

std::optional<QDateTime> parseTime(const std::optional<QString>& text, const char* member) {
  if (!text) return std::nullopt;
  const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
  if (!time.isValid()) {
    throw std::invalid_argument(std::string("invalid date-time in ") + member + ": " + text->toStdString());
  }
  return time;
}

}  // namespace

QString RdShortcutTypeExtension::name(RdShortcutType type) {
  const int index = int(type);
  return index >= 0 && index < kCount ? QString::fromUtf16(kNames[size_t(index)]) : u"custom"_s;
}

QString RdShortcutTypeExtension::toString(RdShortcutType type) { return u"RdShortcutType."_s + name(type); }

std::optional<RdShortcutType> RdShortcutTypeExtension::fromName(const QString& text) {
  for (int i = 0; i < kCount; ++i) {
    if (text == QStringView(kNames[size_t(i)])) return RdShortcutType(i);
  }
  return std::nullopt;
}

QString RdShortcutTypeExtension::getDisplayName(RdShortcutType type, const AppLocalizations& l10n) {
  switch (type) {
    case RdShortcutType::shortcutCopy: return l10n.copy();
    case RdShortcutType::shortcutPaste: return l10n.pasteOperation();
    case RdShortcutType::shortcutCut: return l10n.shortcutCut();
    case RdShortcutType::shortcutSelectAll: return l10n.allSelectOperation();
    case RdShortcutType::shortcutUndo: return l10n.shortcutUndo();
    case RdShortcutType::shortcutSave: return l10n.save();
    case RdShortcutType::shortcutFind: return l10n.shortcutFind();
    case RdShortcutType::shortcutShowDesktop: return l10n.shortcutShowDesktop();
    case RdShortcutType::shortcutSwitchWindow: return l10n.shortcutSwitchWindow();
    case RdShortcutType::shortcutCloseWindow: return l10n.shortcutCloseWindow();
    case RdShortcutType::shortcutRun: return l10n.shortcutRun();
    case RdShortcutType::shortcutLockScreen: return l10n.shortcutLockScreen();
    case RdShortcutType::shortcutOpenExplorer: return l10n.shortcutOpenExplorer();
    case RdShortcutType::shortcutOpenTaskManager: return l10n.shortcutOpenTaskManager();
    // The same in every language, whatever a translation of the key says.
    case RdShortcutType::shortcutCtrlAltDel: return u"Ctrl + Alt + Del"_s;
    case RdShortcutType::shortcutWindowScreenshot: return l10n.shortcutWindowScreenshot();
    case RdShortcutType::shortcutSearch: return l10n.search();
    case RdShortcutType::shortcutQuitApp: return l10n.shortcutQuitApp();
    case RdShortcutType::shortcutMoveToTrash: return l10n.shortcutMoveToTrash();
    case RdShortcutType::shortcutRefreshPage: return l10n.shortcutRefreshPage();
    case RdShortcutType::custom: break;
  }
  return {};
}

QString RdKeyboardShortcutModel::formatTime(const QDateTime& time) {
  return time.toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s);
}

QCborMap RdKeyboardShortcutModel::toJson() const {
  QCborArray keys;
  for (const auto& key : vkCodes) keys.append(key ? key->toJson() : RdKeyboardKeyModel().toJson());
  QCborMap map;
  map.insert(u"id"_s, id);
  map.insert(u"name"_s, name);
  map.insert(u"shortcutType"_s, RdShortcutTypeExtension::name(shortcutType));
  map.insert(u"vkCodes"_s, keys);
  map.insert(u"description"_s, description ? QCborValue(*description) : QCborValue(QCborValue::Null));
  map.insert(u"enabled"_s, enabled);
  map.insert(u"createTime"_s, timeValue(createTime));
  map.insert(u"updateTime"_s, timeValue(updateTime));
  return map;
}

RdKeyboardShortcutModel RdKeyboardShortcutModel::fromJson(const QCborMap& map) {
  const PexaMap read(map);
  RdKeyboardShortcutModel shortcut;
  const QCborValue keys = map.value(u"vkCodes"_s);
  if (!keys.isUndefined() && !keys.isNull()) {
    if (!keys.isArray()) throw std::invalid_argument("vkCodes is not an array");
    for (const QCborValue& key : keys.toArray()) {
      if (key.isMap()) shortcut.vkCodes.append(std::make_shared<const RdKeyboardKeyModel>(RdKeyboardKeyModel::fromJson(key.toMap())));
    }
  }
  shortcut.createTime = parseTime(read.nullableStringValue(u"createTime"_s), "createTime");
  shortcut.updateTime = parseTime(read.nullableStringValue(u"updateTime"_s), "updateTime");
  const QString type = read.safeStringValue(u"shortcutType"_s);
  shortcut.shortcutType = type.isEmpty() ? RdShortcutType::custom
                                         : RdShortcutTypeExtension::fromName(type).value_or(RdShortcutType::custom);
  shortcut.id = read.safeStringValue(u"id"_s);
  shortcut.name = read.safeStringValue(u"name"_s);
  shortcut.description = read.nullableStringValue(u"description"_s);
  shortcut.enabled = read.safeBoolValue(u"enabled"_s);
  return shortcut;
}

QString RdKeyboardShortcutModel::toString() const {
  QStringList codeTexts;
  for (const qint64 code : codes()) codeTexts.append(QString::number(code));
  return u"RdKeyboardShortcutModel{id: "_s + id + u", name: "_s + name + u", shortcutType: "_s +
         RdShortcutTypeExtension::toString(shortcutType) + u", vkCodes: ["_s + codeTexts.join(u", "_s) +
         u"], enabled: "_s + (enabled ? u"true"_s : u"false"_s) + u"}"_s;
}

QString RdKeyboardShortcutModel::getDisplayName(const AppLocalizations& l10n, std::optional<SystemType> systemType,
                                                bool useKeyCombination) const {
  if (shortcutType != RdShortcutType::custom) return RdShortcutTypeExtension::getDisplayName(shortcutType, l10n);
  if (!name.isEmpty() || !useKeyCombination || vkCodes.isEmpty()) return name;
  QStringList labels;
  for (const auto& key : vkCodes) {
    if (!key) continue;
    const std::optional<QString> label = key->getPlatformAbbreviatedText(systemType.value_or(SystemType::windows));
    if (label && !label->isEmpty()) labels.append(*label);
  }
  return labels.join(u" + "_s);
}

QList<qint64> RdKeyboardShortcutModel::codes() const {
  QList<qint64> list;
  for (const auto& key : vkCodes) list.append(key ? key->vkCode : 0);
  return list;
}

bool RdKeyboardShortcutModel::isMouseShortcut() const {
  for (const auto& key : vkCodes) {
    if (key && isMouseCode(key->vkCode)) return true;
  }
  return false;
}
