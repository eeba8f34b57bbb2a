#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace vn::kit {
class KitText;
}

// The 56-pixel header of a settings or web page: a back button at the left (handset layout) or a
// close button at the right (desktop layout), the title centred between two 80-wide parts, and
// an optional component at the right end.
class PexaPageHeader final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 56;
  static constexpr int kSideWidth = 80;

  struct Options {
    std::optional<QString> title;
    bool isHandset = false;
    bool showBack = false;
    // Run by the back button and by the close button.
    std::function<void()> onBack;
    // Taken over; none: an empty 10 by 10 box.
    QWidget* trailing = nullptr;
  };

  explicit PexaPageHeader(Options options, QWidget* parent = nullptr);
  ~PexaPageHeader() override;

  // None when not shown.
  QWidget* backButton() const { return _back; }
  QWidget* closeButton() const { return _close; }
  vn::kit::KitText* titleText() const { return _title; }
  QWidget* leftPart() const { return _left; }
  QWidget* rightPart() const { return _right; }

 private:
  Options _options;
  QWidget* _left = nullptr;
  QWidget* _right = nullptr;
  QWidget* _back = nullptr;
  QWidget* _close = nullptr;
  vn::kit::KitText* _title = nullptr;

  Q_DISABLE_COPY_MOVE(PexaPageHeader)
};
