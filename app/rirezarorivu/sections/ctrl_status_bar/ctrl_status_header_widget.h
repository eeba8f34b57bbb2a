#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "sub_master_os_type.h"

class GlyphIcon;
class QLabel;

// The row actions of the status bar, in this order.
enum class CtrlConnectGroupOption { fold = 0, voice, chat, close };

// How long a controller has controlled this PC, from its start (seconds since the epoch) to now:
// "1h 5min", "3h", "4min", "0min" in English; a start in the future gives the empty text (or
// "0min" when the gap is a whole number of hours).
QString ctrlControlTimeText(qint64 startSeconds, qint64 nowSeconds);

// The platform glyph of a controller's platform (windows, pexakvm and web share the Windows one).
int ctrlPlatformGlyph(SubMasterOsType type);

// One row of the status bar: the controller's platform icon and one elided line of text. Under
// the pointer it is highlighted and shows its buttons at the right: voice (a green dot while voice
// runs) and chat for a desktop, then close. For a controller on another platform than Windows,
// Linux or macOS voice and chat show their alternative icons.
class CtrlStatusHeaderWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 46;

  struct Options {
    SubMasterOsType osType = SubMasterOsType::windows;
    QString plugin;
    QString text;
    bool isVoicing = false;
    std::function<void(CtrlConnectGroupOption)> onOption;
    std::function<void()> onTap;
  };

  explicit CtrlStatusHeaderWidget(Options options, QWidget* parent = nullptr);
  ~CtrlStatusHeaderWidget() override;

  const Options& options() const { return _options; }
  QString text() const { return _options.text; }
  bool isHovered() const { return _hovered; }
  void setHovered(bool hovered);
  // Whether voice and chat are offered for the controller's platform.
  bool isDesktopPlatform() const;
  QWidget* voiceButton() const { return _voice; }
  QWidget* chatButton() const { return _chat; }
  QWidget* closeButton() const { return _close; }
  QLabel* label() const { return _label; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateText();

  Options _options;
  bool _hovered = false;
  GlyphIcon* _platform = nullptr;
  QLabel* _label = nullptr;
  QWidget* _voice = nullptr;
  QWidget* _chat = nullptr;
  QWidget* _close = nullptr;

  Q_DISABLE_COPY_MOVE(CtrlStatusHeaderWidget)
};
