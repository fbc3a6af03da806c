// The data-folder manager: registered tables, file names in the data folder, folder operations.
#include "startup/table_registry.h"

#include "startup/tables/aliquota.h"
#include "startup/tables/audit.h"
#include "startup/tables/audit_rec.h"
#include "startup/tables/blobs.h"
#include "startup/tables/cep.h"
#include "startup/tables/cep_bai.h"
#include "startup/tables/cep_loc.h"
#include "startup/tables/cep_tit.h"
#include "startup/tables/cep_ufs.h"
#include "startup/tables/clientes.h"
#include "startup/tables/cor.h"
#include "startup/tables/dynalbls.h"
#include "startup/tables/entregador.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/itens.h"
#include "startup/tables/lancam.h"
#include "startup/tables/local_armazena.h"
#include "startup/tables/marca.h"
#include "startup/tables/mes_controls.h"
#include "startup/tables/messages.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/paths.h"
#include "startup/tables/preco.h"
#include "startup/tables/reservas.h"
#include "startup/tables/roupa.h"
#include "startup/tables/run_time_f.h"
#include "startup/tables/servico.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"
#include "startup/tables/vistoria.h"
#include "startup/tables/work01.h"

#include "startup/message_sink.h"

#include "platform/files/broken_link.h"
#include "platform/files/folder_creation.h"
#include "platform/tables/table.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

