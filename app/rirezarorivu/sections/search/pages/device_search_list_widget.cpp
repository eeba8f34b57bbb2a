#include "device_search_list_widget.h"
#include "search_field_ad.h"

#include <QtCore/QTimer>

#include <cmath>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QGraphicsPathItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "search_helper.h"
#include "search_page_services.h"
#include "search_provider.h"
#include "search_tab_widget.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kPage = "顶部搜索";

void track(const QString& action, const QString& value = {}) {
  if (SearchPageServices::hooks().track) SearchPageServices::hooks().track(QString::fromUtf8(kPage), action, value);
}

QLabel* label(const QString& text, int px, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setPixelSize(px);
  l->setFont(f);
  return l;
}

void paintCentredPicture(QWidget* w, int glyph, const QString& text, QColor textColor, bool topCornersOnly) {
  QPainter p(w);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const QRectF r = w->rect();
  if (topCornersOnly) {
    path.addRoundedRect(r.adjusted(0, 0, 0, 8), 8, 8);
  } else {
    path.addRoundedRect(r, 8, 8);
  }
  p.setClipRect(r);
  p.fillPath(path, w->palette().color(QPalette::Base));
  QFont icon(PexaIconData::pexaColorIconFamily());
  icon.setPixelSize(100);
  QFont font = w->font();
  font.setPixelSize(14);
  const int textHeight = QFontMetrics(font).height();
  const int top = (w->height() - 100 - 16 - textHeight) / 2;
  p.setFont(icon);
  p.setPen(QColor(0xFF9CA3AF));
  p.drawText(QRect(0, top, w->width(), 100), Qt::AlignCenter, [glyph] { const char32_t cp = char32_t(glyph); return QString::fromUcs4(&cp, 1); }());
  p.setFont(font);
  p.setPen(textColor);
  p.drawText(QRect(0, top + 116, w->width(), textHeight), Qt::AlignCenter, text);
}

// One recent search: its text at 16 and, while highlighted, the cross that forgets it.
class HistoryRow final : public QWidget {
 public:
  HistoryRow(DeviceSearchHistoryWidget& list, int index, const QString& text) : QWidget(&list), _list(list), _index(index) {
    setObjectName(u"searchHistoryRow"_s);
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 2, 0);
    auto* t = label(text, 16, this);
    t->setObjectName(u"searchHistoryText"_s);
    row->addWidget(t, 1);
    _delete = new QToolButton(this);
    _delete->setObjectName(u"searchHistoryDelete"_s);
    _delete->setFixedSize(32, 32);
    _delete->setAutoRaise(true);
    _delete->setText(u"×"_s);
    _delete->setFocusPolicy(Qt::NoFocus);
    connect(_delete, &QToolButton::clicked, this, [this] { _list.deleteRow(_index); });
    row->addWidget(_delete);
    setHighlighted(false);
  }
  void setHighlighted(bool on) {
    _highlighted = on;
    _delete->setVisible(on);
    update();
  }
  bool highlighted() const { return _highlighted; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!_highlighted) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), 6, 6);
    // The theme's selection and hover background.
    p.fillPath(path, vn::kit::theme(this).primaryLight);
  }
  void enterEvent(QEnterEvent*) override { _list.hoverRow(_index); }
  void leaveEvent(QEvent*) override { _list.leaveRow(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) _list.tapRow(_index);
  }

 private:
  DeviceSearchHistoryWidget& _list;
  int _index;
  QToolButton* _delete = nullptr;
  bool _highlighted = false;
};

// The rounded body with its shadow; no shadow while it is empty.
// The body's shadow (black at 10 %, blur 10, spread 2, offset 0 by 1) drawn beside the body rather
// than as an effect on it: an effect on the body blurs its whole picture again at every repaint of
// any row, while the shadow only changes with the body's size. The picture is made once per size
// with the same effect, so it is the shadow the body had.
class BodyShadow final : public QWidget {
 public:
  static constexpr int kMargin = 16;
  static constexpr qreal kRadius = 6;

