#pragma once

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class RireDedOdir;

// The account web site's registration page under a "Register" header.
class RegisterPage final : public QWidget {
  Q_OBJECT

 public:
  // `arguments` are the route's: a map's "isHandset" picks the handset layout (true when it is
  // missing or cannot be read as a flag).
  explicit RegisterPage(QWidget* parent = nullptr, const QVariant& arguments = {});
  ~RegisterPage() override;

  bool isHandset() const { return _isHandset; }
  const RireDedOdir* webView() const { return _webView; }

  // "https://<account web host>/register?brand=vorn&fromurl=<landing address with source=vnrc>",
  // the landing address URL-component encoded.
  static QString registerUrl();
  static bool isHandsetArgument(const QVariant& arguments);

 private:
  bool _isHandset = true;
  RireDedOdir* _webView = nullptr;

  Q_DISABLE_COPY_MOVE(RegisterPage)
};
