#pragma once

namespace tarvo {

// What the monitor needs from the charges at the end of a call: the query
// whose answer, arriving during its wait, updates the terminals' counters.
class ChargeQuery {
public:
    virtual ~ChargeQuery() = default;
    virtual void lies_kosten() = 0;
};

} // namespace tarvo
