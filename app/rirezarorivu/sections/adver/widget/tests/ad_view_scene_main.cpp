// The engine's ad views on a window of their own, for the screen test: the home picture ad (its
// picture drawn as the stand-in back end draws it) and the search bar's text ad, long enough for two lines
// and an ellipsis; and the two ad window pages built from their start arguments, the pop-up with
// its "do not remind" bar and the window beside the home page. VN_AD_VIEW_STATE is
// "<state>-<look>": state "picture", "text", "text-hover", "text-icon" (led by the style's icon),
// "text-picture" (led by the ad's picture), "popup" or "right", look "light" or "dark". Prints one
// JSON line with where each part was drawn.
#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <cstdio>
#include <memory>

#include "ad_view.h"
#include "ad_media_picture.h"
#include "close_icon_btn.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisible()) return {};
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

// Answers every request with the stand-in back end's picture of the home slot, in this process,
// so nothing outlives the scene when the photographer ends it.
class PictureServer final : public QTcpServer {
 public:
  explicit PictureServer(QString key, int width, int height) {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this, key, width, height] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [socket, key, width, height] {
          if (!socket->readAll().contains("\r\n\r\n")) return;
          const QByteArray png =
              vn::backend::drawAdPicture({.key = key, .width = width, .height = height});
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                        QByteArray::number(png.size()) + "\r\n\r\n" + png);
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_AD_VIEW_STATE", u"picture-light"_s);
  const bool dark = state.endsWith(u"-dark"_s);
  const QString kind = state.section(u'-', 0, -2);

  const bool popup = kind == u"popup"_s;
  const bool right = kind == u"right"_s;
  const QString pictureKey = popup ? u"VN_UIKIT_STARTUP_POP"_s : right ? u"VN_UIKIT_HOMEPAGE_RIGHT"_s : u"VN_UIKIT_HOME"_s;
  const QSize pictureSize = popup ? QSize(440, 240) : right ? QSize(220, 640) : QSize(190, 88);
  PictureServer pictures(pictureKey, pictureSize.width(), pictureSize.height());
  AdvertisementInfo ad;
  ad.advertisementId = 90011;
  ad.adType = kind == u"picture"_s ? u"VN_UIKIT_HOME"_s : u"VN_MAC_SEARCH"_s;
  const bool led = kind == u"text-icon"_s || kind == u"text-picture"_s;
  if (led) ad.adType = u"VN_UIKIT_REMOTE_ON"_s;
  if (kind == u"picture"_s || kind == u"text-picture"_s) {
    ad.mediaUrl = u"http://127.0.0.1:"_s + QString::number(pictures.serverPort()) + u"/ad-media/VN_UIKIT_HOME-190x88.png"_s;
  }
  if (kind != u"picture"_s) {
    ad.title = u"远程办公，一键连接所有设备 Remote desks for the whole team, one click away from every device you own"_s;
  }

  QWidget window;
  window.setWindowTitle(u"vn-ad-view-scene"_s);
  if (popup || right) {
    // The page as an ad window's root shows it: the window's whole area.
    AdView::install();
    const QString url = u"http://127.0.0.1:"_s + QString::number(pictures.serverPort()) + u"/ad-media/"_s + pictureKey +
                        u".png"_s;
    AdWidget::Options page;
    page.args = QCborMap{{u"rootType"_s, popup ? u"advertising"_s : u"homeRightAd"_s},
                         {u"keyCode"_s, popup ? u"Advertising"_s : u"homeRightAd"_s},
                         {u"picUrl"_s, url},
                         {u"adType"_s, pictureKey},
                         {u"advertisementId"_s, 71}};
    page.closeWindow = [] {};
    window.resize(pictureSize);
    QWidget* view = AdWidget::create(page, &window);
    view->setGeometry(0, 0, pictureSize.width(), pictureSize.height());
    window.show();
    QTimer::singleShot(2000, &window, [&window, view] {
      QJsonObject report{{u"view"_s, areaOf(view, &window)}};
      if (auto* close = view->findChild<CloseIconBtn*>(u"adClose"_s)) report.insert(u"close"_s, areaOf(close, &window));
      if (QWidget* bar = view->findChild<QWidget*>(u"adCloseBar"_s)) report.insert(u"bar"_s, areaOf(bar, &window));
      if (auto* link = view->findChild<QLabel*>(u"adCloseLink"_s)) {
        QJsonObject area = areaOf(link, &window);
        area.insert(u"text"_s, link->text());
        report.insert(u"link"_s, area);
      }
      if (QWidget* box = view->findChild<QWidget*>(u"adNotRemind"_s)) {
        QJsonObject area = areaOf(box, &window);
        area.insert(u"text"_s, box->accessibleName());
        report.insert(u"remind"_s, area);
      }
      std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
      std::fflush(stdout);
    });
    return application.exec();
  }
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x1F, 0x20, 0x22) : QColor(0xF2, 0xF3, 0xF5));
  window.setPalette(palette);
  window.resize(480, 240);

  AdView::install();
  AdWidget::Options options;
  options.info = ad;
  options.styleModel = kind == u"picture"_s ? AdStyleModel::picStyleOne(ad.adType) : AdStyleModel::textStyleOne(ad.adType);
  // The hovered state shows its close mark only while the pointer is over the ad.
  if (kind == u"text-hover"_s) {
    options.styleModel.showCloseIcon = false;
    options.styleModel.showCloseOnHover = true;
  }
  if (kind == u"text-icon"_s) options.styleModel.picType = PicType::icon;
  if (kind == u"text-picture"_s) {
    options.styleModel.picType = PicType::url;
    options.styleModel.picWidth = 32;
    options.styleModel.picHeight = 32;
  }
  QWidget* view = AdWidget::create(options, &window);
  if (kind == u"picture"_s) {
    view->move(40, 40);
  } else if (led) {
    view->setGeometry(40, 40, 320, 48);
  } else {
    view->setGeometry(40, 40, 300, 48);
  }
  window.show();

  QTimer::singleShot(300, &window, [&] {
    if (kind == u"text-hover"_s) {
      QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(50, 50));
      QCoreApplication::sendEvent(view, &enter);
    }
  });
  QTimer::singleShot(2000, &window, [&] {
    QJsonObject report{{u"view"_s, areaOf(view, &window)}};
    if (auto* close = view->findChild<CloseIconBtn*>(u"adClose"_s)) report.insert(u"close"_s, areaOf(close, &window));
    if (QWidget* shadow = window.findChild<QWidget*>(u"adBoxShadow"_s)) report.insert(u"shadow"_s, areaOf(shadow, &window));
    for (const QString& name : {u"adLeadingIcon"_s, u"adLeadingPicture"_s}) {
      if (QWidget* leading = view->findChild<QWidget*>(name)) report.insert(u"leading"_s, areaOf(leading, &window));
    }
    if (auto* title = view->findChild<QLabel*>(u"adTitle"_s)) {
      QJsonObject area = areaOf(title, &window);
      area.insert(u"text"_s, title->text());
      report.insert(u"title"_s, area);
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
