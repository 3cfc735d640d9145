/*
 * Wraps QLibrary so that a failed load or a missing entry point leaves one German sentence in
 * m_problem, naming the file and the install hint; a successful load clears it.
 */
#include "capi_library.h"

namespace tarvo {

CapiLibrary::CapiLibrary(QString fileName, QString installHint)
    : m_fileName(std::move(fileName))
    , m_library(m_fileName)
    , m_installHint(std::move(installHint))
{
}

bool CapiLibrary::load()
{
    if (m_library.load()) {
        m_problem.clear();
        return true;
    }
    m_problem = QStringLiteral("Die CAPI-Bibliothek %1 ist nicht installiert (%2).")
                    .arg(m_fileName, m_installHint);
    return false;
}

QFunctionPointer CapiLibrary::resolveSymbol(const char* symbol)
{
    const QFunctionPointer function = m_library.resolve(symbol);
    // A successful lookup leaves any earlier sentence as it is.
    if (!function)
        m_problem = QStringLiteral("Die CAPI-Bibliothek %1 ist unvollständig, ihr fehlt %2 (%3).")
                        .arg(m_fileName, QString::fromLatin1(symbol), m_installHint);
    return function;
}

} // namespace tarvo
