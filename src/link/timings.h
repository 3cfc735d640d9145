#pragma once

namespace tarvo {

// Every pause and time-out of the conversation with the PBX, in milliseconds.
// The defaults are what the PBX expects; tests that are not about timing
// shorten them. The program owns one and hands it down by reference.
struct Timings {
    // The pause after each packet of a command; answers normally arrive
    // inside it.
    int afterPacketMs = 100;
    // The pause after each packet of a record or counter write.
    int writeStepMs = 100;
    // Between the two halves of an eight-byte command.
    int betweenHalvesMs = 40;
    // A receive waits this long for the rest of the packet that woke it.
    int firstPacketWaitMs = 50;
    // The rest of a message that takes longer means the PBX stopped mid-message.
    int continuationTimeoutMs = 1000;
    // A gap this long ends a discarded message; within one message the PBX
    // sends its packets back to back.
    int quietLineMs = 100;
    // A packet that has begun but gets no further byte for this long is line
    // noise, and is dropped so the framing starts afresh. A byte takes about
    // 1 ms at 9600 baud; USB adapters hand bytes on in chunks up to their
    // latency timer apart (16 ms on FTDI chips by default), so this leaves a
    // threefold margin and is no longer than the wait the receiver gives a
    // whole message anyway.
    int partialPacketGapMs = 50;
    // After a query whose answer the caller needs before going on.
    int afterQueryMs = 500;
    // At start-up, what the PBX sent before the program listened is let
    // arrive, then dropped.
    int startupDrainMs = 100;
    // How long a terminal read lets the receiver take what is still pending.
    int pendingInputLimitMs = 1000;
    // How long a write waits for the record it needs first.
    int baseAnswerTimeoutMs = 1000;
    int terminalAnswerTimeoutMs = 2000;
    // The day/night dialog shows what came back within this.
    int dayNightAnswerMs = 500;
    // The progress of a terminal read closes when the next answer does not
    // come within this.
    int terminalProgressOpenMs = 3000;
    // While the device is gone, how often the link tries to open it again.
    int reopenIntervalMs = 3000;
    // The same for a device the user may not open: the group or the device
    // rule changes only by an administrator's hand.
    int refusedRetryMs = 30000;
    // While the PBX has not answered since start-up (switched off, say), how
    // often it is asked again whether it is ready.
    int readinessRetryMs = 3000;
    // How often the ISDN card is asked for its next message.
    int capiPollMs = 1000;
};

} // namespace tarvo
