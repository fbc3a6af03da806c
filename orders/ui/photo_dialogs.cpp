// The gamma, contrast and size dialogs of the photo editor.
#include "orders/ui/photo_dialogs.h"

#include "orders/ui/gamma_spin_box.h"
#include "shell/app_state.h"
#include "shell/ui/control_names.h"
#include "shell/ui/procedure_window.h"
#include "ui_window_contraste.h"
#include "ui_window_dimensao.h"
#include "ui_window_gamma.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orders {

namespace {

using shell::Response;
using startup::MessageButton;

const char* const CancelTip = "Cancel Operation";
const char* const AcceptTip = "Accept Operation";

// The dialogs' frame: procedure name (position memory, procedure queue, help tips), the
// buttons' icons and tips, and the one message they show when OK finds a value out of range.
class PhotoDialog : public shell::ProcedureWindow {
public:
    PhotoDialog(shell::ProcedureContext& context, const QString& name, PhotoAdjustValues& values)
        : ProcedureWindow(context, {name, {}, 4, true, false}), m_values(values)
    {
    }

protected:
    void setUpButtons(QPushButton* ok, QPushButton* cancel, bool okWithIcon)
    {
        cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
        setHelpTip(cancel, QString::fromLatin1(CancelTip));
        if (okWithIcon) {
            ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
            setHelpTip(ok, QString::fromLatin1(AcceptTip));
        }
        connect(ok, &QPushButton::clicked, this, [this] { onOk(); });
        connect(cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
    }
    // False after telling the user; the dialog then stays open with what was typed.
    bool refuse(const QString& text)
    {
        app().messages->show({text, QStringLiteral("Aviso"), startup::MessageIcon::Question,
                              {MessageButton::Ok}, MessageButton::Ok});
        return false;
    }
    virtual void onOk() = 0;

    PhotoAdjustValues& m_values;
};

class WindowGamma final : public PhotoDialog {
public:
    WindowGamma(shell::ProcedureContext& context, PhotoAdjustValues& values)
        : PhotoDialog(context, QStringLiteral("Window_gamma"), values),
          m_ui(std::make_unique<Ui::WindowGamma>())
    {
        m_ui->setupUi(this);
        shell::applyControlNames(this);
        m_ui->GLO_Valor->setValue(values.valor);
        setUpButtons(m_ui->OkButton, m_ui->CancelButton, false);
        connect(m_ui->GLO_Valor, &QDoubleSpinBox::valueChanged, this,
                [this](double value) { m_values.valor = value; });
        m_ui->GLO_Valor->setFocus();
    }

private:
    void onOk() override
    {
        GammaSpinBox& box = *m_ui->GLO_Valor;
        box.interpretText();   // a typed value out of the box's range goes back first
        m_values.valor = box.value();
        if (m_values.valor < GammaSpinBox::Lowest - 1e-9
            || m_values.valor > GammaSpinBox::Highest + 1e-9) {
            refuse(QStringLiteral("Informe um valor entre 0.1 e 5"));
            box.setFocus();
            return;
        }
        finish(Response::Completed);
    }

    std::unique_ptr<Ui::WindowGamma> m_ui;
};

class WindowContraste final : public PhotoDialog {
public:
    WindowContraste(shell::ProcedureContext& context, PhotoAdjustValues& values)
        : PhotoDialog(context, QStringLiteral("Window_contraste"), values),
          m_ui(std::make_unique<Ui::WindowContraste>())
    {
        m_ui->setupUi(this);
        shell::applyControlNames(this);
        // Every opening starts from level 0 and contrast 50.
        values.valor = 0;
        values.scannerValor = 50;
        m_ui->GLO_Valor->setValue(0);
        m_ui->GLO_Scanner_valor->setValue(50);
        setUpButtons(m_ui->OkButton, m_ui->CancelButton, false);
        connect(m_ui->GLO_Valor, &QSpinBox::valueChanged, this,
                [this](int value) { m_values.valor = value; });
        connect(m_ui->GLO_Scanner_valor, &QSpinBox::valueChanged, this,
                [this](int value) { m_values.scannerValor = value; });
        m_ui->GLO_Valor->setFocus();
    }

private:
    void onOk() override
    {
        const auto outside = [](double v) { return v < 0 || v > 100; };
        if (outside(m_values.valor) || outside(m_values.scannerValor)) {
            refuse(QStringLiteral("Informe um valor entre 0 e 100"));
            return;
        }
        finish(Response::Completed);
    }

