// The drawing surface of a remote-desktop view: made by the view plug-in (a texture, or a native
// child window by render mode), bound to the core through the desktop connector, resized with the
// window and released again.
#include <QtWidgets/QWidget>
#include "rd_vm_text.h"

#include <exception>

#include <qcoro/qcorosignal.h>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multiple_tab_menu_controller.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kTag = "[remote_desktop_vm_refresh] ";

QString tagged(const QString& text) { return QString::fromLatin1(kTag) + text; }

QString idsText(qint64 viewId, qint64 textureId) {
  return u"viewId="_s + QString::number(viewId) + u",textureId="_s + QString::number(textureId);
}


}  // namespace

// Without a connector nothing is bound and the caller is not told.
void RemoteDesktopVM::bindView(const QString& viewId, qint64 subId) {
  if (const auto connector = _interface()) connector->bindView(viewId, subId);
}

void RemoteDesktopVM::unbindView(const QString& viewId, qint64 flag, qint64 subId) {
  if (const auto connector = _interface()) connector->unbindView(viewId, flag, subId);
}

// In full screen there is no title bar to leave room for; a window keeps 32.
double RemoteDesktopVM::_getBodyTitleBarHeight() const { return isFullScreen() ? 0 : 32; }

// Later rules override earlier ones: the host's name, then for a fast-code session its description
// or, if that is empty, the fast code, and last the name of a running projection.
QString RemoteDesktopVM::_windowTitle() const {
  const auto record = host();
  if (!record) return {};
  QString title = record->name();
  if (record->fcStateInfo) {
    title = record->description().isEmpty() ? record->fastcode() : record->description();
  }
  if (record->isProjecting && !record->projectionName.isEmpty()) title = record->projectionName + l10n().screen();
  return title;
}

// Makes a new surface and binds it, overwriting the ids in the members. A caller replacing a
// surface must copy the old ids first, as refreshTexture does, or the old surface can no longer be
// released.
QCoro::Task<> RemoteDesktopVM::_bindTextureView() {
  // The native window needs both platform support and one of two render modes; every other case
  // draws into a texture.
  const bool useNativeView = isSupportNativeView && (propertyData.currentRenderMode == RenderMode::intellect ||
                                                     propertyData.currentRenderMode == RenderMode::d3D);
  VnLogger::info(tagged(u"bindTextureView useNativeView "_s + (useNativeView ? u"true"_s : u"false"_s)));
  const QString title = _windowTitle();
  const qint64 plugin = pluginId();
  if (!useNativeView) {
    const std::optional<TextureIds> ids = co_await pluginTexture.createTexture(plugin, channelId);
    // -1 in both ids stands for no surface. A failed creation sets both, and the test further down
    // then ends without binding.
    textureId = ids ? ids->textureId : -1;
    nativeViewId = ids ? ids->viewId : -1;
    _surfaceKind = ids ? kTextureSurface : kNoSurface;
    const std::optional<QString> windowText = RemoteDesktopVMServices::instance().subWindowId();
    bool ok = false;
    // A window id that is missing or not a number falls back to 0.
    const qint64 windowId = windowText ? windowText->toLongLong(&ok) : 0;
    co_await RemoteDesktopVMServices::instance().setWindowTitle(ok ? windowId : 0, title);
  } else {
    const std::optional<QRectF> rect = co_await viewRect();
    // With no view rectangle yet, the window is made with an empty one; refreshTexture corrects
    // the size afterwards through updateNativeViewSize.
    const QRectF box = rect.value_or(QRectF());
    const std::optional<qint64> view = co_await pluginTexture.createNativeView(
        plugin, channelId, NativeViewRect{box.left(), box.top(), box.width(), box.height()},
        static_cast<qint64>(propertyData.currentRotation));
    // A missing view id is kept as -2, distinct from the -1 of no surface, so the next
    // refreshTexture takes the replacing branch.
    nativeViewId = view.value_or(-2);
    textureId = -1;
    _surfaceKind = kNativeSurface;
    co_await pluginTexture.setTitle(title);
  }
  if (nativeViewId == -1 && textureId == -1) {
    _surfaceKind = kNoSurface;
    _notifyListeners();
    co_return;
  }
  // The view id wins over the texture id: with view 7 and texture 3 the surface is bound as "7".
  // The text is kept because releaseTexture has to unbind under the same one.
  _boundViewText = QString::number(nativeViewId != -1 ? nativeViewId : textureId);
  bindView(_boundViewText, channelId);
  _notifyListeners();
}

QCoro::Task<> RemoteDesktopVM::_releaseNative(qint64 viewId) {
  co_await pluginTexture.releaseNativeView(viewId);
}

QCoro::Task<> RemoteDesktopVM::_releaseTextureId(qint64 texture) {
  co_await pluginTexture.releaseTexture(texture);
}

