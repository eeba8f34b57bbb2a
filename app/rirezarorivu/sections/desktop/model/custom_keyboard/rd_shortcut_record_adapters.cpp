#include "rd_shortcut_record_adapters.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QVariantList>

#include <array>

#include "box_store_error.h"
#include "rd_keyboard_key_model.h"
#include "rd_keyboard_shortcut_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Fields = QHash<int, QVariant>;

// A later duplicate number replaces the earlier value; unknown numbers are read and kept unused.
Fields readFields(BoxBinaryReader& reader) {
  Fields fields;
  const int count = reader.readByte();
  for (int i = 0; i < count; ++i) {
    const int number = reader.readByte();
    fields.insert(number, reader.read());
  }
  return fields;
}

[[noreturn]] void typeError(const QString& record, int field, const QString& expected) {
  throw BoxStoreError(record + u": field "_s + QString::number(field) + u" is not "_s + expected);
}

QString requiredText(const Fields& fields, int number, const QString& record) {
  const QVariant value = fields.value(number);
  if (value.metaType().id() != QMetaType::QString) typeError(record, number, u"a text"_s);
  return value.toString();
}

std::optional<QString> optionalText(const Fields& fields, int number, const QString& record) {
  const QVariant value = fields.value(number);
  if (!value.isValid()) return std::nullopt;
  if (value.metaType().id() != QMetaType::QString) typeError(record, number, u"a text or null"_s);
  return value.toString();
}

std::optional<QDateTime> optionalTime(const Fields& fields, int number, const QString& record) {
  const QVariant value = fields.value(number);
  if (!value.isValid()) return std::nullopt;
  if (value.metaType().id() != QMetaType::QDateTime) typeError(record, number, u"a date-time or null"_s);
  return value.toDateTime();
}

QVariant textOrNull(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }
QVariant timeOrNull(const std::optional<QDateTime>& time) { return time ? QVariant(*time) : QVariant(); }

using KeyText = std::optional<QString> RdKeyboardKeyModel::*;
using KeyIcon = PexaIconData RdKeyboardKeyModel::*;

// Fields 1 to 14.
constexpr std::array<KeyText, 14> kTexts = {
    &RdKeyboardKeyModel::text,           &RdKeyboardKeyModel::windowsText,
    &RdKeyboardKeyModel::macosText,      &RdKeyboardKeyModel::linuxText,
    &RdKeyboardKeyModel::androidText,    &RdKeyboardKeyModel::iosText,
    &RdKeyboardKeyModel::harmonyText,    &RdKeyboardKeyModel::abbreviatedText,
    &RdKeyboardKeyModel::windowsAbbreviatedText, &RdKeyboardKeyModel::macosAbbreviatedText,
    &RdKeyboardKeyModel::linuxAbbreviatedText,   &RdKeyboardKeyModel::androidAbbreviatedText,
    &RdKeyboardKeyModel::iosAbbreviatedText,     &RdKeyboardKeyModel::harmonyAbbreviatedText,
};

// Fields 15 to 30.
constexpr std::array<KeyIcon, 16> kIcons = {
    &RdKeyboardKeyModel::icon,         &RdKeyboardKeyModel::darkIcon,
    &RdKeyboardKeyModel::windowsIcon,  &RdKeyboardKeyModel::windowsDarkIcon,
    &RdKeyboardKeyModel::macosIcon,    &RdKeyboardKeyModel::macosDarkIcon,
    &RdKeyboardKeyModel::linuxIcon,    &RdKeyboardKeyModel::linuxDarkIcon,
    &RdKeyboardKeyModel::androidIcon,  &RdKeyboardKeyModel::androidDarkIcon,
    &RdKeyboardKeyModel::iosIcon,      &RdKeyboardKeyModel::iosDarkIcon,
    &RdKeyboardKeyModel::harmonyIcon,  &RdKeyboardKeyModel::harmonyDarkIcon,
    &RdKeyboardKeyModel::selectedIcon, &RdKeyboardKeyModel::selectedDarkIcon,
};

}  // namespace

QMetaType RdKeyboardShortcutModelAdapter::valueType() const { return QMetaType::fromType<RdKeyboardShortcutModel>(); }

