/*
 * Builds the add-device page: one tab per kind the provider lists, holding the fastcode form, a
 * picture guide or the smart-hardware list. The constructor lays everything out, and a zero timer
 * then fills in the prefill. The inputs copy their text into _fastCode, _checkCode and _note, and
 * add() reads those strings, not the inputs. selectTab keeps _current, the tab bar, the visible
 * page and the title actions in step. Landscape draws a fixed card on a translucent page and
 * portrait fills the page, so some members exist in one layout only. Leaving goes through
 * closePage, which acts once.
 */
#include "add_device_page.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "add_device_services.h"
#include "add_fastcode_handler.h"
#include "app_localizations.h"
#include "asset_paths.h"
#include "button/pexa_button.h"
#include "custom_indicator.h"
#include "custom_rich_text.h"
#include "fast_code_utils.h"
#include "global.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "input/input_format.h"
#include "input/pexa_input.h"
#include "input_method_utils.h"
#include "install_settings.h"
#include "l10n.h"
#include "layout/keep_alive_wrapper.h"
#include "mobile_compatible_constraints.h"
#include "notice/notification_bar.h"
#include "smart_device_list.h"
#include "pending.h"
#include "pexa_navigator.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "web/pexa_url_launcher.h"
#include "qrcode_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kBrand = 0xFF3773F5;
constexpr QRgb kWarningText = 0xFFF53F3F;
constexpr int kTitleHeight = 52;
constexpr int kTabBarHeight = 40;
constexpr int kBackGlyph = 0xE67E;

QLabel* label(const QString& text, int pixelSize, QWidget* parent, bool bold = false) {
  auto* item = new QLabel(text, parent);
  QFont font = item->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  item->setFont(font);
  return item;
}

// The landscape card. It paints its own rounded ground, so the corners outside the curve stay
// see-through.
class Card final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Accepting the press stops it here. If it went on to the page, a press on an empty spot of the
  // card would reach the handler that closes the page.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::theme(this).bg4);
    painter.drawRoundedRect(rect(), 8, 8);
  }
};

// The light warning box of the form's tips.
class TipsBox final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::theme(this).warningLight);
    painter.drawRoundedRect(rect(), 6, 6);
  }
};

// A round button with the close glyph; a release inside it runs `onTap`.
class CloseButton final : public QWidget {
 public:
  // An empty onTap is allowed; the release then does nothing.
  CloseButton(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(28, 28);
    // Makes Qt repaint on entering and leaving, which keeps the underMouse() colour in paintEvent
    // up to date.
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& colours = PexaThemeFunction::theme(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(underMouse() ? colours.fill2 : colours.fill1);
    painter.drawEllipse(rect());
    // The inset of 6 on each side leaves a 16-pixel glyph in the 28-pixel circle.
    PexaIconFonts::paint(painter, QRectF(rect()).adjusted(6, 6, -6, -6), PexaGlyphs::closeSmall(), colours.text2);
  }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Dragging off the button before letting go cancels the tap. The callback may close the page,
    // so nothing of this object is used after it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

// The step number in a filled brand-blue circle.
class StepBadge final : public QWidget {
 public:
  StepBadge(QString number, QWidget* parent) : QWidget(parent), _number(std::move(number)) { setFixedSize(24, 24); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBrand));
    painter.drawEllipse(rect());
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, _number);
  }

 private:
  QString _number;
};

// The address of the download page the guides link to.
QString downloadAddress() {
  // The two settings let an international install point to another page. guidePicture draws its
  // code from the same address, so the link and the code agree.
  const QString key = Global::isInternational() ? u"download_url_international"_s : u"download_url"_s;
  return vn::platform::installSetting(u"add_device"_s, key);
}

void openDownloadPage() {
  const QUrl address(downloadAddress());
  // The address is a parameter, not a capture: parameters are copied into the coroutine's frame,
  // while the lambda object is gone after this statement and its captures with it. The task is not
  // kept, and the coroutine runs on by itself.
  [](QUrl url) -> QCoro::Task<> {
    try {
      const bool can = co_await PexaUrlLauncher::canLaunch(url);
      if (!can) co_return;
      co_await PexaUrlLauncher::openBrowser(url);
    } catch (const std::exception& error) {
      // Nobody awaits this task, so an exception has to be caught here or it would go unnoticed.
      VnLogger::info(u"[add_device_page] [openDownloadPage] "_s + QString::fromUtf8(error.what()));
    }
  }(address);
}

