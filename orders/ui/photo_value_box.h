#pragma once
// The entries of the photo editor's value windows. What the clerk types stays as typed, every
// key of it ("0,5" keeps its comma): the box reads the whole text through its picture when the
// window takes the value, and a text it cannot read is the window's to refuse. The gamma's box
// steps by 0.1 within 0.1 to 5 (its arrows, Up and Down); the others do not step.

#include <QAbstractSpinBox>
#include <QString>

#include <optional>

namespace orders {

class PhotoValueBox final : public QAbstractSpinBox {
    Q_OBJECT
    // The entry's picture ("n3", "n3.1", "n_6", orders/photo_values.h).
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
public:
    explicit PhotoValueBox(QWidget* parent = nullptr);

    QString picture() const { return m_picture; }
    void setPicture(const QString& picture);
    // Steps of `step` between `lowest` and `highest`; without them the box does not step.
    void setSteps(double step, double lowest, double highest);

    // Shows `value` as the picture writes it ("2,5") and holds it, in range or not.
    void setValue(double value);
    // The value shown last by setValue() or a step.
    double value() const { return m_value; }
    // The value of the text as it stands; nullopt when the picture cannot read it.
    std::optional<double> typed() const;

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    QString m_picture = QStringLiteral("n3");
    double m_value = 0;
    double m_step = 0;   // 0: no steps
    double m_lowest = 0;
    double m_highest = 0;
};

} // namespace orders