  explicit BodyShadow(QWidget* parent) : QWidget(parent) {
    setObjectName(u"searchBodyShadow"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Around `body`, whose rounded rectangle it shadows.
  void follow(const QRect& body) { setGeometry(body.adjusted(-kMargin, -kMargin, kMargin, kMargin)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QColor base = palette().color(QPalette::Base);
    const qreal ratio = devicePixelRatioF();
    if (_picture.isNull() || _pictureSize != size() || _pictureBase != base || _picture.devicePixelRatio() != ratio) {
      _picture = render(size(), base, ratio);
      _pictureSize = size();
      _pictureBase = base;
    }
    QPainter p(this);
    p.drawImage(0, 0, _picture);
  }

 private:
  static QImage render(const QSize& size, const QColor& base, qreal ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QGraphicsScene scene;
    QPainterPath path;
    path.addRoundedRect(QRectF(kMargin, kMargin, size.width() - 2 * kMargin, size.height() - 2 * kMargin), kRadius,
                        kRadius);
    auto* shape = new QGraphicsPathItem(path);
    shape->setBrush(base);
    shape->setPen(Qt::NoPen);
    auto* shadow = new QGraphicsDropShadowEffect();
    shadow->setColor(QColor(0, 0, 0, 26));
    shadow->setBlurRadius(10 + 2 * 2);
    shadow->setOffset(0, 1);
    shape->setGraphicsEffect(shadow);
    scene.addItem(shape);
    const QRectF area(0, 0, size.width(), size.height());
    scene.setSceneRect(area);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p, area, area);
    return image;
  }

  QImage _picture;
  QSize _pictureSize;
  QColor _pictureBase;
};

class BodyContainer final : public QWidget {
 public:
  explicit BodyContainer(QWidget* parent) : QWidget(parent), _shadow(new BodyShadow(parent)) {
    setObjectName(u"searchBodyContainer"_s);
    _shadow->stackUnder(this);
    _shadow->hide();
  }
  void setBodyHeight(int h) {
    setFixedHeight(h);
    setVisible(h > 0);
    syncShadow();
  }
  bool hasShadow() const { return _shadow->isVisibleTo(parentWidget()) && height() > 0; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), 6, 6);
    p.fillPath(path, palette().color(QPalette::Base));
  }
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    syncShadow();
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    syncShadow();
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    syncShadow();
  }
  void hideEvent(QHideEvent* event) override {
    QWidget::hideEvent(event);
    syncShadow();
  }

 private:
  void syncShadow() {
    _shadow->follow(geometry());
    _shadow->setVisible(isVisibleTo(parentWidget()) && height() > 0);
    _shadow->stackUnder(this);
  }

  BodyShadow* _shadow;
};

}  // namespace

// --- recent searches ---

DeviceSearchHistoryWidget::DeviceSearchHistoryWidget(SearchProvider& provider, QList<History> history,
                                                     std::function<void(const QString&)> apply, QWidget* parent)
    : QWidget(parent), _provider(provider), _apply(std::move(apply)) {
  setObjectName(u"deviceSearchHistoryWidget"_s);
  for (const History& entry : history) {
    if (!_entries.contains(entry)) _entries.append(entry);
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 0, 8, 0);
  column->setSpacing(0);
  auto* title = label(getLocalizations(this).searchRecentTip(), 12, this);
  title->setObjectName(u"searchRecentTitle"_s);
  title->setFixedHeight(28);
  title->setContentsMargins(8, 0, 0, 0);
  column->addWidget(title);
  for (int i = 0; i < _entries.size(); ++i) {
    auto* row = new HistoryRow(*this, i, _entries.at(i).inputString);
    _rows.append(row);
    column->addWidget(row);
  }
  column->addStretch(1);
  applyHighlight();
  _keys = HardwareKeyboard::instance().addHandler([this](const KeyReleaseEvent& e) { onKey(e); });
}

DeviceSearchHistoryWidget::~DeviceSearchHistoryWidget() = default;

QWidget* DeviceSearchHistoryWidget::row(int index) const { return index >= 0 && index < _rows.size() ? _rows.at(index) : nullptr; }

void DeviceSearchHistoryWidget::applyHighlight() {
  for (int i = 0; i < _rows.size(); ++i) static_cast<HistoryRow*>(_rows.at(i))->setHighlighted(i == _index);
}

