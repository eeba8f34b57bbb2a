/*
 * Shows a tick box that limits visits to chosen folders, with a bordered list of those folders and
 * an add link beneath it. The folders and the tick are read from the model once, at construction,
 * and kept as the widget's own copies. User actions change the copies, write them through
 * VNRcConfigRpc, notify the model's listeners and then rebuild the rows from the copies. The tick
 * and the stored limit can differ: with no folder in the list the box may be ticked while the
 * limit is not stored as on.
 */
#include "allow_visit_folder_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSizePolicy>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

#include "app_localizations.h"
#include "general_option_widgets.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "safe_setup_support.h"
#include "safe_setup_widget.h"
#include "setup_cells.h"
#include "text/pexa_link.h"
#include "vnrc_config_model.h"
#include "config_rpc/vn_rc_config_rpc.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The bordered box the folders are listed in.
class FolderListBox final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(vn::kit::theme(this).grey3, 1));
    painter.setBrush(Qt::NoBrush);
    // A 1 pixel pen is centred on its path, so the half pixel inset keeps the border on whole
    // pixels inside the widget. At a width of 382 the path runs from 0.5 to 381.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  }
};

// Without an installed picker the result is nullopt, which the callers treat like a cancelled
// choice.
std::optional<QString> pick(QWidget* parent, const QString& start) {
  GeneralOptionServices& services = GeneralOptionServices::current();
  return services.pickFolder ? services.pickFolder(parent, start) : std::nullopt;
}

}  // namespace

AllowVisitFolderWidget::AllowVisitFolderWidget(VNRcConfigModel& model, QWidget* parent)
    : QWidget(parent), _model(model), _folders(model.visitFolderListByFastcode()),
      _visitFolder(model.visitFolderByFastcode()) {
  setObjectName(u"allowVisitFolderWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* layout = vn::safe::column(this, 12);
  SafeCheckRow::Options box;
  box.name = u"allowVisitFolderBox"_s;
  box.title = texts.allowVisitFolder();
  // The callbacks hold a guarded pointer, so one that runs after the widget is gone does nothing.
  const QPointer<AllowVisitFolderWidget> self(this);
  box.value = [self] { return self && self->_visitFolder; };
  box.onChanged = [self](bool current) {
    if (self) self->onTick(current);
  };
  _box = new SafeCheckRow(std::move(box), this);
  layout->addWidget(_box);
  _row = new QWidget(this);
  auto* line = new QHBoxLayout(_row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(16);
  _list = new FolderListBox(_row);
  _list->setObjectName(u"visitFolderList"_s);
  _list->setMaximumWidth(382);
  _list->setMinimumHeight(34);
  _list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* rows = vn::safe::column(_list);
  rows->setContentsMargins(8, 0, 8, 0);
  line->addWidget(_list, 1);
  PexaLink::Options add;
  add.title = texts.add();
  add.onTap = [self] {
    if (self) self->addFolder();
  };
  _add = new PexaLink(std::move(add), _row);
  _add->setObjectName(u"visitFolderAdd"_s);
  // Hidden, the link keeps its place.
  QSizePolicy keep = _add->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  _add->setSizePolicy(keep);
  line->addWidget(_add, 0, Qt::AlignTop);
  line->addStretch(1);
  layout->addWidget(_row);
  // Comes last because it uses the box, the row, the list and the link made above.
  rebuild();
}

void AllowVisitFolderWidget::onTick(bool current) {
  // The callback passes the state before the click: false from an unticked box makes the new state
  // true.
  _visitFolder = !current;
  // Ticked with no folder: nothing is stored until one is added.
  if (!_visitFolder || !_folders.isEmpty()) VNRcConfigRpc::share().setVisitFolderByFastcode(_visitFolder);
  _model.notifyListeners();
  rebuild();
  vn::safe::trackSafe(u"隐私设置_仅允许访问指定文件夹"_s, vn::safe::onOff(_visitFolder));
}

// A cancelled choice, an empty path or a folder already listed changes nothing. The length is
// bounded by rebuild(), which hides the link at kMaxFolders.
void AllowVisitFolderWidget::addFolder() {
  const std::optional<QString> chosen = pick(this, QString());
  if (!chosen || chosen->isEmpty() || _folders.contains(*chosen)) return;
  _folders.append(*chosen);
  store();
}

void AllowVisitFolderWidget::chooseFor(int row) {
  if (row < 0 || row >= _folders.size()) return;
  // The picker starts at the row's present folder. Choosing that same folder again counts as a
  // duplicate and stores nothing.
  const std::optional<QString> chosen = pick(this, _folders.at(row));
  if (!chosen || chosen->isEmpty() || _folders.contains(*chosen)) return;
  _folders[row] = *chosen;
  store();
}

void AllowVisitFolderWidget::deleteRow(int row) {
  if (row < 0 || row >= _folders.size()) return;
  _folders.removeAt(row);
  VNRcConfigRpc& rpc = VNRcConfigRpc::share();
  rpc.setVisitFolderListByFastcode(_folders);
  // The box stays ticked on screen; the stored limit goes off with the last folder.
  if (_folders.isEmpty()) rpc.setVisitFolderByFastcode(false);
  _model.notifyListeners();
  rebuild();
}

// Writes the list before turning the limit on, so the limit is not switched on over the old list.
// This is also where a tick made on an empty list finally gets stored.
void AllowVisitFolderWidget::store() {
  VNRcConfigRpc& rpc = VNRcConfigRpc::share();
  rpc.setVisitFolderListByFastcode(_folders);
  rpc.setVisitFolderByFastcode(true);
  _model.notifyListeners();
  rebuild();
}

void AllowVisitFolderWidget::rebuild() {
  _box->refresh();
  _row->setVisible(_visitFolder);
  QLayout* rows = _list->layout();
  while (QLayoutItem* item = rows->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // deleteLater() leaves the row alive until the event loop runs, so it is hidden at once. The
      // delay is needed: chooseFor() gets here from a callback of the row being replaced.
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  const QPointer<AllowVisitFolderWidget> self(this);
  // Each callback keeps its row's index, which stays right because every change to the list
  // rebuilds all rows.
  for (int i = 0; i < _folders.size(); ++i) {
    auto* path = new SetupListPathWidget(
        _folders.at(i),
        [self, i] {
          // Queued, so the row's own click handling ends before deleteRow() replaces the rows.
          if (self) QMetaObject::invokeMethod(self, [self, i] { if (self) self->deleteRow(i); }, Qt::QueuedConnection);
        },
        [self, i] {
          if (self) self->chooseFor(i);
        },
        _list);
    path->setObjectName(u"visitFolderRow"_s);
    path->setContentsMargins(0, 3, 0, 3);
    rows->addWidget(path);
  }
  _add->setVisible(_folders.size() < kMaxFolders);
  // The box grows with its rows.
  _list->setFixedHeight(std::max(34, rows->sizeHint().height()));
}
