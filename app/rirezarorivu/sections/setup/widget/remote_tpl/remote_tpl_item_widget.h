#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "select/pexa_select_input_type_model.h"

class AppLocalizations;
class PexaSelectInput;
class PexaSwitch;
class QLabel;

enum class RemoteTplItemType { select, checkbox };

// One settings row of the template dialog: title (with an optional help tip) on the left, a small
// switch or a select on the right. 400 wide. Pages build their rows afresh from every published
// record, so a row's local switch state always starts from the record's value.
class RemoteTplItemWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 400;
  static constexpr int kCheckboxLabelWidth = 330;
  static constexpr int kSelectLabelWidth = 150;

  struct Options {
    RemoteTplItemType type = RemoteTplItemType::checkbox;
    QString title;
    std::function<QString(const AppLocalizations&)> titleBuilder;
    std::optional<QString> help;
    // None: the width of the kind.
    std::optional<int> width;
    // Checkbox rows.
    std::optional<bool> value;
    std::function<void(bool)> onChanged;
    // Select rows.
    QList<PexaSelectInputTypeModel> options;
    std::function<void(const QString&)> onSelect;
    bool selectDisabled = false;
    std::optional<QString> selectTooltip;
    bool menuAbove = false;
  };

  explicit RemoteTplItemWidget(Options options, QWidget* parent = nullptr);

  // The title in `texts`: the builder's text, else the fixed title.
  QString diaplayName(const AppLocalizations& texts) const;
  const Options& options() const { return _options; }

  PexaSwitch* switchWidget() const { return _switch; }
  PexaSelectInput* select() const { return _select; }
  QLabel* titleLabel() const { return _title; }
  QWidget* helpIcon() const { return _help; }
  bool localValue() const { return _local; }

 private:
  Options _options;
  bool _local = false;
  QLabel* _title = nullptr;
  QWidget* _help = nullptr;
  PexaSwitch* _switch = nullptr;
  PexaSelectInput* _select = nullptr;
};
