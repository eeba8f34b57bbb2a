#include "method_channel_uikit_w8.h"

#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <cmath>
#include <optional>

#include "method_channel.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<QVariant> invoke(QString method, QVariant arguments = {}) {
  auto call = vn::toolkit::MethodChannel(QString::fromUtf16(MethodChannelUikitW8::kChannel))
                  .invokeMethod(method, std::move(arguments));
  QVariant answer = co_await std::move(call);
  co_return answer;
}

void wrongKind(const QString& method, const QVariant& answer, const char* expected) {
  VnLogger::warning(u"[method_channel_uikit_w8] ["_s + method + u"] answer of type "_s +
                    QString::fromLatin1(answer.typeName()) + u" is not "_s + QString::fromLatin1(expected) +
                    u"; taken as none"_s);
}

// Any whole number the codec carries (a JSON-speaking native side sends doubles).
std::optional<int64_t> wholeNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return value.toLongLong();
    case QMetaType::Double: {
      const double number = value.toDouble();
      if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15) {
        return static_cast<int64_t>(number);
      }
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

QCoro::Task<bool> flagCall(QString method, QVariant arguments = {}) {
  auto call = invoke(method, std::move(arguments));
  const QVariant answer = co_await std::move(call);
  if (answer.typeId() == QMetaType::Bool) co_return answer.toBool();
  if (answer.isValid()) wrongKind(method, answer, "a flag");
  co_return false;
}

QCoro::Task<int64_t> numberCall(QString method, QVariant arguments, int64_t otherwise) {
  auto call = invoke(method, std::move(arguments));
  const QVariant answer = co_await std::move(call);
  const std::optional<int64_t> number = wholeNumber(answer);
  if (number) co_return *number;
  if (answer.isValid()) wrongKind(method, answer, "a whole number");
  co_return otherwise;
}

QCoro::Task<QStringList> textsCall(QString method) {
  auto call = invoke(method);
  const QVariant answer = co_await std::move(call);
  QStringList texts;
  if (answer.typeId() != QMetaType::QVariantList && answer.typeId() != QMetaType::QStringList) {
    if (answer.isValid()) wrongKind(method, answer, "a list of texts");
    co_return texts;
  }
  const QVariantList items = answer.toList();
  for (const QVariant& item : items) {
    if (item.typeId() != QMetaType::QString) {
      wrongKind(method, item, "a text");
      co_return QStringList();
    }
    texts << item.toString();
  }
  co_return texts;
}

QCoro::Task<> voidCall(QString method, QVariant arguments = {}) {
  auto call = invoke(method, std::move(arguments));
  co_await std::move(call);
}

QVariantMap qualityArguments(const QString& quality) { return {{u"quality"_s, quality}}; }

}  // namespace

QCoro::Task<bool> MethodChannelUikitW8::isVidPidExist() { return flagCall(u"isVidPidExist"_s); }

QCoro::Task<QStringList> MethodChannelUikitW8::getDeviceList() { return textsCall(u"getDeviceList"_s); }

QCoro::Task<bool> MethodChannelUikitW8::open(QString quality) {
  return flagCall(u"open"_s, qualityArguments(quality));
}

QCoro::Task<bool> MethodChannelUikitW8::setVideoQuality(QString quality) {
  return flagCall(u"setVideoQuality"_s, qualityArguments(quality));
}

QCoro::Task<> MethodChannelUikitW8::release() { return voidCall(u"release"_s); }

QCoro::Task<QSize> MethodChannelUikitW8::getSize() {
  auto call = invoke(u"getSize"_s);
  const QVariant answer = co_await std::move(call);
  const QVariantMap map = answer.toMap();
  const std::optional<int64_t> width = wholeNumber(map.value(u"width"_s));
  const std::optional<int64_t> height = wholeNumber(map.value(u"height"_s));
  if (!width || !height || *width < 0 || *height < 0 || *width > 65535 || *height > 65535) {
    if (answer.isValid()) wrongKind(u"getSize"_s, answer, "a map of width and height");
    co_return QSize(0, 0);
  }
  co_return QSize(int(*width), int(*height));
}

QCoro::Task<int64_t> MethodChannelUikitW8::createTexture() { return numberCall(u"createTexture"_s, {}, -1); }

QCoro::Task<> MethodChannelUikitW8::bindTexture(int64_t textureId) {
  return voidCall(u"bindTexture"_s, QVariantMap{{u"textureId"_s, QVariant::fromValue<qlonglong>(textureId)}});
}

