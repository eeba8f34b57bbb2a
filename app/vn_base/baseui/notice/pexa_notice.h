#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "notice/notice_widget_style.h"

class GlyphIcon;

namespace vn::kit {
class KitText;
}

// A tinted notice bar inside a page: the type's glyph and the title on the first line (with an
// optional action at its end), the content below it, and an optional close glyph. The look is the
// type's when the notice is made; once closed it stays hidden and takes no space.
class PexaNotice final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::optional<QString> title;
    std::optional<QString> content;
    std::optional<NoticeType> type;
    bool showClose = false;
    std::function<void()> onClose;
    // Shown at the end of the first line; the notice takes it over.
    QWidget* action = nullptr;
  };

  explicit PexaNotice(Options options, QWidget* parent = nullptr);
  ~PexaNotice() override;

  const NoticeWidgetStyle& style() const { return _style; }
  bool isNoticeVisible() const { return _visible; }
  vn::kit::KitText* firstLine() const { return _firstLine; }
  vn::kit::KitText* contentText() const { return _content; }
  GlyphIcon* icon() const { return _icon; }
  // The close target, none without showClose.
  QWidget* closeButton() const { return _close; }

  // QWidget: a closed notice stays hidden whatever its owner asks.
  void setVisible(bool visible) override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void dismissNotice();

  Options _options;
  NoticeWidgetStyle _style;
  bool _visible = true;
  GlyphIcon* _icon = nullptr;
  vn::kit::KitText* _firstLine = nullptr;
  vn::kit::KitText* _content = nullptr;
  QWidget* _close = nullptr;

  Q_DISABLE_COPY_MOVE(PexaNotice)
};
