// How long the web login's password check takes: for a known user with a
// wrong password, for a known user with the right one, and for a name that
// does not exist. The three should be close, or the time tells whether a
// name is known. Prints the median of each, in milliseconds.
#include "password_hash.h"
#include "web_users.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace tarvo;

namespace {

double medianMs(const WebUsers& users, const QString& name, QByteArrayView password, int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        [[maybe_unused]] const bool accepted = users.verify(name, password);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    constexpr int kRounds = 15;
    WebUsers users;
    users.put(WebUser{QStringLiteral("anna"), WebRole::Lesen, hashPassword("richtig").value()});
    QTextStream out(stdout);
    out << "Passwortprüfung, Median aus " << kRounds << " Versuchen (ms):\n";
    out << "  bekannter Name, falsches Passwort: " << medianMs(users, QStringLiteral("anna"), "falsch", kRounds) << '\n';
    out << "  bekannter Name, richtiges Passwort: " << medianMs(users, QStringLiteral("anna"), "richtig", kRounds)
        << '\n';
    out << "  unbekannter Name:                  " << medianMs(users, QStringLiteral("bernd"), "falsch", kRounds)
        << '\n';
    return 0;
}
