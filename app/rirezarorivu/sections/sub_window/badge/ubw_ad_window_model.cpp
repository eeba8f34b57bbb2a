#include "ubw_ad_window_model.h"

#include <QtCore/QCborValue>

#include <cmath>

#include "app_window_create_manager.h"
#include "right_bottom_window_y_helper.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString textIn(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (value.isUndefined() || value.isNull()) return {};
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return value.toDiagnosticNotation();
}

qint64 integerIn(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) {
    const double number = value.toDouble();
    return std::isfinite(number) && std::fabs(number) < 9e15 ? qint64(number) : 0;
  }
  if (value.isString()) {
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
  }
  return 0;
}

}  // namespace

UbwAdWindowModel::UbwAdWindowModel(QString keyCode, QString rootType, QString picUrl, QString trackUrl,
                                   QString landingUrl, QString target, qint64 mediaId, qint64 positionId,
                                   qint64 bannerId, QString userId, QString adType, qint64 advertisementId,
                                   QString jumpUrl)
    : AppWindowBaseModel(true, std::move(rootType), std::move(keyCode)),
      picUrl(std::move(picUrl)),
      trackUrl(std::move(trackUrl)),
      landingUrl(std::move(landingUrl)),
      target(std::move(target)),
      mediaId(mediaId),
      positionId(positionId),
      bannerId(bannerId),
      userId(std::move(userId)),
      adType(std::move(adType)),
      advertisementId(advertisementId),
      jumpUrl(std::move(jumpUrl)) {}

UbwAdWindowModel UbwAdWindowModel::fromJson(const QCborMap& map) {
  UbwAdWindowModel model;
  const auto text = [&map](const QString& key) {
    const QCborValue value = map.value(key);
    return value.isString() ? value.toString() : QString();
  };
  model.rootType = text(u"rootType"_s);
  model.keyCode = text(u"keyCode"_s);
  model.windowId = text(u"windowId"_s);
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  model.picUrl = textIn(map, u"picUrl"_s);
  model.trackUrl = textIn(map, u"trackUrl"_s);
  model.landingUrl = textIn(map, u"landingUrl"_s);
  model.target = textIn(map, u"target"_s);
  model.userId = textIn(map, u"userId"_s);
  model.adType = textIn(map, u"adType"_s);
  model.jumpUrl = textIn(map, u"jumpUrl"_s);
  model.mediaId = integerIn(map, u"mediaId"_s);
  model.positionId = integerIn(map, u"positionId"_s);
  model.bannerId = integerIn(map, u"bannerId"_s);
  model.advertisementId = integerIn(map, u"advertisementId"_s);
  return model;
}

QCborMap UbwAdWindowModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"picUrl"_s, picUrl);
  map.insert(u"trackUrl"_s, trackUrl);
  map.insert(u"landingUrl"_s, landingUrl);
  map.insert(u"target"_s, target);
  map.insert(u"mediaId"_s, mediaId);
  map.insert(u"positionId"_s, positionId);
  map.insert(u"bannerId"_s, bannerId);
  map.insert(u"userId"_s, userId);
  map.insert(u"adType"_s, adType);
  map.insert(u"advertisementId"_s, advertisementId);
  map.insert(u"jumpUrl"_s, jumpUrl);
  return map;
}

UbwAdVM::UbwAdVM(UbwAdWindowModel model, std::optional<vn::toolkit::WindowController> window, QObject* parent)
    : QObject(parent), _model(std::move(model)), _window(window) {}

bool UbwAdVM::isAttachedPanel() const { return _model.rootType == u"homeRightAd"_s; }

QCoro::Task<> UbwAdVM::updateWindowSize() {
  if (_window) {
    vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
    if (host != nullptr) {
      QString operation = u"setCornerRadius"_s;
      QCborMap radius{{u"radius"_s, 6}};
      co_await host->windowOperation(_window->windowId(), std::move(operation), std::move(radius));
    }
  }
  if (isAttachedPanel()) co_return;
  if (_window) {
    vn::toolkit::WindowController window = *_window;
    co_await window.setAlignmentPosition(kWidth, kHeight, vn::toolkit::WindowAlignment::bottomRight, kMargin, kMargin);
  }
  Q_EMIT changed();
}

QCoro::Task<> UbwAdVM::closeMyselfWindow() {
  if (!isAttachedPanel()) {
    QString keyCode = _model.keyCode;
    co_await RightBottomWindowYHelper::deleteWindow(std::move(keyCode));
  }
  co_await AppWindowCreateManager::share().closeWindow();
}
