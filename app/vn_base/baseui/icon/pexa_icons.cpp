/*
 * Maps icon names to code points through a process-wide list of records. loadJsonData() reads and
 * checks the JSON on a worker thread and replaces the list after the await, while getIcon()
 * searches whatever list is there at that moment. Until a load succeeds the list is empty and
 * names give the unknown glyph.
 */
#include "pexa_icons.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <qcoro/qcorofuture.h>

#include <optional>

#include "asset_paths.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kUnknownCodePoint = 0xE6F7;

QList<QVariantMap>& records() {
  static QList<QVariantMap> list;
  return list;
}

// `records` has no value exactly when `problem` says why; an empty list is still a success.
struct ReadResult {
  std::optional<QList<QVariantMap>> records;
  QString problem;
};

ReadResult readDescription(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, u"cannot open "_s + path};
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError) return {std::nullopt, u"not JSON: "_s + error.errorString()};
  if (!document.isObject()) return {std::nullopt, u"not a JSON object"_s};
  const QJsonValue glyphs = document.object().value(u"glyphs"_s);
  // A description without "glyphs" counts as read, so it replaces the earlier records with an
  // empty list.
  if (glyphs.isUndefined()) return {QList<QVariantMap>{}, {}};
  if (!glyphs.isArray()) return {std::nullopt, u"\"glyphs\" is not a list"_s};
  QList<QVariantMap> read;
  for (const QJsonValue& record : glyphs.toArray()) {
    // A record that is not a map has no name to be found by.
    if (record.isObject()) read.append(record.toObject().toVariantMap());
  }
  return {std::move(read), {}};
}

int parseCode(const QString& code) {
  static const QRegularExpression hex(u"^[0-9A-Fa-f]{1,8}$"_s);
  // Checked first because toLongLong() with base 16 would also take a sign or an "0x" prefix.
  if (!hex.match(code).hasMatch()) return kUnknownCodePoint;
  bool ok = false;
  const qlonglong value = code.toLongLong(&ok, 16);
  // Eight digits can exceed an int, hence the wide type. "e7e1" gives 59361; "0" and "110000",
  // which is past the last Unicode code point, give the unknown glyph.
  return ok && value > 0 && value <= 0x10FFFF ? int(value) : kUnknownCodePoint;
}

}  // namespace

QString PexaIcons::descriptionAsset() { return u"assets/iconfonts/colorless/iconfont.json"_s; }

QCoro::Task<> PexaIcons::loadJsonData() {
  const QString path = vn::platform::assetPath(descriptionAsset());
  // The future is named: GCC 12 mishandles temporaries inside a co_await expression.
  QFuture<ReadResult> reading = QtConcurrent::run([path] { return readDescription(path); });
  ReadResult result = co_await std::move(reading);
  if (!result.records) {
    VnLogger::warning(u"[pexa_icons] [loadJsonData] icon names not loaded: "_s + result.problem);
    co_return;
  }
  records() = std::move(*result.records);
}

PexaIconData PexaIcons::getIcon(const QString& name) {
  const QList<QVariantMap>& all = records();
  auto byName = [&all](const QString& wanted) -> const QVariantMap* {
    for (const QVariantMap& record : all) {
      // contains() keeps a record without a "font_class" from matching the empty name, since its
      // missing value also reads as an empty string.
      if (record.value(u"font_class"_s).toString() == wanted && record.contains(u"font_class"_s)) return &record;
    }
    return nullptr;
  };
  const QVariantMap* record = byName(name);
  if (record == nullptr) record = byName(QString());
  if (record == nullptr) return PexaIconData(kUnknownCodePoint);
  return PexaIconData(parseCode(record->value(u"unicode"_s).toString()));
}

const QList<QVariantMap>& PexaIcons::iconfontData() { return records(); }

void PexaIcons::resetForTesting() { records().clear(); }
