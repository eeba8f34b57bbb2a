#include "mouse_helper_native.h"

#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include "method_channel.h"
#include "native_tap.h"
#include "pointer_source.h"
#include "x11_window_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::mouse_helper {

namespace {

constexpr auto kSide = u"mouse_helper";

struct PointerState {
  QCursor cursor{Qt::ArrowCursor};
  bool visible = true;
  QPointer<QWidget> grabbed;
  // The drag of the capture channel: its view's key and display channel, and whether it runs.
  QString idKey;
  int channelId = 0;
  bool dragging = false;
  bool monitoring = false;
};

PointerState& state() {
  static PointerState instance;
  return instance;
}

std::unique_ptr<PointerSourceWatch>& sourceWatch() {
  static std::unique_ptr<PointerSourceWatch> watch;
  return watch;
}

Qt::CursorShape shapeOf(const QString& kind) {
  static const QHash<QString, Qt::CursorShape> shapes{
      {u"basic"_s, Qt::ArrowCursor}, {u"click"_s, Qt::PointingHandCursor}, {u"forbidden"_s, Qt::ForbiddenCursor},
      {u"wait"_s, Qt::WaitCursor}, {u"progress"_s, Qt::BusyCursor}, {u"contextMenu"_s, Qt::ArrowCursor},
      {u"help"_s, Qt::WhatsThisCursor}, {u"text"_s, Qt::IBeamCursor}, {u"verticalText"_s, Qt::IBeamCursor},
      {u"cell"_s, Qt::CrossCursor}, {u"precise"_s, Qt::CrossCursor}, {u"move"_s, Qt::SizeAllCursor},
      {u"grab"_s, Qt::OpenHandCursor}, {u"grabbing"_s, Qt::ClosedHandCursor}, {u"noDrop"_s, Qt::ForbiddenCursor},
      {u"alias"_s, Qt::DragLinkCursor}, {u"copy"_s, Qt::DragCopyCursor}, {u"disappearing"_s, Qt::ArrowCursor},
      {u"allScroll"_s, Qt::SizeAllCursor}, {u"resizeLeftRight"_s, Qt::SizeHorCursor},
      {u"resizeUpDown"_s, Qt::SizeVerCursor}, {u"resizeUpLeftDownRight"_s, Qt::SizeFDiagCursor},
      {u"resizeUpRightDownLeft"_s, Qt::SizeBDiagCursor}, {u"resizeUp"_s, Qt::SizeVerCursor},
      {u"resizeDown"_s, Qt::SizeVerCursor}, {u"resizeLeft"_s, Qt::SizeHorCursor}, {u"resizeRight"_s, Qt::SizeHorCursor},
      {u"resizeUpLeft"_s, Qt::SizeFDiagCursor}, {u"resizeUpRight"_s, Qt::SizeBDiagCursor},
      {u"resizeDownLeft"_s, Qt::SizeBDiagCursor}, {u"resizeDownRight"_s, Qt::SizeFDiagCursor},
      {u"resizeColumn"_s, Qt::SplitHCursor}, {u"resizeRow"_s, Qt::SplitVCursor}, {u"zoomIn"_s, Qt::CrossCursor},
      {u"zoomOut"_s, Qt::CrossCursor}};
  return shapes.value(kind, Qt::ArrowCursor);
}

// The remote cursor's own picture: "data" of the description, base64 of an image file; its hot
// spot from "x" and "y" when given. None when the text holds no picture Qt can read.
std::optional<QCursor> cursorFromDescription(const QByteArray& text, double scale) {
  const QJsonObject description = QJsonDocument::fromJson(text).object();
  const QByteArray data = QByteArray::fromBase64(description.value(u"data"_s).toString().toLatin1());
  QImage image;
  if (data.isEmpty() || !image.loadFromData(data)) return std::nullopt;
  if (scale > 0 && scale != 1.0) image = image.scaled(image.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const int hotX = int(description.value(u"x"_s).toDouble() * (scale > 0 ? scale : 1.0));
  const int hotY = int(description.value(u"y"_s).toDouble() * (scale > 0 ? scale : 1.0));
  return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

// The cursor goes on every window of the process while it is shown; hiding overrides them all.
void applyCursor() {
  PointerState& pointer = state();
  while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  QGuiApplication::setOverrideCursor(pointer.visible ? pointer.cursor : QCursor(Qt::BlankCursor));
}

QWidget* activeWindow() {
  QWidget* window = QApplication::activeWindow();
  if (window != nullptr) return window;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->windowHandle() != nullptr) return top;
  }
  return nullptr;
}

QWidget* windowUnderPointer() {
  const QPoint pointer = QCursor::pos();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->frameGeometry().contains(pointer)) return top;
  }
  return nullptr;
}

