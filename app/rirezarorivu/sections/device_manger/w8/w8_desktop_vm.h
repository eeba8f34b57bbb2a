#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "bubble_anchor_point_scale.h"

class QWidget;

enum class VideoDrawType { auto_, origin };
enum class VideoColorType { normal = 0, best = 1 };
enum class VideoQualityType { quality_1080, quality_720 };

// "VideoDrawType.auto", "VideoColorType.best", ...
QString toString(VideoDrawType type);
QString toString(VideoColorType type);
QString toString(VideoQualityType type);


// The KVM box's display settings and video sizes of one window engine. The stored settings live
// in the main window's preferences: a read is the window message named by the key, answered with
// {key: value}; a write sends {"type": "set", key: value}. UI thread only.
class W8DesktopVM final : public QObject {
  Q_OBJECT

 public:
  static W8DesktopVM& share();
  explicit W8DesktopVM(QObject* parent = nullptr);
  Q_DISABLE_COPY_MOVE(W8DesktopVM)

  bool configLoaded = false;
  bool hdmiStatus = true;
  bool playRemoteSound = false;
  bool showLocalMouse = false;
  VideoDrawType videoFitMode = VideoDrawType::auto_;
  bool checkW8Exist = true;
  VideoColorType videoColorType = VideoColorType::best;
  VideoQualityType videoQualityType = VideoQualityType::quality_1080;
  bool upgrading = false;
  bool noVideo = false;

  QSizeF surfaceViewSize() const { return _surfaceViewSize; }
  QSizeF videoSourceSize() const { return _videoSourceSize; }
  bool showScrollbars() const { return _showScrollbars; }
  bool bigVideoFullScreen() const { return _bigVideoFullScreen; }
  int widgetTextureId() const { return _widgetTextureId; }

  // Reads every stored setting once; a failure is logged and leaves configLoaded false.
  QCoro::Task<> initConfigData();
  QCoro::Task<bool> getLocalMouseValueByConfig();
  QCoro::Task<VideoDrawType> getW8VideoFitMode();
  QCoro::Task<bool> getCheckW8ValueByConfig();
  QCoro::Task<VideoColorType> getW8VideoColorType();
  QCoro::Task<VideoQualityType> getW8VideoQualityType();
  QCoro::Task<bool> getPlayRemoteSound();

  QCoro::Task<> setW8VideoFitMode(VideoDrawType mode);
  QCoro::Task<> setW8VideoColorType(VideoColorType type);
  QCoro::Task<> setW8VideoQualityType(VideoQualityType type);
  QCoro::Task<> setShowLocalMouse();
  QCoro::Task<> setPlayRemoteSound();
  // `window`, when given, is the size of the window the anchor was taken in; it is stored with it.
  QCoro::Task<bool> setBubbleMenuInfo(BubbleAnchorPointScale anchor, QSize window = {});
  // None for an empty text; a text that is no JSON object gives 0, 0. With the size of the window
  // it is for, none too for an anchor stored for a window of another size (or of no known size),
  // or one whose corner lies outside the window: a corner kept as a fraction of another size lands
  // off centre, or off the screen.
  QCoro::Task<std::optional<BubbleAnchorPointScale>> getBubbleMenuInfo(QSize window = {});

  void setSurfaceViewSize(QSizeF size);
  void setVideoSourceSize(QSizeF size);
  void setBigVideoFullScreen(bool value);
  void setWidgetTextureId(int id);
  void setShowScrollbars(bool value);

  // The stored-setting rules, for a value as the main window answers it.
  static bool readFlag(const QVariant& value);
  static VideoDrawType readFitMode(const QVariant& value);
  static VideoColorType readColorType(const QVariant& value);
  static VideoQualityType readQualityType(const QVariant& value);
  static BubbleAnchorPointScale readAnchor(const QString& json);

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<QVariant> read(QString key);
  QCoro::Task<> write(QString key, QVariant value);

  QSizeF _surfaceViewSize{0, 0};
  QSizeF _videoSourceSize{0, 0};
  bool _showScrollbars = false;
  bool _bigVideoFullScreen = false;
  int _widgetTextureId = -1;
};

// The engine's video surface, whose render box the pointer mapping and the screenshot read.
QPointer<QWidget>& desktopkey();
// The no-video picture for a language tag ("zh_CN", "zh_TW", "en", ...).
QString w8NoVideoPng(const QString& languageTag);