// A guide picture: the asset at its size; a missing QR asset is drawn from the download address,
// which is what a phone scanning it must reach.
QLabel* guidePicture(const adddevice::RowModel& row, QWidget* parent) {
  auto* picture = new QLabel(parent);
  // Fractions of the row's size are cut off, so 120.8 becomes 120.
  const QSize size(static_cast<int>(row.imageWidth), static_cast<int>(row.imageHeight));
  picture->setFixedSize(size);
  QPixmap pixmap(vn::platform::assetPath(row.imagePath));
  if (pixmap.isNull() && row.imagePath.contains(u"qrCode"_s) && !downloadAddress().isEmpty()) {
    // Drawn at twice the label's width, 240 for a width of 120, so that scaling goes down rather
    // than up and the edges stay sharp.
    pixmap = QPixmap::fromImage(QrcodeUtils::renderQrImage(downloadAddress(), size.width() * 2));
  }
  if (!pixmap.isNull()) {
    picture->setPixmap(pixmap.scaled(size * picture->devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  picture->setObjectName(u"guidePicture"_s);
  return picture;
}

PexaButton* simEntryButton(const QString& text, std::function<void()> onTap, QWidget* parent) {
  PexaButtonOptions options;
  options.text = text;
  options.type = BtnType::noborder;
  options.onTap = std::move(onTap);
  auto* button = new PexaButton(std::move(options), parent);
  button->setObjectName(u"addDeviceSimEntry"_s);
  button->setAccessibleName(text);
  return button;
}

// Names that are not known are skipped, while order and duplicates are kept. A value that is not a
// list gives an empty result.
QList<AddedType> typesFrom(const QVariant& value) {
  QList<AddedType> types;
  for (const QVariant& item : value.toList()) {
    if (const std::optional<AddedType> type = AddDevicePage::kindFromName(item.toString())) types.append(*type);
  }
  return types;
}

}  // namespace

// Any index outside 0 to 2, negative ones included, falls to aiDevice.
AddedType AddDevicePage::kindForIndex(int index) {
  switch (index) {
    case 0:
      return AddedType::fsDevice;
    case 1:
      return AddedType::pcDevice;
    case 2:
      return AddedType::mobileDevice;
    default:
      return AddedType::aiDevice;
  }
}

// Matches exactly, including case, and gives nullopt for other names so that the caller can tell
// them from a real kind.
std::optional<AddedType> AddDevicePage::kindFromName(const QString& name) {
  if (name == u"fsDevice"_s) return AddedType::fsDevice;
  if (name == u"pcDevice"_s) return AddedType::pcDevice;
  if (name == u"mobileDevice"_s) return AddedType::mobileDevice;
  if (name == u"aiDevice"_s) return AddedType::aiDevice;
  return std::nullopt;
}

// Turns loosely typed route arguments into Params. A value that is not a map reads as an empty one
// and leaves the defaults, and absent keys leave their fields untouched.
AddDevicePage::Params AddDevicePage::Params::fromArguments(const QVariant& arguments) {
  Params params;
  const QVariantMap map = arguments.toMap();
  // "tabIndex" wins over "tab" when both are given. A value that is not a number becomes 0 through
  // toInt().
  const QVariant index = map.contains(u"tabIndex"_s) ? map.value(u"tabIndex"_s) : map.value(u"tab"_s);
  params.initialIndex = index.isValid() ? index.toInt() : 0;
  if (map.contains(u"width"_s)) params.width = map.value(u"width"_s).toDouble();
  if (map.contains(u"height"_s)) params.height = map.value(u"height"_s).toDouble();
  if (map.contains(u"showTabBar"_s)) params.hideTabBar = !map.value(u"showTabBar"_s).toBool();
  // Read after "showTabBar", so it wins when the two disagree: showTabBar true with hideTabBar
  // true hides the bar.
  if (map.contains(u"hideTabBar"_s)) params.hideTabBar = map.value(u"hideTabBar"_s).toBool();
  // An empty title counts as none, so the page's standard title is used.
  if (map.contains(u"title"_s) && !map.value(u"title"_s).toString().isEmpty()) params.title = map.value(u"title"_s).toString();
  const QVariant types = map.contains(u"addedTypes"_s) ? map.value(u"addedTypes"_s) : map.value(u"types"_s);
  // Set whenever the key is there, so a list with only unknown names gives an empty list, which
  // differs from leaving the kinds unset.
  if (types.isValid()) params.allowed = typesFrom(types);
  if (map.contains(u"fastcodeTab"_s)) {
    const QVariantMap tab = map.value(u"fastcodeTab"_s).toMap();
    // The key alone creates a prefill; its missing fields become empty strings and false.
    // buildForm therefore also checks that the fastcode is not empty before it locks the input.
    params.prefill = FastcodeTab{tab.value(u"fastcode"_s).toString(), tab.value(u"code"_s).toString(),
                                 tab.value(u"remark"_s).toString(), tab.value(u"goToList"_s).toBool()};
  }
  return params;
}

AddDevicePage::AddDevicePage(Params params, QWidget* parent) : QWidget(parent), _params(std::move(params)) {
  setObjectName(u"addDevicePage"_s);
  setAttribute(Qt::WA_TranslucentBackground);
  // Read once here; buildTitleRow, buildForm, buildGuide and the press handler rely on this same
  // value, so the widgets they expect match the layout that was built.
  _landscape = Global::isLandscape();
  const AppLocalizations& texts = getLocalizations(parent);

  _current = kindForIndex(_params.initialIndex);
  _provider.initTabBarData(_params.allowed);
  _provider.initPCPageData();
  _provider.initMobilePageData();
  _tips.insert(u"1. "_s, texts.addFsTitleTip());
  _tips.insert(u"2. "_s, texts.addFsTitleTip2());
  _tips.insert(u"3. "_s, texts.addFsTitleTip3());

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QWidget* host = this;
  QVBoxLayout* column = nullptr;
  // The card has the size from the params and sits in the middle, with the rest of the page left
  // translucent. Its margin at the top is 0 because the title row brings its own height.
  if (_landscape) {
    _card = new Card(this);
    _card->setObjectName(u"addDeviceCard"_s);
    _card->setFixedSize(static_cast<int>(_params.width), static_cast<int>(_params.height));
    auto* shadow = new QGraphicsDropShadowEffect(_card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 40));
    _card->setGraphicsEffect(shadow);
    outer->addWidget(_card, 0, Qt::AlignCenter);
    host = _card;
    column = new QVBoxLayout(_card);
    column->setContentsMargins(20, 0, 20, 20);
  } else {
    // Portrait has no card, so the page itself must paint the ground and the translucency set
    // above is taken back.
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(true);
    column = outer;
    column->setContentsMargins(16, 0, 16, 16);
  }
  column->setSpacing(8);
  _notifications = new NotificationBarController(this);
  column->addWidget(buildTitleRow(host));

  auto* body = new QWidget(host);
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(12);
  const QList<adddevice::TabModel>& tabs = _provider.tabModels();
  // At least 1, because std::clamp needs its upper bound not to lie below the lower one; with no
  // tabs it would be -1. With three tabs, an index of 7 starts at 2.
  const int tabCount = std::max<int>(1, static_cast<int>(tabs.size()));
  const int start = std::clamp(_params.initialIndex, 0, tabCount - 1);
  QStringList titles;
  for (const adddevice::TabModel& tab : tabs) titles << tab.title;
  // When the bar is hidden _tabBar is not created, which is why selectTab checks it for null.
  if (!_params.hideTabBar) {
    _tabBar = new AddDeviceTabBar(titles, start, body);
    _tabBar->setObjectName(u"addDeviceTabBar"_s);
    connect(_tabBar, &AddDeviceTabBar::tapped, this, &AddDevicePage::selectTab);
    bodyColumn->addWidget(_tabBar);
  }
  _pages = new QStackedWidget(body);
  // Pages are added in the order of the tabs, and selectTab depends on that: one index addresses
  // the tab model, the bar and the stack.
  for (const adddevice::TabModel& tab : tabs) {
    QWidget* content = nullptr;
    switch (tab.type) {
      case AddedType::fsDevice:
        content = buildForm(_pages);
        break;
      case AddedType::pcDevice:
        content = buildGuide(_provider.pcRows(), _pages);
        break;
      case AddedType::mobileDevice:
        content = buildGuide(_provider.mobileRows(), _pages);
        break;
      case AddedType::aiDevice:
        // Takes the notification controller and _smartDevices from the page. openActiveSimList()
        // reaches the list through that same _smartDevices object.
        content = new SmartDeviceList(_notifications, &_smartDevices, _pages);
        break;
    }
    _pages->addWidget(new KeepAliveWrapper(content, _pages));
  }
  if (_pages->count() > 0) _pages->setCurrentIndex(start);
  bodyColumn->addWidget(_pages, 1);
  column->addWidget(new MobileCompatibleConstraints(body, host), 1);

  // Made last as a direct child of the page, so it is stacked above the card or the column.
  _notificationBar = new NotificationBar(_notifications, 300, QEasingCurve::OutCubic, this);

  updateTitleActions();
  // Runs once control is back in the event loop, when the constructor has finished. With the page
  // as context, the call is dropped if the page is destroyed first.
  QTimer::singleShot(0, this, [this] { applyPrefill(); });
}

AddDevicePage::~AddDevicePage() = default;

// Builds the row for either layout. Landscape puts OK in the form, whereas portrait has it here
// beside the SIM entry, and updateTitleActions shows one of the two.
QWidget* AddDevicePage::buildTitleRow(QWidget* parent) {
  const AppLocalizations& texts = getLocalizations(parent);
  auto* row = new QWidget(parent);
  row->setFixedHeight(kTitleHeight);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_landscape) {
    QLabel* title = label(_params.title.value_or(texts.addDevice()), 16, row, true);
    title->setObjectName(u"addDeviceTitle"_s);
    layout->addWidget(title);
    layout->addStretch(1);
    _simEntry = simEntryButton(texts.activeSimListTitle(), [this] { openActiveSimList(); }, row);
    layout->addWidget(_simEntry);
    _close = new CloseButton([this] { closePage(); }, row);
    _close->setObjectName(u"addDeviceClose"_s);
    layout->addWidget(_close);
  } else {
    // Portrait has an app bar: a back icon, not the card's round close button.
    const QColor ink = PexaThemeFunction::theme(parent).text1;
    auto* back = new PexaIconButton(
        {.icon = new GlyphIcon({.icon = PexaIconData(kBackGlyph), .size = 20, .color = ink}), .onTap = [this] { closePage(); }});
    back->setObjectName(u"addDeviceBack"_s);
    back->setAccessibleName(texts.goBack());
    // The back icon goes into the same member as the round close button, so _close is set in both
    // layouts.
    _close = back;
    layout->addWidget(_close);
    layout->addStretch(1);
    QLabel* title = label(texts.addDevice(), 16, row, true);
    title->setObjectName(u"addDeviceTitle"_s);
    layout->addWidget(title);
    layout->addStretch(1);
    PexaButtonOptions ok;
    ok.text = texts.creditApplyOkBtn();
    ok.type = BtnType::noborder;
    ok.onTap = [this] { runAdd(); };
    _ok = new PexaButton(std::move(ok), row);
    layout->addWidget(_ok);
    _simEntry = simEntryButton(texts.activeSimListTitle(), [this] { openActiveSimList(); }, row);
    layout->addWidget(_simEntry);
  }
  return row;
}

