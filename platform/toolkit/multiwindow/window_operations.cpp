#include "window_operations.h"

#include <QtCore/QEvent>
#include <QtGui/QBitmap>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

#include "cbor_frame.h"
#include "multi_window.h"
#include "window_envelope.h"
#include "x11_window_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace {

QScreen* screenFor(QWidget& window, MonitorPlacement placement) {
  QScreen* screen = nullptr;
  if (placement == MonitorPlacement::mouse) {
    screen = QGuiApplication::screenAt(QCursor::pos());
  } else if (window.windowHandle() != nullptr) {
    screen = window.windowHandle()->screen();
  }
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// A coordinate or size argument in whole pixels; a value beyond any screen refuses the operation.
int pixels(const QCborMap& arguments, const QString& key) {
  const std::optional<int> value = pixelsIn(arguments.value(key));
  if (!value) throw MultiWindowError(u"window operation argument "_s + key + u" out of range"_s);
  return *value;
}

// The rectangle that placement-relative coordinates and centring refer to.
QRect referenceArea(QWidget& window, MonitorPlacement placement, const QCborMap& arguments,
                    bool available) {
  if (placement == MonitorPlacement::window) {
    const QCborMap ref = arguments.value(u"ref"_s).toMap();
    return QRect(pixels(ref, u"l"_s), pixels(ref, u"t"_s), pixels(ref, u"w"_s), pixels(ref, u"h"_s));
  }
  QScreen* screen = screenFor(window, placement);
  if (placement == MonitorPlacement::root) {
    if (screen == nullptr) return {};
    const QRect desktop = screen->virtualGeometry();
    return available ? screen->availableVirtualGeometry() : QRect(QPoint(0, 0), desktop.size());
  }
  if (screen == nullptr) return {};
  return available ? screen->availableGeometry() : screen->geometry();
}

MonitorPlacement placementOf(const QCborMap& arguments) {
  const std::optional<qint64> value = integerIn(arguments.value(u"placement"_s), 0, 3);
  return value ? MonitorPlacement(*value) : MonitorPlacement::current;
}

void centre(QWidget& window, MonitorPlacement placement, const QCborMap& arguments) {
  const QRect area = referenceArea(window, placement, arguments, true);
  if (area.isEmpty()) return;
  QRect geometry = window.geometry();
  geometry.moveCenter(area.center());
  window.move(geometry.topLeft());
}

// The top-left corner of a window of `size` against `alignment` of `area` with the margins.
QPoint alignedTopLeft(const QRect& area, QSize size, WindowAlignment alignment, int vertical, int horizontal) {
  switch (alignment) {
    case WindowAlignment::topLeft:
      return {area.left() + horizontal, area.top() + vertical};
    case WindowAlignment::topRight:
      return {area.right() + 1 - horizontal - size.width(), area.top() + vertical};
    case WindowAlignment::bottomLeft:
      return {area.left() + horizontal, area.bottom() + 1 - vertical - size.height()};
    case WindowAlignment::bottomRight:
      return {area.right() + 1 - horizontal - size.width(), area.bottom() + 1 - vertical - size.height()};
    case WindowAlignment::center:
      break;
  }
  return {area.center().x() - size.width() / 2, area.center().y() - size.height() / 2};
}

void placeAligned(QWidget& window, const QCborMap& arguments) {
  // Without a size the window keeps the one it has (a notice moved within its stack).
  const bool keepSize = arguments.value(u"w"_s).isUndefined() && arguments.value(u"h"_s).isUndefined();
  const QSize size = keepSize ? window.size() : QSize(pixels(arguments, u"w"_s), pixels(arguments, u"h"_s));
  const std::optional<qint64> alignment = integerIn(arguments.value(u"alignment"_s), 0, 4);
  if (!alignment) throw MultiWindowError(u"window operation argument alignment out of range"_s);
  const MonitorPlacement placement =
      placementOf(arguments) == MonitorPlacement::mouse ? MonitorPlacement::mouse : MonitorPlacement::current;
  const QRect area = referenceArea(window, placement, arguments, true);
  if (area.isEmpty()) return;
  const QPoint topLeft = alignedTopLeft(area, size, WindowAlignment(*alignment), pixels(arguments, u"v"_s),
                                        pixels(arguments, u"hm"_s));
  // The size asked for wins over what the window's content would like as its least size.
  window.setMinimumSize(size);
  window.setGeometry(QRect(topLeft, size));
}

// A changed window flag re-creates the native window, which hides it: a shown window stays shown.
void setFlagKeepingVisibility(QWidget& window, Qt::WindowType flag, bool on) {
  if (window.windowFlags().testFlag(flag) == on) return;
  const bool visible = window.isVisible();
  window.setWindowFlag(flag, on);
  if (visible) window.show();
}

// The window's frame on the desktop and its position on its monitor, in physical pixels.
QCborMap frameOf(QWidget& window) {
  const QRect frame = window.frameGeometry();
  QScreen* screen = screenFor(window, MonitorPlacement::current);
  const double ratio = window.devicePixelRatioF();
  const QPoint monitor = screen != nullptr ? screen->geometry().topLeft() : QPoint();
  QCborMap answer;
  answer.insert(u"x"_s, frame.x() * ratio);
  answer.insert(u"y"_s, frame.y() * ratio);
  answer.insert(u"width"_s, frame.width() * ratio);
  answer.insert(u"height"_s, frame.height() * ratio);
  answer.insert(u"relX"_s, (frame.x() - monitor.x()) * ratio);
  answer.insert(u"relY"_s, (frame.y() - monitor.y()) * ratio);
  return answer;
}

// The window's frame to (x, y) of the desktop in physical pixels, the position "frame" answers. A
// safe move keeps the whole frame within the work area of the screen at that point (the nearest
// screen's when none is there), so a window can never be moved out of reach.
void moveFrameTo(QWidget& window, const QCborMap& arguments, bool safe) {
  const double ratio = window.devicePixelRatioF() > 0 ? window.devicePixelRatioF() : 1.0;
  QPoint target(qRound(pixels(arguments, u"x"_s) / ratio), qRound(pixels(arguments, u"y"_s) / ratio));
  if (safe) {
    const QSize frame = window.frameGeometry().size();
    QScreen* screen = QGuiApplication::screenAt(target);
    if (screen == nullptr) {
      qint64 nearest = -1;
      for (QScreen* candidate : QGuiApplication::screens()) {
        const QPoint centre = candidate->availableGeometry().center();
        const qint64 distance = qint64(centre.x() - target.x()) * (centre.x() - target.x()) +
                                qint64(centre.y() - target.y()) * (centre.y() - target.y());
        if (nearest < 0 || distance < nearest) {
          nearest = distance;
          screen = candidate;
        }
      }
    }
    if (screen != nullptr) {
      const QRect area = screen->availableGeometry();
      target.setX(std::max(area.left(), std::min(target.x(), area.right() + 1 - frame.width())));
      target.setY(std::max(area.top(), std::min(target.y(), area.bottom() + 1 - frame.height())));
    }
  }
  window.move(target);
}

// A layered window's picture: a child under all the window's content, at the window's size, that
// lets the pointer through; its alpha is the window's shape. A child rather than the window's own
// background, since a translucent window (the sub-windows' ARGB ones) fills no background.
class LayeredBackground final : public QWidget {
 public:
  LayeredBackground(QWidget& window, QImage picture) : QWidget(&window), _window(&window), _picture(std::move(picture)) {
    setObjectName(u"vnLayeredBackground"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    window.installEventFilter(this);
    apply();
    show();
  }
  ~LayeredBackground() override {
    _window->removeEventFilter(this);
    _window->clearMask();
  }
  void setPicture(QImage picture) {
    _picture = std::move(picture);
    apply();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == _window && event->type() == QEvent::Resize) apply();
    return false;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, _scaled);
  }

 private:
  void apply() {
    const QSize size = _window->size();
    setGeometry(QRect(QPoint(0, 0), size));
    lower();
    if (size.isEmpty()) return;
    _scaled = _picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    _window->setMask(QBitmap::fromImage(_scaled.createAlphaMask()));
    update();
  }

  QWidget* _window;
  QImage _picture;
  QImage _scaled;
};