void DeviceSearchHistoryWidget::hoverRow(int index) {
  _index = index;
  _chosen = _entries.value(index);
  applyHighlight();
}

void DeviceSearchHistoryWidget::leaveRow() {
  _index = kNoRow;
  applyHighlight();
}

void DeviceSearchHistoryWidget::tapRow(int index) {
  const QString text = _chosen.inputString.isEmpty() ? _entries.value(index).inputString : _chosen.inputString;
  if (_apply) _apply(text);
  track(u"最近搜索记录"_s);
}

void DeviceSearchHistoryWidget::deleteRow(int index) {
  QCoro::Task<> deleting = _provider.deleteSearchListFile(index);
  Q_UNUSED(deleting);
}

void DeviceSearchHistoryWidget::onKey(const KeyReleaseEvent& event) {
  const int count = static_cast<int>(_entries.size());
  if (count == 0 || !isVisible()) return;
  if (event.qtKey == Qt::Key_Down) {
    _index = (_index + 1) % count;
    _chosen = _entries.at(_index);
  } else if (event.qtKey == Qt::Key_Up) {
    _index = ((_index - 1) % count + count) % count;
    _chosen = _entries.at(_index);
  } else if (event.qtKey == Qt::Key_Return || event.qtKey == Qt::Key_Enter) {
    // Deferred: applying the text replaces this list.
    const QString text = _chosen.inputString;
    QTimer::singleShot(0, parentWidget(), [apply = _apply, text] {
      if (apply) apply(text);
    });
    return;
  } else {
    return;
  }
  applyHighlight();
}

// --- empty, no result, sign-in ---

DeviceNoHistoryPageWidget::DeviceNoHistoryPageWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"deviceNoHistoryPageWidget"_s);
}

DeviceSearchNoResultWidget::DeviceSearchNoResultWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"deviceSearchNoResultWidget"_s);
  setAccessibleName(getLocalizations(this).searchNoResult());
}

void DeviceSearchNoResultWidget::paintEvent(QPaintEvent*) {
  paintCentredPicture(this, kGlyph, getLocalizations(this).searchNoResult(), palette().color(QPalette::PlaceholderText),
                      false);
}

DeviceSearchToLoginWidge::DeviceSearchToLoginWidge(std::function<void()> close, QWidget* parent)
    : QWidget(parent), _close(std::move(close)) {
  setObjectName(u"deviceSearchToLoginWidge"_s);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(getLocalizations(this).searchLoginTip());
}

void DeviceSearchToLoginWidge::tap() {
  QPointer<QWidget> context = window();
  if (_close) _close();
  auto& s = SearchPageServices::hooks();
  if (s.changeTab) s.changeTab(context, DestinationHandlerType::home);
  track(u"顶部搜索_立即登录"_s);
  if (s.requestLogin) s.requestLogin(context);
}

void DeviceSearchToLoginWidge::paintEvent(QPaintEvent*) {
  paintCentredPicture(this, kGlyph, getLocalizations(this).searchLoginTip(), QColor::fromRgba(kBlue), true);
}

void DeviceSearchToLoginWidge::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

// --- the panel ---

