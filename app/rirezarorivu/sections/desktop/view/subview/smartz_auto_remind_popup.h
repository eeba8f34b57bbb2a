#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVariantAnimation;
class PexaButton;

// The assistant's reminder card at the bottom right of a session view: the assistant's icon with
// the title, the message (and a second text), an optional picture and a footer with the cancel
// and the confirm button. It slides in when shown and never takes the keyboard focus, so keys keep
// going to the remote.
class SmartZAutoRemindPopup final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 400;
  static constexpr int kRightMargin = 10;
  static constexpr int kBottomMargin = 70;
  static constexpr int kIconSize = 24;
  static constexpr int kPictureHeight = 118;
  static constexpr int kEntryMs = 220;

  struct Options {
    std::function<void()> onClose;
    std::function<void()> onConfirm;
    QString title;
    QString message;
    QString secondText;
    // An asset path; none shows no picture.
    QString picturePath;
    bool showCancel = true;
    QString cancelText;
    QString confirmText;
  };

  explicit SmartZAutoRemindPopup(Options options, QWidget* parent = nullptr);
  ~SmartZAutoRemindPopup() override;

  // The card's place in a view of `viewSize`, at its full size.
  QRect placeIn(QSize viewSize) const;
  const Options& options() const { return _options; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  QLabel* _icon = nullptr;
  QLabel* _picture = nullptr;
  std::unique_ptr<QVariantAnimation> _entry;

  Q_DISABLE_COPY_MOVE(SmartZAutoRemindPopup)
};