namespace startup {

using platform::tables::TableDecl;
using platform::tables::TableSet;

namespace {

// Shown by ChooseFolder when the path given is blank after trimming.
const QString NoFolderGiven = QStringLiteral("Nenhum caminho foi indicado. Escolha ou cadastre o "
                                             "caminho da pasta de dados.");
// %1 receives the path as the user typed it, trimmed but with its backslashes kept.
const QString WindowsFolder = QStringLiteral(
    "O caminho \"%1\" é de uma instalação Windows (unidade ou compartilhamento de rede) e não "
    "existe neste computador. Informe a pasta de dados deste computador, por exemplo "
    "/srv/vestrina/dados ou ./DADOS.");
// Given to folderNotMadeText and brokenLinkText as the closing text when the user must pick a
// folder again.
const QString ChooseAgain = QStringLiteral("escolha a pasta de novo");
// After a folder could not be made, the question whether to make it comes again.
const QString AnswerAgain =
    QStringLiteral("responda \"Sim\" de novo à pergunta que vem a seguir");

// Trims the path and turns every backslash into "/", so " .\DADOS " becomes "./DADOS"; the folder
// helpers below work on this form.
QString separatorsNormalised(const QString& path)
{
    QString p = path.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// Both separators are accepted because WithTrailingBackslash checks the trimmed path before any
// backslash is replaced.
bool endsInSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}

// An absolute, clean folder path; a relative one is taken inside `base` (or the working folder
// when no base is known). Empty stays empty.
QString resolvedFolder(const QString& folder, const QString& base)
{
    const QString f = separatorsNormalised(folder);
    if (f.isEmpty())
        return {};
    if (QDir::isAbsolutePath(f))
        return QDir::cleanPath(f);
    const QString b = separatorsNormalised(base);
    // With base "/opt/prog", "DADOS" becomes "/opt/prog/DADOS" and "../x" becomes "/opt/x" after
    // cleanPath. With no base, the relative path is taken inside the process's working folder.
    return QDir::cleanPath(b.isEmpty() ? QDir(f).absolutePath() : QDir(b).filePath(f));
}

// Only the declaration's address is stored, so the reference passed in must stay valid as long as
// the static list that holds the entry.
RegisteredTable entry(const TableDecl& decl, const char* defaultName, const char* explicitName = "")
{
    return {decl.label, QString::fromLatin1(defaultName), QString::fromLatin1(explicitName), &decl};
}

// The set's instance of a table, typed unless someone already opened it untyped.
template <class R>
platform::tables::TableInstance& instanceOf(TableSet& set, const platform::tables::TableDef<R>& def)
{
    // Any std::logic_error from the typed lookup is taken as the untyped-open case, and the
    // untyped instance for the same declaration is returned.
    try {
        return set.table(def);
    } catch (const std::logic_error&) {
        return set.instance(def.decl());
    }
}

// A table kept outside the data folder: its declared file name in `folder`, or back in the
// data folder when the folder is not known.
void placeIn(platform::tables::TableInstance& table, const QString& folder)
{
    // The folder is resolved without a base, so a relative outside folder is taken inside the
    // working folder, not the program folder.
    const QString f = resolvedFolder(folder, {});
    table.setFileName(f.isEmpty() ? QString() : QDir(f).filePath(table.decl().fileName));
}

} // namespace

// The registration order of the program start. TEXTO is registered with the (then blank) file
// name of the order-note spool as its explicit name, so it ends under its default name.
const std::vector<RegisteredTable>& registeredTables()
{
    // Built once, on the first call, and never changed afterwards, so findRegisteredTable can
    // return pointers into it. Two entries share the default name "AuditRec"; their explicit names
    // "AudRecBck" and "AudRec" give them separate files.
    static const std::vector<RegisteredTable> tables{
        entry(clientesTable(), "CLIENTES"),
        entry(fechamentoTable(), "FECHAMEN"),
        RegisteredTable{QStringLiteral("TEXTO"), QStringLiteral("TEXTO"), QString(), nullptr},
        entry(dynalblsTable(), "DYNALBLS"),
        entry(entregadorTable(), "ENTREGAD"),
        entry(cepBaiTable(), "CEP_BAI"),
        entry(blobsTable(), "BLOBS", "BLOBS.TPS"),
        entry(cepTable(), "CEP"),
        entry(usuarioTable(), "USUARIO"),
        entry(aliquotaTable(), "ALIQUOTA"),
        entry(cepLocTable(), "CEP_LOC"),
        entry(lancamTable(), "LANCAM"),
        entry(vistoriaTable(), "VISTORIA"),
        entry(corTable(), "COR"),
        entry(roupaTable(), "ROUPA"),
        entry(tecidoTable(), "TECIDO"),
        entry(cepTitTable(), "CEP_TIT"),
        entry(localArmazenaTable(), "LOCALARM"),
        entry(cepUfsTable(), "CEP_UFS"),
        entry(precoTable(), "PRECO"),
        entry(servicoTable(), "SERVICO"),
        entry(itensTable(), "ITENS"),
        entry(marcaTable(), "MARCA"),
        entry(pagamentoTable(), "PAGAMENT"),
        entry(mesControlsTable(), "MesContr"),
        entry(messagesTable(), "Messages"),
        entry(auditRecBckTable(), "AuditRec", "AudRecBck"),
        entry(auditTable(), "Audit"),
        entry(auditRecTable(), "AuditRec", "AudRec"),
        entry(auditNewTable(), "AuditNew", "auditnew.tps"),
        entry(auditBckTable(), "AuditBck"),
        entry(reservasTable(), "RESERVAS"),
    };
    return tables;
}

std::vector<const TableDecl*> registeredDeclarations()
{
    // Only the TEXTO entry has a null declaration, so it is the one entry left out.
    std::vector<const TableDecl*> out;
    for (const auto& t : registeredTables())
        if (t.decl)
            out.push_back(t.decl);
    return out;
}

const RegisteredTable* findRegisteredTable(const QString& label)
{
    // A linear scan that returns the first match in registration order.
    for (const auto& t : registeredTables())
        if (t.label.compare(label, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString registeredFileName(const RegisteredTable& table)
{
    // After normalising, "C:\DADOS\BLOBS.TPS" becomes "C:/DADOS/BLOBS.TPS", which contains ":/",
    // so only "BLOBS.TPS" is kept. An absolute Unix path is cut down to its file part in the same
    // way.
    const QString explicitName = separatorsNormalised(table.explicitName);
    QString name;
    if (QDir::isAbsolutePath(explicitName) || explicitName.contains(QLatin1String(":/")))
        name = FileNamePart(explicitName);
    else if (!explicitName.isEmpty())
        name = explicitName;
    else
        name = table.defaultName.trimmed();
    // "AudRec" becomes "AudRec.TPS", while "BLOBS.TPS" and "auditnew.tps" keep their own
    // extensions. TEXTO has no declaration and stays "TEXTO".
    if (table.decl && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".TPS");
    return name;
}

QString registeredFilePath(const RegisteredTable& table, const QString& dataFolder)
{
    // The data folder is resolved without a base here, so a relative one is taken inside the
    // working folder.
    return QDir(resolvedFolder(dataFolder, {})).filePath(registeredFileName(table));
}

PathResult ApplyDataPath(TableSet& set, const QString& dataFolder, const OutsideFolders& folders)
{
    // The three outside tables are placed before the data folder is checked, so they move even
    // when this call returns an error.
    placeIn(instanceOf(set, pathsTable()), folders.program);
    placeIn(instanceOf(set, work01Table()), folders.work);
    placeIn(instanceOf(set, runTimeFTable()), folders.commonData);
    // Unlike the outside folders, a relative data folder is taken inside the program folder.
    const QString folder = resolvedFolder(dataFolder, folders.program);
    if (folder.isEmpty())
        return {QStringLiteral("Nenhuma pasta de dados foi indicada.")};
    // makeFolders yields a failure only when it could not make a level. A folder that already
    // exists is never passed to it.
    if (!PathExists(folder))
        if (const auto failure = platform::files::makeFolders(separatorsNormalised(folder)))
            return {platform::files::folderNotMadeText(*failure, ChooseAgain)};
    // Reached only when the folder exists, so a failed call leaves the set's earlier data folder
    // in place.
    set.setDataFolder(folder);
    return {};
}

// The program folder is resolved without a base, so a relative program folder is taken inside the
// working folder.
DataPathManager::DataPathManager(OutsideFolders folders)
    : m_folders(std::move(folders)), m_dataFolder(resolvedFolder(m_folders.program, {}))
{
}

void DataPathManager::SetPath(const QString& folder)
{
    // Neither the folder's existence nor the chosen mark is checked or changed.
    m_dataFolder = resolvedFolder(folder, m_folders.program);
}

QString DataPathManager::DataFolderWithSlash() const
{
    // m_dataFolder has already been through cleanPath, so it has no trailing slash except for "/",
    // which is returned as it is. For example, "/srv/dados" becomes "/srv/dados/".
    return WithTrailingBackslash(m_dataFolder);
}

FolderChoice DataPathManager::ChooseFolder(const QString& folder, MessageSink& messages)
{
    const QString given = folder.trimmed();
    // The drive-path test comes before resolving, because on this system "C:/DADOS" counts as
    // relative and would be made inside the program folder.
    if (given.isEmpty() || isWindowsPath(given)) {
        messages.show({given.isEmpty() ? NoFolderGiven : WindowsFolder.arg(given),
                       QStringLiteral("Atenção"), MessageIcon::Exclamation, {MessageButton::Ok},
                       MessageButton::Ok});
        return FolderChoice::Refused;
    }
    const QString resolved = resolvedFolder(given, m_folders.program);
    // Creating the folder would fail, or make it somewhere the user never named.
    if (const auto link = platform::files::brokenLink(resolved)) {
        messages.show({platform::files::brokenLinkText(*link, ChooseAgain),
                       QStringLiteral("Atenção"), MessageIcon::Exclamation, {MessageButton::Ok},
                       MessageButton::Ok});
        return FolderChoice::Refused;
    }
    bool exists = PathExists(resolved);
    // Each pass asks message 1 again. Answering "Não" leaves exists false and ends the loop. A
    // failed creation shows message 3 with its detail, and then the question is asked once more.
    while (!exists && ShowPathMessage(messages, 1)) {
        const auto failure = platform::files::makeFolders(resolved);
        exists = !failure;
        if (failure)
            ShowPathMessage(messages, 3,
                            platform::files::folderNotMadeText(*failure, AnswerAgain));
    }
    if (!exists)
        return FolderChoice::Declined;
    // The resolved path is stored as named, not its real path, so a link stays a link.
    m_dataFolder = resolved;
    m_folderChosen = true;
    return FolderChoice::Chosen;
}

PathResult DataPathManager::ApplyDataPath(TableSet& set) const
{
    return startup::ApplyDataPath(set, m_dataFolder, m_folders);
}

bool PathExists(const QString& folder)
{
    const QString f = separatorsNormalised(folder);
    // isDir is required, so a plain file with that name counts as missing, and a blank path is
    // never found.
    return !f.isEmpty() && QFileInfo(f).isDir();
}

QString realFolderPath(const QString& folder)
{
    // Suppose "/home/u/ext" links to "/media/disk" and "DADOS/NOVA" below it is missing. The loop
    // collects missing = ["DADOS", "NOVA"], the canonical path of "/home/u/ext" is "/media/disk",
    // and the result is "/media/disk/DADOS/NOVA".
    const QString f = resolvedFolder(folder, {});
    if (f.isEmpty())
        return f;
    // The levels still to be made, below the nearest one that exists.
    QString existing = f;
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        // When the climb reaches the root and still no level exists, the cleaned path is returned
        // as it is.
        if (parent == existing)
            return f;
        missing.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    // When the existing part has no canonical path, the cleaned path is returned unchanged rather
    // than an empty one.
    if (real.isEmpty())
        return f;
    return missing.isEmpty() ? real : QDir::cleanPath(real + QLatin1Char('/') + missing.join(u'/'));
}

// Creation stops at the first level that cannot be made; whether the folder exists at the end
// decides the result.
bool CreateFolders(const QString& folder)
{
    const QString f = separatorsNormalised(folder);
    return !f.isEmpty() && !platform::files::makeFolders(f);
}

bool CreateOneFolder(const QString& folder)
{
    const QString f = separatorsNormalised(folder);
    // A relative folder is made inside the working folder. mkdir fails when the parent is missing
    // or the folder already exists.
    return !f.isEmpty() && QDir().mkdir(f);
}

QString WithTrailingBackslash(const QString& path)
{
    const QString p = path.trimmed();
    return endsInSeparator(p) ? p : p + QLatin1Char('/');
}

QString FileNamePart(const QString& path)
{
    const QString p = separatorsNormalised(path);
    // When there is no separator, lastIndexOf gives -1, so mid(0) returns the whole name.
    // "C:\DADOS\CEP.TPS" gives "CEP.TPS".
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FolderOfFile(const QString& fileName)
{
    const QString p = separatorsNormalised(fileName);
    // When there is no separator, left(0) gives an empty string. "dados/CEP.TPS" gives "dados/".
    return p.left(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString RelativeToCurrentFolder(const QString& path, const QString& base)
{
    const QString p = separatorsNormalised(path);
    QString b = separatorsNormalised(base);
    // Trailing slashes of the base are stripped, but a lone "/" is kept, so a root base still
    // works.
    while (b.size() > 1 && b.endsWith(QLatin1Char('/')))
        b.chop(1);
    if (b.isEmpty())
        return path;
    if (p == b)
        return QStringLiteral(".");
    // The prefix ends in "/", so with base "/opt/prog" the path "/opt/program" is not taken as
    // inside it. "/opt/prog/DADOS" gives "./DADOS". Any path that is not inside comes back in its
    // original, unnormalised form.
    const QString prefix = b.endsWith(QLatin1Char('/')) ? b : b + QLatin1Char('/');
    if (p.startsWith(prefix))
        return QStringLiteral("./") + p.mid(prefix.size());
    return path;
}

bool isWindowsPath(const QString& path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const QString p = path.trimmed();
    // The test runs on the trimmed text with its backslashes kept. So "c:" and "\\servidor\dados"
    // match, while "//servidor" does not.
    return drive.match(p).hasMatch() || p.startsWith(QLatin1String("\\\\"));
}

QString pathMessageText(int number)
{
    switch (number) {
    case 1: return QStringLiteral("Caminho não encontrado, criar ?");
    case 2: return QStringLiteral("Caminho não encontrado, saindo do programa !");
    case 3: return QStringLiteral("Erro criando caminho !");
    case 4: return QStringLiteral("Erro conectando drive !");
    case 5: return QStringLiteral("Erro desconectando drive !");
    }
    return {};
}

bool ShowPathMessage(MessageSink& messages, int number, const QString& detail)
{
    // The detail, when given, follows the message's own text after one blank line.
    const QString text =
        detail.isEmpty() ? pathMessageText(number) : pathMessageText(number) + "\n\n" + detail;
    MessageRequest request{text, QStringLiteral("Atenção"),
                           MessageIcon::Information, {MessageButton::Ok}, MessageButton::Ok};
    // Message 1 is the only question; every other number keeps the single OK button.
    if (number == 1) {
        request.buttons = {MessageButton::Sim, MessageButton::Nao};
        request.defaultButton = MessageButton::Sim;
    }
    // The answer is compared with the value of Sim, so OK, "Não" or a closed box all give false.
    return messages.show(request) == static_cast<int>(MessageButton::Sim);
}

} // namespace startup
