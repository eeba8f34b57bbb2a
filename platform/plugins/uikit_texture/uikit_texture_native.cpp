#include "uikit_texture_native.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "method_channel.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::uikit_texture {
namespace {

Tap* activeTap = nullptr;

QVariantList dropPathsOf(const QMimeData* data) {
  QVariantList paths;
  if (data != nullptr) {
    for (const QUrl& url : data->urls()) {
      if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
  }
  return paths;
}

void sendDrop(const QString& method, const QVariant& arguments) {
  // Answers carry nothing; the task runs to its end on its own.
  vn::toolkit::MethodChannel(u"remotedesktop_drop"_s).invokeMethod(method, arguments);
}

// Turns the window's drag events into drop channel calls, in physical pixels.
class DropForwarder final : public QObject {
 public:
  explicit DropForwarder(QWidget* window) : QObject(window), _window(window) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != _window) return false;
    const qreal ratio = _window->devicePixelRatioF();
    switch (event->type()) {
      case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        drag->acceptProposedAction();
        const QPointF p = drag->position() * ratio;
        sendDrop(u"entered"_s, QVariantList{p.x(), p.y(), dropPathsOf(drag->mimeData())});
        return true;
      }
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        drag->acceptProposedAction();
        const QPointF p = drag->position() * ratio;
        sendDrop(u"updated"_s, QVariantList{p.x(), p.y()});
        return true;
      }
      case QEvent::DragLeave:
        sendDrop(u"exited"_s, QVariant());
        return true;
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        sendDrop(u"performOperation"_s, dropPathsOf(drop->mimeData()));
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QWidget* _window;
};

std::function<QWidget*()> dropWindow;
QPointer<DropForwarder> dropForwarder;

}  // namespace

void install(QWidget* window) {
  installForEngineWindow([given = QPointer<QWidget>(window)] { return given.data(); });
}

void installForEngineWindow(std::function<QWidget*()> window) {
  dropWindow = std::move(window);
  vn::toolkit::MethodChannel(u"uikit_plugin_texture"_s)
      .setMethodCallHandler([](const vn::toolkit::MethodCall& call, const vn::toolkit::MethodResult& result) {
        const QVariantMap args = call.arguments.toMap();
        if (activeTap != nullptr && activeTap->onCall) activeTap->onCall(call.method, args);
        if (call.method == "createTexture"_L1) {
          CreateTextureReply reply;
          if (activeTap != nullptr && activeTap->createTexture && activeTap->createTexture(reply)) {
            if (reply.errorCode.isEmpty()) {
              result.success(reply.answer);
            } else {
              result.error(reply.errorCode, reply.errorMessage, QVariant());
            }
          } else {
            const qint64 id = vn_texture_registry_create();
            result.success(QVariantList{id, id});
          }
        } else if (call.method == "releaseTexture"_L1) {
          vn_texture_registry_release(args.value(u"viewid"_s).toLongLong());
          result.success();
        } else if (call.method == "supportNativeView"_L1) {
          result.success(false);
        } else if (call.method == "registerDropTarget"_L1) {
          QWidget* window = dropWindow ? dropWindow() : nullptr;
          if (window != nullptr && !dropForwarder) dropForwarder = new DropForwarder(window);
          result.success();
        } else if (call.method == "unregisterDropTarget"_L1) {
          delete dropForwarder.data();
          result.success();
        } else {
          result.success();
        }
      });
}

void uninstall() {
  vn::toolkit::MethodChannel(u"uikit_plugin_texture"_s).setMethodCallHandler({});
  delete dropForwarder.data();
  dropWindow = {};
}

void setTap(Tap* tap) { activeTap = tap; }

}  // namespace vn::plugins::uikit_texture
