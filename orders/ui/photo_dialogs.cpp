// The gamma, contrast and size dialogs of the photo editor, and the boxes their values are
// typed in.
#include "orders/ui/photo_dialogs.h"

#include "orders/photo_values.h"
#include "orders/ui/photo_value_box.h"
#include "shell/app_state.h"
#include "shell/ui/control_names.h"
#include "shell/ui/procedure_window.h"
#include "ui_window_contraste.h"
#include "ui_window_dimensao.h"
#include "ui_window_gamma.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orders {

namespace {

using shell::Response;
using startup::MessageButton;

const char* const CancelTip = "Cancel Operation";
const char* const AcceptTip = "Accept Operation";

constexpr double GammaLowest = 0.1;
constexpr double GammaHighest = 5.0;

bool outside(double value, double lowest, double highest)
{
    return value < lowest - 1e-9 || value > highest + 1e-9;
}

// The box focused with its text selected: what the clerk types replaces it.
void focusToTypeOver(PhotoValueBox& box)
{
    box.setFocus();
    box.selectAll();
}

// The dialogs' frame: procedure name (position memory, procedure queue, help tips), the
// buttons' icons and tips, and the messages they show when OK finds a value it cannot take.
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
    // Tells the user; the dialog then stays open with what was typed, the focus on `box`.
    void refuse(const QString& text, PhotoValueBox& box)
    {
        app().messages->show({text, QStringLiteral("Aviso"), startup::MessageIcon::Question,
                              {MessageButton::Ok}, MessageButton::Ok});
        focusToTypeOver(box);
    }
    // The values of the boxes (each with its label) as the window takes them. The first text
    // that is no value is refused, named, and nothing is taken.
    std::optional<std::vector<double>> read(
        const std::vector<std::pair<PhotoValueBox*, QString>>& boxes)
    {
        std::vector<double> values;
        for (const auto& [box, label] : boxes) {
            const auto typed = box->typed();
            if (!typed) {
                refuse(photoValueRefusal(label, box->text(), box->picture()), *box);
                return std::nullopt;
            }
            values.push_back(*typed);
        }
        return values;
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
        m_ui->GLO_Valor->setSteps(0.1, GammaLowest, GammaHighest);
        m_ui->GLO_Valor->setValue(values.valor);
        setUpButtons(m_ui->OkButton, m_ui->CancelButton, false);
        focusToTypeOver(*m_ui->GLO_Valor);
    }

private:
    void onOk() override
    {
        PhotoValueBox& box = *m_ui->GLO_Valor;
        const auto typed = read({{&box, QString()}});
        if (!typed)
            return;
        const double gamma = typed->front();
        // A value typed out of the range is refused by the box itself: it beeps and shows the
        // value it held again. The value it was given (the level a contrast dialog left, 0 at
        // first) is shown as it is, and OK tells the range.
        if (gamma != box.value() && outside(gamma, GammaLowest, GammaHighest)) {
            QApplication::beep();
            box.setValue(box.value());
            focusToTypeOver(box);
            return;
        }
        if (outside(gamma, GammaLowest, GammaHighest)) {
            refuse(QStringLiteral("Informe um valor entre 0.1 e 5"), box);
            return;
        }
        m_values.valor = gamma;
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
        focusToTypeOver(*m_ui->GLO_Valor);
    }

private:
    void onOk() override
    {
        const auto typed = read({{m_ui->GLO_Valor, QStringLiteral("Nível")},
                                 {m_ui->GLO_Scanner_valor, QStringLiteral("Contraste")}});
        if (!typed)
            return;
        const auto [level, contrast] = std::pair((*typed)[0], (*typed)[1]);
        if (outside(level, 0, 100) || outside(contrast, 0, 100)) {
            refuse(QStringLiteral("Informe um valor entre 0 e 100"),
                   outside(level, 0, 100) ? *m_ui->GLO_Valor : *m_ui->GLO_Scanner_valor);
            return;
        }
        m_values.valor = level;
        m_values.scannerValor = static_cast<std::int32_t>(contrast);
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
        focusToTypeOver(*m_ui->GLO_Width);
    }

private:
    void onOk() override
    {
        const auto typed = read({{m_ui->GLO_Width, QStringLiteral("Largura")},
                                 {m_ui->GLO_Height, QStringLiteral("Altura")}});
        if (!typed)
            return;
        const auto [width, height] = std::pair((*typed)[0], (*typed)[1]);
        if (width == 0 || height == 0) {
            refuse(QStringLiteral("Informe um valor diferente de zero"),
                   width == 0 ? *m_ui->GLO_Width : *m_ui->GLO_Height);
            return;
        }
        m_values.width = static_cast<std::int32_t>(width);
        m_values.height = static_cast<std::int32_t>(height);
        finish(Response::Completed);
    }

    std::unique_ptr<Ui::WindowDimensao> m_ui;
};

} // namespace

PhotoValueBox::PhotoValueBox(QWidget* parent) : QAbstractSpinBox(parent)
{
    setValue(0);
}

void PhotoValueBox::setPicture(const QString& picture)
{
    m_picture = picture;
    setValue(m_value);
}

void PhotoValueBox::setSteps(double step, double lowest, double highest)
{
    m_step = step;
    m_lowest = lowest;
    m_highest = highest;
}

void PhotoValueBox::setValue(double value)
{
    m_value = value;
    lineEdit()->setText(showPhotoValue(m_picture, value));
}

std::optional<double> PhotoValueBox::typed() const
{
    return readPhotoValue(m_picture, text());
}

// From a value below the range the first step up is the lowest; a text that is no value
// steps from the value held.
void PhotoValueBox::stepBy(int steps)
{
    if (m_step <= 0)
        return;
    const double from = typed().value_or(m_value);
    const double to = from < m_lowest && steps > 0
        ? m_lowest
        : std::clamp(from, m_lowest, m_highest) + steps * m_step;
    setValue(std::clamp(std::round(to / m_step) * m_step, m_lowest, m_highest));
    selectAll();
}

QAbstractSpinBox::StepEnabled PhotoValueBox::stepEnabled() const
{
    if (m_step <= 0 || isReadOnly())
        return StepNone;
    const double now = typed().value_or(m_value);
    StepEnabled enabled = StepNone;
    if (now < m_highest - 1e-9)
        enabled |= StepUpEnabled;
    if (now > m_lowest + 1e-9)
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
