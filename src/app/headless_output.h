#pragma once

#include "non_blocking_output.h"

#include <QTextStream>

namespace tarvo {

// Standard output and error of the headless monitor, neither of them ever
// waited for on the event loop: lines nobody reads are dropped, and standard
// error says how many; a reader of standard output that goes away is said
// once, and the monitor goes on.
class HeadlessOutput {
public:
    HeadlessOutput();
    // Says what is still unsaid and gives the readers a moment to take the rest.
    ~HeadlessOutput();

    QTextStream& out() { return m_out; }
    QTextStream& err() { return m_err; }

    // How long the end of the run waits for each reader.
    static constexpr int kDrainMs = 500;

private:
    void sayDropped(const QString& stream, qint64 lines);

    NonBlockingOutput m_outDevice;
    NonBlockingOutput m_errDevice;
    QTextStream m_err; // before m_out, which may still report to it as it goes
    QTextStream m_out;
};

} // namespace tarvo
