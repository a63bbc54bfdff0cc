// The settings dialog (設定): what a check and a verification take besides the
// window's check boxes, shown from CheckSettings and read back into them.
#pragma once

#include <QDialog>

#include "ui/check_settings.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace vestrel {

class SettingsDialog : public QDialog {
 public:
  explicit SettingsDialog(QWidget* parent);

  /// Shows `settings` in the controls.
  void Show(const CheckSettings& settings);
  /// The settings the controls show.
  CheckSettings Chosen() const;

 private:
  QRadioButton* classicReading_;
  QRadioButton* fullReading_;
  QCheckBox* fragments_;
  QCheckBox* orphans_;
  QCheckBox* suggestions_;
  QPlainTextEdit* excludeLinks_;
  QPlainTextEdit* excludePaths_;
  QLineEdit* indexFiles_;
  QLineEdit* rootDir_;
  QCheckBox* capacities_;
  QSpinBox* jobs_;
  QSpinBox* perHost_;
  QSpinBox* timeout_;
  QLineEdit* accept_;
  QLineEdit* userAgent_;
  QLineEdit* cacheFile_;
};

}  // namespace vestrel