// Builds the tips, the three inputs and, in landscape, the buttons. It also sets the input
// members, which stay unset when no fsDevice tab is listed.
QWidget* AddDevicePage::buildForm(QWidget* parent) {
  const AppLocalizations& texts = getLocalizations(parent);
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* form = new QWidget(scroll);
  form->setObjectName(u"addDeviceForm"_s);
  form->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  _tipsBox = new TipsBox(form);
  _tipsBox->setObjectName(u"addDeviceTips"_s);
  auto* tips = new QVBoxLayout(_tipsBox);
  tips->setContentsMargins(12, 8, 12, 8);
  tips->setSpacing(4);
  // The key is shown as the line's number, and the key "3. " also picks the line that needs a
  // coloured part.
  for (auto it = _tips.cbegin(); it != _tips.cend(); ++it) {
    auto* line = new QHBoxLayout();
    line->setSpacing(0);
    QLabel* key = label(it.key(), 12, _tipsBox);
    key->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line->addWidget(key, 0, Qt::AlignTop);
    // This tip is rich text: the whole sentence comes from addFsBodyTip3, and the part equal to
    // the warning text is painted red.
    if (it.key() == u"3. "_s) {
      KitSpanStyle normal;
      normal.fontSize = 12;
      KitSpanStyle warning;
      warning.fontSize = 12;
      warning.color = QColor(kWarningText);
      auto* value = new CustomRichText({.text = texts.addFsBodyTip3(),
                                        .highlight = texts.addFsTitleTip3Warning(),
                                        .style = normal,
                                        .highlightStyle = warning},
                                       _tipsBox);
      value->setObjectName(u"addDeviceTip3"_s);
      line->addWidget(value, 1);
    } else {
      QLabel* value = label(it.value(), 12, _tipsBox);
      value->setWordWrap(true);
      line->addWidget(value, 1);
    }
    tips->addLayout(line);
  }
  column->addWidget(_tipsBox);

  // A prefill without a fastcode leaves the input open for typing, with its placeholder and clear
  // button.
  const bool prefilled = _params.prefill && !_params.prefill->fastcode.isEmpty();
  PexaInput::Options code;
  code.size = InputSize::larger;
  code.maxLength = 10;
  code.keyboardType = Qt::ImhDigitsOnly;
  code.inputFormatters = InputFormat::getFormatterByType(InputType::onlyNum);
  if (prefilled) {
    // The given fastcode cannot be edited, but the input keeps the look of an enabled one.
    code.enabled = false;
    code.enabledStyle = true;
  } else {
    code.placeholder = texts.fastcode();
    code.showClear = true;
  }
  // add() reads _fastCode, so this copy must be kept up to date with each edit.
  code.onChanged = [this](const QString& text) { _fastCode = text; };
  code.onSubmitted = [this](const QString&) { runAdd(); };
  _fastcodeInput = new PexaInput(std::move(code), form);
  _fastcodeInput->setObjectName(u"addDeviceFastcode"_s);
  _fastcodeInput->setAccessibleName(texts.fastcode());
  column->addWidget(_fastcodeInput);

  PexaInput::Options verify;
  verify.size = InputSize::larger;
  // Masked, at most 8 characters. Submitting from this or the other inputs starts the same
  // runAdd() as the OK button.
  verify.isPassword = true;
  verify.maxLength = 8;
  verify.inputFormatters = InputFormat::getFormatterByType(InputType::onlyPwd);
  verify.placeholder = texts.checkCodetfHolder();
  verify.onChanged = [this](const QString& text) { _checkCode = text; };
  verify.onSubmitted = [this](const QString&) { runAdd(); };
  // The code is typed in English whatever input method the user has on.
  verify.onFocus = [] { InputMethodUtils::changeFocus(true); };
  verify.onBlur = [] { InputMethodUtils::changeFocus(false); };
  _codeInput = new PexaInput(std::move(verify), form);
  _codeInput->setObjectName(u"addDeviceCode"_s);
  _codeInput->setAccessibleName(texts.checkCodetfHolder());
  column->addWidget(_codeInput);

  PexaInput::Options note;
  note.size = InputSize::larger;
  note.maxLength = 20;
  note.inputFormatters = InputFormat::getFormatterByType(InputType::denyEmoj);
  note.placeholder = texts.addDeviceDesTip();
  note.onChanged = [this](const QString& text) { _note = text; };
  note.onSubmitted = [this](const QString&) { runAdd(); };
  _noteInput = new PexaInput(std::move(note), form);
  _noteInput->setObjectName(u"addDeviceNote"_s);
  _noteInput->setAccessibleName(texts.addDeviceDesTip());
  column->addWidget(_noteInput);
  column->addStretch(1);

  if (_landscape) {
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    buttons->addStretch(1);
    PexaButtonOptions cancel;
    cancel.text = texts.cancel();
    cancel.type = BtnType::border;
    cancel.onTap = [this] {
      AddDeviceServices::instance().track(u"取消"_s);
      closePage();
    };
    _cancel = new PexaButton(std::move(cancel), form);
    _cancel->setObjectName(u"addDeviceCancel"_s);
    PexaButtonOptions ok;
    ok.text = texts.creditApplyOkBtn();
    ok.type = BtnType::primary;
    ok.onTap = [this] {
      AddDeviceServices::instance().track(u"确定"_s);
      // Takes the focus off the inputs before adding, so the check code's onBlur can run and undo
      // the input method change made on focus.
      for (PexaInput* field : {_fastcodeInput, _codeInput, _noteInput}) field->unfocus();
      runAdd();
    };
    _ok = new PexaButton(std::move(ok), form);
    _ok->setObjectName(u"addDeviceOk"_s);
    _cancel->setAccessibleName(texts.cancel());
    _ok->setAccessibleName(texts.creditApplyOkBtn());
    // The kit keeps a height only together with a width.
    for (PexaButton* button : {_cancel, _ok}) {
      // options() is copied, changed and set back as a whole, which keeps the text, type and
      // callback. The width is at least 88: a hint of 60 gives 88, one of 120 stays 120.
      PexaButtonOptions options = button->options();
      options.width = std::max(88, button->sizeHint().width());
      options.height = 36;
      button->setOptions(std::move(options));
    }
    buttons->addWidget(_cancel);
    buttons->addWidget(_ok);
    column->addLayout(buttons);
  }
  // The scroll area takes ownership of the form, and setWidget() switches the form's background
  // filling on, so it can only be switched off after this call.
  scroll->setWidget(form);
  // The scroll area paints its widget's background; the form lies on the card.
  form->setAutoFillBackground(false);
  return scroll;
}