QCoro::Task<> MethodChannelUikitW8::normalColor() { return voidCall(u"normalColor"_s); }

QCoro::Task<> MethodChannelUikitW8::bestColor() { return voidCall(u"bestColor"_s); }

QCoro::Task<bool> MethodChannelUikitW8::initKmProxy() { return flagCall(u"initKmProxy"_s); }

QCoro::Task<> MethodChannelUikitW8::mouseMove(int x, int y) {
  return voidCall(u"mouseMove"_s, QVariantMap{{u"x"_s, x}, {u"y"_s, y}});
}

QCoro::Task<> MethodChannelUikitW8::mouseEventButtons(QString type, int x, int y) {
  return voidCall(u"mouseEventButtons"_s, QVariantMap{{u"type"_s, type}, {u"x"_s, x}, {u"y"_s, y}});
}

QCoro::Task<> MethodChannelUikitW8::mouseWheel(int x, int y, int delta) {
  return voidCall(u"mouseWheel"_s, QVariantMap{{u"x"_s, x}, {u"y"_s, y}, {u"delta"_s, delta}});
}

QCoro::Task<> MethodChannelUikitW8::keyDown(int key) {
  return voidCall(u"keyDown"_s, QVariantMap{{u"func"_s, 0}, {u"key"_s, key}});
}

QCoro::Task<> MethodChannelUikitW8::keyUp(int key) {
  return voidCall(u"keyUp"_s, QVariantMap{{u"func"_s, 0}, {u"key"_s, key}});
}

QCoro::Task<> MethodChannelUikitW8::setLedStatus(int ledStatus) {
  return voidCall(u"setLedStatus"_s, QVariantMap{{u"ledStatus"_s, ledStatus}});
}

QCoro::Task<> MethodChannelUikitW8::playRemoteSound(bool play) {
  return voidCall(u"playRemoteSound"_s, QVariantMap{{u"play"_s, play}});
}

QCoro::Task<QStringList> MethodChannelUikitW8::getW8DevInfo() { return textsCall(u"getW8DevInfo"_s); }

QCoro::Task<int> MethodChannelUikitW8::setW8DevInfo(QString name) {
  auto call = numberCall(u"setW8DevInfo"_s, QVariantMap{{u"name"_s, name}}, -1);
  const int64_t answer = co_await std::move(call);
  co_return int(answer);
}

QCoro::Task<int> MethodChannelUikitW8::reqUpgradeFirmware(QString path) {
  auto call = numberCall(u"reqUpgradeFirmware"_s, QVariantMap{{u"path"_s, path}}, 0);
  const int64_t answer = co_await std::move(call);
  co_return int(answer);
}

QCoro::Task<QList<int>> MethodChannelUikitW8::getUpgradeProgress() {
  auto call = invoke(u"getUpgradeProgress"_s);
  const QVariant answer = co_await std::move(call);
  const QVariantList items = answer.toList();
  const std::optional<int64_t> done = items.size() == 2 ? wholeNumber(items.at(0)) : std::nullopt;
  const std::optional<int64_t> total = items.size() == 2 ? wholeNumber(items.at(1)) : std::nullopt;
  if (!done || !total) {
    if (answer.isValid()) wrongKind(u"getUpgradeProgress"_s, answer, "two whole numbers");
    co_return QList<int>{-2, -2};
  }
  co_return QList<int>{int(*done), int(*total)};
}

QCoro::Task<int64_t> MethodChannelUikitW8::writeW8DataToDB(QString path, QString utf8Base64, QString sn) {
  return numberCall(u"writeW8DataToDB"_s,
                    QVariantMap{{u"path"_s, path}, {u"utf8_base64"_s, utf8Base64}, {u"sn"_s, sn}}, 0);
}

QCoro::Task<QString> MethodChannelUikitW8::readAllW8UnUploadDataFromDB(QString path) {
  auto call = invoke(u"readAllW8UnUploadDataFromDB"_s, QVariantMap{{u"path"_s, path}});
  const QVariant answer = co_await std::move(call);
  if (answer.typeId() == QMetaType::QString) co_return answer.toString();
  if (answer.isValid()) wrongKind(u"readAllW8UnUploadDataFromDB"_s, answer, "a text");
  co_return QString();
}

QCoro::Task<bool> MethodChannelUikitW8::updateDbW8UnUploadData(int64_t index) {
  return flagCall(u"updateDbW8UnUploadData"_s, QVariantMap{{u"index"_s, QVariant::fromValue<qlonglong>(index)}});
}
