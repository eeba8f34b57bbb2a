#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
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
class W8DesktopView final : public QWidget {
  Q_OBJECT

 public:
  explicit W8DesktopView(qint64 textureId, QWidget* parent = nullptr);
  ~W8DesktopView() override;
  qint64 textureId() const { return _textureId; }
  TextureView* texture() const { return _texture; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  qint64 _textureId;
  TextureView* _texture = nullptr;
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
