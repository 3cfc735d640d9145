/*
 * Formats an import's progress and final summary as German text for the command line: one progress
 * line with rounded rate and percent, and a summary of lines joined by newlines.
 */
#include "import_report.h"

#include <cmath>

namespace tarvo {

QString importProgressLine(const ImportProgress& progress)
{
    return QStringLiteral("%1 Zeilen, %2 Zeilen/s, %3 %")
        .arg(progress.lines)
        .arg(std::llround(progress.linesPerSecond))
        .arg(progress.percent());
}

QString importSummaryText(const ImportSummary& summary)
{
    QStringList lines;
    lines << QStringLiteral("%1 Zeilen gelesen, %2 Anrufe an die Anrufdatenbank übergeben "
                            "(schon vorhandene bleiben, wie sie sind).")
                 .arg(summary.lines)
                 .arg(summary.calls);
    for (const QString& problem : summary.fileProblems)
        lines << QStringLiteral("Nicht gelesen: %1").arg(problem);
    if (summary.unreadable > 0) {
        lines << QStringLiteral("%1 Zeilen nicht lesbar:").arg(summary.unreadable);
        for (const UnreadableLine& line : summary.firstUnreadable)
            lines << QStringLiteral("  %1:%2: %3").arg(line.file, QString::number(line.number), line.reason);
        // firstUnreadable may hold fewer lines than unreadable counts; with 120 counted and 10
        // kept, the rest shows as … und 110 weitere.
        if (summary.unreadable > summary.firstUnreadable.size())
            lines << QStringLiteral("  … und %1 weitere").arg(summary.unreadable - summary.firstUnreadable.size());
    }
    if (!summary.storeProblem.isEmpty())
        lines << QStringLiteral("Abgebrochen, die Anrufdatenbank nimmt nichts an: %1").arg(summary.storeProblem);
    return lines.join(QLatin1Char('\n'));
}

} // namespace tarvo
