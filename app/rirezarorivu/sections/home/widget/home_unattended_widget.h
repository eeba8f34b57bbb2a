#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class TabEnterBlocker;

// The pill button of the remote-assist row that shows whether this PC is open for unattended
// access (gold glyph on violet while it is) and starts it; a tip above it explains the mode, and
// while it is open ends with a link to the help page.
class UnattendedPillButton final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlyph = 59174;
  static constexpr int kGlyphSize = 22;
  static constexpr int kRadius = 18;
  static constexpr int kSidePadding = 8;

  explicit UnattendedPillButton(QWidget* parent = nullptr);
  void setOpen(bool open);
  bool isOpen() const { return _open; }
  bool hovered() const { return _hovered; }
  // The fill's end colours now.
  QColor leftColor() const;
  QColor rightColor() const;
  QColor glyphColor() const;

  std::function<void()> onTap;
  std::function<void(bool)> onHover;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool _open = false;
  bool _hovered = false;
};

class HomeUnattendedWidget final : public QWidget {
  Q_OBJECT

 public:
  using SignInCallback = std::function<void(bool)>;
  static constexpr int kTipMaxWidth = 320;
  static constexpr QRgb kLinkColor = 0xFF5991F7;

  explicit HomeUnattendedWidget(SignInCallback onSignIn = {}, QWidget* parent = nullptr);
  ~HomeUnattendedWidget() override;

  UnattendedPillButton* button() const { return _button; }
  // The tip's text (plain) and whether it carries the help link.
  QString tipText() const { return _tipText; }
  bool tipHasLink() const { return _tipLink; }
  QLabel* tip() const { return _tip; }
  void showTip();
  void hideTip();
  void tap();
  void openHelpLink();
  void rebuild();

 private:
  SignInCallback _onSignIn;
  UnattendedPillButton* _button = nullptr;
  TabEnterBlocker* _blocker = nullptr;
  QPointer<QLabel> _tip;
  QString _tipText;
  bool _tipLink = false;
  bool _signedInAtBuild = false;
  std::shared_ptr<void> _configWatch;
};
