#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "config_rpc/domain_access_config_rpc.h"

class IWebviewPlatform;
class QLabel;
class RireDedOdir2Controller;

// Reads the configuration the domain-access page hands back when it closes.
class DomainVisitWebResultParser final {
 public:
  // A close event's {isopen, isbuy, domain}; none for other events, a cancel, or a result that
  // is off without a domain.
  std::optional<DomainAccessConfig> parse(const QJsonObject& message) const;
  // The bool conversion of page values: a bool as is, a number or an integer text as "not 0",
  // "true"/"yes" in any case; none for a missing or otherwise typed value.
  static std::optional<bool> toBool(const QJsonValue& value);
};

// The page's web view in the dialog. It asks the page for its values on a close request, falls
// back to closing without a result 200 ms later, and takes page messages only from the host it
// was opened on.
class DomainVisitConfigWebContent final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFallbackMs = 200;
  // Reads the three fields (by id, else by name) and posts them as a "kui-close" message.
  static QString closeScript();

  using OnClose = std::function<void(std::optional<DomainAccessConfig> result)>;

  DomainVisitConfigWebContent(QString url, OnClose onClose, QWidget* parent = nullptr);
  ~DomainVisitConfigWebContent() override;

  void requestClose();
  // One message of the page's "WebChannel", with the page's address when it was posted.
  void handleWebChannel(const QJsonObject& message, const QUrl& pageUrl);

  bool closing() const { return _closing; }
  bool closed() const { return _closed; }
  IWebviewPlatform* webview() const { return _webview; }
  // Whether a page on `pageUrl` may hand results and bridge messages to the app.
  bool isConfigPage(const QUrl& pageUrl) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void close(std::optional<DomainAccessConfig> result);

  QString _url;
  OnClose _onClose;
  DomainVisitWebResultParser _parser;
  IWebviewPlatform* _webview = nullptr;
  std::shared_ptr<RireDedOdir2Controller> _controller;
  bool _closing = false;
  bool _closed = false;
  QTimer _fallback;
};

// The dialog's frame: a 44-high title bar with the title and a close icon, then the content.
class DomainVisitWebDialogFrame final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 522;
  static constexpr int kHeight = 485;
  static constexpr int kBarHeight = 44;

  DomainVisitWebDialogFrame(QWidget* content, std::function<void()> onClose, QString title, QWidget* parent = nullptr);

  QLabel* titleLabel() const { return _title; }
  QWidget* closeIcon() const { return _close; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* _title = nullptr;
  QWidget* _close = nullptr;
};

class DomainVisitWebDialog final {
 public:
  DomainVisitWebDialog() = delete;
  // Shows the page in a modal dialog that a tap outside does not close; the configuration the
  // page handed back, or none.
  static QCoro::Task<std::optional<DomainAccessConfig>> showDomainConfig(QWidget* context, QString url);
};
