#include "smart_plug_assets_utils.h"

QStringList SmartPlugAssetsUtils::activatingStepAssets(const QString& model) {
  const QString trimmed = model.trimmed();
  const bool j7 = trimmed.compare(QStringLiteral("J7"), Qt::CaseInsensitive) == 0 ||
                  trimmed.compare(QStringLiteral("J7-V2"), Qt::CaseInsensitive) == 0;
  const QString prefix = QStringLiteral("assets/images/") + (j7 ? QStringLiteral("J7") : QStringLiteral("H6"));
  return {prefix + QStringLiteral("_activing_step1.png"), prefix + QStringLiteral("_activing_step2.png"),
          prefix + QStringLiteral("_activing_step3.png")};
}
