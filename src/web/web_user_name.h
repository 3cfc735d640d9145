#pragma once

#include <QString>
#include <optional>

namespace tarvo {

// What a user of the web interface may do: look (lesen) or also switch
// the PBX (schalten). The names are the ones the file and the command
// line use.
enum class WebRole { Lesen, Schalten };

QString webRoleName(WebRole role);
std::optional<WebRole> webRoleFromName(const QString& name);

// Why `name` cannot be a user's name, in German; empty when it can. Names
// are 1 to 32 of A–Z, a–z, 0–9, '.', '_' and '-', starting with a letter
// or digit: they stand unquoted in the file, in logs and in URLs.
QString webUserNameProblem(const QString& name);

} // namespace tarvo
