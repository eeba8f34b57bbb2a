#pragma once

#include <QtCore/QList>

#include <memory>
#include <optional>

#include "keyboard_display_config_model.h"
#include "keyboard_display_content.h"
#include "rd_keyboard_key_model.h"

class QWidget;

// A key as one keyboard places it: the shared key, its relative width in its row, how its face is
// drawn (none: the default configuration) and the rotation of its icon in radians (the arrow keys
// share one glyph).
class RdKeyboardKeyButtonModel final {
 public:
  // An empty key (code 0, no texts): what a component shows before it is given a key.
  RdKeyboardKeyButtonModel();
  explicit RdKeyboardKeyButtonModel(std::shared_ptr<const RdKeyboardKeyModel> keyModel,
                                    std::optional<double> width = std::nullopt,
                                    std::optional<KeyboardDisplayConfigModel> displayConfig = std::nullopt,
                                    std::optional<double> iconRotation = std::nullopt);

  const RdKeyboardKeyModel& keyModel() const { return *_keyModel; }
  const std::shared_ptr<const RdKeyboardKeyModel>& sharedKeyModel() const { return _keyModel; }
  qint64 vkCode() const { return _keyModel->vkCode; }
  std::optional<double> width() const { return _width; }
  const std::optional<KeyboardDisplayConfigModel>& displayConfig() const { return _displayConfig; }
  std::optional<double> iconRotation() const { return _iconRotation; }

  // The same key and rotation; each given value replaces its field, none keeps the old one.
  RdKeyboardKeyButtonModel copyWith(std::optional<double> width = std::nullopt,
                                    std::optional<KeyboardDisplayConfigModel> displayConfig = std::nullopt) const;

  // The face for `platform` in the look in effect at `context`.
  KeyboardDisplayContent getDisplayContent(const QWidget* context, SystemType platform, bool isSelected = false) const;
  KeyboardDisplayContent getDisplayContentForLook(bool isDark, SystemType platform, bool isSelected = false) const;

 private:
  std::shared_ptr<const RdKeyboardKeyModel> _keyModel;
  std::optional<double> _width;
  std::optional<KeyboardDisplayConfigModel> _displayConfig;
  std::optional<double> _iconRotation;
};

// One row of a layout: none in `keys` is an empty slot; `height` is the row's relative height.
struct RdKeyboardRowModel {
  QList<std::optional<RdKeyboardKeyButtonModel>> keys;
  std::optional<double> height;
};
