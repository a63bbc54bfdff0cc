/*
 * Maps the interface's Windows font names to ordered lists of substitutes and installs Qt's
 * Japanese translator.
 */
#include "ui/japanese.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace vestrel {

void InstallFontSubstitutes() {
  // Debian's IPA faces first, then other common Japanese faces.
  const QStringList gothic = {"IPAPGothic", "IPAGothic", "VL PGothic", "Noto Sans CJK JP"};
  const QStringList mincho = {"IPAMincho", "IPAPMincho", "Noto Serif CJK JP"};
  QFont::insertSubstitutions(kGothicFace, gothic);
  QFont::insertSubstitutions(kReportFace, mincho);
  QFont::insertSubstitutions(kPrintFace, mincho);
}

bool InstallJapaneseTranslation(QCoreApplication& app) {
  // Parented to the application, because installTranslator keeps only a pointer and the object
  // must outlive this call. A failed load deletes it at once.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace vestrel
