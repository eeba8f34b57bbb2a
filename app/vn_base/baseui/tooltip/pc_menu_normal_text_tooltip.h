#pragma once

#include <QtWidgets/QWidget>

#include <optional>

namespace vn::kit {
class KitHoverTooltip;
}

// The toolkit's hover tooltip in the kit's look (bg2 box, border2 border, 12-size text1, centred)
// around `child`, after `waitMs` (none: 500 ms). Without a message it is the child alone. A press on
// the bubble counts as inside the toolbar's open root menu, as it was when this was made.
class PcMenuNormalTextTooltip final : public QWidget {
  Q_OBJECT

 public:
  PcMenuNormalTextTooltip(std::optional<QString> message, QWidget* child, std::optional<int> waitMs = std::nullopt,
                          QWidget* parent = nullptr);
  ~PcMenuNormalTextTooltip() override;

  // None when there is no message.
  vn::kit::KitHoverTooltip* tooltip() const { return _tooltip; }

 private:
  vn::kit::KitHoverTooltip* _tooltip = nullptr;

  Q_DISABLE_COPY_MOVE(PcMenuNormalTextTooltip)
};
