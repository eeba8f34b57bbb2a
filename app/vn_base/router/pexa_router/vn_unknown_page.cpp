/*
 * Builds a column of two labels, a fixed-height title over a body that takes the rest, on a
 * background looked up from the theme at each paint.
 */
#include "vn_unknown_page.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "pexa_theme.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kTitleBarHeight = 56;
}

VNUnknownPage::VNUnknownPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* title = new QLabel(titleText(), this);
  title->setObjectName(u"unknownPageTitle"_s);
  title->setFixedHeight(kTitleBarHeight);
  title->setContentsMargins(16, 0, 16, 0);
  title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont titleFont = title->font();
  titleFont.setPixelSize(20);
  title->setFont(titleFont);
  auto* body = new QLabel(bodyText(), this);
  body->setObjectName(u"unknownPageBody"_s);
  body->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  // Stretch 1 gives the body all the height the fixed title leaves: in a page 600 pixels high, 600
  // - 56 = 544.
  layout->addWidget(body, 1);
}

// Child widgets paint after their parent, so both labels stay on top of this fill.
void VNUnknownPage::paintEvent(QPaintEvent*) {
  // The page background of the theme in effect, so it hides the page it covers.
  const PexaThemeExtension& colors =
      PexaTheme::maybeOf(this) != nullptr ? PexaThemeFunction::theme(this) : PexaThemeFunction::currentTheme();
  QPainter(this).fillRect(rect(), colors.bg2);
}