// Lays out one step per row, side by side in landscape and stacked in portrait. Each step has the
// same stretch, so the steps share the space evenly.
QWidget* AddDevicePage::buildGuide(const QList<adddevice::RowModel>& rows, QWidget* parent) {
  auto* guide = new QWidget(parent);
  guide->setObjectName(u"addDeviceGuide"_s);
  // The cast gives both branches the common type QBoxLayout, which the conditional needs.
  QBoxLayout* layout = _landscape ? static_cast<QBoxLayout*>(new QHBoxLayout(guide)) : new QVBoxLayout(guide);
  layout->setContentsMargins(0, 16, 0, 0);
  layout->setSpacing(16);
  KitSpanStyle highlight;
  highlight.color = QColor(kBrand);
  highlight.fontSize = 14;
  for (const adddevice::RowModel& row : rows) {
    auto* step = new QWidget(guide);
    step->setObjectName(u"guideStep"_s + row.index);
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new StepBadge(row.index, step), 0, Qt::AlignHCenter);
    auto* title = new CustomRichText({.text = row.title, .highlight = row.titleHighlight, .highlightStyle = highlight}, step);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    if (row.subTitle) {
      // Starts as a copy of the brand-blue style and then gets its own underline and size, so the
      // title's highlight stays at 14 without a line.
      KitSpanStyle link = highlight;
      link.underline = row.subTitleIsLink;
      KitSpanStyle normal;
      normal.fontSize = 12;
      normal.color = PexaThemeFunction::theme(parent).text3;
      link.fontSize = 12;
      // The callback is passed for each subtitle, and highlightTappable decides whether it can
      // run, so a plain subtitle does not open the download page.
      auto* second = new CustomRichText({.text = *row.subTitle,
                                         .highlight = row.subTitleHighlight.value_or(QString()),
                                         .style = normal,
                                         .highlightStyle = link,
                                         .highlightTappable = row.subTitleIsLink,
                                         .onTap = openDownloadPage},
                                        step);
      second->setObjectName(u"guideLink"_s);
      second->setAlignment(Qt::AlignHCenter);
      column->addWidget(second);
    } else {
      // A step without a subtitle leaves a gap of one text line, so its picture stays roughly
      // level with those of its neighbours.
      column->addSpacing(QFontMetrics(font()).height());
    }
    if (row.icon) {
      // An icon takes precedence over a picture: guidePicture is called only for rows without one.
      auto* glyph = new GlyphIcon(
          {.icon = PexaIconData(static_cast<int>(*row.icon), PexaIconData::pexaColorIconFamily()), .size = 60}, step);
      glyph->setObjectName(u"guideGlyph"_s);
      column->addWidget(glyph, 0, Qt::AlignHCenter);
    } else {
      column->addWidget(guidePicture(row, step), 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    layout->addWidget(step, 1);
  }
  return guide;
}

// Fills the strings and the inputs from the params. Without a prefill it works with an empty one,
// so the check code and the note end up empty.
void AddDevicePage::applyPrefill() {
  const FastcodeTab prefill = _params.prefill.value_or(FastcodeTab{});
  _fastCode = prefill.fastcode;
  // The three inputs are made together in buildForm, so checking this one also covers the code and
  // note inputs used below.
  if (_fastcodeInput == nullptr) return;
  // The input shows the formatted fastcode. add() removes spaces, so a spaced form in _fastCode is
  // no problem there.
  if (!_fastCode.isEmpty()) _fastcodeInput->setValue(FastCodeUtils::getShowFastCode(_fastCode));
  _checkCode = prefill.code;
  _note = prefill.remark;
  _codeInput->setValue(_checkCode);
  _noteInput->setValue(_note);
}

// Handles a tap on the bar. An index outside the tabs is ignored before anything changes, so the
// state is either fully switched or left as it was.
void AddDevicePage::selectTab(int index) {
  const QList<adddevice::TabModel>& tabs = _provider.tabModels();
  if (index < 0 || index >= tabs.size()) return;
  // The request state belongs to the tab being left, so it is cleared before the new one shows.
  _provider.resetRequestState();
  _current = tabs.at(index).type;
  // setCurrent() only repaints and sends no signal, so this does not lead back into selectTab.
  if (_tabBar != nullptr) _tabBar->setCurrent(index);
  _pages->setCurrentIndex(index);
  updateTitleActions();
}

// Must run after each change of _current, because the buttons do not follow it by themselves. The
// null checks allow for a button that the layout or the set of tabs did not create.
void AddDevicePage::updateTitleActions() {
  const bool smartHardware = _current == AddedType::aiDevice;
  if (_simEntry != nullptr) _simEntry->setVisible(smartHardware);
  // In portrait the one action at the right is either the SIM entry or OK.
  if (!_landscape && _ok != nullptr) _ok->setVisible(!smartHardware);
}

void AddDevicePage::openActiveSimList() {
  _smartDevices.openActiveSimList();
}

// Starts add() from plain callbacks that cannot await. Dropping the task does not stop the
// coroutine, which goes on after its first suspension.
void AddDevicePage::runAdd() {
  QCoro::Task<> adding = add();
  Q_UNUSED(adding)
}

QCoro::Task<> AddDevicePage::add() {
  // Other tabs have no form to send, so OK just closes the page.
  if (_current != AddedType::fsDevice) {
    closePage();
    co_return;
  }
  FsModel model;
  // Removes the spaces from a copy, so "123 456 789" is sent as "123456789" while _fastCode keeps
  // what was typed.
  model.fastCode = QString(_fastCode).remove(u' ');
  model.checkCode = _checkCode;
  model.description = _note;
  model.controlTime = 0;
  model.residueConTime = 3;
  // Without a prefill the caller has not asked for the list, so there is no navigation.
  const bool navigate = _params.prefill ? _params.prefill->goToList : false;
  // The callback and the kind are copied so that the lambda below does not reach into the page,
  // which may have been closed or switched to another tab by the time it runs.
  const std::function<void(AddedType)> onAdded = _params.onAdded;
  const AddedType kind = _current;
  auto handling = AddDeviceFastcodeHandler::handle(this, std::move(model), navigate, {}, [onAdded, kind] {
    if (onAdded) onAdded(kind);
  });
  co_await std::move(handling);
}

// Shared by the close and back buttons, Cancel, OK on the other tabs and a press beside the card.
void AddDevicePage::closePage() {
  if (_finished) return;
  // Set before the signal, so a listener that calls back into closePage returns at once and the
  // page is not popped twice.
  _finished = true;
  Q_EMIT closed();
  // A page shown without a navigator, such as one embedded in another widget, is not popped; there
  // the signal is the only notice. The page is still used here, after closed() was sent.
  if (PexaNavigator::of(this) != nullptr) PexaRouter::pop(this);
}

void AddDevicePage::mousePressEvent(QMouseEvent* event) {
  // A press beside the card closes the page; the card takes its own presses.
  if (_landscape && _card != nullptr && !_card->geometry().contains(event->position().toPoint())) {
    event->accept();
    closePage();
    return;
  }
  QWidget::mousePressEvent(event);
}

// Takes the titles in tab order. The index must already lie within them; otherwise no tab is
// painted as selected.
AddDeviceTabBar::AddDeviceTabBar(QStringList titles, int current, QWidget* parent)
    : QWidget(parent), _titles(std::move(titles)), _current(current) {
  setFixedHeight(kTabBarHeight);
  setCursor(Qt::PointingHandCursor);
}

AddDeviceTabBar::~AddDeviceTabBar() = default;

// Changes the marked tab without sending tapped, which is kept for the user's own taps.
void AddDeviceTabBar::setCurrent(int index) {
  if (index == _current) return;
  _current = index;
  update();
}

QFont AddDeviceTabBar::tabFont(bool selected) const {
  QFont face = font();
  face.setPixelSize(15);
  face.setBold(selected);
  return face;
}

// Adds up the widths of the tabs before this one. Painting, hit testing and sizeHint() share it,
// so what is drawn and what can be tapped agree.
QRect AddDeviceTabBar::tabRect(int index) const {
  int x = 0;
  for (int i = 0; i < _titles.size(); ++i) {
    // Measured in bold for each tab, selected or not, so tabs do not move when the selection
    // changes. Each gets 32 pixels of room: titles 50 and 60 wide give tabs at 0 and 82, with
    // widths of 82 and 92.
    const int w = QFontMetrics(tabFont(true)).horizontalAdvance(_titles.at(i)) + 32;
    if (i == index) return {x, 0, w, height()};
    x += w;
  }
  // An index outside the titles gives a null rectangle, which contains no point.
  return {};
}

QSize AddDeviceTabBar::sizeHint() const {
  // right() is the last pixel inside, hence the + 1 below: tabs of 82 and 92 give 173 + 1 = 174.
  // With no titles the index is -1, the null rectangle's right() is -1 and the width comes out as
  // 0.
  const QRect last = tabRect(static_cast<int>(_titles.size()) - 1);
  return {last.right() + 1, kTabBarHeight};
}

void AddDeviceTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const PexaThemeExtension& colours = PexaThemeFunction::theme(this);
  painter.setPen(colours.border1);
  // Drawn before the tabs, so the indicator of the selected one lies over the line.
  painter.drawLine(0, height() - 1, width(), height() - 1);
  for (int i = 0; i < _titles.size(); ++i) {
    const QRect area = tabRect(i);
    const bool selected = i == _current;
    // Set before the text is fitted, because the fitting below measures with the painter's current
    // font.
    painter.setFont(tabFont(selected));
    painter.setPen(selected ? QColor(kBrand) : colours.text2);
    // One line, shrunk to fit when the bar is narrower than its titles.
    const QString text = QFontMetrics(painter.font()).elidedText(_titles.at(i), Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignCenter, text);
    if (selected) CustomIndicator{.color = QColor(kBrand)}.paint(painter, area);
  }
}

// Only reports the tab. The page answers through selectTab, which calls setCurrent, so the mark
// moves only for an index the page accepts.
void AddDeviceTabBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  for (int i = 0; i < _titles.size(); ++i) {
    // The tabs sit edge to edge without overlapping, so one tab at most matches. A release to the
    // right of the last tab matches none and does nothing.
    if (tabRect(i).contains(event->position().toPoint())) {
      Q_EMIT tapped(i);
      return;
    }
  }
}
