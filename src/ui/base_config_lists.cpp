#include "base_config_lists.h"

namespace tarvo {

namespace {

constexpr int kTerminals = 8;
constexpr int kFirstNumber = 21;
// Music on hold: "Aus" and "Intern" come before the terminals.
constexpr int kMohAus = 0;
constexpr int kMohIntern = 1;
constexpr int kMohFirstTerminal = 2;

QStringList terminalNumbers()
{
    QStringList numbers;
    for (int k = 0; k < kTerminals; ++k)
        numbers << QString::number(kFirstNumber + k);
    return numbers;
}

// Shown as the terminal number the value stands for, as the PBX gets it.
QString unknownEntry(int terminalIndex)
{
    return QStringLiteral("%1 (unbekannt)").arg(kFirstNumber + terminalIndex);
}

// The list, with the kept entry added when `index` lies outside the terminals.
ListChoice withTerminal(QStringList entries, int index, int firstTerminalPosition)
{
    const int position = firstTerminalPosition + index;
    const bool known = index >= 0 && index < kTerminals;
    entries << terminalNumbers();
    if (!known)
        entries << unknownEntry(index);
    return ListChoice{entries, known ? position : static_cast<int>(entries.size()) - 1};
}

} // namespace

ListChoice tfeChoice(std::uint8_t tfe_eg)
{
    return withTerminal({}, tfe_eg, 0);
}

std::uint8_t tfeAt(int position, std::uint8_t before)
{
    return position >= 0 && position < kTerminals ? static_cast<std::uint8_t>(position) : before;
}

ListChoice mohChoice(bool moh_intern, std::uint8_t moh_port)
{
    const QStringList fixed{QStringLiteral("Aus"), QStringLiteral("Intern")};
    if (moh_intern)
        return ListChoice{fixed + terminalNumbers(), kMohIntern};
    if (moh_port == 0)
        return ListChoice{fixed + terminalNumbers(), kMohAus};
    // Ports count from 1 for terminal 21.
    return withTerminal(fixed, moh_port - 1, kMohFirstTerminal);
}

void takeMohAt(int position, BaseRecord& record)
{
    if (position == kMohAus || position == kMohIntern) {
        record.moh_intern = position == kMohIntern;
        record.moh_port = 0;
    } else if (position >= kMohFirstTerminal && position < kMohFirstTerminal + kTerminals) {
        record.moh_intern = false;
        record.moh_port = static_cast<std::uint8_t>(position - kMohFirstTerminal + 1);
    }
}

} // namespace tarvo
