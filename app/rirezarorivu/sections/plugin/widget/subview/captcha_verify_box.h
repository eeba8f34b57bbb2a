#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

// The captcha check of the failure view, 360 by 38 with corners of radius 4. The web page that
// runs the check belongs to the web views; until it is built this box shows the page's address
// and reports a result only when deliver() is called.
class CaptchaVerifyBox final : public QWidget {
  Q_OBJECT

 public:
  using OnSuccess = std::function<void(const QString& captchaVerifyParam, const QString& sceneId)>;

  CaptchaVerifyBox(const QString& url, OnSuccess onSuccess, QWidget* parent = nullptr);

  QString url() const { return _url; }
  // The check passed with these values (the session window's test seam calls it by name).
  Q_INVOKABLE void deliver(const QString& captchaVerifyParam, const QString& sceneId);

  // The page's address for the theme word ("light" or "dark").
  static QString aliyunCaptchaUrl(const QString& theme);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _url;
  OnSuccess _onSuccess;
  QLabel* _address = nullptr;

  Q_DISABLE_COPY_MOVE(CaptchaVerifyBox)
};