// None: a method the side does not know.
std::optional<QVariant> pointerCall(const QString& method, const QVariantMap& arguments) {
  PointerState& pointer = state();
  if (method == u"setSystemCursor"_s) {
    pointer.cursor = QCursor(shapeOf(arguments.value(u"cursorName"_s).toString()));
    applyCursor();
    return QVariant();
  }
  if (method == u"changeCursorShape"_s) {
    const std::optional<QCursor> cursor =
        cursorFromDescription(arguments.value(u"cursordata"_s).toByteArray(), arguments.value(u"scale"_s).toDouble());
    pointer.cursor = cursor.value_or(QCursor(Qt::ArrowCursor));
    applyCursor();
    return cursor.has_value();
  }
  if (method == u"setCursorVisibility"_s) {
    pointer.visible = arguments.value(u"isVisible"_s).toBool();
    applyCursor();
    return QVariant();
  }
  if (method == u"setCursor"_s) {
    applyCursor();
    return QVariant();
  }
  // The last pointer event's source device; before any event the mouse counts as the local user's.
  if (method == u"isLocalMouse"_s) return !(sourceWatch() && sourceWatch()->lastInjected());
  if (method == u"lockMouseInWindow"_s) {
    if (pointer.grabbed) vn::toolkit::x11::releasePointer();
    pointer.grabbed = nullptr;
    if (arguments.value(u"islock"_s).toBool()) {
      // Confined by the window system, so the session's widgets keep their own mouse events.
      QWidget* window = activeWindow();
      if (window != nullptr && vn::toolkit::x11::confinePointer(*window)) pointer.grabbed = window;
    }
    return QVariant();
  }
  if (method == u"moveMouseToCenter"_s) {
    if (QWidget* window = activeWindow()) {
      const QPoint centre = window->mapToGlobal(window->rect().center());
      QCursor::setPos(centre + QPoint(int(arguments.value(u"dx"_s).toDouble()), int(arguments.value(u"dy"_s).toDouble())));
    }
    return QVariant();
  }
  // The monitor has nothing to watch here and reports itself started or stopped.
  if (method == u"startMouseEventMonitor"_s || method == u"stopMouseEventMonitor"_s) {
    return true;
  }
  return std::nullopt;
}

std::optional<QVariant> captureCall(const QString& method, const QVariantMap& arguments) {
  PointerState& pointer = state();
  if (method == u"init"_s) {
    pointer.idKey = arguments.value(u"idkey"_s).toString();
    pointer.channelId = arguments.value(u"channelid"_s).toInt();
    return true;
  }
  if (method == u"start_drag"_s) {
    pointer.dragging = true;
    return true;
  }
  if (method == u"end_drag"_s) {
    const bool was = pointer.dragging;
    pointer.dragging = false;
    return was;
  }
  if (method == u"is_dragging"_s) return pointer.dragging;
  if (method == u"is_over_this_window"_s) {
    QWidget* window = activeWindow();
    return window != nullptr && window->frameGeometry().contains(QCursor::pos());
  }
  if (method == u"is_out_all_windows"_s) return windowUnderPointer() == nullptr;
  if (method == u"screen_to_client"_s) {
    QWidget* window = activeWindow();
    if (window == nullptr) return QVariant();
    const double ratio = window->devicePixelRatioF();
    const QPoint local = window->mapFromGlobal(QCursor::pos());
    return QVariantMap{{u"x"_s, qint64(local.x() * ratio)}, {u"y"_s, qint64(local.y() * ratio)}};
  }
  return std::nullopt;
}

void handle(const QString& channel, const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult& result) {
  const QString side = QString::fromUtf16(kSide);
  const QVariantMap arguments = call.arguments.toMap();
  if (call.method == u"startMouseEventMonitor"_s || call.method == u"stopMouseEventMonitor"_s) {
    state().monitoring = call.method == u"startMouseEventMonitor"_s;
  }
  vn::plugins::tapRecord(side, QJsonObject{{u"channel"_s, channel},
                                           {u"method"_s, call.method},
                                           {u"arguments"_s, QJsonObject::fromVariantMap(arguments)}});
  if (const std::optional<vn::plugins::NativeAnswer> script = vn::plugins::tapAnswer(side, channel, call.method)) {
    switch (script->kind) {
      case vn::plugins::NativeAnswer::Kind::value: result.success(script->value); return;
      case vn::plugins::NativeAnswer::Kind::none: result.success(); return;
      case vn::plugins::NativeAnswer::Kind::failure: result.error(script->code, script->message); return;
    }
  }
  const std::optional<QVariant> answer = channel == QString::fromUtf16(kMouseHelperChannel)
                                             ? pointerCall(call.method, arguments)
                                             : captureCall(call.method, arguments);
  if (!answer) {
    result.notImplemented();
    return;
  }
  result.success(*answer);
}

}  // namespace

void install() {
  for (const char16_t* name : {kMouseHelperChannel, kMouseCaptureChannel}) {
    const QString channel = QString::fromUtf16(name);
    vn::toolkit::MethodChannel(channel).setMethodCallHandler(
        [channel](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) { handle(channel, call, result); });
  }
  if (!sourceWatch() && QCoreApplication::instance() != nullptr) sourceWatch() = std::make_unique<PointerSourceWatch>();
  vn::plugins::tapInstalled(QString::fromUtf16(kSide));
}

void uninstall() {
  vn::toolkit::MethodChannel(QString::fromUtf16(kMouseHelperChannel)).setMethodCallHandler({});
  vn::toolkit::MethodChannel(QString::fromUtf16(kMouseCaptureChannel)).setMethodCallHandler({});
  PointerState& pointer = state();
  if (pointer.grabbed) vn::toolkit::x11::releasePointer();
  pointer = PointerState();
  sourceWatch().reset();
  vn::plugins::tapUninstalled(QString::fromUtf16(kSide));
}

bool isMonitoring() { return state().monitoring; }

}  // namespace vn::plugins::mouse_helper
