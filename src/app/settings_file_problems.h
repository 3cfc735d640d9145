#pragma once

#include <QString>

namespace tarvo {

// Why a settings file cannot be read, in words ("keine Leseberechtigung
// (Eigentümer „root“, Rechte 600)"); empty when it can be read or does not
// exist yet (a first start).
QString settingsFileReadProblem(const QString& path);

// Why a settings file could not be written, as far as the file system
// tells: its folder missing, the file or folder read-only, no space left.
QString settingsFileWriteProblem(const QString& path);

} // namespace tarvo
