// The status panel's texts and the quick-access panel's buttons and rights.
#include "shell/status_panel.h"

#include "shell/menu_rights.h"

#include "platform/codepage/text_clip.h"
#include "platform/ini/ini_file.h"

#include <QDir>

namespace shell {

namespace {

// Limits the site text read from MEUSITE.INI: a 100-character value shows as its first 80
// characters, and a shorter one is kept whole.
constexpr int HomePageLength = 80;
constexpr int OperatorNameLength = 40;

using platform::clipped;

} // namespace

QString statusDateTimeLine(platform::DayNumber day, platform::ClockTime time)
{
    // Each of the three parts goes through clipped on its own before they are joined with ", " and
    // " - ", so one part's length never changes another's.
    const QString weekday = QString::fromUtf8(platform::weekdayName(platform::weekday(day)));
    return clipped(weekday) + QStringLiteral(", ")
        + clipped(QString::fromStdString(platform::formatDate(day))) + QStringLiteral(" - ")
        + clipped(QString::fromStdString(platform::formatTimeHourMinute(time)));
}

QString homePageText(const QString& programFolder)
{
    // The path is the program folder joined with the file name. The fallback is MakerSite, taken
    // as Latin-1, and it is cut to HomePageLength like a value read from the file.
    const platform::ini::IniFile ini(QDir(programFolder).filePath(QStringLiteral("MEUSITE.INI")));
    return ini.value(QStringLiteral("Site"), QStringLiteral("Nome"),
                     QString::fromLatin1(MakerSite))
        .left(HomePageLength);
}

QString statusOperatorName(const QString& fullName)
{
    // A 50-character name keeps its first 40 characters, and a name of 40 or fewer comes back
    // unchanged.
    return fullName.left(OperatorNameLength);
}

const std::vector<QuickAccessButton>& quickAccessButtons()
{
    // A function-local static, built on the first call and shared by every later call. The five
    // letter buttons carry an empty icon.
    static const std::vector<QuickAccessButton> buttons = {
        {"BUTTON_A", "A-Entregadores", {}, "PesquisaEntregador"},
        {"BUTTON_A:2", "B-Roupas", {}, "PesquisaRoupas"},
        {"BUTTON_A:3", "C-Tecidos", {}, "PesquisaTecido"},
        {"BUTTON_A:4", "D-Cores", {}, "PesquisaCor"},
        {"BUTTON_A:5", QStringLiteral("E-Preços"), {}, "PesquisaPreco"},
        {"BUTTON_1", QStringLiteral("1-Configurações (impressora etc.)"), "roda_dentada.ico",
         "Pesquisa_usuarios"},
        {"BUTTON_2", "2-Cadastro de Clientes", "cadastro_clientes.ico", "PesquisaClientes"},
        {"BUTTON_3", "3-Movimento (rol de roupas)", "movimento_add.ico", "PesquisaServico"},
        {"BUTTON_4", "4-Baixas dos Recibos", "movimento_minus.ico", "PesquisaBaixas"},
        {"BUTTON_5", "5-Sangria", "sangria.ico", "PesquisaSangria"},
        {"BUTTON_6", "6-Exporta para o Livro Caixa", "export.ico", "Exporta_movimento"},
    };
    return buttons;
}

bool quickAccessAllowed(const QString& procedure, std::uint32_t mainMask)
{
    // Without the Access right every procedure is refused, including one that no menu entry
    // starts.
    if (!hasRight(mainMask, MainRight::Access))
        return false;
    // The scan returns at the first entry that starts the procedure, so when two entries start
    // "PesquisaClientes" only the first one's rights decide.
    for (const MenuEntry& entry : mainMenu()) {
        if (entry.action == MenuAction::StartProcedure && entry.target == procedure)
            return entryAllowed(entry.number, mainMask);
    }
    // No menu entry starts the procedure, so the Access right checked above is enough.
    return true;
}

} // namespace shell