// "picture": the bytes of an image file (PNG); null lifts the picture and the shape.
void setLayeredBackground(QWidget& window, const QCborValue& picture) {
  auto* current = window.findChild<QWidget*>(u"vnLayeredBackground"_s, Qt::FindDirectChildrenOnly);
  if (picture.isNull() || picture.isUndefined()) {
    delete current;
    return;
  }
  QImage image;
  if (!picture.isByteArray() || !image.loadFromData(picture.toByteArray()) || image.isNull()) {
    throw MultiWindowError(u"window operation argument picture is no picture"_s);
  }
  if (auto* layered = dynamic_cast<LayeredBackground*>(current)) {
    layered->setPicture(std::move(image));
  } else {
    new LayeredBackground(window, std::move(image));
  }
}

}  // namespace

QCborValue runWindowOperation(QWidget& window, const QString& operation,
                              const QCborMap& arguments) {
  auto number = [&arguments](const QString& key) { return pixels(arguments, key); };
  const bool on = arguments.value(u"on"_s).toBool();
  if (operation == u"setFrame"_s) {
    const QRect area = referenceArea(window, placementOf(arguments), arguments, false);
    window.setGeometry(QRect(area.left() + number(u"l"_s), area.top() + number(u"t"_s),
                             number(u"w"_s), number(u"h"_s)));
  } else if (operation == u"setAlignmentPosition"_s) {
    placeAligned(window, arguments);
  } else if (operation == u"setTop"_s) {
    // The top edge from the top of the window's monitor, the left edge kept.
    const QRect area = referenceArea(window, MonitorPlacement::current, arguments, false);
    QRect geometry = window.geometry();
    geometry.moveTop(area.top() + number(u"t"_s));
    window.setGeometry(geometry);
  } else if (operation == u"setSize"_s) {
    window.resize(number(u"w"_s), number(u"h"_s));
  } else if (operation == u"show"_s) {
    if (arguments.value(u"restore"_s).toBool() && window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
  } else if (operation == u"hide"_s) {
    window.hide();
  } else if (operation == u"center"_s) {
    centre(window, placementOf(arguments), arguments);
  } else if (operation == u"setTitle"_s) {
    window.setWindowTitle(arguments.value(u"title"_s).toString());
  } else if (operation == u"setMinSize"_s) {
    // Given in physical pixels, as window frames are reported; the widget takes logical ones.
    number(u"w"_s);
    number(u"h"_s);
    const double ratio = window.devicePixelRatioF() > 0 ? window.devicePixelRatioF() : 1.0;
    window.setMinimumSize(qRound(arguments.value(u"w"_s).toDouble() / ratio),
                          qRound(arguments.value(u"h"_s).toDouble() / ratio));
  } else if (operation == u"setAspectRatio"_s) {
    x11::setAspectRatio(window, number(u"w"_s), number(u"h"_s), number(u"titleBar"_s));
  } else if (operation == u"frame"_s) {
    return frameOf(window);
  } else if (operation == u"outDock"_s) {
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
  } else if (operation == u"setFullScreen"_s) {
    applyFullScreen(window, on);
  } else if (operation == u"setMaximizable"_s) {
    setFlagKeepingVisibility(window, Qt::WindowMaximizeButtonHint, on);
  } else if (operation == u"setResizable"_s) {
    if (on) {
      window.setMinimumSize(0, 0);
      window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
      window.setFixedSize(window.size());
    }
  } else if (operation == u"setTitleBarHidden"_s) {
    setFlagKeepingVisibility(window, Qt::FramelessWindowHint, on);
  } else if (operation == u"setAlwaysOnTop"_s) {
    setFlagKeepingVisibility(window, Qt::WindowStaysOnTopHint, on);
  } else if (operation == u"setCornerRadius"_s) {
    const QCborValue flags = arguments.value(u"angleFlags"_s);
    const std::optional<qint64> corners = flags.isUndefined() ? std::optional<qint64>(15) : integerIn(flags, 0, 15);
    if (!corners) throw MultiWindowError(u"window operation argument angleFlags out of range"_s);
    setCornerRadius(window, number(u"radius"_s), int(*corners));
  } else if (operation == u"setDragDashedBox"_s) {
    setDragDashedBox(window, arguments.value(u"show"_s).toBool());
  } else if (operation == u"startDragging"_s) {
    return startWindowDrag(window);
  } else if (operation == u"nativeHandle"_s) {
    return qint64(window.internalWinId());
  } else if (operation == u"isMinimized"_s) {
    return window.isMinimized();
  } else if (operation == u"isFullScreen"_s) {
    return window.isFullScreen();
  } else if (operation == u"isVisible"_s) {
    return window.isVisible();
  } else if (operation == u"move"_s || operation == u"safeMove"_s) {
    moveFrameTo(window, arguments, operation == u"safeMove"_s);
  } else if (operation == u"devicePixelRatio"_s) {
    return window.devicePixelRatioF() > 0 ? window.devicePixelRatioF() : 1.0;
  } else if (operation == u"excludeFromCapture"_s) {
    // X11 has no capture exclusion; the wish is kept on the window for the engine to read.
    window.setProperty("vnExcludeFromCapture", on);
  } else if (operation == u"setLayeredBackground"_s) {
    setLayeredBackground(window, arguments.value(u"picture"_s));
  } else if (operation == u"pointOnScreen"_s) {
    return QGuiApplication::screenAt(QPoint(number(u"x"_s), number(u"y"_s))) != nullptr;
  } else {
    return runStateOperation(window, operation, arguments);
  }
  return QCborValue(QCborValue::Null);
}

void applyHostOptions(QWidget& window, const QCborMap& options) {
  if (!options.contains(u"parentHandle"_s)) return;
  // The transient parent reaches the window manager only when the window is mapped.
  const bool visible = window.isVisible();
  if (visible) window.hide();
  if (!options.value(u"titleBar"_s).toBool(false)) window.setWindowFlag(Qt::FramelessWindowHint, true);
  auto pixelsOr0 = [&options](const QString& key) { return pixelsIn(options.value(key)).value_or(0); };
  window.setGeometry(pixelsOr0(u"x"_s), pixelsOr0(u"y"_s), pixelsOr0(u"w"_s), pixelsOr0(u"h"_s));
  if (!options.value(u"resizable"_s).toBool(false)) window.setFixedSize(window.size());
  runStateOperation(window, u"setDraggable"_s,
                    cborMap(u"on"_s, options.value(u"draggable"_s).toBool(false)));
  const WId parent = WId(integerIn(options.value(u"parentHandle"_s), 0).value_or(0));
  if (parent != 0) {
    window.winId();
    QWindow* foreign = QWindow::fromWinId(parent);
    if (foreign != nullptr && window.windowHandle() != nullptr) {
      static_cast<QObject*>(foreign)->setParent(&window);  // owned, never reparented natively
      window.windowHandle()->setTransientParent(foreign);
    }
    x11::setTransientFor(window, quint64(parent));
  }
  if (visible) window.show();
}

}  // namespace vn::toolkit
