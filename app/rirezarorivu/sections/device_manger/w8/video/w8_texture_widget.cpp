#include "w8_texture_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtGui/QResizeEvent>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtWidgets/QLabel>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "l10n.h"
#include "texture_view.h"
#include "uikit_w8.h"
#include "vn_logger.h"
#include "w8_desktop_vm.h"
#include "w8_video_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A turning arc while the texture is made.
class ProgressRing final : public QWidget {
 public:
  explicit ProgressRing(QWidget* parent) : QWidget(parent) {
    setObjectName(u"w8TextureProgress"_s);
    setFixedSize(36, 36);
    _turn.setInterval(50);
    connect(&_turn, &QTimer::timeout, this, [this] {
      _angle = (_angle + 30) % 360;
      update();
    });
    _turn.start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x2b, 0x7c, 0xff), 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawArc(rect().adjusted(4, 4, -4, -4), -_angle * 16, 270 * 16);
  }

 private:
  QTimer _turn;
  int _angle = 0;
};

QLabel* centredText(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setStyleSheet(u"color: white; background: transparent;"_s);
  return label;
}

}  // namespace

// ---- CameraTextureWidget ----

CameraTextureWidget::CameraTextureWidget(qint64 textureId, QWidget* parent) : QWidget(parent), _textureId(textureId) {
  setObjectName(u"w8CameraTexture"_s);
  setFixedSize(320, 180);
  _texture = new TextureView(textureId, this);
  _texture->setGeometry(rect());
}

// ---- W8DesktopView ----

W8DesktopView::W8DesktopView(qint64 textureId, QWidget* parent) : QWidget(parent), _textureId(textureId) {
  setObjectName(u"w8DesktopView"_s);
  _texture = new TextureView(textureId, this);
  _texture->setObjectName(u"w8DesktopSurface"_s);
  _texture->setGeometry(rect());
  desktopkey() = _texture;
  // The float window tells the video window the box's signal with every device-information tick,
  // and the box manager asks for the local cursor when it hides the window; a later view of the
  // window takes both over.
  W8VideoServices& services = W8VideoServices::instance();
  services.removeHandler(u"hdmiStatusChanged"_s);
  services.removeHandler(u"forceShowLocalMouse"_s);
  std::weak_ptr<bool> alive = _alive;
  services.addHandler(u"hdmiStatusChanged"_s, [alive](QCborMap arguments) -> QCoro::Task<QCborValue> {
    if (!alive.expired()) {
      const QCborValue value = arguments.value(u"hdmin_status"_s);
      const QString text = value.isString() ? value.toString() : QString::number(value.toInteger());
      W8DesktopVM& vm = W8DesktopVM::share();
      vm.hdmiStatus = text == u"1"_s;
      Q_EMIT vm.changed();
    }
    co_return QCborValue(true);
  });
  services.addHandler(u"forceShowLocalMouse"_s, [alive](QCborMap) -> QCoro::Task<QCborValue> {
    if (!alive.expired()) W8DesktopVM::share().showLocalMouse = true;
    co_return QCborValue(QCborValue::Null);
  });
}

W8DesktopView::~W8DesktopView() {
  *_alive = false;
  W8VideoServices::instance().removeHandler(u"hdmiStatusChanged"_s);
  W8VideoServices::instance().removeHandler(u"forceShowLocalMouse"_s);
}

void W8DesktopView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _texture->setGeometry(rect());
}

// ---- W8TextureWidget ----

W8TextureWidget::W8TextureWidget(bool isBigVideo, W8DesktopVM& desktopVM, QWidget* parent)
    : QWidget(parent), _isBigVideo(isBigVideo), _desktopVM(desktopVM) {
  setObjectName(isBigVideo ? u"w8TextureBig"_s : u"w8TextureSmall"_s);
  connect(&_desktopVM, &W8DesktopVM::changed, this, &W8TextureWidget::rebuild);
  rebuild();
}

W8TextureWidget::~W8TextureWidget() { *_alive = false; }

QString W8TextureWidget::failureText() const { return _failure != nullptr ? _failure->text() : QString(); }

void W8TextureWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  showView(_shown);
}

void W8TextureWidget::showView(QWidget* view) {
  for (QWidget* child : {static_cast<QWidget*>(_cachedView.data()), _progress, static_cast<QWidget*>(_failure),
                         static_cast<QWidget*>(_empty)}) {
    if (child != nullptr && child != view) child->hide();
  }
  _shown = view;
  if (view == nullptr) return;
  if (view == _progress) {
    view->move((width() - view->width()) / 2, (height() - view->height()) / 2);
  } else if (view == _cachedView && !_isBigVideo) {
    view->move((width() - view->width()) / 2, (height() - view->height()) / 2);
  } else {
    view->setGeometry(rect());
  }
  view->show();
}

void W8TextureWidget::rebuild() {
  const qint64 id = _desktopVM.widgetTextureId();
  if (id == -1) {
    if (!_creationStarted) startCreation();
    if (_creating) {
      if (_progress == nullptr) _progress = new ProgressRing(this);
      showView(_progress);
    }
    return;
  }
  if (id == 0) {
    if (_empty == nullptr) _empty = centredText(this, u"w8TextureEmpty"_s);
    showView(_empty);
    return;
  }
  showView(viewFor(id));
}

QWidget* W8TextureWidget::viewFor(qint64 textureId) {
  // A rebuild for the same texture keeps the view, and with it the frames already painted.
  if (_cachedView && _cachedId == textureId) return _cachedView;
  delete _cachedView.data();
  QWidget* view = _isBigVideo ? static_cast<QWidget*>(new W8DesktopView(textureId, this))
                              : static_cast<QWidget*>(new CameraTextureWidget(textureId, this));
  _cachedView = view;
  _cachedId = textureId;
  return view;
}

void W8TextureWidget::startCreation() {
  _creationStarted = true;
  _creating = true;
  std::weak_ptr<bool> alive = _alive;
  [](W8TextureWidget* self, std::weak_ptr<bool> alive, bool isBigVideo) -> QCoro::Task<> {
    qint64 id = -1;
    try {
      auto create = w8Instance().createTexture();
      const int64_t created = co_await std::move(create);
      if (created >= 0 && !alive.expired()) {
        id = created;
        self->_desktopVM.setWidgetTextureId(int(id));
        auto bind = w8Instance().bindTexture(id);
        co_await std::move(bind);
        VnLogger::info(u"[w8_texture_widget] [createTexture] textureId: "_s + QString::number(id) +
                       u", isBigVideo: "_s + (isBigVideo ? u"true"_s : u"false"_s));
      }
    } catch (const std::exception& error) {
      VnLogger::error(u"[w8_texture_widget] [createTexture] Error creating/binding texture: "_s +
                      QString::fromUtf8(error.what()));
      id = -1;
    }
    if (alive.expired()) co_return;
    self->_creating = false;
    if (id != -1) {
      self->_desktopVM.setWidgetTextureId(int(id));
      self->rebuild();
      co_return;
    }
    if (self->_failure == nullptr) self->_failure = centredText(self, u"w8TextureFailed"_s);
    self->_failure->setText(getLocalizations(self).w8TextureFailed());
    self->showView(self->_failure);
  }(this, std::move(alive), _isBigVideo);
}
