#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
class QMouseEvent;
class QWheelEvent;
class QTimer;
class TextureView;
class W8DesktopVM;

// The box's picture in the float window's preview: the texture at 320 × 180.
class CameraTextureWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit CameraTextureWidget(qint64 textureId, QWidget* parent = nullptr);
  qint64 textureId() const { return _textureId; }
  TextureView* texture() const { return _texture; }

 private:
  qint64 _textureId;
  TextureView* _texture = nullptr;
};

// The video window's picture: the texture filling the surface, which carries `desktopkey` so
// that the pointer mapping and the screenshot find it. It keeps the box's signal state
// ("hdmiStatusChanged") and the local cursor request ("forceShowLocalMouse") in the window's model.
//
// Over the picture, this PC's pointer goes to the computer on the box: positions as 0..32767 of
// the picture on each axis, the buttons of a press, the wheel and the trackpad's two-finger pan.
class W8DesktopView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kTrackpadScale = 0.3;
  static constexpr qint64 kTrackpadGapMs = 100;
  // The milliseconds the pan's gap is measured in; tests set a clock of their own so the gap does
  // not depend on how busy the machine is.
  using Clock = qint64 (*)();
  static Clock& clock();

  explicit W8DesktopView(qint64 textureId, QWidget* parent = nullptr);
  ~W8DesktopView() override;
  qint64 textureId() const { return _textureId; }
  TextureView* texture() const { return _texture; }

  // The box's position of a point of the view, whose reference size is `size` (0 on an axis
  // maps every point to 0).
  static QPoint calculateRemotePoint(QPointF localPosition, QSizeF size);
  // The size positions are taken against: the surface on screen, else the model's surface size.
  QSizeF referenceSize() const;
  // The panel that explains a missing HDMI signal, shown in the picture's place.
  QWidget* noSignalPanel() const { return _panel; }
  bool showsNoSignal() const;
  // "Learn more": the help page of the installation setting; false when it is no address.
  static bool openNoSignalHelp();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void refresh();

  qint64 _textureId;
  TextureView* _texture = nullptr;
  QWidget* _panel = nullptr;
  // The buttons of the press of each pointer, until its release.
  QHash<int, int> _downmaps;
  qint64 _lastPanMs = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Creates this engine's video texture once, binds it to the box's video and shows it: the big
// form (`W8DesktopView`) in the video window, the small one (`CameraTextureWidget`) in the float
// window. While the texture is made a progress ring turns; a failure shows its reason. A view
// already built for the texture id is kept.
class W8TextureWidget final : public QWidget {
  Q_OBJECT

 public:
  W8TextureWidget(bool isBigVideo, W8DesktopVM& desktopVM, QWidget* parent = nullptr);
  ~W8TextureWidget() override;

  bool isBigVideo() const { return _isBigVideo; }
  // The view shown: the texture's view, the failure text, the progress ring or the empty text.
  QWidget* shownView() const { return _shown; }
  bool creating() const { return _creating; }
  QString failureText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void showView(QWidget* view);
  QWidget* viewFor(qint64 textureId);
  void startCreation();

  bool _isBigVideo;
  W8DesktopVM& _desktopVM;
  bool _creationStarted = false;
  bool _creating = false;
  QPointer<QWidget> _shown;
  QPointer<QWidget> _cachedView;
  qint64 _cachedId = -1;
  QWidget* _progress = nullptr;
  QLabel* _failure = nullptr;
  QLabel* _empty = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
