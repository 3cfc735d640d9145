/*
 * Wraps descriptors 1 and 2 in NonBlockingOutput devices and QTextStreams. Drop counts from either
 * device are reported on the error stream, and so is the loss of the standard output reader. The
 * destructor flushes and drains before the members go.
 */
#include "headless_output.h"

namespace tarvo {

// The devices are declared before the streams, so each stream is built on a device that already
// exists.
HeadlessOutput::HeadlessOutput()
    : m_outDevice(1)
    , m_errDevice(2)
    , m_err(&m_errDevice)
    , m_out(&m_outDevice)
{
    // A direct connection, so drops on standard output are reported at once on standard error.
    QObject::connect(&m_outDevice, &NonBlockingOutput::linesDropped, &m_outDevice,
                     [this](qint64 lines) { sayDropped(QStringLiteral("Standardausgabe"), lines); });
    // Queued: the line goes to the very stream that is reporting.
    QObject::connect(
        &m_errDevice, &NonBlockingOutput::linesDropped, &m_errDevice,
        [this](qint64 lines) { sayDropped(QStringLiteral("Standardfehlerausgabe"), lines); }, Qt::QueuedConnection);
    QObject::connect(&m_outDevice, &NonBlockingOutput::readerGone, &m_outDevice, [this] {
        m_err << QStringLiteral("Die Standardausgabe wird nicht mehr gelesen. Tarvo überwacht weiter, gibt dort "
                                "aber nichts mehr aus.")
              << Qt::endl;
    });
}

HeadlessOutput::~HeadlessOutput()
{
    // The stream's buffer goes to the device first; otherwise its last lines would never reach the
    // queue that drain empties.
    m_out.flush();
    m_outDevice.drain(kDrainMs);
    // lost counts the lines dropped plus those still queued when the deadline passed.
    if (const qint64 lost = m_outDevice.unwrittenLines(); lost > 0)
        sayDropped(QStringLiteral("Standardausgabe"), lost);
    // Standard error is drained last, so the drop message just written gets its chance too.
    m_errDevice.drain(kDrainMs);
}

void HeadlessOutput::sayDropped(const QString& stream, qint64 lines)
{
    // lines == 1 gives "eine Zeile", and 3 gives "3 Zeilen".
    m_err << QStringLiteral("Die %1 wurde nicht gelesen: %2 verworfen.")
                 .arg(stream, lines == 1 ? QStringLiteral("eine Zeile") : QStringLiteral("%1 Zeilen").arg(lines))
          << Qt::endl;
}

} // namespace tarvo
