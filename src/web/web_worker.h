#pragma once

class QThread;

namespace tarvo {

// Starts a thread of the web's history workers at a lower priority (nice
// 10): on a small machine a page of a million calls must not take the CPU
// from the receiver of the PBX's messages, yet it still moves on a busy one.
void startWebWorker(QThread& thread);

} // namespace tarvo
