/*
 * Picks an option's label; a builder that returns nothing falls back to optionLabel.
 */
#include "bubble_menu_group_model.h"

std::optional<QString> BubbleMenuGroupModel::labelDisplay(const AppLocalizations& l10n) const {
  if (optionLabelBuilder) {
    if (std::optional<QString> text = optionLabelBuilder(l10n)) return text;
  }
  return optionLabel;
}
