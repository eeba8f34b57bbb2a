#include "app_wechat_bind_widget.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QImageReader>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcoronetworkreply.h>

#include <exception>

#include "app_localizations.h"
#include "covered_web_page.h"
#include "default_trust.h"
#include "dialog/app_alert_dialog.h"
#include "exception_text.h"
#include "global.h"
#include "l10n.h"
#include "message_owners.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "toast/pexa_toast.h"
#include "token_utils.h"
#include "vn_logger.h"
#include "vn_wechat_mgr.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"
#include "wechat_binding.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString& galleryOverride() {
  static QString folder;
  return folder;
}

}  // namespace

namespace PhotoGallery {

QString folder() {
  if (!galleryOverride().isEmpty()) return galleryOverride();
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (pictures.isEmpty()) pictures = QDir::home().filePath(u"Pictures"_s);
  return pictures;
}

void setFolderForTest(const QString& folder) { galleryOverride() = folder; }

QVariantMap saveImage(const QByteArray& bytes, const QString& name) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format();
  if (format.isEmpty() || reader.read().isNull()) return {{u"isSuccess"_s, false}};
  const QDir dir(folder());
  if (!dir.exists() && !QDir().mkpath(dir.path())) return {{u"isSuccess"_s, false}};
  const QString path = dir.filePath(name + u'.' + QString::fromLatin1(format));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    return {{u"isSuccess"_s, false}};
  }
  return {{u"isSuccess"_s, true}, {u"filePath"_s, path}};
}

}  // namespace PhotoGallery

AppWechatBindWidget::AppWechatBindWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"appWechatBindWidget"_s);
  setFixedHeight(kHeight);
  const QPointer<AppWechatBindWidget> self(this);
  CoveredWebPage::Options options;
  options.visibilityKey = u"wechatBinding"_s;
  options.covered = true;
  const QPointer<QWidget> context(this);
  options.requestInterceptors = {[context](QString url, QHash<QString, QString> headers) {
    return deviceGrantStateInterceptor(std::move(url), std::move(headers), context);
  }};
  options.onClose = [self] {
    if (self) self->closeSheet();
  };
  options.onMessage = [self](const QString& event, const QJsonObject& message) {
    if (self) self->handleMessage(event, message);
  };
  _page = new CoveredWebPage(std::move(options), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_page);
  // The interceptor gives every load its parameters; the option carries the bare address.
  _page->start([]() -> QCoro::Task<QString> {
    co_return u"https://"_s + WebPageHosts::productSiteHost() + QString::fromUtf16(WechatBinding::kPagePath);
  }());
}

AppWechatBindWidget::~AppWechatBindWidget() { _alive.reset(); }

QCoro::Task<RequestContext> AppWechatBindWidget::deviceGrantStateInterceptor(QString url, QHash<QString, QString> headers,
                                                                             QPointer<QWidget> context) {
  const QString common =
      WebViewUtils::getCommonUrl(url, context.data(), WechatBinding::messengerTheme(context.data()), true);
  if (!WechatBinding::isProductSite(url)) co_return RequestContext{common, std::move(headers)};
  const WebPageServices& services = WebPageServices::instance();
  QString token;
  if (services.accessToken) {
    QCoro::Task<QString> reading = services.accessToken();
    token = co_await std::move(reading);
  }
  if (!TokenUtils::isValidToken(token) && services.refreshedToken) {
    QCoro::Task<QString> refreshing = services.refreshedToken();
    token = co_await std::move(refreshing);
  }
  co_return RequestContext{
      WebViewUtils::addQueryParameters(common, {{u"isMobile"_s, u"1"_s}, {u"showBind"_s, u"1"_s}, {u"token"_s, token}}),
      std::move(headers)};
}

QString AppWechatBindWidget::pictureName(const QDateTime& now) {
  return u"vornic_wechat_"_s + now.toString(u"yyyyMMddHHmmss"_s);
}

