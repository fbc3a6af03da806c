#pragma once
// The gamma dialog's spin box: it steps by 0.1 within 0.1 to 5 and refuses a typed value
// outside that range (a beep, and the value it held comes back), yet it shows whatever value
// the dialog starts with (the level the contrast dialog left, 0 at first), which OK refuses.

#include <QDoubleSpinBox>

namespace orders {

class GammaSpinBox final : public QDoubleSpinBox {
    Q_OBJECT
public:
    static constexpr double Lowest = 0.1;
    static constexpr double Highest = 5.0;

    explicit GammaSpinBox(QWidget* parent = nullptr);

    void stepBy(int steps) override;
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

protected:
    StepEnabled stepEnabled() const override;
};

} // namespace orders
