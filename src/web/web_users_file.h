#pragma once

#include "web_users.h"

#include <QString>
#include <optional>

namespace tarvo {

// The users file "webbenutzer" in the folder of the settings file at
// `settingsLocation` (the settings store's location()).
QString webUsersFileBeside(const QString& settingsLocation);

// The users in the file; none when it does not exist yet. Empty, with the
// reason in German on `problem`, when it exists but cannot be read.
std::optional<WebUsers> readWebUsersFile(const QString& path, QString* problem);

// Writes the users to `path` whole or not at all, readable and writable by
// its owner alone (mode 0600) from the first byte on. False, with the
// reason in German on `problem`, when it cannot be written.
bool writeWebUsersFile(const QString& path, const WebUsers& users, QString* problem);

} // namespace tarvo
