/*
 * Builds a fixed-width page in its constructor: a header above a scroll area whose single column
 * holds the version block, the log and update cells, the links and the records lines. The region
 * is read once there; it is passed on to the link addresses and decides whether the summary link
 * and the filing line exist. The text colours of the records wait for showEvent, which also fills
 * in the filing text. Opening links and dragging the window go through InfoPanelServices.
 */
#include "about_vornic.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "cell/pexa_cell.h"
#include "info_panel_services.h"
#include "l10n.h"
#include "logs_menu_widget.h"
#include "pexa_router.h"
#include "pexa_theme_function.h"
#include "software_update_widget.h"
#include "stack_page/pexa_page_header.h"
#include "time_source.h"
#include "upgrade_setup_view_model.h"
#include "user_agent_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {



QLabel* centredText(const QString& text, int pixelSize, bool bold, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  label->setAlignment(Qt::AlignHCenter);
  label->setWordWrap(true);
  return label;
}

class AboutDivider final : public QWidget {
 public:
  explicit AboutDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(16); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(8, height() / 2, width() - 16, 1), PexaThemeFunction::theme(this).border1);
  }
};

}  // namespace

QString AboutVornic::copyrightLine() {
  // The date is taken in local time, so around New Year the year follows the user's time zone:
  // 1735689600000 ms is midnight UTC on 1 January 2025, which gives 2025 in UTC+8 but still 2024
  // in UTC-5.
  const int year = QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()).date().year();
  return l10n().copyRiht(year);
}

AboutVornic::AboutVornic(std::function<void()> onBack, QWidget* parent) : QWidget(parent), _onBack(std::move(onBack)) {
  setObjectName(u"aboutVornic"_s);
  setFixedWidth(kWidth);
  const AppLocalizations& texts = l10n();
  const bool abroad = InfoPanelServices::international();
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 16);
  page->setSpacing(0);

  auto back = [this] {
    if (_onBack) {
      // Runs a copy, because the callback may destroy this page and _onBack with it while the
      // function is still executing.
      const std::function<void()> run = _onBack;
      run();
    } else {
      PexaRouter::pop(this);
    }
  };
  auto* header = new PexaPageHeader({.title = QString(), .isHandset = false, .showBack = true, .onBack = back}, this);
  // Lets eventFilter see mouse presses on the header before the header handles them.
  header->installEventFilter(this);
  _header = header;
  page->addWidget(header);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // The body follows the viewport's width, so the wrapping labels break at the visible edge; with
  // the horizontal bar off, only the height can scroll.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Neither the viewport nor the body fills its background, so the colour drawn by paintEvent
  // shows through.
  scroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget(scroll->viewport());
  body->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(8, 0, 8, 0);
  column->setSpacing(0);

  // The version block.
  column->addSpacing(32);
  auto* logo = new QLabel(body);
  logo->setFixedSize(48, 48);
  // Scales the image to the fixed 48 by 48 label, whatever the pixel size of the asset.
  logo->setScaledContents(true);
  logo->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/logo.png"_s)));
  column->addWidget(logo, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  column->addWidget(centredText(texts.app_name(), 18, true, body));
  column->addSpacing(8);
  _version = centredText(texts.versionNum(UserAgentUtils::appVersion()), 12, false, body);
  _version->setObjectName(u"aboutVersion"_s);
  column->addWidget(_version);
  column->addSpacing(32);

  _logs = new LogsMenuWidget(body);
  column->addWidget(_logs);
  // Both the hook and the view model it returns may be absent. In either case the cell is left out
  // and newVersionCell() stays null.
  if (UpgradeSetupViewModel* upgrade = InfoPanelServices::instance().upgradeViewModel
                                           ? InfoPanelServices::instance().upgradeViewModel()
                                           : nullptr) {
    _newVersion = new CheckNewVersionWidget(*upgrade, body);
    column->addWidget(_newVersion);
  }
  column->addWidget(new AboutDivider(body));

  // Appends one link cell to the column and records it in _links. The key becomes part of the
  // object name that linkCell() searches for, so it has to be unique on the page: with a
  // duplicate, the first cell added would be returned.
  const auto addLink = [this, body, column](const QString& key, const QString& title, std::function<void()> tap,
                                            bool margin) {
    auto* cell = new PexaCell({.title = title,
                               .isWebLink = true,
                               .margin = margin ? std::optional<QMargins>(QMargins(0, 4, 0, 0)) : std::nullopt,
                               .onTap = std::move(tap)},
                              body);
    cell->setObjectName(u"aboutLink_"_s + key);
    cell->setAccessibleName(title);
    column->addWidget(cell);
    _links << cell;
  };
  // The tap handlers capture the region by value and nothing of the page, so they keep the region
  // the page was built with.
  addLink(u"officialWebsite"_s, texts.officialWebsite(), [abroad] {
    InfoPanelServices::track(u"我的_关于迩晴"_s, u"关于_进入官网"_s);
    InfoPanelServices::openLink(InfoPanelLinks::officialSite(abroad));
  }, false);
  addLink(u"userAgreement2"_s, texts.userAgreement2(), [abroad] { InfoPanelServices::openLink(InfoPanelLinks::licence(abroad)); }, true);
  addLink(u"privacyPolicy2"_s, texts.privacyPolicy2(), [abroad] { InfoPanelServices::openLink(InfoPanelLinks::privacy(abroad)); }, true);
  if (!abroad) {
    addLink(u"privacyPolicySummary"_s, texts.privacyPolicySummary(),
            [] { InfoPanelServices::openLink(InfoPanelLinks::privacySummary(false)); }, true);
  }

  // The records block: the filing line at home, then the copyright line.
  column->addSpacing(16);
  if (!abroad) {
    // The label shows rich text, so the number and the caption are escaped before they go into the
    // markup; a "&" becomes "&amp;". The accessible name below is plain text and therefore uses
    // the unescaped strings.
    const QString number = InfoPanelLinks::filingNumber().toHtmlEscaped();
    // Created empty: the markup embeds the theme colour, so the text is first set in showEvent.
    _filing = centredText(QString(), 12, false, body);
    _filing->setObjectName(u"aboutFiling"_s);
    _filing->setTextFormat(Qt::RichText);
    _filingText = texts.icpFiling().toHtmlEscaped();
    _filingNumber = number;
    _filing->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    _filing->setAccessibleName(texts.icpFiling() + u" "_s + InfoPanelLinks::filingNumber());
    // QLabel does not open links by itself unless told to, so the click arrives here. The href in
    // the markup is just a placeholder, which this handler ignores.
    connect(_filing, &QLabel::linkActivated, this, [] { InfoPanelServices::openLink(InfoPanelLinks::filingRegistry()); });
    column->addWidget(_filing);
  }
  _copyright = centredText(copyrightLine(), 12, false, body);
  _copyright->setObjectName(u"aboutCopyright"_s);
  column->addWidget(_copyright);
  // Takes up spare height, which keeps the rows packed at the top when the page is taller than its
  // content.
  column->addStretch(1);
  scroll->setWidget(body);
  page->addWidget(scroll, 1);
}