DeviceSearchListWidget::DeviceSearchListWidget(bool alignTopBar, std::function<void()> close, QWidget* parent)
    : QWidget(parent), _alignTopBar(alignTopBar), _close(std::move(close)) {
  setObjectName(u"deviceSearchListWidget"_s);
  auto& s = SearchPageServices::hooks();
  _provider = s.provider ? s.provider() : nullptr;
  if (parent != nullptr) {
    setGeometry(parent->rect());
    parent->installEventFilter(this);
  }

  _panel = new QWidget(this);
  _panel->setObjectName(u"deviceSearchPanel"_s);
  auto* column = new QVBoxLayout(_panel);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(8);

  PexaInput::Options options;
  options.placeholder = getLocalizations(this).searchPlaceHolder();
  options.maxLength = kMaxTextLength;
  options.showClear = true;
  options.onChanged = [this](const QString& text) {
    if (_fieldAd) _fieldAd->setFieldEmpty(text.isEmpty());
    if (_provider) _provider->updateInputString(text);
  };
  // Enter in the empty field opens the search-bar ad; with text it does nothing here.
  options.onSubmitted = [this](const QString& text) {
    if (!text.isEmpty() || _fieldAd == nullptr || !_field->isFocused()) return;
    _fieldAd->controller()->handleClick(this);
  };
  _fieldAd = new SearchFieldAd;
  options.suffix = _fieldAd;
  options.onFocus = [this] {
    if (_provider) _provider->setHasInputFocus(true);
    if (SearchPageServices::hooks().track) SearchPageServices::hooks().track(u"主界面"_s, u"顶部搜索_选中搜索栏"_s, {});
  };
  options.onBlur = [this] {
    // A Tab that takes the focus out of the field is still the field's: the handlers of its
    // release must not read it as a Tab outside the field (which changes the tab).
    if (_tabDown) {
      _blurPending = true;
      return;
    }
    if (_provider) _provider->setHasInputFocus(false);
  };
  if (parent != nullptr) {
    const QColor fill = vn::kit::theme(parent).bg2;
    if (fill.isValid()) options.bgColor = fill;
  }
  options.onTapOutside = [this](const QPoint& global) {
    if (_panel->rect().contains(_panel->mapFromGlobal(global))) refocusField();
  };
  _field = new PexaInput(std::move(options), _panel);
  _field->setObjectName(u"deviceSearchField"_s);
  column->addWidget(_field);

  _container = new BodyContainer(_panel);
  _containerLayout = new QVBoxLayout(_container);
  _containerLayout->setContentsMargins(0, 0, 0, 8);
  _containerLayout->setSpacing(0);
  column->addWidget(_container);
  column->addStretch(1);

  if (_provider == nullptr) {
    VnLogger::warning(u"[search] [DeviceSearchListWidget] no search engine"_s);
    return;
  }

  // Opening: the remembered text survives a close, not a change of account.
  QString remembered = _provider->searchText();
  const QString userId = s.userId ? s.userId() : QString();
  if (userId != _provider->lastUserId()) {
    remembered.clear();
    _provider->setEnterString();
  }
  _provider->setLastUserId(userId);
  QCoro::Task<> restoring = restoreTab();
  Q_UNUSED(restoring);
  if (!remembered.isEmpty()) {
    _field->setValue(remembered);
    if (_fieldAd) _fieldAd->setFieldEmpty(remembered.isEmpty());
  } else {
    QCoro::Task<QList<History>> reading = _provider->readFromFile();
    Q_UNUSED(reading);
  }
  _keys = HardwareKeyboard::instance().addHandler([this](const KeyReleaseEvent& e) {
    if (e.qtKey == Qt::Key_Escape) QTimer::singleShot(0, this, [this] { this->close(); });
    if (e.qtKey == Qt::Key_Tab) {
      _tabDown = false;
      if (_blurPending) {
        _blurPending = false;
        // After every handler of this release has run: at the next key event (a busy engine may
        // get the Tab's release and the keys after it in one batch, before a posted call runs),
        // or when the loop next turns.
        _blurDue = true;
        QTimer::singleShot(0, this, [this] { applyDeferredBlur(); });
      }
    }
  });
  connect(_provider, &SearchProvider::changed, this, &DeviceSearchListWidget::rebuild);
  SearchHelper::instance().isSearchListOpen = true;
  qApp->installEventFilter(this);
  QTimer::singleShot(0, this, [] {
    if (SearchPageServices::hooks().reloadSearchAd) SearchPageServices::hooks().reloadSearchAd();
  });
  rebuild();
  place();
}

DeviceSearchListWidget::~DeviceSearchListWidget() {
  _keys.reset();
  if (_provider) {
    disconnect(_provider, nullptr, this, nullptr);
    _provider->setHasInputFocus(false);
    _provider->clearStateData();
  }
  SearchHelper::instance().isSearchListOpen = false;
}

