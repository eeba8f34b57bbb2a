#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app_window_base_model.h"
#include "multi_window.h"

// The start model of an ad window: the pop-up at the bottom right ("advertising") or the panel
// beside the main window ("homeRightAd").
class UbwAdWindowModel final : public AppWindowBaseModel {
 public:
  UbwAdWindowModel() : AppWindowBaseModel(true, QString(), QString()) {}
  UbwAdWindowModel(QString keyCode, QString rootType, QString picUrl, QString trackUrl, QString landingUrl,
                   QString target, qint64 mediaId, qint64 positionId, qint64 bannerId, QString userId, QString adType,
                   qint64 advertisementId, QString jumpUrl);

  QString picUrl;
  QString trackUrl;
  QString landingUrl;
  QString target;
  qint64 mediaId = 0;
  qint64 positionId = 0;
  qint64 bannerId = 0;
  QString userId;
  QString adType;
  qint64 advertisementId = 0;
  QString jumpUrl;

  // Texts as texts (any other value turned into text, empty when missing); integers from numbers or
  // numeric texts (0 otherwise); always a sub-window of its own, never with a clear background.
  static UbwAdWindowModel fromJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;
};

// Drives an ad window for the ad view: its size and place, its corners and its close.
class UbwAdVM final : public QObject {
  Q_OBJECT

 public:
  static constexpr double kWidth = 440;
  static constexpr double kHeight = 240;
  static constexpr double kMargin = 5;

  // `window` may be absent (no corners to round).
  UbwAdVM(UbwAdWindowModel model, std::optional<vn::toolkit::WindowController> window, QObject* parent = nullptr);

  const UbwAdWindowModel& model() const { return _model; }
  // Radius 6; then, for the pop-up, 440 x 240 at the bottom right with margins of 5.
  QCoro::Task<> updateWindowSize();
  // The pop-up leaves the bottom-right stack first; then the engine's window closes.
  QCoro::Task<> closeMyselfWindow();

 Q_SIGNALS:
  void changed();

 private:
  bool isAttachedPanel() const;

  UbwAdWindowModel _model;
  std::optional<vn::toolkit::WindowController> _window;
};
