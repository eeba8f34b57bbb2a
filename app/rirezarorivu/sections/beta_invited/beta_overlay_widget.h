#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class PexaButton;
class QVariantAnimation;
class SetpCheckboxItemWidget;

enum class BetaDialogType { invite };

// The invitation drawn over the whole window: a dark backdrop (a tap on it does nothing) and the
// kit's alert dialog in its centre. "Join Now" stays disabled until the agreement box is ticked.
class BetaOverlayWidget final : public QWidget {
  Q_OBJECT

 public:
  BetaOverlayWidget(BetaDialogType type, std::function<void()> onClose, QWidget* window);

  BetaDialogType type() const { return _type; }
  bool agreed() const { return _agreed; }
  void toggleAgreed();
  PexaButton* joinButton() const { return _join; }
  PexaButton* notNowButton() const { return _notNow; }
  QWidget* card() const { return _card; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutCard();
  void rebuildAgreement();
  void refreshJoin();
  void join();

  BetaDialogType _type;
  std::function<void()> _onClose;
  bool _agreed = false;
  int _backdropAlpha = 0;
  QWidget* _card = nullptr;
  QWidget* _agreementHolder = nullptr;
  SetpCheckboxItemWidget* _agreement = nullptr;
  PexaButton* _join = nullptr;
  PexaButton* _notNow = nullptr;
  QVariantAnimation* _fade = nullptr;
};

// The one beta layer of the app.
class BetaDialogManage final {
 public:
  BetaDialogManage() = delete;

  static void _showOverlay(QWidget* context, std::function<void()> onClose);
  static void _removeCurrentEntry();
  static bool showing();
  static BetaOverlayWidget* currentEntry();
};
