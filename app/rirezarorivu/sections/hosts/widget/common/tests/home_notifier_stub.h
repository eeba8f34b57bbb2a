#pragma once

#include <QtCore/QObject>

// Stands in for the home view model: only its change signal.
class HomeNotifierStub final : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  void changed();
};
