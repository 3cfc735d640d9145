#pragma once

#include "progress.h"

namespace tarvo {

// The program's one progress display: silent until a window takes it over,
// so the transfers below the windows need not know whether there are any.
class ProgressRelay final : public Progress {
public:
    void setTarget(Progress* target) { m_target = target ? target : &m_silent; }

    void begin(int maximum, int value) override { m_target->begin(maximum, value); }
    void setValue(int value) override { m_target->setValue(value); }
    int value() const override { return m_target->value(); }
    int maximum() const override { return m_target->maximum(); }
    void end() override { m_target->end(); }

private:
    SilentProgress m_silent;
    Progress* m_target = &m_silent;
};

} // namespace tarvo