    std::unique_ptr<Ui::WindowContraste> m_ui;
};

class WindowDimensao final : public PhotoDialog {
public:
    WindowDimensao(shell::ProcedureContext& context, PhotoAdjustValues& values)
        : PhotoDialog(context, QStringLiteral("Window_dimensao"), values),
          m_ui(std::make_unique<Ui::WindowDimensao>())
    {
        m_ui->setupUi(this);
        shell::applyControlNames(this);
        m_ui->GLO_Width->setValue(values.width);
        m_ui->GLO_Height->setValue(values.height);
        setUpButtons(m_ui->OkButton, m_ui->CancelButton, true);
        connect(m_ui->GLO_Width, &QSpinBox::valueChanged, this,
                [this](int value) { m_values.width = value; });
        connect(m_ui->GLO_Height, &QSpinBox::valueChanged, this,
                [this](int value) { m_values.height = value; });
        m_ui->GLO_Width->setFocus();
    }

private:
    void onOk() override
    {
        if (m_values.width == 0 || m_values.height == 0) {
            refuse(QStringLiteral("Informe um valor diferente de zero"));
            return;
        }
        finish(Response::Completed);
    }

    std::unique_ptr<Ui::WindowDimensao> m_ui;
};

} // namespace

GammaSpinBox::GammaSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());   // "0.1 a 5", as the dialog asks
    setDecimals(1);
    setSingleStep(0.1);
    setRange(0, 999.9);        // shows the value it is given; typing is held to 0.1 .. 5
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

void GammaSpinBox::stepBy(int steps)
{
    const double from = std::clamp(value(), Lowest, Highest);
    const double to = value() < Lowest && steps > 0 ? Lowest : from + steps * singleStep();
    setValue(std::clamp(std::round(to * 10) / 10, Lowest, Highest));
    selectAll();
}

QValidator::State GammaSpinBox::validate(QString& text, int& pos) const
{
    const QValidator::State state = QDoubleSpinBox::validate(text, pos);
    if (state != QValidator::Acceptable)
        return state;
    const double typed = valueFromText(text);
    if (typed == value())
        return state;   // the value it was given, in range or not
    return typed < Lowest - 1e-9 || typed > Highest + 1e-9 ? QValidator::Intermediate : state;
}

void GammaSpinBox::fixup(QString& text) const
{
    QApplication::beep();
    text = textFromValue(value());
}

QAbstractSpinBox::StepEnabled GammaSpinBox::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (value() < Highest - 1e-9)
        enabled |= StepUpEnabled;
    if (value() > Lowest + 1e-9)
        enabled |= StepDownEnabled;
    return enabled;
}

namespace {

// Runs the dialog on what `values` hold; anything but OK gives them back as they were.
bool runDialog(shell::ProcedureWindow* dialog, QWidget* parent, PhotoAdjustValues& values,
               const PhotoAdjustValues& before)
{
    if (dialog->exec(parent) == Response::Completed)
        return true;
    values = before;
    return false;
}

} // namespace

bool Window_gamma(shell::ProcedureContext& context, QWidget* parent, PhotoAdjustValues& values)
{
    const PhotoAdjustValues before = values;
    return runDialog(new WindowGamma(context, values), parent, values, before);
}

bool Window_contraste(shell::ProcedureContext& context, QWidget* parent,
                      PhotoAdjustValues& values)
{
    const PhotoAdjustValues before = values;
    return runDialog(new WindowContraste(context, values), parent, values, before);
}

bool Window_dimensao(shell::ProcedureContext& context, QWidget* parent,
                     PhotoAdjustValues& values)
{
    const PhotoAdjustValues before = values;
    return runDialog(new WindowDimensao(context, values), parent, values, before);
}

} // namespace orders
