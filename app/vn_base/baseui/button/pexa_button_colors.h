#pragma once

#include <QtGui/QColor>

#include "button/pexa_button_options.h"
#include "kit/kit_state.h"

struct PexaThemeExtension;

// The five colours of a button's colour theme, fixed when the button is made.
struct PexaButtonStateColors {
  QColor defaultColor;
  QColor hoverColor;
  QColor activeColor;
  QColor focusColor;
  QColor disabledColor;

  static PexaButtonStateColors initColor(const PexaButtonOptions& options);
};

// What a button paints in one state.
struct PexaButtonLook {
  QColor fill;
  QColor border;
  QColor label;

  bool operator==(const PexaButtonLook&) const = default;
};

// Fill, border and label of `options`' type in `state`, from the parameters, the state colours
// and the palette's roles.
PexaButtonLook pexaButtonLook(const PexaButtonOptions& options, const PexaButtonStateColors& colors,
                              const PexaThemeExtension& theme, vn::kit::KitState state);
