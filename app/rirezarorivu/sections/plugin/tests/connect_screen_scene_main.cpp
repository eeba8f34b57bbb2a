// connect-screen-scene: the connect screen's step views in a 1000 x 640 session tab, as the screen
// test photographs them. VN_CONNECT_SCREEN_SCENE_STATE is "<view>-<light|dark>" with the view one
// of "countdown" (the device-ID wait with its code field over the host's blurred background),
// "plain" (the loading view without a background picture), "second" (the second-login question),
// "entering" (the first frame is on its way), "uploadAd" (the upload-log line and the ad card),
// "failed" (a capture failure with its reasons box), "code" (a wrong device-ID code with 3 attempts
// left), "captcha" (the security check), "account" and "visit" (the login step's two forms),
// "waiting" (an authorisation request counting down over the bottom bar), "help" (a failed
// password verification with its help panel) and "retry" (the reconnect view).
// The background picture comes over http from a server of this process. Prints one JSON line with
// the window-relative geometry of the parts and the texts shown.

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "plugin_animated_background.h"
#include "plugin_connect_small_panels.h"
#include "plugin_connect_retry_widget.h"
#include "plugin_connect_widget_app_auth.h"
#include "plugin_connect_widget_bottom.h"
#include "plugin_connect_widget_failed.h"
#include "plugin_loading_widget.h"
#include "plugin_login_widget.h"
#include "plugin_text_field.h"
#include "rire_dedodir_webview.h"
#include "theme_utils.h"
#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// A host background: coloured bands with hard edges, so the blur has something to soften.
QByteArray backgroundPng() {
  QImage picture(960, 600, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient sky(0, 0, 960, 600);
  sky.setColorAt(0, QColor(0x1E, 0x88, 0xE5));
  sky.setColorAt(1, QColor(0xF5, 0x7C, 0x00));
  painter.fillRect(picture.rect(), sky);
  for (int i = 0; i < 8; ++i) painter.fillRect(QRect(i * 120, 0, 60, 600), QColor(0x20, 0x20, 0x20));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

// Answers every request with the picture.
class PictureServer final : public QTcpServer {
 public:
  explicit PictureServer(QByteArray png) : _png(std::move(png)) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          socket->readAll();
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                        QByteArray::number(_png.size()) + "\r\n\r\n" + _png);
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

 private:
  QByteArray _png;
};

}  // namespace

