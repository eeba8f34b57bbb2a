/*
 * Resolves what an entry displays: its texts, whether it is visible, the widget attached to its
 * key and the shared hover position. The text getters share one fallback helper and differ in the
 * builder and fixed text they pass.
 */
#include "bubble_menu_item_model.h"

#include <QtWidgets/QWidget>

#include <utility>

QWidget* BubbleMenuItemKey::widget() const { return _widget.data(); }

void BubbleMenuItemKey::attach(QWidget* widget) { _widget = widget; }

void BubbleHoveredValueNotifier::setValue(std::optional<int> value) {
  // Listeners hear real changes only, so setting the same position twice emits once.
  if (_value == value) return;
  _value = value;
  Q_EMIT changed();
}

namespace {

std::optional<QString> itemTextBuiltOrFixed(const BubbleMenuItemModel::TextBuilder& builder, const AppLocalizations& l10n,
                                    const std::optional<QString>& fixed) {
  if (builder) {
    // Only a missing text falls through; an empty string from the builder counts as text.
    if (std::optional<QString> text = builder(l10n)) return text;
  }
  return fixed;
}

}  // namespace

std::optional<QString> BubbleMenuItemModel::titleDisplay(const AppLocalizations& l10n) const {
  return itemTextBuiltOrFixed(titleBuilder, l10n, title);
}

std::optional<QString> BubbleMenuItemModel::tipTextDisplay(const AppLocalizations& l10n) const {
  return itemTextBuiltOrFixed(tipTextBuilder, l10n, tipText);
}

std::optional<QString> BubbleMenuItemModel::tipTextOnSelectedDisplay(const AppLocalizations& l10n) const {
  return itemTextBuiltOrFixed(tipTextOnSelectedBuilder, l10n, selectedTipText ? selectedTipText : tipText);
}

std::optional<QString> BubbleMenuItemModel::hoverTipTextDisplay(const AppLocalizations& l10n) const {
  return itemTextBuiltOrFixed(hoverTipTextBuilder, l10n, std::nullopt);
}

bool BubbleMenuItemModel::isShown() const {
  const bool normal = !type || *type == BubbleMenuType::normal;
  if (!normal || subList.isEmpty() || !isShow) return isShow;
  for (const std::shared_ptr<BubbleMenuItemModel>& sub : subList) {
    // Null sub-entries count as hidden. The test recurses, so a submenu holding only hidden
    // submenus is hidden too, and an entry must not contain itself.
    if (sub && sub->isShown()) return true;
  }
  return false;
}
