#pragma once

#include <QtCore/QObject>

#include <functional>

// Whether the first-install guide is still due in this engine. It asks the guide flags once when
// made; until that answer is in, the guide counts as not due. Every change, that first answer
// included, notifies.
class ShowGuideNotifier final : public QObject {
  Q_OBJECT

 public:
  explicit ShowGuideNotifier(QObject* parent = nullptr);

  bool needInstallGuide() const { return _needInstallGuide; }
  // The first answer of the guide flags has come in.
  bool isChecked() const { return _checked; }
  // The guide has been opened: it is no longer due.
  void setNeedInstallGuide();
  // Runs `action` once with whether the guide is due, as soon as the first answer is in (at once
  // when it is); nothing runs when `context` goes first.
  void whenChecked(QObject* context, std::function<void(bool due)> action);

 Q_SIGNALS:
  void changed();

 private:
  void applyCheck(bool due);

  bool _needInstallGuide = false;
  bool _checked = false;
  bool _cleared = false;

  Q_DISABLE_COPY_MOVE(ShowGuideNotifier)
};
