/*
 * Loads Qt's German base texts from Qt's translation directory, installs them only if they load,
 * and parents the translator to the application.
 */
#include "german_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tarvo {

void installGermanTranslations(QCoreApplication& app)
{
    auto* qtTexts = new QTranslator(&app);
    if (qtTexts->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
}

} // namespace tarvo
