#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class PexaLink;
class SetpCheckboxItemWidget;
class VNRcConfigModel;

// The blacklist line: "远控黑名单" and the "查看" link, which opens the blacklist web dialog when
// signed in and asks for sign-in otherwise.
class BlackListWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit BlackListWidget(QWidget* parent = nullptr);
  PexaLink* viewLink() const { return _link; }
  void onView();

 private:
  PexaLink* _link = nullptr;
};

// The global part of the security page: local access restriction, sensitive processes,
// certificate, this computer's control log, mouse priority, privacy protection (signed in),
// auto lock, host authorisation (signed in). The blocks of the security settings' owner are
// its named sections (SetupSections).
class GlobalSafeWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit GlobalSafeWidget(QWidget* parent = nullptr);
  // The section titles and block names placed, in order.
  const QStringList& placed() const { return _placed; }

 private:
  QStringList _placed;
};

// The join and leave part of the unattended section: the "Add to device list" box and, while
// this PC is in the device list and nothing runs, the rest of the section (its owner's).
class UnattendeSafedWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit UnattendeSafedWidget(VNRcConfigModel& model, QWidget* parent = nullptr);

  bool joined() const { return _joined; }
  bool joining() const { return _joining; }
  SetpCheckboxItemWidget* checkbox() const { return _box; }
  QWidget* content() const { return _content; }

  // The check box's action with the current joined value.
  void setAddtoRemoteList(bool current);

 Q_SIGNALS:
  // A join (true) or leave (false) has finished with the model told (tests).
  void finished(bool target, bool result);

 private:
  QCoro::Task<> run(bool target);
  QCoro::Task<bool> unbind(bool clearPasswordData);
  void finish(bool target, bool result);
  void reload();
  void rebuild();

  VNRcConfigModel& _model;
  bool _joined = false;
  bool _joining = false;
  SetpCheckboxItemWidget* _box = nullptr;
  QWidget* _content = nullptr;
  QWidget* _boxHolder = nullptr;
};

// Installs "GlobalSafeWidget" and "UnattendeSafedWidget" as settings sections.
void installSafePiecesSections();
