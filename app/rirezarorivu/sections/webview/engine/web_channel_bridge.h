#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QWebEnginePage;

// The object behind one script channel: the page's shim calls postMessage; the message goes on
// with the main frame's address at that moment.
class WebChannelBridge final : public QObject {
  Q_OBJECT

 public:
  WebChannelBridge(QWebEnginePage* page, std::function<void(const QString&, const QUrl&)> onMessage,
                   QObject* parent = nullptr);

  Q_INVOKABLE void postMessage(const QString& message);

 private:
  QPointer<QWebEnginePage> _page;
  std::function<void(const QString&, const QUrl&)> _onMessage;
};
