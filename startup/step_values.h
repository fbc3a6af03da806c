#pragma once
// The 100 evenly spaced numbers between a low and a high key value that a browse gives to the
// positions of its vertical scroll thumb.

namespace startup {

// Each browse keeps its own object, so two browses filling their thumb tables never mix their
// steps. InitStepValues starts over; NextStepValue then gives the 100 values in turn.
class StepValues {
public:
    static constexpr int Steps = 100;

    void InitStepValues(double low, double high);

    // The first call gives `low`, the 100th exactly `high`, call k the value (k - 1) steps of
    // (high - low) / 99 past `low`; further calls go on along the same line past `high`.
    double NextStepValue();

private:
    double m_low = 0;
    double m_high = 0;
    double m_step = 0;
    int m_count = 0;
};

} // namespace startup
