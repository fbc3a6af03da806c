// Evenly spaced numeric keys for the scroll thumb of a browse.
#include "startup/step_values.h"

namespace startup {

void StepValues::InitStepValues(double low, double high)
{
    m_low = low;
    m_high = high;
    m_step = (high - low) / (Steps - 1);
    m_count = 0;
}

double StepValues::NextStepValue()
{
    ++m_count;
    if (m_count == 1)
        return m_low;
    if (m_count == Steps)
        return m_high;
    return m_low + m_step * (m_count - 1);
}

} // namespace startup
