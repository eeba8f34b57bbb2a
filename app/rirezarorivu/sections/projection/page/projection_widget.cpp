/*
 * Builds the casting page over a view model that can outlive it, and links the two to the router
 * and to messages from other windows. The constructor builds the body, registers route callbacks
 * and message listeners, then leaves initialization to the event loop. Later changes in the view
 * model come back through its changed signal, which may clear the code input. The input controller
 * and both flags belong to the page and not to the body, so the body can be rebuilt for a new
 * theme without losing what was typed. The destructor undoes the registrations.
 */
#include "projection_widget.h"

#include <QtCore/QTimer>
#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "app_main_windows_listener_manager.h"
#include "extend_screen_app_controlled_widget.h"
#include "extend_screen_app_widget.h"
#include "input/text_editing_controller.h"
#include "l10n.h"
#include "pexa_router_delegate.h"
#include "pexa_theme_function.h"
#include "projection_code_widget.h"
#include "projection_connect_widget.h"
#include "projection_flag.h"
#include "projection_mode_tab_bar.h"
#include "projection_page_services.h"
#include "projection_page_style.h"
#include "projection_view_model.h"
#include "provider_scope.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRouteName = QString::fromLatin1(ProjectionWidget::kRoute);
// The destructor removes listeners by walking this list, so it must hold the same names as
// _registerWindowMessages; a name left out here would stay registered after the page is gone.
const QStringList kWindowMessages = {u"projectionConnectInfo"_s, u"projectionRefreshCastCode"_s,
                                     u"projectionResetState"_s};

}  // namespace

ProjectionMainBody::ProjectionMainBody(ProjectionViewModel* viewModel, TextEditingController* controller,
                                       ProjectionFlag* castCodeValid, ProjectionFlag* refreshHovered, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"projectionMainBody"_s);
  auto* casting = new QWidget(this);
  auto* column = new QVBoxLayout(casting);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(32);
  _code = new ProjectionCodeWidget(viewModel, refreshHovered, casting);
  _connect = new ProjectionConnectWidget(controller, castCodeValid, viewModel, casting);
  column->addWidget(_code);
  column->addWidget(_connect);
  column->addStretch(1);
  // Starts as an empty container; its panel is made when the container is first shown, since the
  // kind of panel depends on an answer that can change.
  _extend = new QWidget(this);
  _extend->setObjectName(u"projectionExtendScreen"_s);
  auto* extendLayout = new QVBoxLayout(_extend);
  extendLayout->setContentsMargins(0, 0, 0, 0);
  _extend->installEventFilter(this);
  _tabBar = new ProjectionModeTabBar(casting, _extend, ProjectionPageTab::projection, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(32, 24, 32, 24);
  layout->addWidget(_tabBar);
}

bool ProjectionMainBody::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed and then passed on. Each Show asks again, so a service that came up
  // while the tab was hidden is noticed when the tab is next opened.
  if (watched == _extend && event->type() == QEvent::Show) refreshExtendScreenPanel();
  return QWidget::eventFilter(watched, event);
}

void ProjectionMainBody::refreshExtendScreenPanel() {
  const bool supported = ProjectionPageServices::instance().supportLocalEScreen();
  // The optional is empty at first and equals neither true nor false, so the first call always
  // builds a panel. Later calls replace it only when the answer differs, which keeps the current
  // panel and its state otherwise.
  if (_extendSupported == supported && _extendPanel != nullptr) return;
  _extendSupported = supported;
  if (_extendPanel != nullptr) {
    // deleteLater keeps the old panel alive until the event loop runs, so it is hidden now to
    // avoid showing beside its replacement.
    _extendPanel->hide();
    _extendPanel->deleteLater();
  }
  if (supported) {
    _extendPanel = new ExtendScreenAppControlledWidget(_extend);
  } else {
    _extendPanel = new ExtendScreenAppWidget(getLocalizations(this).extendedScreenLocalWarnning(), _extend);
  }
  _extend->layout()->addWidget(_extendPanel);
  _extendPanel->show();
}

