#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class PexaButton;
class PexaCheckbox;
class QLabel;
class QScrollArea;

// The route argument of "/authLogin": the web site's key, or the platform and the authorisation
// code of another client of the product.
struct QrcodeLoginQuery {
  std::optional<QString> key;
  std::optional<QString> platform;
  std::optional<QString> authCode;

  // A map with "key", "platform" and "authCode" texts; anything else is absent.
  static QrcodeLoginQuery fromVariant(const QVariant& value);
  QVariantMap toVariant() const;
};

// The screen on which a signed-in user lets another client's (or the web site's) sign-in QR code
// sign that client in, or refuses it. A decision closes this screen and the scanner below it.
class QrcodeAuthLoginWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kButtonWidth = 130;
  static constexpr int kButtonHeight = 44;
  static constexpr int kButtonGap = 8;
  static constexpr int kTopBarHeight = 56;

  explicit QrcodeAuthLoginWidget(QrcodeLoginQuery query, QWidget* parent = nullptr);
  ~QrcodeAuthLoginWidget() override;

  bool isHandset() const { return _handset; }
  bool isAgreed() const { return _agreed; }
  const QrcodeLoginQuery& query() const { return _query; }

  QWidget* backIcon() const { return _back; }
  QLabel* titleLabel() const { return _title; }
  QLabel* platformLabel() const { return _platformText; }
  PexaButton* cancelButton() const { return _cancel; }
  PexaButton* authorizeButton() const { return _authorize; }
  PexaCheckbox* agreementBox() const { return _checkbox; }

  QCoro::Task<> checkAgree();
  QCoro::Task<bool> authLoginHandle();
  QCoro::Task<> cancelHandle();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setAgreed(bool agreed);
  void layoutBody();
  void closeWithScanner();

  QrcodeLoginQuery _query;
  bool _handset = false;
  bool _agreed = false;
  bool _closed = false;
  QWidget* _back = nullptr;
  QLabel* _title = nullptr;
  QScrollArea* _scroll = nullptr;
  QWidget* _body = nullptr;
  QWidget* _picture = nullptr;
  QLabel* _platformText = nullptr;
  QWidget* _buttons = nullptr;
  PexaButton* _cancel = nullptr;
  PexaButton* _authorize = nullptr;
  PexaCheckbox* _checkbox = nullptr;

  Q_DISABLE_COPY_MOVE(QrcodeAuthLoginWidget)
};
