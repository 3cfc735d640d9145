#pragma once

#include <QString>
#include <QTextStream>

namespace tarvo {

class SecretBytes;

enum class PasswordRead { Read, EndOfInput, TooLong };

// Reads one line from `fd` into `into` (without the line end). On a
// terminal the prompt goes to `err` and what is typed is not shown; from
// a pipe or file the line is read as it comes, with no prompt, so scripts
// and tests can give the password on standard input. Reads byte by byte
// so that nothing of the next line is taken into a buffer of the C library.
PasswordRead readPassword(int fd, const QString& prompt, QTextStream& err, SecretBytes& into);

} // namespace tarvo
