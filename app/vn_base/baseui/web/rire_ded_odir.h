#pragma once

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

// The kit's web view. This platform has no web-view runtime of the kind the app's pages need, so
// it shows a centred notice that pages cannot be loaded and loads nothing; the token, navigation
// and address options are kept for the pages that pass them and take no effect. (The white page
// background and the zoom switch are the runtime's settings, which no runtime here reads.)
class RireDedOdir final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The access token for the page.
    std::function<QCoro::Task<QString>()> callTokenFunc;
    // Whether a navigation to the address may proceed.
    std::function<bool(const QString& url)> onNavigationRequest;
    // The address to load, from the address and the token.
    std::function<QString(const QString& url, const QString& token)> parseUrl;
  };

  explicit RireDedOdir(QString url, Options options = {}, QWidget* parent = nullptr);
  ~RireDedOdir() override;

  const QString& url() const { return _url; }
  // The notice shown in place of the page.
  static QString unavailableText();

 private:
  QString _url;
  Options _options;

  Q_DISABLE_COPY_MOVE(RireDedOdir)
};
