#pragma once

namespace tarvo {

// The "Bitte warten..." window as long transfers see it: a bar with a
// maximum and a value. The windowed program shows it; elsewhere it is silent.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void begin(int maximum, int value) = 0;
    virtual void setValue(int value) = 0;
    virtual int value() const = 0;
    virtual int maximum() const = 0;
    virtual void end() = 0;
};

// Keeps the numbers and shows nothing: the headless program and tests.
class SilentProgress final : public Progress {
public:
    void begin(int maximum, int value) override
    {
        m_maximum = maximum;
        m_value = value;
        m_open = true;
    }
    void setValue(int value) override { m_value = value; }
    int value() const override { return m_value; }
    int maximum() const override { return m_maximum; }
    void end() override { m_open = false; }
    bool isOpen() const { return m_open; }

private:
    int m_maximum = 0;
    int m_value = 0;
    bool m_open = false;
};

} // namespace tarvo