QVariant RdKeyboardShortcutModelAdapter::read(BoxBinaryReader& reader) const {
  const QString record = u"RdKeyboardShortcutModel"_s;
  const Fields fields = readFields(reader);
  RdKeyboardShortcutModel shortcut;
  shortcut.id = requiredText(fields, 0, record);
  shortcut.name = requiredText(fields, 1, record);
  const QVariant keys = fields.value(2);
  if (keys.metaType().id() != QMetaType::QVariantList) typeError(record, 2, u"a list"_s);
  for (const QVariant& key : keys.toList()) {
    if (key.metaType() != QMetaType::fromType<RdKeyboardKeyModel>()) typeError(record, 2, u"a list of keys"_s);
    shortcut.vkCodes.append(std::make_shared<const RdKeyboardKeyModel>(key.value<RdKeyboardKeyModel>()));
  }
  shortcut.description = optionalText(fields, 3, record);
  const QVariant enabled = fields.value(4);
  if (enabled.metaType().id() != QMetaType::Bool) typeError(record, 4, u"a bool"_s);
  shortcut.enabled = enabled.toBool();
  shortcut.createTime = optionalTime(fields, 5, record);
  shortcut.updateTime = optionalTime(fields, 6, record);
  const QVariant type = fields.value(7);
  if (type.metaType() != QMetaType::fromType<RdShortcutType>()) typeError(record, 7, u"a shortcut kind"_s);
  shortcut.shortcutType = type.value<RdShortcutType>();
  return QVariant::fromValue(shortcut);
}

void RdKeyboardShortcutModelAdapter::write(BoxBinaryWriter& writer, const QVariant& value) const {
  const RdKeyboardShortcutModel shortcut = value.value<RdKeyboardShortcutModel>();
  QVariantList keys;
  for (const auto& key : shortcut.vkCodes) keys.append(QVariant::fromValue(key ? *key : RdKeyboardKeyModel()));
  writer.writeByte(8);
  writer.writeByte(0);
  writer.write(shortcut.id);
  writer.writeByte(1);
  writer.write(shortcut.name);
  writer.writeByte(7);
  writer.write(QVariant::fromValue(shortcut.shortcutType));
  writer.writeByte(2);
  writer.write(keys);
  writer.writeByte(3);
  writer.write(textOrNull(shortcut.description));
  writer.writeByte(4);
  writer.write(shortcut.enabled);
  writer.writeByte(5);
  writer.write(timeOrNull(shortcut.createTime));
  writer.writeByte(6);
  writer.write(timeOrNull(shortcut.updateTime));
}

QMetaType RdShortcutTypeAdapter::valueType() const { return QMetaType::fromType<RdShortcutType>(); }

QVariant RdShortcutTypeAdapter::read(BoxBinaryReader& reader) const {
  const int index = reader.readByte();
  const RdShortcutType type = index >= 1 && index <= 20 ? RdShortcutType(index) : RdShortcutType::shortcutCopy;
  return QVariant::fromValue(type);
}

void RdShortcutTypeAdapter::write(BoxBinaryWriter& writer, const QVariant& value) const {
  writer.writeByte(quint8(int(value.value<RdShortcutType>())));
}

QMetaType RdKeyboardKeyModelAdapter::valueType() const { return QMetaType::fromType<RdKeyboardKeyModel>(); }

QVariant RdKeyboardKeyModelAdapter::read(BoxBinaryReader& reader) const {
  const QString record = u"RdKeyboardKeyModel"_s;
  const Fields fields = readFields(reader);
  RdKeyboardKeyModel key;
  const QVariant code = fields.value(0);
  if (code.metaType().id() != QMetaType::LongLong) typeError(record, 0, u"an integer"_s);
  key.vkCode = code.toLongLong();
  for (size_t i = 0; i < kTexts.size(); ++i) key.*kTexts[i] = optionalText(fields, int(i) + 1, record);
  // Fields 15 to 30 can only hold null: nothing can write an icon.
  return QVariant::fromValue(key);
}

void RdKeyboardKeyModelAdapter::write(BoxBinaryWriter& writer, const QVariant& value) const {
  const RdKeyboardKeyModel key = value.value<RdKeyboardKeyModel>();
  writer.writeByte(31);
  writer.writeByte(0);
  writer.write(QVariant(key.vkCode));
  for (size_t i = 0; i < kTexts.size(); ++i) {
    writer.writeByte(quint8(i + 1));
    writer.write(textOrNull(key.*kTexts[i]));
  }
  for (size_t i = 0; i < kIcons.size(); ++i) {
    writer.writeByte(quint8(i + 15));
    const PexaIconData& icon = key.*kIcons[i];
    writer.write(icon.isNull() ? QVariant() : QVariant::fromValue(icon));
  }
}
