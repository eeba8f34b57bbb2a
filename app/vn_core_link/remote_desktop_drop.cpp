#include "remote_desktop_drop.h"

#include <QtCore/QMetaType>
#include <QtCore/QVariantList>

#include <stdexcept>
#include <type_traits>

#include "console_print.h"
#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

double dropCoordinate(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
      return value.toDouble();
    default:
      throw std::invalid_argument("a drop coordinate must be a number");
  }
}

QVariantList dropList(const QVariant& value, qsizetype minimum) {
  if (value.metaType().id() != QMetaType::QVariantList || value.toList().size() < minimum) {
    throw std::invalid_argument("drop arguments must be a list of " + std::to_string(minimum) + " values");
  }
  return value.toList();
}

QStringList dropPaths(const QVariant& value) {
  QStringList paths;
  for (const QVariant& path : dropList(value, 0)) {
    if (path.metaType().id() != QMetaType::QString) {
      throw std::invalid_argument("a dropped path must be a text");
    }
    paths.append(path.toString());
  }
  return paths;
}

QString dropPointText(const QPointF& point) {
  return u"QPointF("_s + QString::number(point.x()) + u", "_s + QString::number(point.y()) + u")"_s;
}

}  // namespace

QPointF dropEventLocation(const DropEvent& event) {
  return std::visit([](const auto& e) { return e.location; }, event);
}

QString dropEventText(const DropEvent& event) {
  return std::visit(
      [](const auto& e) -> QString {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, DropEnterEvent>) {
          return u"DropEnterEvent("_s + dropPointText(e.location) + u")"_s;
        } else if constexpr (std::is_same_v<E, DropUpdateEvent>) {
          return u"DropUpdateEvent("_s + dropPointText(e.location) + u")"_s;
        } else if constexpr (std::is_same_v<E, DropExitEvent>) {
          return u"DropExitEvent("_s + dropPointText(e.location) + u")"_s;
        } else {
          return u"DropDoneEvent("_s + dropPointText(e.location) + u", ("_s + e.files.join(u", "_s) + u"))"_s;
        }
      },
      event);
}

RemoteDesktopDrop& RemoteDesktopDrop::instance() {
  static RemoteDesktopDrop* drop = new RemoteDesktopDrop();  // lives as long as the engine
  return *drop;
}

void RemoteDesktopDrop::init() {
  if (_initialised) {
    return;
  }
  _initialised = true;
  vn::toolkit::MethodChannel(u"remotedesktop_drop"_s)
      .setMethodCallHandler(
          [this](const vn::toolkit::MethodCall& call, const vn::toolkit::MethodResult& result) {
            try {
              handleMethodCall(call);
            } catch (const std::exception& error) {
              vn::c_adapter::debugPrint(u"_handleMethodChannel: "_s + QString::fromUtf8(error.what()));
            }
            result.success();
          },
          this);
}

void RemoteDesktopDrop::addListener(const void* key, Listener listener) {
  for (const auto& entry : std::as_const(_listeners)) {
    if (entry.first == key) {
      return;
    }
  }
  _listeners.append({key, std::move(listener)});
}

void RemoteDesktopDrop::removeListener(const void* key) {
  _listeners.removeIf([key](const auto& entry) { return entry.first == key; });
}

void RemoteDesktopDrop::handleMethodCall(const vn::toolkit::MethodCall& call) {
  if (call.method == "entered"_L1) {
    const QVariantList args = dropList(call.arguments, 3);
    const QPointF position(dropCoordinate(args[0]), dropCoordinate(args[1]));
    const QStringList files = dropPaths(args[2]);
    _lastPosition = position;
    emitEvent(DropEnterEvent{position, files});
  } else if (call.method == "updated"_L1) {
    const QVariantList args = dropList(call.arguments, 2);
    const QPointF position(dropCoordinate(args[0]), dropCoordinate(args[1]));
    _lastPosition = position;
    emitEvent(DropUpdateEvent{position});
  } else if (call.method == "exited"_L1) {
    const QPointF position = _lastPosition.value_or(QPointF(0, 0));
    _lastPosition.reset();
    emitEvent(DropExitEvent{position});
  } else if (call.method == "performOperation"_L1 || call.method == "performOperation_macos"_L1) {
    const QStringList files = dropPaths(call.arguments);
    const QPointF position = _lastPosition.value_or(QPointF(0, 0));
    _lastPosition.reset();
    emitEvent(DropDoneEvent{position, files});
  } else {
    throw std::runtime_error(call.method.toStdString() + " not implement.");
  }
}

void RemoteDesktopDrop::emitEvent(const DropEvent& event) {
  // A copy: a listener may add or remove listeners while the event goes round.
  const auto listeners = _listeners;
  for (const auto& entry : listeners) {
    entry.second(event);
  }
}
