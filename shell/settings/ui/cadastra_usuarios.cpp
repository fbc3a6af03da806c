// The shop settings form. The form is built in code from its field list: each row names the
// field, its prompt and tip once, and the same names serve the quick help and the history key.
#include "shell/settings/ui/cadastra_usuarios.h"

#include "shell/app_state.h"
#include "shell/frames/ui/auto_complete_entries.h"
#include "shell/settings/ui/avisa_limita_registros.h"
#include "startup/integrity.h"
#include "startup/tables/usuario.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell {

namespace tables = platform::tables;
using frames::Refusal;
using tables::Value;

namespace {

// The maker's company data, written into every record.
struct MakerField {
    const char* field;
    const char* value;
};
constexpr MakerField MakerData[] = {
    {"AUTOREMPRESA", "Vestrina Sistemas para Lavanderias"},
    {"AUTORENDERECO", "Rua das Lavadeiras, 100"},
    {"AUTORBAIRRO", "Centro"},
    {"AUTORCIDADE", "São Paulo"},
    {"AUTORESTADO", "SP"},
    {"AUTORCEP", "01001000"},
    {"AUTORTELEFONE", "1130000000"},
    {"AUTORFAX", "1130000001"},
};
const QString SupportAddress = QStringLiteral("suporte@vestrina.com.br");

const QString DefaultHours = QStringLiteral("Horário Entrega de 2a a 6a: Após às 16:00h");
const QString DefaultSaturday = QStringLiteral("Horário Entrega Sábado: Contactar a loja");

QString controlName(const QString& field)
{
    return QStringLiteral("USU:") + field;
}

QString clipped(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

Cadastra_usuarios::Cadastra_usuarios(ProcedureContext& context, QWidget* parent)
    : FormWindow(context,
                 [] {
                     frames::FormWindowSettings s;
                     s.setup = {QStringLiteral("Cadastra_usuarios"), {}, 2, true, true};
                     s.layoutNumber = 12;
                     s.form.update = &startup::TxUpdateUSUARIO;
                     s.form.remove = &startup::TxDeleteUSUARIO;
                     s.form.snapKeys = &startup::SnapKeysUSUARIO;
                     return s;
                 }(),
                 parent)
{
    auto& usuario = useTable(startup::usuarioTable());
    m_usuario = &usuario;
    // A new record: the defaults order entry and printing start from, and the maker's data.
    attachTable(usuario, [&usuario] {
        auto& r = usuario.rec;
        r.penduradaDobrada = QStringLiteral("P");
        r.qtdadeDiasEntrega = 2;
        r.percentualDomicilio = platform::Decimal<5, 2>::fromRaw(2000).value();
        r.imprimeNota = r.imprimeDuasVias = r.imprimeObsCouro = r.imprimeVistoria = 1;
        r.tipoImpressora = 1;
        r.usaCep = 0;
        r.horario = DefaultHours;
        r.horario1 = DefaultSaturday;
        r.previsaoRol = 1;
        r.imprimeEtiqueta = 0;
        r.etiquetaPorta = 2;
        r.rolPorta = 1;
        fillMakerData(usuario);
        return true;
    });

    m_sheet = new QTabWidget;
    m_sheet->addTab(buildShopTab(), QStringLiteral("&1-Usuário"));
    m_sheet->addTab(buildMakerTab(), QStringLiteral("&2-Autor"));
    m_sheet->addTab(buildSystemTab(), QStringLiteral("&3-Sistema"));
    m_sheet->addTab(buildPrintTab(), QStringLiteral("&4-Saídas de impressão"));
    m_sheet->addTab(buildHoursTab(), QStringLiteral("&5-Enter=Tab / Horário"));
    m_sheet->addTab(buildMessagesTab(), QStringLiteral("&6-OBS"));
    const char* tabNames[] = {"Tab:1", "Tab:2", "Tab:3", "Tab:4", "Tab:5", "Tab6"};
    for (int i = 0; i < m_sheet->count(); ++i)
        m_sheet->widget(i)->setObjectName(QString::fromLatin1(tabNames[i]));
    body()->addWidget(m_sheet);
    setSheet(m_sheet);
    setFirstField(fields().controlOf(QStringLiteral("USUARIOEMPRESA")));
    resize(640, 520);
}

void Cadastra_usuarios::fillMakerData(tables::TableInstance& usuario)
{
    for (const auto& m : MakerData)
        usuario.setField(QString::fromLatin1(m.field), QString::fromUtf8(m.value));
}

// ---- Building the tabs ------------------------------------------------------------------------

QLineEdit* Cadastra_usuarios::entry(const QString& field, const QString& tip)
{
    auto* e = new QLineEdit;
    e->setObjectName(controlName(field));
    setHelpTip(e, tip);
    fields().bindEntry(e, field);
    return e;
}

QCheckBox* Cadastra_usuarios::check(const QString& field, const QString& tip)
{
    auto* box = new QCheckBox(QStringLiteral("Sim"));
    box->setObjectName(controlName(field));
    if (!tip.isEmpty())
        setHelpTip(box, tip);
    fields().bindCheck(box, field);
    return box;
}

QButtonGroup* Cadastra_usuarios::choice(const QString& field,
                                        const std::vector<std::pair<QString, int>>& options,
                                        QWidget*& box, int columns)
{
    auto* group = new QButtonGroup(this);
    box = new QWidget;
    box->setObjectName(controlName(field));
    QGridLayout* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    std::vector<Value> values;
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        auto* radio = new QRadioButton(options[static_cast<std::size_t>(i)].first);
        group->addButton(radio, i);
        const int cols = columns > 0 ? columns : static_cast<int>(options.size());
        grid->addWidget(radio, i / cols, i % cols);
        values.emplace_back(std::int64_t{options[static_cast<std::size_t>(i)].second});
    }
    fields().bindChoice(group, field, values);
    return group;
}

QPushButton* Cadastra_usuarios::helpButton(const QString& name)
{
    auto* b = new QPushButton(QStringLiteral("?"));
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMaximumWidth(28);
    connect(b, &QPushButton::clicked, this, [this, b] { frame().showHelpTip(b); });
    return b;
}

QWidget* Cadastra_usuarios::buildShopTab()
{
    auto* tab = new QWidget;
    auto* form = new QFormLayout(tab);
    auto* heading = new QLabel(QStringLiteral("Dados do Usuário"));
    heading->setObjectName(QStringLiteral("String2"));
    form->addRow(heading);
    struct Row { const char* field; const char* prompt; const char* tip; };
    const Row rows[] = {
        {"USUARIOEMPRESA", "Empresa:", "Nome da empresa do usuário"},
        {"USUARIOENDERECO", "Endereço:", "Endereço do usuário"},
        {"USUARIOBAIRRO", "Bairro:", "Bairro do usuário"},
        {"USUARIOCIDADE", "Cidade:", "Cidade do usuário"},
        {"USUARIOESTADO", "Estado:", "Estado do usuário"},
        {"USUARIOCEP", "CEP:", "CEP do usuário"},
        {"USUARIOEMPRRESU", "Abreviatura:", "Nome abreviado da empresa"},
        {"USUARIOCGC", "CNPJ:", "CGC do usuário"},
        {"USUARIOINSCREST", "Inscrição Estadual:", "Inscrição estadual do usuário"},
        {"USUARIOINSCRMUN", "Inscrição Munic.:", "Inscrição municipal do usuário"},
        {"USUARIOTELS", "Telefones:", "Todos os telefones do usuário"},
        {"USUARIOFAX", "FAX:", "FAX do usuário"},
    };
    for (const auto& r : rows) {
        const QString field = QString::fromLatin1(r.field);
        QLineEdit* e = nullptr;
        if (field == QLatin1String("USUARIOCEP")) {
            // Eight digits shown as five, a dash and three.
            e = new QLineEdit;
            e->setObjectName(controlName(field));
            setHelpTip(e, QString::fromUtf8(r.tip));
            e->setInputMask(QStringLiteral("99999-999;_"));
            fields().bindCustom(
                e, field,
                [e](const Value& v) {
                    const auto* s = std::get_if<QString>(&v);
                    e->setText(s ? *s : QString());
                },
                [e]() -> std::optional<Value> {
                    QString digits = e->text();
                    digits.remove(QLatin1Char('-')).remove(QLatin1Char('_'));
                    return Value(digits.trimmed());
                });
        } else {
            e = entry(field, QString::fromUtf8(r.tip));
            autoComplete().add(e, QStringLiteral("?") + controlName(field));
        }
        auto* prompt = new QLabel(QString::fromUtf8(r.prompt));
        prompt->setObjectName(controlName(field) + QStringLiteral(":Prompt"));
        form->addRow(prompt, e);
    }
    return tab;
}

QWidget* Cadastra_usuarios::buildMakerTab()
{
    auto* tab = new QWidget;
    auto* form = new QFormLayout(tab);
    auto* heading = new QLabel(QStringLiteral("Dados do Autor"));
    heading->setObjectName(QStringLiteral("String1"));
    form->addRow(heading);
    const char* prompts[] = {"Empresa:", "Endereço:", "Bairro:",   "Cidade:",
                             "Estado:",  "CEP:",      "Telefone:", "FAX:"};
    int i = 0;
    for (const auto& m : MakerData) {
        const QString field = QString::fromLatin1(m.field);
        const QString value = QString::fromUtf8(m.value);
        auto* e = new QLineEdit(value);
        e->setObjectName(controlName(field));
        e->setReadOnly(true);
        // Whatever the record held, the maker's data is shown and stored.
        fields().bindCustom(
            e, field, [e, value](const Value&) { e->setText(value); },
            [value]() -> std::optional<Value> { return Value(value); });
        form->addRow(QString::fromUtf8(prompts[i++]), e);
    }
    auto* support = new QLabel(SupportAddress);
    support->setObjectName(QStringLiteral("Prompt28"));
    support->setTextFormat(Qt::PlainText);
    form->addRow(support);
    return tab;
}

QWidget* Cadastra_usuarios::buildSystemTab()
{
    auto* tab = new QWidget;
    auto* form = new QFormLayout(tab);
    QWidget* box = nullptr;
    auto* hanging = new QButtonGroup(this);
    {
        box = new QWidget;
        box->setObjectName(controlName(QStringLiteral("PenduradaDobrada")));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto* p = new QRadioButton(QStringLiteral("Pendurada"));
        p->setObjectName(QStringLiteral("USU:PenduradaDobrada:Radio1"));
        auto* d = new QRadioButton(QStringLiteral("Dobrada"));
        d->setObjectName(QStringLiteral("USU:PenduradaDobrada:Radio2"));
        hanging->addButton(p, 0);
        hanging->addButton(d, 1);
        row->addWidget(p);
        row->addWidget(d);
        fields().bindChoice(hanging, QStringLiteral("PENDURADADOBRADA"),
                            {Value(QStringLiteral("P")), Value(QStringLiteral("D"))});
        form->addRow(QStringLiteral("Forma de Entrega Padrão"), box);
    }
    m_printMode = choice(QStringLiteral("TIPOIMPRESSORA"),
                         {{QStringLiteral("Bobina (LPT, COM)"), 1},
                          {QStringLiteral("Papel A4 (USB)"), 2},
                          {QStringLiteral("Bobina (USB)"), 3}},
                         box);
    form->addRow(QStringLiteral("Tipo de Impressora"), box);
    choice(QStringLiteral("USACEP"), {{QStringLiteral("SIM"), 1}, {QStringLiteral("NÃO"), 0}}, box);
    form->addRow(QStringLiteral("Utiliza Pesquisa de CEPs"), box);
    form->addRow(QStringLiteral("1-Imprimir Duas Vias do Recibo ?"),
                 check(QStringLiteral("IMPRIMEDUASVIAS")));
    form->addRow(QStringLiteral("2-Imprimir automaticamente Nota ao Fim de cada Recebimento ?"),
                 check(QStringLiteral("IMPRIMENOTA")));
    form->addRow(QStringLiteral("3-Imprime Observação de Couro ou Camurça?"),
                 check(QStringLiteral("IMPRIMEOBSCOURO")));
    form->addRow(QStringLiteral("4-Imprime Observação de Vistoria?"),
                 check(QStringLiteral("IMPRIMEVISTORIA")));
    auto* percent = entry(QStringLiteral("PERCENTUALDOMICILIO"), {});
    auto* row5 = new QHBoxLayout;
    row5->addWidget(percent);
    row5->addWidget(helpButton(QStringLiteral("BotaoToolTip:2")));
    form->addRow(QStringLiteral("5-Entrega a Domicílio, aumento de (%):"), row5);
    auto* days = entry(QStringLiteral("QTDADEDIASENTREGA"), {});
    auto* row6 = new QHBoxLayout;
    row6->addWidget(days);
    row6->addWidget(helpButton(QStringLiteral("BotaoToolTip:5")));
    form->addRow(QStringLiteral("6-Quantos dias para Previsão de Entrega?"), row6);
    m_preview = check(QStringLiteral("PREVISAOROL"),
                      QStringLiteral("Indica se vai emitir uma previsão do rol na tela"));
    form->addRow(QStringLiteral("7-Previsão do Rol de Roupas na Tela?"), m_preview);
    m_margin = entry(QStringLiteral("MODEM_VELOCIDADE"), {});
    m_margin->setFocusPolicy(Qt::ClickFocus);
    m_marginHelp = helpButton(QStringLiteral("BotaoToolTip"));
    auto* marginRow = new QWidget;
    auto* row8 = new QHBoxLayout(marginRow);
    row8->setContentsMargins(0, 0, 0, 0);
    row8->addWidget(m_margin);
    row8->addWidget(m_marginHelp);
    auto* marginPrompt = new QLabel(QStringLiteral("8-Ajuste da margem esquerda da bobina"));
    marginPrompt->setObjectName(QStringLiteral("String:ajuste"));
    m_marginPrompt = marginPrompt;
    form->addRow(marginPrompt, marginRow);
    connect(m_printMode, &QButtonGroup::idClicked, this, [this] { followPrintMode(); });
    return tab;
}

QWidget* Cadastra_usuarios::buildPrintTab()
{
    auto* tab = new QWidget;
    auto* form = new QFormLayout(tab);
    QWidget* box = nullptr;
    m_tags = choice(QStringLiteral("IMPRIMEETIQUETA"),
                    {{QStringLiteral("SIM"), 1}, {QStringLiteral("NÃO"), 0}}, box);
    setHelpTip(box, QStringLiteral("Indica se vai imprimir etiquetas p/ grampear nas roupas p/ "
                                   "lavagem"));
    form->addRow(QStringLiteral("Imprime Etiquetas ?"), box);
    m_port = choice(QStringLiteral("ROL_PORTA"),
                    {{QStringLiteral("LPT1"), 1},
                     {QStringLiteral("COM1"), 3},
                     {QStringLiteral("LPT2"), 2},
                     {QStringLiteral("COM2"), 4},
                     {QStringLiteral("COM3"), 5},
                     {QStringLiteral("COM4"), 6}},
                    m_portBox, 2);
    form->addRow(QStringLiteral("Impressora do Rol de Roupas:"), m_portBox);

    m_labelPrinterButton = new QPushButton(QStringLiteral("Selecione impressora para Etiquetas"));
    m_labelPrinterButton->setObjectName(QStringLiteral("BUTTON_PRINTER_ETIQ"));
    m_labelPrinterName = new QLabel;
    m_labelPrinterName->setObjectName(QStringLiteral("LOC:ImpressoraEtiquetaNome"));
    m_labelPrinterName->setTextFormat(Qt::PlainText);
    m_receiptPrinterButton =
        new QPushButton(QStringLiteral("Selecione impressora para o Rol de Roupas"));
    m_receiptPrinterButton->setObjectName(QStringLiteral("BUTTON_PRINTER_ROL"));
    m_receiptPrinterName = new QLabel;
    m_receiptPrinterName->setObjectName(QStringLiteral("LOC:ImpressoraRolNome"));
    m_receiptPrinterName->setTextFormat(Qt::PlainText);
    form->addRow(m_labelPrinterButton, m_labelPrinterName);
    form->addRow(m_receiptPrinterButton, m_receiptPrinterName);
    fields().bindCustom(
        m_labelPrinterButton, QStringLiteral("ETIQUETA_IMPRESSORA"),
        [this](const Value& v) {
            const auto* s = std::get_if<QString>(&v);
            setPrinters(s ? *s : QString(), m_receiptPrinter);
        },
        [this]() -> std::optional<Value> { return Value(m_labelPrinter); });
    fields().bindCustom(
        m_receiptPrinterButton, QStringLiteral("ROL_IMPRESSORA"),
        [this](const Value& v) {
            const auto* s = std::get_if<QString>(&v);
            setPrinters(m_labelPrinter, s ? *s : QString());
        },
        [this]() -> std::optional<Value> { return Value(m_receiptPrinter); });
    auto* helps = new QHBoxLayout;
    helps->addWidget(helpButton(QStringLiteral("BotaoToolTip:3")));
    helps->addWidget(helpButton(QStringLiteral("BotaoToolTip:4")));
    helps->addStretch();
    form->addRow(helps);
    auto* note = new QLabel(QStringLiteral(
        "A impressora de etiquetas emite uma etiqueta lavável que pode ser pregada à roupa para "
        "lavagem. É documento identificatório que associa uma determinada roupa ao cliente e ao "
        "rol de roupas. Se não possui tal impressora marque NÃO na opção "
        "\"Imprime Etiquetas ?\"."));
    note->setObjectName(QStringLiteral("Prompt24"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    form->addRow(note);
    connect(m_tags, &QButtonGroup::idClicked, this, [this] { followTags(); });
    connect(m_labelPrinterButton, &QPushButton::clicked, this, [this] { choosePrinter(true); });
    connect(m_receiptPrinterButton, &QPushButton::clicked, this, [this] { choosePrinter(false); });
    return tab;
}

QWidget* Cadastra_usuarios::buildHoursTab()
{
    auto* tab = new QWidget;
    auto* form = new QFormLayout(tab);
    QWidget* box = nullptr;
    choice(QStringLiteral("ENTERTAB"), {{QStringLiteral("Sim"), 1}, {QStringLiteral("Não"), 0}},
           box);
    setHelpTip(box, QStringLiteral("Indica se a tecla Enter será igual a Tab"));
    auto* enterRow = new QHBoxLayout;
    enterRow->addWidget(box);
    enterRow->addWidget(helpButton(QStringLiteral("BotaoToolTip:6")));
    form->addRow(QStringLiteral("Enter = Tab"), enterRow);
    auto* hours = new QGroupBox(QStringLiteral("Horário:"));
    hours->setObjectName(QStringLiteral("Group1"));
    auto* hoursForm = new QFormLayout(hours);
    const QString tip = QStringLiteral("Indica o horário de atendimento da vestrinaia");
    for (const auto& [field, prompt] : {std::pair{"HORARIO", "De 2ª à 6ª:"},
                                        std::pair{"HORARIO1", "Sábado:"}}) {
        auto* e = entry(QString::fromLatin1(field), tip);
        autoComplete().add(e, QStringLiteral("?USU:") + QString::fromLatin1(field));
        hoursForm->addRow(QString::fromUtf8(prompt), e);
    }
    form->addRow(hours);
    form->addRow(QStringLiteral("Nr. da Última Sangria:"), entry(QStringLiteral("NUMSANGRIA"), {}));
    return tab;
}

QWidget* Cadastra_usuarios::buildMessagesTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    auto* group = new QGroupBox(QStringLiteral(
        "Informe qualquer observação a sair no final do rol de roupas (opcional):"));
    group->setObjectName(QStringLiteral("Group2"));
    auto* form = new QFormLayout(group);
    for (int i = 1; i <= 3; ++i) {
        const QString field = QStringLiteral("MENSAGEM_%1").arg(i);
        auto* e = entry(field, QStringLiteral("Local de pagamento"));
        autoComplete().add(e, QStringLiteral("?USU:") + field);
        form->addRow(QStringLiteral("Mensagem %1:").arg(i), e);
    }
    layout->addWidget(group);
    layout->addStretch();
    return tab;
}

// ---- The form's own rules ---------------------------------------------------------------------

// The table holds one record at most: an insert while it exists only shows the notice.
bool Cadastra_usuarios::beforeOpen()
{
    if (request() != Request::Insert || m_usuario->records() == 0)
        return true;
    AvisaLimitaRegistros::run(context(), QApplication::activeWindow());
    return false;
}

std::optional<Refusal> Cadastra_usuarios::validate()
{
    const auto& r = static_cast<platform::tables::Table<startup::UsuarioRecord>&>(*m_usuario).rec;
    if (r.tipoImpressora == 0) {
        const auto buttons = m_printMode->buttons();
        QWidget* first = buttons.isEmpty() ? nullptr : buttons.front();
        return Refusal{QStringLiteral("Essa informação é obrigatória. Informe por gentileza."),
                       first};
    }
    // Two printers not chosen are not "the same printer"; two chosen ones must differ.
    const QString label = clipped(r.etiquetaImpressora);
    const QString receipt = clipped(r.rolImpressora);
    if (!label.isEmpty() && label == receipt) {
        app().messageOptions.fontStyle = 700;
        app().messageOptions.background = 0xFFFFFF;
        return Refusal{QStringLiteral("A impressora do Rol de Roupas não pode ser a mesma que vai "
                                      "emitir as Etiquetas.\n\nSelecione impressoras diferentes."),
                       m_receiptPrinterButton};
    }
    return std::nullopt;
}

void Cadastra_usuarios::recordShown()
{
    followPrintMode();
    followTags();
}

// Enter as Tab follows the record once it was written.
void Cadastra_usuarios::afterSave()
{
    const auto& r = static_cast<platform::tables::Table<startup::UsuarioRecord>&>(*m_usuario).rec;
    app().enterAsTab = r.enterTab == 1;
}

// The controls that depend on the print mode; stored values stay as they are.
void Cadastra_usuarios::followPrintMode()
{
    const int mode = m_printMode->checkedId() < 0 ? 0 : m_printMode->checkedId() + 1;
    m_portBox->setEnabled(mode != 2 && mode != 3);
    const bool coilByPrinter = mode == 3;
    m_marginPrompt->setVisible(coilByPrinter);
    m_margin->setVisible(coilByPrinter);
    m_marginHelp->setVisible(coilByPrinter);
    m_preview->setEnabled(mode == 2 || mode == 3);
    m_receiptPrinterButton->setEnabled(mode != 1);
}

void Cadastra_usuarios::followTags()
{
    m_labelPrinterButton->setEnabled(m_tags->checkedId() == 0);
}

void Cadastra_usuarios::setPrinters(const QString& labelPrinter, const QString& receiptPrinter)
{
    m_labelPrinter = labelPrinter;
    m_receiptPrinter = receiptPrinter;
    m_labelPrinterName->setText(clipped(labelPrinter).left(40));
    m_receiptPrinterName->setText(clipped(receiptPrinter).left(40));
}

void Cadastra_usuarios::choosePrinter(bool labels)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(labels ? QStringLiteral("Selecione uma impressora para as Etiquetas")
                                 : QStringLiteral("Selecione uma impressora para o Rol de Roupas"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = printer.printerName().left(255);
    if (labels)
        setPrinters(name, m_receiptPrinter);
    else
        setPrinters(m_labelPrinter, name);
}

} // namespace shell
