#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include "sim_activate_helper.h"

class AppLocalizations;
class ListItemButton;
class QStackedLayout;

enum class ActiveSimActivatingPhase { activating, failed, guiding };

// The activation of one card right after its device was added: sent once at creation, then the
// guide when it went through (or the card was active already), the failure with a retry otherwise.
class ActiveSimActivatingVM final : public QObject {
  Q_OBJECT

 public:
  ActiveSimActivatingVM(const QString& sn, const QString& iccid, QObject* parent = nullptr);

  const QString& sn() const { return _sn; }
  const QString& iccid() const { return _iccid; }
  ActiveSimActivatingPhase phase() const { return _phase; }
  bool started() const { return _started; }

  // Once, and only with a serial number and an ICCID: without them the page keeps loading.
  QCoro::Task<> bootstrap();
  // Again after a failure; nothing while an activation runs.
  QCoro::Task<> retry();

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<> _activate();

  QString _sn;
  QString _iccid;
  ActiveSimActivatingPhase _phase = ActiveSimActivatingPhase::activating;
  bool _started = false;
};

// The second step line: its text with "<?duration?>" where the highlighted duration goes.
struct ActiveSimActivatingStepLine {
  QString text;
  QString key = QStringLiteral("duration");
  QString value;

  static ActiveSimActivatingStepLine highlight(const QString& duration, const QString& line) {
    return {line, QStringLiteral("duration"), duration};
  }
};

// The three lines of the guide, worded for the model's family.
struct ActiveSimActivatingGuideSteps {
  QString first;
  ActiveSimActivatingStepLine second;
  QString third;

  static ActiveSimActivatingGuideSteps forModel(const QString& model, const AppLocalizations& texts);
};

// "/activeSimActivating": activates the card of (sn, iccid) and guides the user through the
// device's lights while the plan turns on.
class ActiveSimActivatingPage final : public QWidget {
  Q_OBJECT

 public:
  ActiveSimActivatingPage(const QString& sn, const QString& iccid, const QString& model, QWidget* parent = nullptr);
  ~ActiveSimActivatingPage() override;

  ActiveSimActivatingVM* viewModel() const { return _vm; }
  // The bottom button; none while activating.
  ListItemButton* bottomButton() const { return _button; }

 private:
  void rebuild();

  ActiveSimActivatingVM* _vm = nullptr;
  QString _sn;
  QString _model;
  QWidget* _body = nullptr;
  ListItemButton* _button = nullptr;
};