ProjectionWidget::ProjectionWidget(QWidget* parent, ProjectionViewModel* viewModel)
    : QWidget(parent), _viewModel(viewModel != nullptr ? viewModel : ProviderScope::maybeRead<ProjectionViewModel>()) {
  setObjectName(u"projectionWidget"_s);
  // The controller and flags must exist before buildBody, which hands them to the body's parts.
  _remoteCodeController = new TextEditingController(QString(), this);
  _refreshHovered = new ProjectionFlag(this);
  _castCodeValid = new ProjectionFlag(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Without a view model the page is just an empty label: no body, no route callbacks and no
  // listeners, and the remaining methods have to cope with both being null.
  if (_viewModel.isNull()) {
    layout->addWidget(new QLabel(this));
    return;
  }
  buildBody();

  const QPointer<ProjectionWidget> self(this);
  PexaRouterDelegate::registerInRouteCallback(kRouteName, this, [self](const PexaNavigatorKeyPtr&, const QVariant&) {
    // The view model is told after the router has returned from its callback. The page or the view
    // model may be gone by then, so both are checked again when the timer fires.
    QTimer::singleShot(0, self, [self] {
      if (self && self->_viewModel) self->_viewModel->setIsProjectionRoute(true);
    });
  });
  PexaRouterDelegate::registerPopRouteCallback(kRouteName, this, [self](const PexaNavigatorKeyPtr&, const QVariant&) {
    QTimer::singleShot(0, self, [self] {
      if (self && self->_viewModel) self->_viewModel->setIsProjectionRoute(false);
    });
  });
  _registerWindowMessages();
  // Deferred so that the creator can finish placing and showing the page first; _afterFirstFrame
  // reads isVisible.
  QTimer::singleShot(0, this, &ProjectionWidget::_afterFirstFrame);
}

ProjectionWidget::~ProjectionWidget() {
  // Cut explicitly, because QObject would drop the connection only after this class's own members
  // are destroyed.
  if (_viewModel) disconnect(_viewModel, nullptr, this, nullptr);
  _removeWindowMessages();
  PexaRouterDelegate::removeInRouteCallback(kRouteName, this);
  PexaRouterDelegate::removePopRouteCallback(kRouteName, this);
}

void ProjectionWidget::_afterFirstFrame() {
  if (!_viewModel) return;
  connect(_viewModel, &ProjectionViewModel::changed, this, &ProjectionWidget::_syncClearRemoteCodeInput);
  // Connected before initialize so that its changes are heard; this direct call picks up a clear
  // request made before the connection existed.
  _syncClearRemoteCodeInput();
  // The coroutine runs on after its task object is dropped; nothing here waits for it.
  QCoro::Task<> starting = _viewModel->initialize();
  Q_UNUSED(starting);
  // The page is built when its route is entered: it shows the route from its first frame.
  if (isVisible()) _viewModel->setIsProjectionRoute(true);
}

void ProjectionWidget::_syncClearRemoteCodeInput() {
  if (!_viewModel || !_viewModel->takeClearRemoteCodeInputPending()) return;
  // Input and flag are reset together, so an emptied field does not keep the valid mark of the
  // code it held.
  _remoteCodeController->clear();
  _castCodeValid->setValue(false);
}

void ProjectionWidget::_registerWindowMessages() {
  AppMainWindowsListenerManager& listeners = AppMainWindowsListenerManager::share();
  const QPointer<ProjectionWidget> self(this);
  listeners.addMethodListener(u"projectionConnectInfo"_s, syncWindowMethod([self](const QCborMap& payload) {
                                if (self && self->_viewModel) {
                                  // The connection details are handed over before the connecting
                                  // step, so anything reacting to that step already finds them.
                                  self->_viewModel->setProjectionConnectInfo(payload.toVariantMap());
                                  self->_viewModel->setProjectionConnecting();
                                }
                                return QCborValue(QCborValue::Null);
                              }));
  listeners.addMethodListener(u"projectionRefreshCastCode"_s, syncWindowMethod([self](const QCborMap&) {
                                if (self && self->_viewModel) {
                                  // Started without waiting: the sender gets its null reply
                                  // possibly before the new code has arrived.
                                  QCoro::Task<bool> fetching = self->_viewModel->fetchProjectionCode();
                                  Q_UNUSED(fetching);
                                }
                                return QCborValue(QCborValue::Null);
                              }));
  listeners.addMethodListener(u"projectionResetState"_s, syncWindowMethod([self](const QCborMap&) {
                                if (self && self->_viewModel) {
                                  self->_viewModel->resetProjectionStatus();
                                  self->_remoteCodeController->clear();
                                  self->_castCodeValid->setValue(false);
                                }
                                return QCborValue(QCborValue::Null);
                              }));
}

void ProjectionWidget::_removeWindowMessages() {
  AppMainWindowsListenerManager& listeners = AppMainWindowsListenerManager::share();
  for (const QString& name : kWindowMessages) listeners.removeMethodListener(name);
}

void ProjectionWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Read at every paint, so the backdrop follows a new theme at once, while the parts follow when
  // the body is rebuilt.
  painter.fillRect(rect(), projection_style::theme(this).bg2);
}

void ProjectionWidget::buildBody() {
  // The open tab is read from the old body before it is replaced, so a rebuild does not throw the
  // user back to the casting tab. On the first build there is no body and the casting tab stays.
  const bool extended =
      _body != nullptr && _body->tabBar()->currentTab() == ProjectionPageTab::extendScreen;
  if (_body != nullptr) _body->deleteLater();
  // Built under the page, so every part reads the page's look.
  _body = new ProjectionMainBody(_viewModel, _remoteCodeController, _castCodeValid, _refreshHovered, this);
  if (extended) _body->tabBar()->showTab(ProjectionPageTab::extendScreen);
  layout()->addWidget(_body);
  _builtBackground = projection_style::theme(this).bg2.rgba();
}

void ProjectionWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Palette events can arrive before the body exists, for instance during construction.
  if (event->type() != QEvent::PaletteChange || _viewModel.isNull() || _body == nullptr) return;
  if (projection_style::theme(this).bg2.rgba() == _builtBackground) return;
  // The parts take their colours when built: a new look builds them again, after this event.
  QTimer::singleShot(0, this, [this] {
    // Checked again because several palette events may each queue a rebuild; the first updates
    // _builtBackground and the rest then do nothing.
    if (projection_style::theme(this).bg2.rgba() != _builtBackground) buildBody();
  });
}