// Retires a replaced surface: unbound with flag 0 by the id that was bound, released by the call
// that matches what made it.
QCoro::Task<> RemoteDesktopVM::_retireSurface(qint64 oldView, qint64 oldTexture, int oldKind) {
  // A texture may carry a view id too, so the kind decides how it is released. For view 7 and
  // texture 3, "7" is unbound and texture 3 released; going by the view id alone would release it
  // as a native window.
  if (oldKind == kTextureSurface && oldTexture != -1) {
    unbindView(QString::number(oldView != -1 ? oldView : oldTexture), 0, channelId);
    co_await _releaseTextureId(oldTexture);
  } else if (oldView != -1) {
    unbindView(QString::number(oldView), 0, channelId);
    co_await _releaseNative(oldView);
  } else if (oldTexture != -1) {
    unbindView(QString::number(oldTexture), 0, channelId);
    co_await _releaseTextureId(oldTexture);
  }
}

// Clears the members before the first await, so that code running meanwhile does not pick up a
// surface that is on its way out.
QCoro::Task<> RemoteDesktopVM::_releaseCurrentOnFailure() {
  const qint64 view = nativeViewId;
  const qint64 texture = textureId;
  const int kind = _surfaceKind;
  // Both ids are given up with the surface, so that the next refresh starts a fresh one.
  nativeViewId = -1;
  textureId = -1;
  _surfaceKind = kNoSurface;
  co_await _retireSurface(view, texture, kind);
}

// Makes the surface, or replaces one that has no valid view id, and then fits its size. Calls are
// served one at a time in the order they came, since two overlapping ones could each make a
// surface and lose the other's ids.
QCoro::Task<> RemoteDesktopVM::refreshTexture() {
  _debugLog(u"refreshTexture start "_s + idsText(nativeViewId, textureId));
  if (pluginId() == 0 || isDisposed) {
    _debugLog(u"refreshTexture error no pluginid "_s + idsText(nativeViewId, textureId) + u" _disposed="_s +
              (isDisposed ? u"true"_s : u"false"_s));
    co_return;
  }
  // Wait for the refreshes asked for earlier; theirs failures are theirs.
  const quint64 ticket = _refreshTicketNext++;
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  while (_refreshTicketServing != ticket) co_await qCoro(this, &RemoteDesktopVM::refreshTurnEnded);
  // The exception is carried out of the handler because C++ does not allow co_await inside a catch
  // block, and the clean-up below has to await.
  std::exception_ptr failure;
  try {
    // With a view id above 0 only the size is updated.
    if (nativeViewId > 0) {
      // A bound surface stays until it is released.
    } else if (nativeViewId == -1 && textureId == -1) {
      co_await _bindTextureView();
    } else {
      // The new surface is bound before the old one is retired. The old ids live in locals because
      // _bindTextureView overwrites the members.
      const qint64 oldView = nativeViewId;
      const qint64 oldTexture = textureId;
      const int oldKind = _surfaceKind;
      co_await _bindTextureView();
      co_await _retireSurface(oldView, oldTexture, oldKind);
    }
    co_await updateNativeViewSize();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    _debugLog(u"refreshTexture catch err "_s + rd_vm_text::errorText(failure));
    try {
      co_await _releaseCurrentOnFailure();
    } catch (...) {
      _debugLog(u"refreshTexture catch err "_s + rd_vm_text::errorText(std::current_exception()));
    }
    // Applies only when seamlessPath is set but empty; an unset path or one with text leaves full
    // screen as it is.
    if (seamlessPath.has_value() && seamlessPath->isEmpty()) {
      co_await RemoteDesktopVMServices::instance().setFullScreen(*this, false);
    }
  }
  // Passes the turn on: with tickets 4 and 5 waiting, raising the counter to 4 lets only the first
  // go on, while the other waits for the next signal. A return added between taking the ticket and
  // this line would leave all later callers waiting.
  ++_refreshTicketServing;
  Q_EMIT refreshTurnEnded();
  _debugLog(u"refreshTexture end "_s + idsText(nativeViewId, textureId));
}