QCoro::Task<> DeviceSearchListWidget::restoreTab() {
  QPointer<DeviceSearchListWidget> self(this);
  SearchProvider* provider = _provider;
  bool failed = false;
  try {
    co_await provider->readTabIndexFromFile();
  } catch (const SearchTabFormatError&) {
    failed = true;
  }
  if (!self) co_return;
  provider->changeSearchDataSource(SearchType::tabAll);
  provider->updateInputString(failed ? QString() : provider->searchText());
  rebuild();
}

DeviceSearchListWidget::Body DeviceSearchListWidget::wantedBody() const {
  const auto& s = SearchPageServices::hooks();
  if (!(s.isSignedIn && s.isSignedIn())) return Body::login;
  switch (_provider->pageType()) {
    case SearchPageWidgetType::historyPageType: return Body::history;
    case SearchPageWidgetType::noHistoryPageType: return Body::noHistory;
    case SearchPageWidgetType::toLoginPageType: return Body::login;
    case SearchPageWidgetType::resultPageType:
    case SearchPageWidgetType::authCodePageType: return Body::tabs;
    case SearchPageWidgetType::noResultPageType: break;
  }
  return Body::noResult;
}

void DeviceSearchListWidget::rebuild() {
  if (_provider == nullptr || _closing) return;
  const Body wanted = wantedBody();
  const bool sameHistory = wanted != Body::history || _shownHistory == _provider->historyList();
  if (wanted != _bodyKind || !sameHistory) {
    for (QWidget* w : {_body, _hotAd, _controlTip}) {
      if (w != nullptr) w->deleteLater();
      if (w != nullptr) w->hide();
    }
    _body = _hotAd = _controlTip = nullptr;
    _bodyKind = wanted;
    auto closer = [self = QPointer<DeviceSearchListWidget>(this)] {
      if (self) self->close();
    };
    switch (wanted) {
      case Body::history:
        _shownHistory = _provider->historyList();
        _body = new DeviceSearchHistoryWidget(*_provider, _shownHistory, [this](const QString& t) { applyText(t); },
                                              _container);
        break;
      case Body::noHistory: _body = new DeviceNoHistoryPageWidget(_container); break;
      case Body::login: _body = new DeviceSearchToLoginWidge(closer, _container); break;
      case Body::tabs: _body = new SearchTabWidget(*_provider, closer, _container); break;
      case Body::noResult:
      case Body::none: _body = new DeviceSearchNoResultWidget(_container); break;
    }
    _containerLayout->addWidget(_body, 1);
    const auto& s = SearchPageServices::hooks();
    if (wanted != Body::login) {
      if (s.hotAd) _hotAd = s.hotAd(_container);
      if (_hotAd) _containerLayout->addWidget(_hotAd);
    }
    const bool tips = wanted == Body::tabs || wanted == Body::history || wanted == Body::noHistory;
    if (tips && s.controlTip) {
      _tipHelpOnly = _provider->pageType() == SearchPageWidgetType::authCodePageType;
      _controlTip = s.controlTip(_tipHelpOnly, _container);
      if (_controlTip) _containerLayout->addWidget(_controlTip);
    }
  }
  // The hint strip of an exact ID shows only its help link.
  const bool helpOnly = _provider->pageType() == SearchPageWidgetType::authCodePageType;
  if (_controlTip != nullptr && helpOnly != _tipHelpOnly) {
    const int at = _containerLayout->indexOf(_controlTip);
    _controlTip->hide();
    _controlTip->deleteLater();
    const auto& s = SearchPageServices::hooks();
    _controlTip = s.controlTip ? s.controlTip(helpOnly, _container) : nullptr;
    if (_controlTip) _containerLayout->insertWidget(at, _controlTip);
  }
  _tipHelpOnly = helpOnly;
  place();
}

int DeviceSearchListWidget::bodyHeight() const { return _container->isVisible() || !isVisible() ? _container->height() : 0; }

bool DeviceSearchListWidget::bodyHasShadow() const { return static_cast<BodyContainer*>(_container)->hasShadow(); }

QRect DeviceSearchListWidget::panelRect() const { return _panel->geometry(); }

