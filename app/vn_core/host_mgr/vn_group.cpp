#include "vn_group.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<qint64> groupInteger(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (value.isInteger()) return value.toInteger();
  // JSON numbers may arrive as doubles; only whole ones are integers.
  if (value.isDouble()) {
    const double number = value.toDouble();
    const auto whole = static_cast<qint64>(number);
    if (static_cast<double>(whole) == number) return whole;
  }
  return std::nullopt;
}

std::optional<QString> groupText(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<bool> groupFlag(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

template <typename T>
QCborValue groupOrNull(const std::optional<T>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}

QString groupShown(const std::optional<qint64>& value) {
  return value ? QString::number(*value) : u"null"_s;
}
QString groupShown(const std::optional<QString>& value) { return value.value_or(u"null"_s); }
QString groupShown(const std::optional<bool>& value) {
  if (!value) return u"null"_s;
  return *value ? u"true"_s : u"false"_s;
}

}  // namespace

VNGroup VNGroup::fromJson(const QCborMap& map) {
  VNGroup group;
  group.tagId = groupInteger(map, u"tag_id"_s);
  group.userId = groupInteger(map, u"user_id"_s);
  group.name = groupText(map, u"name"_s);
  group.bgColor = groupText(map, u"bg_color"_s);
  group.path = groupText(map, u"path"_s);
  group.depth = groupInteger(map, u"depth"_s);
  group.tagType = groupInteger(map, u"tag_type"_s);
  group.hasGrantAction = groupFlag(map, u"has_grant_action"_s);
  return group;
}

QCborMap VNGroup::toJson() const {
  return QCborMap{{u"tag_id"_s, groupOrNull(tagId)},       {u"user_id"_s, groupOrNull(userId)},
                  {u"name"_s, groupOrNull(name)},          {u"bg_color"_s, groupOrNull(bgColor)},
                  {u"path"_s, groupOrNull(path)},          {u"depth"_s, groupOrNull(depth)},
                  {u"tag_type"_s, groupOrNull(tagType)},   {u"has_grant_action"_s, groupOrNull(hasGrantAction)}};
}

QString VNGroup::toString() const {
  return u"VNGroup{_tagId: "_s + groupShown(tagId) + u", _userId: "_s + groupShown(userId) + u", _name: "_s +
         groupShown(name) + u", _bgColor: "_s + groupShown(bgColor) + u", _path: "_s + groupShown(path) +
         u", _depth: "_s + groupShown(depth) + u", _tagType: "_s + groupShown(tagType) +
         u", _hasGrantAction: "_s + groupShown(hasGrantAction) + u"}"_s;
}
