/*
 * Builds one rich text from a title span whose only child is the star, either a text sign or an
 * embedded widget. The constructor asks drawsEmojiStar which of the two to append, and takes the
 * widget from starIcon. The choice is made once, so a later change of font needs a new label.
 */
#include "rd_menu_performance_mode_title_label.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "icon/svg_picture.h"
#include "platform_utils.h"
#include "text/pexa_rich_text.h"

using namespace Qt::Literals::StringLiterals;

RdMenuPerformanceModeTitleLabel::RdMenuPerformanceModeTitleLabel(const AppLocalizations& texts,
                                                                 const QString& emojiFontFamily, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"rdMenuPerformanceModeTitleLabel"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  PexaTextSpan span;
  span.style.fontSize = 12;
  // The trailing space parts the title from whichever star follows.
  span.text = texts.rdMenuDesktopPerformanceMode() + u" "_s;
  if (!drawsEmojiStar(emojiFontFamily)) {
    // Older systems draw no colour sign: the star is a picture inside the text.
    PexaTextSpan star;
    // No parent yet, because the rich text is created only further down; the span carries the
    // pointer there.
    star.widget = starIcon(nullptr);
    span.children.append(star);
  } else {
    PexaTextSpan sign;
    sign.text = u"✨"_s;
    // The sign sets its own size, 14 beside the title's 12, which matches kStarSize.
    sign.style.fontSize = 14;
    sign.style.fontFamily = emojiFontFamily;
    span.children.append(sign);
  }
  PexaRichText::Options options;
  options.text = span;
  _text = new PexaRichText(std::move(options), this);
  row->addWidget(_text);
}

RdMenuPerformanceModeTitleLabel::~RdMenuPerformanceModeTitleLabel() = default;

bool RdMenuPerformanceModeTitleLabel::drawsEmojiStar(const QString& emojiFontFamily) {
  // An empty family name or one that is not installed gives false, and so the picture; letter case
  // does not matter in the match.
  return !PlatformUtils::isWindowsBelowWin10() && !emojiFontFamily.isEmpty() &&
         QFontDatabase::families().contains(emojiFontFamily, Qt::CaseInsensitive);
}

QWidget* RdMenuPerformanceModeTitleLabel::starIcon(QWidget* parent) {
  SvgPicture::Options options;
  options.path = vn::platform::assetPath(u"assets/compat_svg/star.svg"_s);
  options.width = kStarSize;
  options.height = kStarSize;
  auto* star = new SvgPicture(std::move(options), parent);
  star->setObjectName(u"rdMenuStar"_s);
  star->setFixedSize(kStarSize, kStarSize);
  return star;
}
