#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QMetaObject>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class BaseState;
class IWebviewPlatform;
class PexaWebPageContainer;
class QVBoxLayout;
class WebViewController;

// The shell the task centre and the in-app shop share: the address is signed in before the page is
// built (an empty box until then), the web view is made once for it, each finished load hands
// the page the fresh sign-in session, and the page's own events (the sign-in reminder and the
// local page jump) are answered here; everything else goes to the common page events, which
// never see "closeWindow".
class SignedInShopPage : public QWidget {
  Q_OBJECT

 public:
  ~SignedInShopPage() override;

  // The signed-in address once it is ready.
  const std::optional<QString>& preparedAddress() const { return _address; }
  std::shared_ptr<WebViewController> controller() const;
  PexaWebPageContainer* container() const { return _container; }
  IWebviewPlatform* webview() const { return _view; }
  const QString& trackPosition() const { return _trackPosition; }

 protected:
  SignedInShopPage(QString trackPosition, std::optional<QString> title, QWidget* parent);
  // Starts preparing the address; the page is built when it arrives, unless the page is gone.
  void prepare(QCoro::Task<QString> address);
  void handleEventFromWeb(const QString& event, const QJsonObject& message);

 private:
  void build();

  QString _trackPosition;
  std::unique_ptr<BaseState> _base;
  std::optional<QString> _address;
  IWebviewPlatform* _view = nullptr;
  QWidget* _holder = nullptr;
  QVBoxLayout* _holderLayout = nullptr;
  PexaWebPageContainer* _container = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  Q_DISABLE_COPY_MOVE(SignedInShopPage)
};

// "/taskCenter": the shop's task centre, signed in, with no header. When the app comes back to the
// foreground the page is told the sign-in reminder's state again.
class TaskCenterPage final : public SignedInShopPage {
  Q_OBJECT

 public:
  static constexpr char16_t kTrackPosition[] = u"task_center_page";

  explicit TaskCenterPage(QWidget* parent = nullptr);
  ~TaskCenterPage() override;

  void didChangeAppLifecycleState(Qt::ApplicationState state);

 private:
  QMetaObject::Connection _lifecycle;
  Q_DISABLE_COPY_MOVE(TaskCenterPage)
};

// A shop page opened from inside the benefits page: any shop address, signed in, under the
// "Pexa Tarvel" header when the page asked for the app's header.
class VornshopInAppPage final : public SignedInShopPage {
  Q_OBJECT

 public:
  static constexpr char16_t kTrackPosition[] = u"vornshop_inapp_page";

  VornshopInAppPage(QString url, bool showNativeHeader, QWidget* parent = nullptr);
  ~VornshopInAppPage() override;

  const QString& url() const { return _url; }

  // Pushes the page over the context's router.
  static void open(QWidget* context, const QString& url, bool showNativeHeader);

 private:
  QString _url;
  Q_DISABLE_COPY_MOVE(VornshopInAppPage)
};
