#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "webview_option.h"

class CoveredWebPage;

// The photo gallery of this desktop: the user's Pictures folder. Bytes that do not decode as a
// picture are not saved.
namespace PhotoGallery {
// {"isSuccess": bool, "filePath"?: text}; the file is <name>.<the picture's format>.
QVariantMap saveImage(const QByteArray& bytes, const QString& name);
QString folder();
// Tests point the gallery elsewhere (empty: the Pictures folder again).
void setFolderForTest(const QString& folder);
}  // namespace PhotoGallery

// The messenger service-account page ("/clientweb/vorn-wechat") in a bottom sheet of the compact
// settings: 430 high, a spinner until 100 ms after the page finished, then the page. Its
// "saveWechatCode" saves the QR picture into the photo gallery; any event naming "close" closes
// the sheet.
class AppWechatBindWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 430;
  static constexpr int kSheetBottomMargin = 10;

  explicit AppWechatBindWidget(QWidget* parent = nullptr);
  ~AppWechatBindWidget() override;

  // Opens the sheet over `context`; ends when it has closed and the binding state was asked again.
  static QCoro::Task<> showBindPopup(QWidget* context);

  // The messenger theme and language, "&isMobile=1&showBind=1&token=" and a valid token (the
  // product site only).
  static QCoro::Task<RequestContext> deviceGrantStateInterceptor(QString url, QHash<QString, QString> headers,
                                                                 QPointer<QWidget> context);
  // "vornic_wechat_" and the local time as yyyyMMddHHmmss.
  static QString pictureName(const QDateTime& now);
  // Downloads `url` without the app's interceptors and saves it to the gallery: the gallery's
  // answer, or none when the download failed.
  static QCoro::Task<std::optional<QVariantMap>> saveQrCode(QString url);

  void handleMessage(const QString& event, const QJsonObject& message);
  CoveredWebPage* page() const { return _page; }

 Q_SIGNALS:
  // A save ended with the gallery's answer (tests).
  void qrCodeSaveEnded(bool answered, bool success);

 private:
  void closeSheet();

  CoveredWebPage* _page = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
