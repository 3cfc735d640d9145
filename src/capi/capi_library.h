#pragma once

#include <QLibrary>
#include <QString>

namespace tarvo {

// A CAPI library loaded at run time rather than linked: the ISDN card is
// optional, so a machine without the library starts all the same, and the
// user learns why the card stays unused.
class CapiLibrary {
public:
    // installHint: where the library comes from, as the user is told.
    CapiLibrary(QString fileName, QString installHint);

    // Loads the library; false, with problem(), while it cannot be loaded.
    // Each call after a failure tries again: it may have been installed since.
    bool load();

    // Sets target to the entry point `symbol`; false, with problem(), when
    // the library lacks it.
    template <typename Function>
    bool resolve(const char* symbol, Function& target)
    {
        target = reinterpret_cast<Function>(resolveSymbol(symbol));
        return target != nullptr;
    }

    // Why the library is of no use, as one German sentence; empty while
    // nothing failed.
    QString problem() const { return m_problem; }
    // The system's own words on the last failure to load, for the debug log.
    QString loaderError() const { return m_library.errorString(); }

private:
    QFunctionPointer resolveSymbol(const char* symbol);

    QString m_fileName;
    QLibrary m_library;
    QString m_installHint;
    QString m_problem;
};

} // namespace tarvo
