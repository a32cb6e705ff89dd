#include "app/window/qt_french.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace silences {

bool speak_qt_in_french(QCoreApplication& application) {
  auto* catalogue = new QTranslator(&application);
  for (const QString& folder :
       {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    if (catalogue->load(QStringLiteral("qtbase_fr"), folder)) {
      return QCoreApplication::installTranslator(catalogue);
    }
  }
  delete catalogue;
  return false;
}

} // namespace silences