int main(int argc, char** argv) {
  RireDedodir::prepareProcess(&argc, argv);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString state = qEnvironmentVariable("VN_CONNECT_SCREEN_SCENE_STATE");
  const QString view = state.section(u'-', 0, 0);
  const bool dark = state.section(u'-', 1, 1) == u"dark"_s;

  QWidget window;
  window.setWindowTitle(u"vn-connect-screen-scene"_s);
  window.setFixedSize(1000, 640);
  window.setAutoFillBackground(true);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, vn::kit::theme(&window).bg2);
  window.setPalette(palette);

  PictureServer server(backgroundPng());
  server.listen(QHostAddress::LocalHost);
  const bool withPicture = view == u"countdown"_s || view == u"uploadAd"_s;
  const QString url =
      withPicture ? u"http://127.0.0.1:"_s + QString::number(server.serverPort()) + u"/bg.png"_s : QString();
  auto* background = new PluginAnimatedBackground(vn::kit::theme(&window).bg2, url, &window);
  background->setGeometry(window.rect());

  QWidget* step = nullptr;
  QPointer<AliyunCaptchaVerifyWidget> captcha;
  PluginLoadingWidget* loading = nullptr;
  QWidget* part = nullptr;  // the view's part reported as "part"
  PluginConnectWidgetBottom* bottom = nullptr;
  const QStringList failedViews = {u"failed"_s, u"code"_s, u"captcha"_s};
  if (failedViews.contains(view)) {
    PluginFailedWidget::Inputs inputs;
    inputs.pluginType = PluginType::desktop;
    if (view == u"failed"_s) {
      inputs.error = PluginError(PluginErrorType::pluginConnectFail, -30002);
    } else if (view == u"code"_s) {
      inputs.error = PluginError(PluginErrorType::pluginConnectFail, 134340609);
      inputs.isFastCodeConnect = true;
      inputs.residueTimes = 3;
    } else {
      inputs.error = PluginError(PluginErrorType::pluginConnectFail, 134303748);
    }
    auto* failed = new PluginFailedWidget(std::move(inputs), &window);
    captcha = failed->captcha();
    if (failed->reasonsBox()) part = failed->reasonsBox();
    if (failed->codeField()) part = failed->codeField();
    if (failed->captcha()) part = failed->captcha();
    step = failed;
  } else if (view == u"account"_s || view == u"visit"_s) {
    PluginLoginWidget::Inputs inputs;
    inputs.loginType = view == u"visit"_s ? HostLoginType::visitPwd : HostLoginType::sysAccPwd;
    inputs.errorMessage = view == u"visit"_s ? u"Incorrect access password"_s : QString();
    auto* login = new PluginLoginWidget(std::move(inputs), &window);
    part = view == u"visit"_s ? static_cast<QWidget*>(login->visitCodeField()) : login->userNameField();
    step = login;
  } else if (view == u"waiting"_s || view == u"help"_s || view == u"start"_s) {
    PluginConnectWidgetAppAuth::Inputs inputs;
    inputs.hostName = u"Office"_s;
    inputs.remoteId = u"scene-host"_s;
    inputs.creditStatus = view == u"help"_s    ? PersonalCreditControlStatus::personalCreditControlVerifyPasswordFailed
                          : view == u"start"_s ? PersonalCreditControlStatus::personalCreditControlStart
                                               : PersonalCreditControlStatus::personalCreditControlBefore;
    auto* auth = new PluginConnectWidgetAppAuth(std::move(inputs), &window);
    if (view == u"waiting"_s) {
      QMetaObject::invokeMethod(auth->mainButton(), [auth] {
        if (auth->mainButton()) auth->mainButton()->options().onTap();
      });
      bottom = new PluginConnectWidgetBottom(88, 560, QMargins(0, 20, 0, 24), PluginBottomType::credit, &window);
      bottom->setGeometry(0, 640 - bottom->height(), 1000, bottom->height());
    }
    part = view == u"start"_s ? auth->findChild<QWidget*>(u"creditStatusPicture"_s) : auth->helpPanel();
    step = auth;
  } else if (view == u"retry"_s) {
    auto* retry = new PluginConnectRetryWidget(&window);
    part = retry->reasonsBox();
    step = retry;
  } else if (view == u"second"_s) {
    step = new PluginConnectSingleUserError({}, {}, &window);
  } else {
    PluginLoadingWidget::Inputs inputs;
    inputs.verifyCodeTimes = 5;
    if (view == u"countdown"_s) {
      inputs.state = PluginState::hostLoging;
      inputs.noCheckCode = true;
    } else if (view == u"entering"_s) {
      inputs.state = PluginState::waitFirstFrame;
    } else {
      inputs.state = PluginState::connecting;
    }
    loading = new PluginLoadingWidget(std::move(inputs), &window);
    step = loading;
  }
  step->adjustSize();
  if (part || bottom) {
    // The step views fill the content above the bottom bar (44 free below without one).
    step->setGeometry(0, 0, 1000, 640 - (bottom ? bottom->height() : 44));
  } else {
    step->setGeometry((1000 - std::max(step->width(), 448)) / 2, 96, std::max(step->width(), 448),
                      std::max(step->sizeHint().height(), 300));
  }

  PluginUploadLogLine* upload = nullptr;
  PluginConnectAdvPositionedWidget* card = nullptr;
  if (view == u"uploadAd"_s) {
    upload = new PluginUploadLogLine(u"Having issues? Submit logs to help us locate and fix"_s, u"Upload Log"_s,
                                     false, {}, &window);
    upload->adjustSize();
    upload->move((1000 - upload->width()) / 2, 640 - 24 - upload->height());  // 24 above the bottom, centred
    auto* ad = new QLabel(u"Ad"_s);
    ad->setAlignment(Qt::AlignCenter);
    ad->setStyleSheet(u"background: #3773F5; color: white; border-radius: 8px; font-size: 28px;"_s);
    card = new PluginConnectAdvPositionedWidget(20, ad, &window);
    card->place();
  }
  window.show();

  const auto report = [&] {
    QJsonObject result{{u"step"_s, rectOf(step, &window)}, {u"picture"_s, background->hasPicture()}};
    if (loading) {
      result.insert(u"status"_s, loading->statusText());
      if (loading->codeField()->isVisibleTo(&window)) result.insert(u"codeField"_s, rectOf(loading->codeField(), &window));
      if (loading->cancelLink()->isVisibleTo(&window)) result.insert(u"cancel"_s, rectOf(loading->cancelLink(), &window));
    }
    if (upload) result.insert(u"upload"_s, rectOf(upload, &window));
    if (part) result.insert(u"part"_s, rectOf(part, &window));
    if (bottom) result.insert(u"bottom"_s, rectOf(bottom->box(), &window));
    QJsonArray buttons;
    for (const auto* button : window.findChildren<PexaButton*>()) {
      if (button->isVisibleTo(&window)) buttons.append(button->options().text);
    }
    result.insert(u"buttons"_s, buttons);
    if (card) result.insert(u"card"_s, rectOf(card->child(), &window));
    QJsonArray texts;
    for (const auto* label : window.findChildren<QLabel*>()) {
      if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.append(label->text());
    }
    result.insert(u"texts"_s, texts);
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  };
  if (!captcha) {
    QTimer::singleShot(900, &window, report);
    return QApplication::exec();
  }
  // The check page: once it has loaded and its interface is in (and put in again 300 ms later).
  QTimer poll;
  const qint64 started = QDateTime::currentMSecsSinceEpoch();
  QObject::connect(&poll, &QTimer::timeout, &window, [&] {
    const bool loaded = captcha && captcha->bridgeInstalled();
    if (!loaded && QDateTime::currentMSecsSinceEpoch() - started < 20000) return;
    poll.stop();
    QTimer::singleShot(loaded ? 1200 : 0, &window, report);
  });
  poll.start(100);
  return QApplication::exec();
}