AboutVornic::~AboutVornic() = default;

void AboutVornic::showEvent(QShowEvent* event) {
  // The records in the theme's hint colour, read once the page sits in a window.
  const QColor hint = PexaThemeFunction::theme(this).text4;
  // The filing label exists only for the home region. This runs at every show, so a theme changed
  // while the page was hidden is picked up the next time it appears.
  if (_filing != nullptr) {
    QPalette filing = _filing->palette();
    filing.setColor(QPalette::WindowText, hint);
    filing.setColor(QPalette::Text, hint);
    filing.setColor(QPalette::Link, hint);
    filing.setColor(QPalette::LinkVisited, hint);
    _filing->setPalette(filing);
    // The colour is repeated inside the anchor so that the link text takes it as well. All three
    // values go into one arg() call, which substitutes in a single pass; with chained calls, a
    // "%2" inside an inserted text would be replaced too.
    _filing->setText(u"<font color=\"%1\">%2 <a href=\"filing\"><font color=\"%1\">%3</font></a></font>"_s.arg(
        hint.name(QColor::HexRgb), _filingText, _filingNumber));
  }
  QPalette palette = _copyright->palette();
  palette.setColor(QPalette::WindowText, hint);
  _copyright->setPalette(palette);
  QWidget::showEvent(event);
}

// Compares full object names in the order the cells were added. A key that was not added gives
// null, such as "privacyPolicySummary" abroad, so callers have to check the result.
PexaCell* AboutVornic::linkCell(const QString& key) const {
  for (PexaCell* cell : _links) {
    if (cell->objectName() == u"aboutLink_"_s + key) return cell;
  }
  return nullptr;
}

void AboutVornic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(PexaThemeFunction::theme(this).bg1);
  painter.drawRect(rect());
}

// A left press on the header starts a window drag if the hook is set. The event is then passed to
// the base filter, which does not consume it, so the header and its back control still receive the
// press.
bool AboutVornic::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _header && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const auto& drag = InfoPanelServices::instance().startDragging;
    if (drag) drag(this);
  }
  return QWidget::eventFilter(watched, event);
}
