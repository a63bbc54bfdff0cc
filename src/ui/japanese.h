// The Japanese faces and language of the user interface. The windows name the
// Windows faces they were designed with; Qt substitutes installed Japanese
// faces for them, and Qt's own dialogs and buttons speak Japanese.
#pragma once

#include <QString>

class QCoreApplication;

namespace vestrel {

/// The face of the windows and their controls.
inline const QString kGothicFace = QStringLiteral("ＭＳ Ｐゴシック");
/// The face of the report area.
inline const QString kReportFace = QStringLiteral("ＭＳ 明朝");
/// The face of the printed report.
inline const QString kPrintFace = QStringLiteral("ＭＳ明朝");

/// Lets the three Windows faces resolve to installed Japanese faces.
void InstallFontSubstitutes();

/// Loads Qt's Japanese translation into `app`; false when it is not installed.
bool InstallJapaneseTranslation(QCoreApplication& app);

}  // namespace vestrel