void DeviceSearchListWidget::place() {
  const auto& s = SearchPageServices::hooks();
  const PexaNavigationType nav = s.navigationType ? s.navigationType() : PexaNavigationType::drawer;
  const int areaLeft = nav == PexaNavigationType::drawer ? kDrawerLeft : kRailLeft;
  const int areaWidth = std::max(0, width() - areaLeft);
  // With the alignment flag the panel keeps the top bar's row: an invisible copy of its switch
  // (8 + 56) stands to the right, and with smart hardware shown the row moves left by `shift`.
  int shift = 0;
  int switchPart = 0;
  if (_alignTopBar) {
    switchPart = kSwitchGap + kSwitchWidth;
    if (s.isShowSmartHardwareInSetting && s.isShowSmartHardwareInSetting()) {
      const double overlap = 32 + 104 - (areaWidth - (SearchHelper::kSearchBarMinWidth + kSwitchGap + kSwitchWidth)) / 2.0;
      shift = std::max(0, int(std::ceil(overlap)));
    }
  }
  const int panelWidth = std::max(0, std::min(SearchHelper::kSearchBarMinWidth - shift + 4, areaWidth - switchPart - shift));
  const int fieldHeight = _field->sizeHint().height();
  int bodyH = 0;
  switch (_bodyKind) {
    case Body::history: bodyH = kHistoryHeight; break;
    case Body::noResult: bodyH = kNoResultHeight; break;
    case Body::login: bodyH = kLoginHeight; break;
    case Body::tabs: bodyH = std::max(0, height() - kTop - fieldHeight - 8 - 8); break;
    case Body::noHistory:
    case Body::none: bodyH = 0; break;
  }
  static_cast<BodyContainer*>(_container)->setBodyHeight(bodyH);
  const int panelHeight = fieldHeight + (bodyH > 0 ? 8 + bodyH : 0) + 8;
  const int rowWidth = panelWidth + switchPart;
  _panel->setGeometry(areaLeft + (areaWidth - shift - rowWidth) / 2, kTop, panelWidth, panelHeight);
}

void DeviceSearchListWidget::applyText(const QString& text) {
  if (_provider) _provider->updateInputString(text);
  _field->setValue(text);
  if (_fieldAd) _fieldAd->setFieldEmpty(text.isEmpty());
  if (QLineEdit* edit = _field->lineEdit()) edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void DeviceSearchListWidget::close() {
  if (_closing) return;
  _closing = true;
  _keys.reset();
  if (_close) _close();
}

void DeviceSearchListWidget::refocusField() {
  QTimer::singleShot(0, this, [this] {
    // Another text field of the panel (the ID panel's code) keeps a focus it was given.
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (focused != nullptr && focused != _field->lineEdit() && _panel->isAncestorOf(focused)) return;
    if (QWidget* editor = _field->editor()) editor->setFocus(Qt::MouseFocusReason);
  });
}

void DeviceSearchListWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void DeviceSearchListWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QTimer::singleShot(0, this, [this] {
    if (QWidget* editor = _field->editor()) editor->setFocus(Qt::OtherFocusReason);
  });
}

void DeviceSearchListWidget::mousePressEvent(QMouseEvent* event) {
  if (_panel->geometry().contains(event->position().toPoint())) {
    refocusField();
    return;
  }
  SearchProvider* provider = _provider;
  close();
  if (provider) provider->clearStateData();
}

void DeviceSearchListWidget::applyDeferredBlur() {
  if (!_blurDue) return;
  _blurDue = false;
  if (_provider && !_field->isFocused()) _provider->setHasInputFocus(false);
}

bool DeviceSearchListWidget::eventFilter(QObject* watched, QEvent* event) {
  // This filter runs before the key dispatcher's (installed later), so a key after the Tab's
  // release finds the field's focus already gone. The release's own copy for the window is
  // seen before the dispatcher has handed it round, when the blur is not due yet.
  if (_blurDue && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) applyDeferredBlur();
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab && !key->isAutoRepeat() && _field->isFocused())
      _tabDown = true;
  }
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w != _field->editor() && _panel->isAncestorOf(w) && w->window() == window()) refocusField();
  }
  return QWidget::eventFilter(watched, event);
}

SearchFieldAd* DeviceSearchListWidget::fieldAd() const { return _fieldAd; }
