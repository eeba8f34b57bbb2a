#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "webview_option.h"

class BaseState;
class QToolButton;
struct CloudStorageHooks;

// The cloud disk's web steps: a modal dialog (barrier does not dismiss) of the given size holding
// one web view whose page can open the cloud disk, confirm a binding switch or close the dialog.
// Certificate errors are never let through here, whatever the app's certificate setting. A page
// that does not load cannot close the dialog itself: the dialog then offers a close control of its
// own, and Escape closes it too.
class CloudStorageGuideDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kInset = 40;
  static constexpr int kRadius = 12;
  static constexpr char16_t kGuidePath[] = u"/app.html#/storage/guide?clientData=";

  // `url` empty: the default guide address.
  CloudStorageGuideDialog(QString url, int width, int height, std::function<void()> onClose, QWidget* parent = nullptr);
  ~CloudStorageGuideDialog() override;

  // "/app.html#/storage/guide?clientData=" with the Base64 JSON {"theme","lang","userInfo"}.
  static QCoro::Task<QString> defaultUrl();
  // The option as the dialog builds it (certificate errors never ignored, no prompt);
  // `onLoadFailed` hears of a page that did not load.
  static QCoro::Task<WebViewOption> buildOption(QString url, std::function<void(const QJsonObject&)> onMessage,
                                                std::function<void()> onLoadFailed = {});

  // Shows the dialog over the engine's page; the one open closes first.
  static void show(const QString& url, int width, int height);
  static void closeOpen();
  static CloudStorageGuideDialog* openDialog();
  // Fills the two hooks of the cloud-disk environment.
  static void installHooks(CloudStorageHooks& hooks);

  void handleMessage(const QJsonObject& message);
  QWidget* webview() const { return _view; }
  QWidget* box() const { return _box; }
  const QString& address() const { return _address; }
  // The dialog's own close control, shown once the page failed to load.
  QToolButton* closeControl() const { return _closeControl; }
  void pageLoadFailed();

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> build(QString url);
  void close();

  std::function<void()> _onClose;
  QWidget* _box = nullptr;
  QToolButton* _closeControl = nullptr;
  bool _loadFailed = false;
  QPointer<QWidget> _view;
  QString _address;
  std::unique_ptr<BaseState> _base;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
