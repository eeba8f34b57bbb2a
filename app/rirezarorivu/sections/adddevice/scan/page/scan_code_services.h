#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QObject;
class QWidget;
class QrFrameSource;

namespace pexa::vornic::extendscreen::dto {
class ScreenExtendSend;
}

// What the scanner and its dispatch reach outside themselves. The defaults are the real owners;
// tests replace what they watch.
class ScanCodeServices {
 public:
  virtual ~ScanCodeServices() = default;

  // VNQrcodeWebMgr.postQrcodeId, then the key of its record.
  virtual QCoro::Task<bool> postQrcodeId(QString id);
  virtual QString webKey();
  // VNQrcodeVnidMgr.postQrcodeVnid, then its platform and auth code.
  virtual QCoro::Task<bool> postQrcodeVnid(QString id);
  virtual QString vnidPlatform();
  virtual QString vnidAuthCode();
  // VNQrcodeVnidMgr.postAuthCodeVerify("received", code); its answer is not used.
  virtual QCoro::Task<> postAuthCodeReceived(QString authCode);
  // The signed-in account's user id; empty without an account.
  virtual QString signedInUserId();
  // VNExtendScreenManager._handleExtendScreenSend, as if pushed.
  virtual void handleExtendScreenSend(const pexa::vornic::extendscreen::dto::ScreenExtendSend& message);

  // A named route pushed from `context`; resolves when it leaves.
  virtual QCoro::Task<QVariant> pushNamed(const QWidget* context, QString name, QVariant arguments);
  // A named route in place of the scanner page below `context`.
  virtual void replaceScanner(const QWidget* context, QString name, QVariant arguments);
  // Pops pages until the account information page ("/info") is on top.
  virtual void popUntilInfo(const QWidget* context);
  virtual void toast(QWidget* context, const QString& text);
  virtual QCoro::Task<bool> canLaunch(QUrl url);
  // False when the desktop refused it.
  virtual QCoro::Task<bool> openBrowser(QUrl url);
  virtual void copy(const QString& text);
  // The picture the user picks; none when they cancel.
  virtual std::optional<QString> pickPicture(QWidget* context);
  // The camera's frames; none on a machine without a camera.
  virtual QrFrameSource* createFrameSource(QObject* parent);

  static ScanCodeServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<ScanCodeServices> services);
};