// Final release, unbinding with flag 1 where a replaced surface uses 0. The ids are cleared before
// the release is awaited, so a second call made meanwhile finds nothing left to release.
QCoro::Task<> RemoteDesktopVM::releaseTexture() {
  const qint64 view = nativeViewId;
  const qint64 texture = textureId;
  const int kind = _surfaceKind;
  if (kind == kTextureSurface || (view == -1 && texture != -1)) {
    // Unbinds under the text used for binding, which may be the view id; the texture id is only
    // the fallback.
    const QString bound = _boundViewText.isEmpty() ? QString::number(texture) : _boundViewText;
    const QString id = QString::number(texture);
    nativeViewId = -1;
    textureId = -1;
    _surfaceKind = kNoSurface;
    VnLogger::info(tagged(u"[releaseTexture] unBindView start "_s + id));
    unbindView(bound, 1, channelId);
    VnLogger::info(tagged(u"[releaseTexture] unbind texureview end "_s + id));
    co_await _releaseTextureId(texture);
    VnLogger::info(tagged(u"[releaseTexture] texture release textureview completed "_s + id));
  } else if (view != -1) {
    nativeViewId = -1;
    const QString id = QString::number(view);
    VnLogger::info(tagged(u"[releaseTexture] unbind nativeview start "_s + id));
    unbindView(id, 1, channelId);
    VnLogger::info(tagged(u"[releaseTexture] unbind nativeview end "_s + id));
    co_await _releaseNative(view);
    VnLogger::info(tagged(u"[releaseTexture] texture release nativeview completed "_s + id));
  }
  nativeViewId = -1;
  textureId = -1;
  _surfaceKind = kNoSurface;
  _boundViewText.clear();
}

QCoro::Task<> RemoteDesktopVM::HideNativeWindow() {
  if (nativeViewId == -1) co_return;
  co_await pluginTexture.hideNativeWindow(nativeViewId);
}

QCoro::Task<> RemoteDesktopVM::updateNativeViewSize() {
  updateCursorScale();
  if (nativeViewId > 0 && textureId < 1 && _surfaceKind == kNativeSurface) {
    const std::optional<QRectF> rect = co_await viewRect();
    // The view may have been released while its rectangle was being fetched, so the id is checked
    // again.
    if (rect && nativeViewId > 0) resizeNativeView(rect->left(), rect->top(), rect->width(), rect->height());
  }
}

// For callers that cannot await. The shared pointer in the coroutine's parameter keeps the view
// model alive until the resize is done.
void RemoteDesktopVM::updateNativeViewSizeSync() {
  QCoro::Task<> updating = [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
    co_await self->updateNativeViewSize();
  }(shared_from_this());
}

void RemoteDesktopVM::resizeNativeView(double x, double y, double w, double h) {
  // Repeats the native-view test because it can be called directly, not only through
  // updateNativeViewSize.
  if (!(nativeViewId > 0 && textureId < 1)) return;
  QCoro::Task<> resizing = pluginTexture.resizeNativeView(
      nativeViewId, NativeViewRect{x, y, w, h}, static_cast<qint64>(propertyData.currentRotation),
      propertyData.currentFitMode == DesktopResolutionType::auto_ ? 1 : 0);
}

void RemoteDesktopVM::refreshBubbleMenuData(const BubbleMenuData& data, bool needRefreshSurfaceView) {
  bubbleMenuData = data;
  _notifyListeners();
  // The toolbar draws the new tree; building it again here would never end, as the rebuild hands
  // its tree to this very call.
  bubbleMenuData.refreshMenu();
  if (needRefreshSurfaceView) {
    QCoro::Task<> refreshing = [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
      co_await self->refreshSurfaceViewSize();
    }(shared_from_this());
  }
}

namespace {

// Replaces every entry titled `title` below `list` by `item`; whether one was found.
bool replaceTitled(BubbleMenuItemList& list, const QString& title, const std::shared_ptr<BubbleMenuItemModel>& item) {
  bool found = false;
  for (auto& entry : list) {
    // A replaced entry is not searched further. The item itself is not replaced, but its own lists
    // are still walked.
    if (entry != item && entry->titleDisplay(l10n()) == title) {
      entry = item;
      found = true;
      continue;
    }
    // The recursive call stands on the left of the "or" on purpose: the other way round, it would
    // be skipped after the first match and later entries with the same title would stay old.
    found = replaceTitled(entry->subList, title, item) || found;
    found = replaceTitled(entry->collapsedList, title, item) || found;
  }
  return found;
}

}  // namespace

void RemoteDesktopVM::refreshBubbleMenuModelByChecked(const QString& groupTitle,
                                                      const std::shared_ptr<BubbleMenuItemModel>& item) {
  if (isDisposed || !item) return;
  // Copies only the top-level list. The entries are shared, so a replacement deeper down changes
  // the models that bubbleMenuData already holds.
  BubbleMenuItemList menus = bubbleMenuData.menuList;
  replaceTitled(menus, groupTitle, item);
  BubbleMenuData::Changes changes;
  changes.menuList = menus;
  changes.controlMobileBottonList = buildControlMobileBottonList();
  changes.isFullScreen = isFullScreen();
  changes.bodyTitleBarHeight = _getBodyTitleBarHeight();
  bubbleMenuData = bubbleMenuData.copyWith(changes);
  _notifyListeners();
  // Draws the changed tree directly; a full rebuild of the menus is not needed for one entry.
  bubbleMenuData.refreshMenu();
}
