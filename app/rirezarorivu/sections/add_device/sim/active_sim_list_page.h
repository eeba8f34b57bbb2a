#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

#include "hardware_ops.h"

class PexaIconButton;

// The SIM list: activates the card it was opened with (if any), then shows the account's
// activation records of the last 24 hours.
class ActiveSimListVM final : public QObject {
  Q_OBJECT

 public:
  ActiveSimListVM(const QString& sn, const QString& iccid, QObject* parent = nullptr);

  const QString& sn() const { return _sn; }
  const QString& iccid() const { return _iccid; }
  const QList<SimStatusEntity>& items() const { return _items; }
  bool loading() const { return _loading; }
  const std::optional<QString>& error() const { return _error; }

  QCoro::Task<> bootstrap();
  QCoro::Task<> load();
  QCoro::Task<> activateSimFromRow(QString sn, QString iccid);
  // A label scanned on the page: that pair becomes the page's and is activated.
  QCoro::Task<> applyScanAndActivate(QString sn, QString iccid);

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<> run(std::optional<std::pair<QString, QString>> activate, QString logLabel);

  QString _sn;
  QString _iccid;
  QList<SimStatusEntity> _items;
  bool _loading = true;
  std::optional<QString> _error;
};

// One record: the ICCID above its status badge; a failed card has a retry icon at the end.
class _ActiveSimLogRow final : public QWidget {
  Q_OBJECT

 public:
  _ActiveSimLogRow(const QString& sn, const QString& iccid, qint64 status, std::function<void()> onRetry,
                   QWidget* parent = nullptr);

  const QString& badgeText() const { return _badge; }
  QColor badgeColor() const { return _color; }
  // None unless the card failed.
  PexaIconButton* retryButton() const { return _retry; }

 private:
  QString _badge;
  QColor _color;
  PexaIconButton* _retry = nullptr;
};

// "/activeSimList": the activation records, with a scan button that activates a scanned label.
class ActiveSimListPage final : public QWidget {
  Q_OBJECT

 public:
  ActiveSimListPage(const QString& sn, const QString& iccid, QWidget* parent = nullptr);
  ~ActiveSimListPage() override;

  ActiveSimListVM* viewModel() const { return _vm; }
  PexaIconButton* scanButton() const { return _scan; }
  QList<_ActiveSimLogRow*> rows() const;

 private:
  void rebuild();

  ActiveSimListVM* _vm = nullptr;
  QWidget* _body = nullptr;
  PexaIconButton* _scan = nullptr;
};