QCoro::Task<std::optional<QVariantMap>> AppWechatBindWidget::saveQrCode(QString url) {
  // A plain download: none of the app's request interceptors or headers.
  QNetworkAccessManager network;
  QNetworkRequest request{QUrl(url)};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(30000);
  vn::http::awaitDefaultTrust();
  QNetworkReply* reply = network.get(request);
  co_await qCoro(reply).waitForFinished();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
  const QByteArray bytes = ok ? reply->readAll() : QByteArray();
  if (!ok) {
    VnLogger::warning(u"[app_wechat_bind_widget] [saveQrCode] download failed, status "_s + QString::number(status) +
                      u": "_s + reply->errorString());
  }
  reply->deleteLater();
  if (!ok) co_return std::nullopt;
  co_return PhotoGallery::saveImage(bytes, pictureName(QDateTime::currentDateTime()));
}

void AppWechatBindWidget::handleMessage(const QString& event, const QJsonObject& message) {
  try {
    if (event == u"saveWechatCode"_s) {
      const QString url = message.value(u"data"_s).toObject().value(u"url"_s).toString();
      if (url.isEmpty()) return;
      [](QPointer<AppWechatBindWidget> page, QString url) -> QCoro::Task<> {
        QCoro::Task<std::optional<QVariantMap>> saving = saveQrCode(url);
        const std::optional<QVariantMap> result = co_await std::move(saving);
        if (!page) co_return;
        const bool answered = result && result->value(u"isSuccess"_s).typeId() == QMetaType::Bool;
        const bool success = answered && result->value(u"isSuccess"_s).toBool();
        if (answered) {
          const AppLocalizations& texts = getLocalizations(page);
          PexaToast::showToast(page, success ? texts.saveWechatCodeSuccess() : texts.saveWechatCodeFail());
        }
        Q_EMIT page->qrCodeSaveEnded(answered, success);
        if (success) page->closeSheet();
      }(this, url);
    } else {
      webChannelEventHandler(message, _page->controller(), this);
    }
  } catch (...) {
    VnLogger::warning(u"[app_wechat_bind_widget] [handleMessage] "_s + vn::tool::exceptionText(std::current_exception()));
  }
}

void AppWechatBindWidget::closeSheet() { PexaRouter::pop(this); }

QCoro::Task<> AppWechatBindWidget::showBindPopup(QWidget* context) {
  const QPointer<QWidget> where(context != nullptr ? context : Global::appContextOrNull());
  if (where.isNull()) co_return;
  try {
    RouterDialog::BottomSheetOptions options;
    options.isScrollControlled = true;
    auto builder = [](QWidget* parent) -> QWidget* {
      auto holder = std::make_shared<QPointer<QWidget>>();
      auto pop = [holder] {
        if (*holder) PexaRouter::pop(*holder);
      };
      const AppLocalizations& texts = l10n();
      AppAlertDialog::Options alert;
      alert.cancelText = texts.cancel();
      alert.sureText = texts.confirm();
      alert.cancelCallback = pop;
      alert.sureCallback = pop;
      alert.bodyWidget = new AppWechatBindWidget;
      alert.padding = QMargins(16, 0, 16, 16);
      auto* sheet = new QWidget(parent);
      sheet->setObjectName(u"appWechatBindSheet"_s);
      auto* column = new QVBoxLayout(sheet);
      // Desktop windows have no bottom safe area.
      column->setContentsMargins(0, 0, 0, kSheetBottomMargin);
      auto* dialog = new AppAlertDialog(std::move(alert), sheet);
      column->addWidget(dialog);
      *holder = sheet;
      return sheet;
    };
    QCoro::Task<QVariant> showing = RouterDialog::showModalBottomSheet(QColor(Qt::transparent), std::move(builder),
                                                                       where.data(), options);
    co_await std::move(showing);
    QCoro::Task<bool> refreshing = VNWechatMgr::share().getWxHasBindByApptype();
    co_await std::move(refreshing);
    Q_EMIT InfoViewModelBase::current().changed();
  } catch (...) {
    VnLogger::error(u"[app_wechat_bind_widget] [showBindPopup] failed: "_s + vn::tool::exceptionText(std::current_exception()));
  }
}
