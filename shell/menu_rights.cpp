// The main menu, the toolbar buttons and the rights rules of "Main".
#include "shell/menu_rights.h"

#include <QStringList>

#include <algorithm>

namespace shell {

namespace {

// The parent number of the top-level menus. No entry is numbered -1, so every walk up through
// parents stops there.
constexpr int Bar = -1;

// Rights bits by name, for the table below.
constexpr int Cadastros = static_cast<int>(MainRight::Cadastros);
// The rights are turned into plain ints so they fit the `right` parameter of the builders below.
// There, -1 means the entry needs no right of its own.
constexpr int Usuario = static_cast<int>(MainRight::Usuario);
constexpr int Clientes = static_cast<int>(MainRight::Clientes);
constexpr int OutrosCad = static_cast<int>(MainRight::OutrosCad);
constexpr int Recebimen = static_cast<int>(MainRight::Recebimen);
constexpr int Relatorio = static_cast<int>(MainRight::Relatorio);
constexpr int OutrasRot = static_cast<int>(MainRight::OutrasRot);
constexpr int Exclusao = static_cast<int>(MainRight::Exclusao);
constexpr int Seguranca = static_cast<int>(MainRight::Seguranca);
constexpr int PesqUsuar = static_cast<int>(MainRight::PesqUsuar);
constexpr int Estorno = static_cast<int>(MainRight::Estorno);
constexpr int Fechament = static_cast<int>(MainRight::Fechament);

// A top-level menu or a submenu. A right given here is stored but the last flag stays false,
// unlike start() and action(). entryAllowed still applies the right to every entry beneath it.
MenuEntry menu(int number, int parent, const char* label, const char* text,
               const char* status = "", int right = -1)
{
    return {number, parent, MenuKind::Menu, QString::fromUtf8(label), QString::fromUtf8(text),
            QString::fromUtf8(status), MenuAction::None, {}, right, false};
}

// A separator has no text or target and its kind is Separator, so menuPathOf never matches it.
MenuEntry separator(int number, int parent, const char* label)
{
    return {number, parent, MenuKind::Separator, QString::fromUtf8(label), {}, {},
            MenuAction::None, {}, -1, false};
}

// An entry that starts a procedure; with a right, the dispatch checks it again.
MenuEntry start(int number, int parent, const char* label, const char* text, const char* status,
                const char* procedure, int right = -1)
{
    // The last flag is set exactly when a right is given. For example, "Clientes" (-5) gets it
    // with the Clientes bit, while "Preços" (-9) has no right and gets false.
    return {number, parent, MenuKind::Item, QString::fromUtf8(label), QString::fromUtf8(text),
            QString::fromUtf8(status), MenuAction::StartProcedure, QString::fromUtf8(procedure),
            right, right >= 0};
}

MenuEntry action(int number, int parent, const char* label, const char* text, const char* status,
                 MenuAction what, int right = -1)
{
    // Same as start() but carries a MenuAction and no target. Cut, Copy and Paste pass no right,
    // so their flag is false.
    return {number, parent, MenuKind::Item, QString::fromUtf8(label), QString::fromUtf8(text),
            QString::fromUtf8(status), what, {}, right, right >= 0};
}

// An entry that does what a button of the frame's own toolbar does, for the keyboard.
MenuEntry tool(int number, const char* label, const char* text, int code)
{
    // Always a child of -136, the "Ferramentas" submenu. The toolbar code is stored as decimal
    // text in the target, so 2015 becomes "2015", the code of the "Temas" button in buildToolbar.
    return {number, -136, MenuKind::Item, QString::fromUtf8(label), QString::fromUtf8(text), {},
            MenuAction::ToolbarCommand, QString::number(code), -1, false};
}

MenuEntry style(int number, const char* label, const char* text, const char* stored)
{
    // Always a child of -75, "Estilos de Menu". The shown caption and the stored name may differ:
    // "Luna Blue" stores "XPLunaBlue".
    return {number, -75, MenuKind::Item, QString::fromUtf8(label), QString::fromUtf8(text), {},
            MenuAction::MenuStyle, QString::fromUtf8(stored), -1, false};
}

// Entries are numbered with negative numbers and name their parent by number. Numbers must be
// unique, since findMenuEntry returns the first match. They need not be contiguous: "Saída" (-99)
// goes straight to -105, and -136…-141 sit before -113 in the table. Table order is the order
// menuChildren reports.
std::vector<MenuEntry> buildMainMenu()
{
    return {
        menu(-2, Bar, "?CONTROLEINTEGRADO", "&A-Cadastros", "", Cadastros),
        start(-3, -2, "?USUARIOS", "&0-Configuração", "Parâmetros do sistema.",
              "Pesquisa_usuarios", Usuario),
        separator(-4, -2, "?SEPARATOR1"),
        start(-5, -2, "?CADASTROSCLIENTES", "&1-Clientes", "inclui, altera e exclui clientes.",
              "PesquisaClientes", Clientes),
        start(-6, -2, "?CADASTROSROUPAS", "&2-Roupas", "inclui, altera e exclui roupas.",
              "PesquisaRoupas", OutrosCad),
        start(-7, -2, "?CADASTROSTECIDOS", "&3-Tecidos", "inclui, altera e exclui tecidos.",
              "PesquisaTecido", OutrosCad),
        start(-8, -2, "?CADASTROSCORES", "&4-Cores", "nclui, altera e exclui cores.",
              "PesquisaCor", OutrosCad),
        start(-9, -2, "?CADASTROSPRECOS", "&5-Preços", "inclui, altera e exclui preços.",
              "PesquisaPreco"),
        start(-10, -2, "?CADASTROSENTREGADORES", "&6-Entregadores",
              "inclui, altera e exclui entregadores.", "PesquisaEntregador", OutrosCad),
        start(-11, -2, "?ACADASTROS7VISTORIAS", "&7-Vistorias",
              "Cadastro de vistorias padronizadas", "PesquisaVistorias"),
        start(-12, -2, "?ACADASTROS8MARCAS", "&8-Marcas", "Cadastro de marcas das roupas",
              "PesquisaMarcas"),
        separator(-13, -2, "?SEPARATOR2"),
        start(-14, -2, "?CADASTROSMOVIMENTO", "&9-Movimento", "Recebimentos e entrega.",
              "PesquisaServico", Recebimen),
        start(-15, -2, "?ITEM_SANGRIA", "&A-Sangria", "", "PesquisaSangria"),
        separator(-16, -2, "?SEPARATOR3"),
        start(-17, -2, "?CADASTROSHISTORICO", "&B-Histórico", "Mostra as notas baixadas",
              "PesquisaBaixas"),
        start(-18, -2, "?9ESTORNANOTADESERVICO", "&C-Estorna Nota de Serviço",
              "Permite acesso à nota outra vez", "EstornaNota", Estorno),

        menu(-19, Bar, "?EDITAR", "&B-Editar"),
        action(-20, -19, "?CUT", "C&ortar", "Remove item para área de trasnferência do Windows",
               MenuAction::Cut),
        action(-21, -19, "?COPY", "&Copiar", "Copia item para área de transferência do Windows",
               MenuAction::Copy),
        action(-22, -19, "?PASTE", "Co&lar", "Passa conteúdo da área de trabalho do Windows",
               MenuAction::Paste),

        menu(-23, Bar, "?REPORTMENU", "&C-Relatórios/Listagens", "Relatórios do Sistema",
             Relatorio),
        action(-24, -23, "?IMPRESSORA", "&0-Configuração da Impressora",
               "Tipo de impressoa, tipo do papel, tamanho etc.", MenuAction::PrinterSetup,
               Relatorio),
        separator(-25, -23, "?SEPARATOR4"),
        start(-26, -23, "?RELATORIOSCLIENTES", "&1-Clientes", "Clientes em ordem alfabética.",
              "LimitaCliente", Relatorio),
        start(-27, -23, "?RELATORIOSROUPAS", "&2-Roupas", "Roupas em ordem alfabética.",
              "ListagemRoupa", Relatorio),
        start(-28, -23, "?RELATORIOSTECIDOS", "&3-Tecidos", "Tecidos em ordem alfabética.",
              "ListagemTecido", Relatorio),
        start(-29, -23, "?RELATORIOSCORES", "&4-Cores", "Cores em ordem alfabética.",
              "ListagemCor", Relatorio),
        start(-30, -23, "?RELATORIOSPRECOS", "&5-Preços", "Preços em ordem alfabética.",
              "ListagemPrecos", Relatorio),
        start(-31, -23, "?RELATORIOSENTREGADORES", "&6-Entregadores",
              "Entregadores em ordem alfabética.", "ListagemEntregador", Relatorio),
        separator(-32, -23, "?SEPARATOR5"),
        start(-33, -23, "?RELATORIOSANIVERSARIANTES", "&7-Aniversariantes",
              "Aniversariantes do período.", "LimitaAniversariante", Relatorio),
        separator(-34, -23, "?SEPARATOR6"),
        start(-35, -23, "?MODELOSDEETIQUETAS", "&8-Modelos de Etiquetas",
              "largura, altura, margens etc.", "BrowseDynaLbls", Relatorio),
        start(-36, -23, "?RELATORIOSETIQUETASCLIENTES", "&9-Etiquetas de Clientes",
              "Etiquetas autoadesivas.", "SelecionaEtiquetasClientes", Relatorio),
        start(-37, -23, "?9ETIQUETASDEANIVERSARIANTES", "&A-Etiquetas de Aniversariantes",
              "Etiquetas autoadesivas dos aniversariantes.", "SelecionaEtiquetasAniver"),
        separator(-38, -23, "?SEPARATOR7"),
        menu(-39, -23, "?RELATORIOSGERENCIAIS", "&B-Relatórios Gerenciais"),
        start(-40, -39, "?ITENSASEREMENTREGUES", "&0-Itens a serem entregues",
              "Entregues no período", "ItensASeremEntregues", Relatorio),
        menu(-41, -39, "?CRELATRIOSLISTAGENSARELATRIOSGERENCIAIS1RELAODE",
             "&1-Relação de Entradas"),
        start(-42, -41, "?ARELATORIOSGERENCIAIS1RELACAODEENTRADAS", "&0-Completa",
              "Entradas no período", "RelatorioRecebimentos", Relatorio),
        start(-43, -41, "?1RELACAODEENTRADASRESUMIDA", "&1-Resumida", "Entradas no período",
              "RelatorioRecebimentos_resumido"),
        start(-44, -39, "?ITENSNAOENTREGUES", "&2-Notas não pagas - Cliente",
              "Não pagas por cliente", "ItensNaoEntregues", Relatorio),
        start(-45, -39, "?ITENSNAOENTREGUESDATA", "&3-Notas não pagas - Data",
              "Não pagas por data", "ItensNaoEntreguesData"),
        start(-46, -39, "?NOTASPAGAS", "&4-Notas Pagas",
              "Notas liquidadas pelo clente por período.", "NotasPagas"),
        start(-47, -39, "?ARELATORIOSGERENCIAIS5NOTASCANCELADAS", "&5-Notas Canceladas",
              "Notas canceladas pela tecla F6", "Relatorio_canceladas"),
        separator(-48, -39, "?SEPARATOR8"),
        menu(-49, -39, "?CRELATÓRIOSLISTAGENSARELATÓRIOSGERENCIAIS5GRADES", "&6-Grades"),
        start(-50, -49, "?GRADEMOVIMENTODEITENS", "&0-Grade Movimento de Itens",
              "Valor e quantidade por roupa", "GradeMovimentoItensCT", Relatorio),
        start(-51, -49, "?4GRADEMOVIMENTODEITENSPTECIDO", "&1-Grade Movimento de Itens p/ tecido",
              "Valor e quantidade por tecido", "GradeMovimentoItensTecidoCT", Relatorio),
        start(-52, -49, "?ARELATORIOSGERENCIAIS7GRADEMOVIMENTODEITENSMENSAL",
              "&2-Grade Movimento de Itens-Mensal",
              "Visão mensal do valor e quantidade por roupa", "GradeMovimentoItens_M_CT"),
        separator(-53, -49, "?SEPARATOR9"),
        start(-54, -49, "?GRADENOTASPAGAS", "&3-Grade Notas Pagas", "Serviços já liquidados",
              "GradeNotasPagasCT", Relatorio),
        start(-55, -49, "?GRADENOTASEMABERTO", "&4-Grade Notas em Aberto",
              "Recibos a liquidar parcial ou totalmente", "GradeNotasEmAbertoCT", Relatorio),
        separator(-56, -39, "?SEPARATOR10"),
        start(-57, -39, "?ARELATORIOSGERENCIAIS6CLIENTESSEMMOVIMENTO",
              "&7-Clientes sem Movimento", "Relaciona os clientes que não compraram no período",
              "Clientes_sem_movimento"),
        start(-58, -39, "?ARELATORIOSGERENCIAIS7CLIENTESCOMMOVIMENTO",
              "&8-Clientes com Movimento", "Relaciona os clientes que compraram no período",
              "Clientes_com_movimento"),
        separator(-59, -39, "?SEPARATOR11"),
        start(-60, -39, "?8RANKINGDOSITENSQTDE", "&9-Ranking dos Itens-Quantidade",
              "Os itens mais movimentados por quantidade", "RankingItens_qtde"),
        start(-61, -39, "?9RANKINGDOSITENSVALOR", "&A-Ranking dos Itens-Valor",
              "Os itens mais movimentados por valor", "RankingItens_valor"),
        separator(-62, -39, "?SEPARATOR12"),
        start(-63, -39, "?ITEM_SANGRIA:2", "&B-Sangria", "", "RelatorioDeSangria"),

        menu(-64, Bar, "?OUTRASROTINAS", "&D-Outras Rotinas", "", OutrasRot),
        start(-65, -64, "?REAJUSTEDOSPRECOS", "&1-Reajuste dos Preços",
              "Reajusta a tabela de preços através de percentual", "ReajustaPrecos"),
        separator(-66, -64, "?SEPARATOR13"),
        // The three bulk deletions remove the same kind of rows; each one needs "Exclusão".
        start(-67, -64, "?EXCLUSAOESTOQUE", "&2-Exclusão de lançamentos (Data da Baixa)",
              "Exclusão em massa de lançamentos mas só com data da baixa",
              "Exclusao_lancamentos", Exclusao),
        start(-68, -64, "?DOUTRASROTINAS3EXCLUSAODELANCAMENTOSENTREGADOR",
              "&3-Exclusão de lançamentos (Entregador)",
              "Exclusão em massa de lançamentos por entregador", "Exclusao_lancamentos_entre",
              Exclusao),
        start(-69, -64, "?EXCLUSAOGERAL", "&4-Exclusão de lançamentos (Geral)",
              "Exclusão em massa de lançamentos por data do movimento",
              "Exclusao_lancamentos_geral", Exclusao),
        separator(-70, -64, "?SEPARATOR14"),
        start(-71, -64, "?FECHAMENTODOMES", "&5-Fechamento do mês",
              "Permite o bloqueio de qualquer movimento naquele mês", "FechamentoDoMes",
              Fechament),
        separator(-72, -64, "?SEPARATOR19"),
        start(-73, -64, "?MEUPAPELDEPAREDE", "&6-Meu Papel de Parede", "", "MeuPapelParede"),
        separator(-74, -64, "?SEPARATOR199"),
        menu(-75, -64, "?MENUSTYLES", "&X-Estilos de Menu"),
        style(-76, "?MENUSTYLESWINDOWSCLASSIC", "WindowsClassic", "WindowsClassic"),
        style(-77, "?MENUWINDOWSCLASSICLIGHT", "WindowsClassicLight", "WindowsClassicLight"),
        style(-78, "?WINDOWSCLASSICLIGHTWHITE", "WindowsClassicLightWhite",
              "WindowsClassicLightWhite"),
        style(-79, "?MENUSTYLESVISTABLACK", "VistaBlack", "VistaBlack"),
        style(-80, "?MENUSTYLESVISTAAERO", "VistaAero", "VistaAero"),
        style(-81, "?VISTAAEROWHITE", "VistaAeroWhite", "VistaAeroWhite"),
        style(-82, "?MENUSTYLESWINDOW2K", "Window2K", "Window2K"),
        style(-83, "?LUNABLUE", "Luna Blue", "XPLunaBlue"),
        style(-84, "?MENUSTYLELUNABLUELIGHT", "Luna Blue Light", "XPLunaBlueLight"),
        style(-85, "?MENUSTYLESLUNAGREEN", "Luna Green", "XPLunaGreen"),
        style(-86, "?MENUSTYLELUNAGREENLIGHT", "Luna Green Light", "XPLunaGreenLight"),
        style(-87, "?MENUSTYLESLUNASILVER", "Luna Silver", "XPLunaSilver"),
        style(-88, "?MENUSTYLESXPENERGYBLUE", "XP Energy Blue", "XPEnergyBlue"),
        style(-89, "?MENUSTYLEVISTAENERGYBLUE", "Vista Energy Blue", "VistaEnergyBlue"),
        style(-90, "?MENUSTYLEENERGYBLUELIGHT", "Energy Blue Light", "EnergyBlueLight"),
        style(-91, "?MENUSTYLESBABYBLUE", "Baby Blue", "BabyBlue"),
        style(-92, "?BABYBLUEWHITE", "Baby Blue White", "BabyBlueWhite"),
        style(-93, "?MENUSTYLESAUTOMATIC", "Base on Windows Theme", "AUTO"),
        style(-94, "?MENUSTYLESAUTOMATICNOBAR", "Base on Windows Theme No Bar", "AUTONOBAR"),

        menu(-95, Bar, "?5WINDOW", "&E-Window", "Create and Arrange windows"),
        action(-96, -95, "?LADO", "&Lado a Lado", "Torna todas as janelas visíveis",
               MenuAction::Tile),
        action(-97, -95, "?CASCATA", "&Cascata", "Sobrepõe todas as janelas abertas",
               MenuAction::Cascade),
        action(-98, -95, "?REORGANIZA", "&Reorganiza Ícones", "Alinha todos os ícones do windows",
               MenuAction::ArrangeIcons),

        menu(-99, Bar, "?SAIDA", "&F-Saída"),
        start(-105, -99, "?VERIFICAATUALIZACOES", "&3-Existe uma nova versão ?", "",
              "CheckForNewVersion"),
        separator(-106, -99, "?SEPARATOR42"),
        menu(-107, -99, "?EXPORTACADASTROS", "&4-Exporta Cadastros",
             "Exporta Cadastros para arquivos TXT"),
        start(-108, -107, "?EXPORTACLIENTES", "&0-Clientes", "", "ExportaClientes"),
        start(-109, -107, "?EXPORTAROUPAS", "&1-Roupas", "", "ExportaRoupas"),
        start(-110, -107, "?EXPORTATECIDOS", "&2-Tecidos", "", "ExportaTecidos"),
        start(-111, -107, "?EXPORTACORES", "&3-Cores", "", "ExportaCores"),
        start(-112, -107, "?EXPORTAPRECOS", "&4-Preços", "", "ExportaPrecos"),
        // The frame's own toolbar buttons that no other key reaches.
        menu(-136, -99, "?FERRAMENTAS", "&5-Ferramentas", "Os comandos da barra de ferramentas"),
        tool(-137, "?FERRAMENTASCALCULADORA", "&0-Calculadora", 2013),
        tool(-138, "?FERRAMENTASAGENDA", "&1-Agenda", 2016),
        tool(-139, "?FERRAMENTASTEMAS", "&2-Temas", 2015),
        tool(-140, "?FERRAMENTASFONTES", "&3-Seleciona Fonte das Telas do Sistema", 2017),
        tool(-141, "?FERRAMENTASBSETUP", "&4-Parâmetros dos Dados", 2018),
        separator(-113, -99, "?SEPARATOR16"),
        action(-114, -99, "?SAIDASISTEMA", "&9-Saída do Sistema", "Abandona o sistema",
               MenuAction::CloseFrame),

        menu(-115, Bar, "?AJUDA", "&G-Ajuda", "Ajuda do windows"),
        action(-116, -115, "?HELPINDEX", "&Conteúdo", "Ver o conteúdo do arquivo de ajuda",
               MenuAction::HelpIndex),
        action(-117, -115, "?HELPSEARCH", "&Pesquisa Ajuda em...",
               "Pesquisa ajuda sobre um assunto", MenuAction::HelpSearch),
        action(-118, -115, "?HELPONHELP", "C&omo Usar a Ajuda", "Como usar a ajuda do windows",
               MenuAction::HelpOnHelp),
        separator(-119, -115, "?SEPARATOR20:2"),
        start(-120, -115, "?SOBREOSISTEMA", "&Sobre o Sistema", "", "SobreOSistema"),

        // "Segurança" guards the audit entries; the password, the screen lock and the change of
        // login stay open to every operator, so one who logged in with few rights can hand the
        // station back without closing the program.
        menu(-122, Bar, "?SECURITY", "&H-Segurança"),
        action(-123, -122, "?SECURITYBROWSEUSERS", "&0-Pesquisa Usuários", "",
               MenuAction::OperatorBrowse, PesqUsuar),
        action(-124, -122, "?SECURITYCHANGEPASSWORD", "&1-Altera Senha", "",
               MenuAction::ChangePassword),
        action(-125, -122, "?SECURITYLOCKSCREEN", "&2-Bloqueia Tela", "", MenuAction::LockScreen),
        action(-126, -122, "?SECURITYCHANGELOGIN", "&3-Altera Login", "", MenuAction::ChangeLogin),
        separator(-127, -122, "?SEPARATOR17"),
        action(-128, -122, "?QUEMESTACONECTADO", "&4-Quem está conectado...",
               "Mostra os usuários conectados agora.", MenuAction::ConnectedUsers, PesqUsuar),
        separator(-129, -122, "?SEPARATOR18"),
        start(-130, -122, "?HSEGURANCA5AUDITORIA", "&5-Auditoria",
              "Permite visualizar e recupera registros excluídos", "BrowseAUDIT", Seguranca),
        start(-131, -122, "?AUDITORIAHISTORICO", "&6-Auditoria (Histórico)", "",
              "BrowseAUDITBck", Seguranca),
        start(-132, -122, "?REINDEXACHAVEEXPOSIÇÃO", "&7-Reindexa Chave de Exposição", "",
              "ReprocessExposedKey", Seguranca),
        start(-133, -122, "?REINDEXACHAVEEXPOSICAOHIS",
              "&8-Reindexa Chave de Exposição (Histórico)", "", "ReprocessExposedKeyBck",
              Seguranca),
        separator(-134, -122, "?SEPARATOR22"),
        start(-135, -122, "?HSEGURANCA6ESVAZIAARQUIVODEAUDITORIA",
              "&9-Esvazia Arquivo de Auditoria", "Exclui todos os itens do arquivo de auditoria",
              "RangCleanAudit", Seguranca),
    };
}

// The tip fills both text fields after the label, and the icon file name comes next. The two last
// fields stay empty, while the other buttons below leave the icon empty and fill one of those
// fields instead.
ToolbarButton navigationButton(int code, const char* label, const char* tip, const char* icon)
{
    const QString text = QString::fromUtf8(tip);
    return {code, QString::fromUtf8(label), text, text, QString::fromUtf8(icon), {}, {}};
}

std::vector<ToolbarButton> buildToolbar()
{
    // Codes 2000 to 2018 follow one another. The codes 2013 and 2015 to 2018, the ones that fill
    // the last fields, are the ones the tool() entries of "Ferramentas" repeat.
    return {
        navigationButton(2000, "?TBARBRWINSERT", "Inclua um Novo Registro    ", "INSERT.ICO"),
        navigationButton(2001, "?TBARBRWCHANGE", "Recupere este Registro", "EDIT.ICO"),
        navigationButton(2002, "?TBARBRWDELETE", "Exclua este Registro", "DELETE.ICO"),
        navigationButton(2003, "?TBARBRWSELECT", "Selecione este Registro", "MARK.ICO"),
        navigationButton(2004, "?TBARBRWBOTTOM", "Vá para a Última Página", "VCRLAST.ICO"),
        navigationButton(2005, "?TBARBRWTOP", "Vá para a Primeira Página", "VCRFIRST.ICO"),
        navigationButton(2006, "?TBARBRWPAGEDOWN", "Vá para a Próxima Página", "VCRNEXT.ICO"),
        navigationButton(2007, "?TBARBRWPAGEUP", "Vá para a Página Anterior", "VCRPRIOR.ICO"),
        navigationButton(2008, "?TBARBRWDOWN", "Vá para o Próximo Registro", "VCRDOWN.ICO"),
        navigationButton(2009, "?TBARBRWUP", "Vá para o Registro Anterior", "VCRUP.ICO"),
        navigationButton(2010, "?TBARBRWLOCATE", "Localize o Registro", "FIND.ICO"),
        navigationButton(2011, "?TBARBRWHISTORY", "Valor Anterior", "DITTO.ICO"),
        navigationButton(2012, "?TBARBRWHELP", "Ajuda", "Help.ico"),
        {2013, "?CALCULADORA", "Calculadora", "Calculadora", {}, {}, "Calculadora"},
        {2014, "?AJUDASISTEMA", "Ajuda do Sistema", "Orientação sobre o uso dos sistema", {}, {},
         "Tutorial"},
        {2015, "?TEMAS", "Temas", "Estilos", {}, "Temas", {}},
        {2016, "?AGENDA", "Agenda", "Agenda", {}, {}, "Agenda"},
        {2017, "?FONTES", "Seleciona Fonte das Telas do Sistema",
         "Seleciona Fonte das Telas do Sistema", {}, "Fontes", {}},
        {2018, "?BSETUP", "Parâmetros dos Dados", "Suporte Online", {}, "ProgramSetup", {}},
    };
}

} // namespace

QString mainRightsItems()
{
    // Thirteen names joined by twelve bars, plus nineteen more bars, make 31 bars and so 32
    // fields. The last nineteen fields are empty, matching the 32 bits hasRight accepts.
    return QStringLiteral("Access|Cadastros|Usuario|Clientes|OutrosCad|Recebimen|Relatório|"
                          "OutrasRot|Exclusão|Segurança|PesqUsuar|Estorno|Fechament")
        + QString(19, QLatin1Char('|'));
}

bool hasRight(std::uint32_t mask, int bit)
{
    // A bit outside 0…31 gives false and keeps the shift defined, so the "no right" value -1 would
    // read as denied. Callers test rightBit >= 0 first. With mask 5 (binary 101), bits 0 and 2 are
    // held and bit 1 is not.
    return bit >= 0 && bit < 32 && (mask & (std::uint32_t{1} << bit)) != 0;
}

const std::vector<MenuEntry>& mainMenu()
{
    // The table is built on the first call and kept for the whole run, so pointers into it stay
    // valid.
    static const std::vector<MenuEntry> entries = buildMainMenu();
    return entries;
}

const MenuEntry* findMenuEntry(int number)
{
    const auto& entries = mainMenu();
    // A linear search over the table. With -1 or any number not in the table the result is
    // nullptr, and that ends the parent walks below.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [number](const MenuEntry& e) { return e.number == number; });
    return it == entries.end() ? nullptr : &*it;
}

QString withoutShortcutMarks(QString caption)
{
    // Doubled ampersands are parked as "\x01" while single ones are dropped, then become one
    // literal "&". "S&&P &Lista" gives "S&P Lista".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

QString menuPathOf(const QString& procedure)
{
    const auto& entries = mainMenu();
    const auto it = std::find_if(entries.begin(), entries.end(), [&procedure](const MenuEntry& e) {
        // Only items are matched, and the first one wins. Toolbar entries hold a code and style
        // entries a stored name in their target, so a procedure name never matches those by
        // accident.
        return e.kind == MenuKind::Item && e.target == procedure;
    });
    // A procedure no menu item starts gives an empty path.
    if (it == entries.end())
        return {};
    QStringList path;
    // Each step prepends the parent's caption, so the top-level menu comes first. The walk ends
    // when the parent is -1. "RelatorioRecebimentos" gives "C-Relatórios/Listagens > B-Relatórios
    // Gerenciais > 1-Relação de Entradas > 0-Completa".
    for (const MenuEntry* e = &*it; e; e = findMenuEntry(e->parent)) {
        path.prepend(withoutShortcutMarks(e->text));
    }
    return path.join(QStringLiteral(" > "));
}

std::vector<int> topLevelMenus()
{
    // The top-level menus are the entries whose parent is Bar, in table order, from "A-Cadastros"
    // to "H-Segurança".
    return menuChildren(Bar);
}

std::vector<int> menuChildren(int menu)
{
    std::vector<int> children;
    // Children come in table order, not number order. For "Saída" (-99) that is -105, -106, -107,
    // -136, -113, -114.
    for (const MenuEntry& e : mainMenu()) {
        if (e.parent == menu)
            children.push_back(e.number);
    }
    return children;
}

std::vector<int> rightsControlledEntries()
{
    std::vector<int> controlled;
    for (const MenuEntry& e : mainMenu()) {
        // Only entries that carry a right of their own are listed. Entries that are controlled
        // only through a menu above them, such as "Resumida" (-43), are not.
        if (e.rightBit >= 0)
            controlled.push_back(e.number);
    }
    return controlled;
}

std::vector<int> deniedEntries(std::uint32_t mask)
{
    std::vector<int> denied;
    for (const MenuEntry& e : mainMenu()) {
        // Only an entry's own bit is tested here. "Resumida" (-43) is never listed even when the
        // Relatorio bit is missing, whereas entryAllowed refuses it through its ancestor -23.
        if (e.rightBit >= 0 && !hasRight(mask, e.rightBit))
            denied.push_back(e.number);
    }
    return denied;
}

bool entryAllowed(int number, std::uint32_t mask)
{
    // Every ancestor is checked up to the top-level menu. "&1-Resumida" (-43) needs no right
    // itself, but without the Relatorio bit its ancestor -23 refuses it.
    for (const MenuEntry* e = findMenuEntry(number); e; e = findMenuEntry(e->parent)) {
        if (e->rightBit >= 0 && !hasRight(mask, e->rightBit))
            return false;
    }
    // When every right on the way is held, the answer still depends on the entry existing. An
    // unknown number skips the loop and gives false.
    return findMenuEntry(number) != nullptr;
}

const std::vector<ToolbarButton>& toolbarButtons()
{
    // Built once on the first call, like the menu table, and kept for the run.
    static const std::vector<ToolbarButton> buttons = buildToolbar();
    return buttons;
}

} // namespace shell
