#pragma once

#include <functional>

#include "electric_cards.h"

class ElectricDetailHeader;

// A log's first entries under a tappable header that opens the whole log; without content the card
// is the header alone, without a divider.
class LogPreviewSectionCard final : public electric_cards::FilledBox {
  Q_OBJECT

 public:
  // `content` (none: nothing to preview) is taken over.
  LogPreviewSectionCard(const QString& title, std::function<void()> onHeaderTap, QWidget* content,
                        QWidget* parent = nullptr);

  ElectricDetailHeader* header() const { return _header; }
  QWidget* content() const { return _content; }

 private:
  ElectricDetailHeader* _header = nullptr;
  QWidget* _content = nullptr;
};
