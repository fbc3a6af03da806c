// Opening a data table and what happens when the plain open fails.
//
// A table instance is either closed or open; OpenTableChecked leaves it open or ends the program.
// From the outcome of the open:
//   0 / 52    open (52: it already was).
//   32        locked: the locks of crashed processes die with them and a hot journal is rolled
//             back on the next open, so one more open. Still 32, a live station holds the file
//             past every wait (frozen in the middle of a commit): when the context has someone
//             to ask, the operator opens again or leaves the program (the halt, with no text);
//             otherwise it is an error like any other.
//   5, held   another open holds the file (a backup copying the folder, a station that has it
//             for itself alone): the file is in use, waited for and then asked about as for 32.
//   2         missing: the layout conversion may bring an older file under the current name;
//             otherwise the file is created empty (when allowed). If another station created it
//             in the meantime, or is creating it now, its file is waited for and opened, never
//             replaced; a station frozen in the middle of its creation is put to the operator
//             after the wait, as a file in use is.
//   a file of no bytes (a creation killed midway): kept aside, told, and created again.
//   46        damaged keys: the user is asked (message 2), the keys are rebuilt with nobody else
//             using the file, and the table opened again.
//   47        the file matches no declaration we know: conversion, else message 1 and halt.
//   36/73/38  conversion; otherwise, like any other error, message 30 and the halt "Disk Error".
#include "startup/table_opening.h"

#include "startup/data_context.h"
#include "startup/exit_status.h"
#include "startup/layout_conversion.h"
#include "startup/message_sink.h"
#include "startup/owner_passwords.h"
#include "startup/program_halt.h"
#include "startup/stock_messages.h"

#include "platform/files/shown_name.h"
#include "platform/tables/file_family.h"
#include "platform/tables/held_open.h"
#include "platform/tables/owner_check.h"
#include "platform/tables/restore_mark.h"
#include "platform/tables/table.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace startup {

namespace {

using platform::files::shownPath;
using platform::tables::Code;
namespace OpenMode = platform::tables::OpenMode;
using platform::tables::Status;
using platform::tables::TableInstance;

// The tables the layout conversion knows, by label.
const QStringList& convertibleLabels()
{
    static const QStringList labels = {
        QStringLiteral("ALIQUOTA"),   QStringLiteral("Audit"),       QStringLiteral("AuditBck"),
        QStringLiteral("AuditNew"),   QStringLiteral("AuditRec"),    QStringLiteral("AuditRecBck"),
        QStringLiteral("BLOBS"),      QStringLiteral("CEP"),         QStringLiteral("CEP_BAI"),
        QStringLiteral("CEP_LOC"),    QStringLiteral("CEP_TIT"),     QStringLiteral("CEP_UFS"),
        QStringLiteral("CLIENTES"),   QStringLiteral("COR"),         QStringLiteral("DYNALBLS"),
        QStringLiteral("ENTREGADOR"), QStringLiteral("FECHAMENTO"),  QStringLiteral("ITENS"),
        QStringLiteral("LANCAM"),     QStringLiteral("LOCALARMAZENA"), QStringLiteral("MARCA"),
        QStringLiteral("MesControls"), QStringLiteral("Messages"),   QStringLiteral("PAGAMENTO"),
        QStringLiteral("PRECO"),      QStringLiteral("Paths"),       QStringLiteral("ROUPA"),
        QStringLiteral("RunTimeF"),   QStringLiteral("SERVICO"),     QStringLiteral("TECIDO"),
        QStringLiteral("USUARIO"),    QStringLiteral("VISTORIA"),    QStringLiteral("WORK01")};
    return labels;
}

// Records the outcome of an open or a creation as the context's current error; a folder an
// unfinished restore marked ends the program there.
const Status& noted(DataContext& ctx, Status status)
{
    if (platform::tables::refusedForUnfinishedRestore(status))
        RefuseUnfinishedRestore(ctx.messages(), ctx.halt(), status);
    return ctx.note(std::move(status));
}

// Opens, records the outcome as the context's current error, and tracks the open table.
bool openNoted(DataContext& ctx, TableInstance& table, int mode)
{
    const Status& s = noted(ctx, table.open(mode));
    if (s && !s.is(Code::AlreadyOpen))
        ctx.trackOpen(table);
    return s || s.is(Code::AlreadyOpen);
}

// A file another open holds (a backup copying the folder, a station that has it for itself
// alone) is let go of in a moment, most of the time: the opening waits for it as long as for a
// lock before it asks.
constexpr int HeldFileWaitMs = 3000;

bool openWhenLetGo(DataContext& ctx, TableInstance& table, int mode)
{
    const Status& s = noted(ctx, platform::tables::openWhenLetGo(table, mode, HeldFileWaitMs));
    if (s && !s.is(Code::AlreadyOpen))
        ctx.trackOpen(table);
    return s || s.is(Code::AlreadyOpen);
}

// The login name of a system user, or its number when it has none.
QString systemUserName(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// Locked by a station or held by another open: the operator may wait for it.
bool unavailable(const Status& s)
{
    return s.is(Code::FileLocked) || s.heldElsewhere;
}

// Ends the program saying why, when the table file `name` cannot be written by this user.
void refuseWhenNotWritable(DataContext& ctx, const QString& name)
{
    RefuseWhenNotWritable(ctx.messages(), ctx.halt(), QFileInfo(name).absolutePath(), name);
}

} // namespace

void OpenTableChecked(DataContext& ctx, TableInstance& table, bool createAllowed,
                      bool skipCreation, int mode, bool useDefaultMode)
{
    const int openMode = useDefaultMode ? OpenMode::Shared : mode;
    const QString name = table.filePath();
    if (openNoted(ctx, table, openMode))
        return;
    // Another station converting this file to the current layout holds it: it is waited for,
    // however long its copy takes, before anyone is asked.
    if (ctx.lastError().heldElsewhere && waitForConversionElsewhere(name)
        && openNoted(ctx, table, openMode))
        return;
    // A write interrupted while the folder had another path is undone only under that path.
    if (platform::tables::refusedForWriteElsewhere(ctx.lastError()))
        RefuseWriteInterruptedElsewhere(ctx, name, ctx.lastError().engineText);
    if (ctx.lastError().is(Code::FileLocked) && openNoted(ctx, table, openMode))
        return;
    if (ctx.lastError().heldElsewhere && openWhenLetGo(ctx, table, openMode))
        return;
    while (unavailable(ctx.lastError()) && ctx.lockedFile()) {
        const LockedFileCause cause = ctx.lastError().heldElsewhere ? LockedFileCause::InUse
                                                                    : LockedFileCause::Locked;
        if (ctx.lockedFile()(name, cause) == LockedFileAnswer::Quit)
            ctx.halt().halt(ErrorExitCode, {});
        if (openNoted(ctx, table, openMode))
            return;
    }

    // A station whose owner passwords are not those of the folder's files can do nothing here.
    if (platform::tables::refusedOwnerPassword(ctx.lastError()))
        RefuseOwnerPasswords(ctx, name);

    // A file of no bytes is what a creation killed midway leaves: made again, the empty one
    // kept aside.
    if (const QFileInfo file(name); createAllowed && !skipCreation && file.isFile()
        && !file.isSymLink() && file.size() == 0) {
        CreateAndOpenTable(ctx, table, mode, useDefaultMode);
        return;
    }

    switch (static_cast<Code>(ctx.lastError().runtimeCode)) {
    case Code::FileNotFound:
        if (!ConvertAndReopenTable(ctx, table, openMode))
            return;
        if (skipCreation)
            break;
        if (!createAllowed) {
            ShowStockMessageFor(ctx, 4, name); // ends the program
            break;
        }
        // Another station may have created the file since our open found none: go through the
        // opening once more instead of replacing its file.
        if (QFileInfo::exists(name)) {
            OpenTableChecked(ctx, table, createAllowed, true, mode, useDefaultMode);
            return;
        }
        CreateAndOpenTable(ctx, table, mode, useDefaultMode);
        return;
    case Code::KeysNeedRebuild:
        ShowStockMessageFor(ctx, 2, name); // "Não" ends the program
        if (!ctx.note(table.buildKeys()))
            ShowStockMessageFor(ctx, 3, name); // ends the program
        if (openNoted(ctx, table, openMode))
            return;
        break;
    case Code::LayoutMismatch:
        if (!ConvertAndReopenTable(ctx, table, openMode))
            return;
        ShowStockMessageFor(ctx, 1, name); // ends the program
        break;
    default:
        break;
    }

    const Status& remaining = ctx.lastError();
    if ((remaining.is(Code::InvalidDataFile) || remaining.is(Code::MemoMissing)
         || remaining.is(Code::InvalidKeyFile))
        && !ConvertAndReopenTable(ctx, table, openMode))
        return;
    // The hot journal a crashed station left must be rolled back before anyone reads the file;
    // damaged, it never can be, and only the folder's backup brings the table back.
    if (const QString journal = name + QStringLiteral("-journal");
        remaining.is(Code::InvalidDataFile) && QFileInfo::exists(journal))
        ctx.messages().show(
            {QStringLiteral("O diário de transação %1, deixado por uma estação interrompida, está "
                            "danificado, e sem ele o arquivo %2 não pode ser aberto. Restaure a "
                            "pasta de dados da última cópia de segurança.")
                 .arg(shownPath(journal), shownPath(name)),
             QStringLiteral("Diário Danificado"), MessageIcon::Exclamation, {MessageButton::Ok},
             MessageButton::Ok});
    // Refused because the folder, or its files, cannot be written by this user: that is what
    // the user is told.
    if (remaining.is(Code::AccessDenied))
        refuseWhenNotWritable(ctx, name);
    ShowStockMessageFor(ctx, 30, name);
    ctx.halt().halt(ErrorExitCode, QStringLiteral("Disk Error"));
}

bool CreateAndOpenTable(DataContext& ctx, TableInstance& table, int mode, bool useDefaultMode)
{
    const int openMode = useDefaultMode ? OpenMode::Shared : mode;
    const QString name = table.filePath();
    QString aside;
    // Another station creating the file at the same moment holds it until its file is whole:
    // it is waited for (as a file in use is), and its file opened instead of a second one made.
    Status created = noted(ctx, table.createMissing(&aside));
    if (created.heldElsewhere && !QFileInfo::exists(name) && ctx.creationElsewhere())
        ctx.creationElsewhere()(name);
    const auto creatingElsewhere = [&] {
        return created.heldElsewhere && !QFileInfo::exists(name);
    };
    QElapsedTimer waited;
    waited.start();
    while (creatingElsewhere() && waited.elapsed() < ctx.creationWaitMs()) {
        QThread::msleep(50);
        created = noted(ctx, table.createMissing(&aside));
    }
    // Held past the wait: the other station stopped in the middle of its creation (a suspended
    // computer, a stalled mount) and makes the file when it is back. The operator waits for it,
    // as for any file in use, or leaves the program.
    while (creatingElsewhere() && ctx.lockedFile()) {
        if (ctx.lockedFile()(name, LockedFileCause::InUse) == LockedFileAnswer::Quit)
            ctx.halt().halt(ErrorExitCode, {});
        created = noted(ctx, table.createMissing(&aside));
    }
    if (!created) {
        // Refused because another station holds the file open: it has just created it.
        if (platform::tables::refusedOwnerPassword(created)) {
            CheckOwnerPasswords(ctx, QFileInfo(name).absolutePath());
            RefuseOwnerPasswords(ctx, name);
        }
        if (created.is(Code::AccessDenied) && QFileInfo::exists(name)
            && openWhenLetGo(ctx, table, openMode))
            return true;
        if (created.is(Code::AccessDenied))
            refuseWhenNotWritable(ctx, name);
        ctx.note(created);
        ShowStockMessageFor(ctx, 4, name); // ends the program
        return false;
    }
    if (!aside.isEmpty())
        ctx.messages().show(
            {QStringLiteral("O arquivo %1 estava vazio (a criação dele foi interrompida). Ele foi "
                            "guardado como %2 e a tabela foi criada de novo, vazia.")
                 .arg(shownPath(name), shownPath(aside)),
             QStringLiteral("Arquivo Vazio"), MessageIcon::Exclamation, {MessageButton::Ok},
             MessageButton::Ok});
    if (!openNoted(ctx, table, openMode)) {
        ShowStockMessageFor(ctx, 5, name); // ends the program
        return false;
    }
    return true;
}

bool ConvertAndReopenTable(DataContext& ctx, TableInstance& table, int mode)
{
    if (table.needsSealing()) {
        const LayoutConversion conv{ctx.messages(), QFileInfo(table.filePath()).path(),
                                    ctx.tables().owners()};
        if (SealTableFile(conv, table.decl(), table.filePath()) == LayoutUpgrade::Failed)
            return true;
        return !openNoted(ctx, table, mode);
    }
    if (!convertibleLabels().contains(table.decl().label))
        return true;
    if (ctx.layoutUpgrade()(table.decl().label, table.filePath()) == LayoutUpgrade::Failed)
        return true;
    return !openNoted(ctx, table, mode);
}

void openTableCounted(DataContext& ctx, TableInstance& table)
{
    int& users = ctx.tables().useCounter(table.decl());
    if (users == 0)
        OpenTableChecked(ctx, table);
    ++users;
}

void closeTableCounted(DataContext& ctx, TableInstance& table)
{
    int& users = ctx.tables().useCounter(table.decl());
    if (users <= 0)
        return;
    if (--users == 0) {
        table.close();
        ctx.forgetOpen(table);
    }
}

QString readOnlyFolderText(const QString& folder, const QString& filePath)
{
    const auto writable = [](const QString& path, int how) {
        return path.isEmpty() || ::access(QFile::encodeName(path).constData(), how) == 0
            || errno == ENOENT;
    };
    if (writable(folder, W_OK | X_OK) && writable(filePath, R_OK | W_OK))
        return {};
    const QString which = filePath.isEmpty()
        ? QString()
        : QStringLiteral(" (o arquivo \"%1\" não pôde ser aberto para gravação)")
              .arg(shownPath(QFileInfo(filePath).fileName()));
    return QStringLiteral("A pasta \"%1\" é somente leitura para este usuário: o programa não "
                          "pode gravar nela%2.\n\n"
                          "Peça ao administrador do computador a permissão de gravar nessa pasta "
                          "(numa pasta de rede, veja também se ela não foi montada somente para "
                          "leitura), ou escolha outra pasta de dados segurando Shift ao abrir o "
                          "programa.")
        .arg(shownPath(folder), which);
}

QString otherUsersFilesText(const QString& folder, const QString& filePath)
{
    const QByteArray folderName = QFile::encodeName(folder);
    if (filePath.isEmpty() || ::access(folderName.constData(), W_OK | X_OK) != 0)
        return {};
    for (const QString& file : {filePath, filePath + QStringLiteral(".lck")}) {
        const QByteArray encoded = QFile::encodeName(file);
        struct stat st {};
        if (::lstat(encoded.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::access(encoded.constData(), R_OK | W_OK) == 0 || st.st_uid == ::geteuid())
            continue;
        // Never "use the program as that user": the programs are the shop user's alone.
        const QString me = shownPath(systemUserName(::geteuid()));
        const QString example = shownPath(QFileInfo(file).fileName());
        if (st.st_uid == 0)
            return QStringLiteral("Os arquivos da pasta \"%1\" são do root, o administrador do "
                                  "computador (por exemplo \"%2\"), e o usuário \"%3\", que "
                                  "usa o programa, não pode gravar neles. Peça ao administrador "
                                  "do computador que devolva os arquivos dessa pasta ao usuário "
                                  "\"%3\".")
                .arg(shownPath(folder), example, me);
        return QStringLiteral("Os arquivos da pasta \"%1\" pertencem ao usuário \"%2\" do "
                              "sistema (por exemplo \"%3\"), e o usuário \"%4\", que usa o "
                              "programa, não pode gravar neles. Os arquivos de uma pasta de dados "
                              "são todos do usuário que usa o programa: peça ajuda ao "
                              "administrador do computador.")
            .arg(shownPath(folder), shownPath(systemUserName(st.st_uid)), example, me);
    }
    return {};
}

QString otherUsersFolderText(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& pattern : {QStringLiteral("*.TPS"), QStringLiteral("*.lck")}) {
        const QStringList names = dir.entryList({pattern}, QDir::Files | QDir::Hidden,
                                                QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names)
            if (QString text = otherUsersFilesText(folder, dir.filePath(name)); !text.isEmpty())
                return text;
    }
    return {};
}

void RefuseWhenNotWritable(MessageSink& messages, ProgramHalt& halt, const QString& folder,
                           const QString& filePath)
{
    // Another user's files first: their folder may be writable, and the file then is not.
    const auto refuse = [&](const QString& text, const QString& caption) {
        if (text.isEmpty())
            return;
        messages.show({text, caption, MessageIcon::Stop, {MessageButton::Ok}, MessageButton::Ok});
        halt.halt(ErrorExitCode, {});
    };
    refuse(filePath.isEmpty() ? otherUsersFolderText(folder)
                              : otherUsersFilesText(folder, filePath),
           QStringLiteral("Arquivos de Outro Usuário"));
    refuse(readOnlyFolderText(folder, filePath), QStringLiteral("Pasta Somente Leitura"));
}

void RefuseWriteInterruptedElsewhere(DataContext& ctx, const QString& file,
                                     const QString& writtenFolder)
{
    const QString folder = shownPath(QFileInfo(file).absolutePath());
    const QString there = shownPath(writtenFolder);
    ctx.messages().show(
        {QStringLiteral("A pasta de dados %1 guarda uma gravação interrompida (uma estação parou "
                        "no meio dela), feita quando a pasta estava em %2.\n\n"
                        "Essa gravação só é desfeita por inteiro nesse caminho: ponha a pasta de "
                        "volta em %2 (ou use a estação que chega a ela por esse caminho) e abra "
                        "o programa uma vez; depois disso a pasta pode ser aberta em qualquer "
                        "lugar.\n\nNenhuma tabela desta pasta foi aberta.")
             .arg(folder, there),
         QStringLiteral("Gravação Interrompida"), MessageIcon::Stop, {MessageButton::Ok},
         MessageButton::Ok});
    ctx.halt().halt(ErrorExitCode, {});
}

void ShowUnfinishedRestore(MessageSink& messages, const Status& refusal)
{
    qWarning().noquote() << "restauração incompleta:" << refusal.engineText;
    messages.show({refusal.engineText, QStringLiteral("Restauração Incompleta"), MessageIcon::Stop,
                   {MessageButton::Ok}, MessageButton::Ok});
}

void RefuseUnfinishedRestore(MessageSink& messages, ProgramHalt& halt, const Status& refusal)
{
    ShowUnfinishedRestore(messages, refusal);
    halt.halt(ErrorExitCode, {});
}

void RefuseWhenRestoreUnfinished(MessageSink& messages, ProgramHalt& halt, const QString& folder)
{
    if (const auto mark = platform::tables::unfinishedRestore(folder)) {
        RefuseUnfinishedRestore(
            messages, halt,
            Status::error(platform::tables::Code::AccessDenied,
                          platform::tables::unfinishedRestoreText(folder, *mark),
                          platform::tables::UnfinishedRestoreRefused));
    }
}

QString rolFilePath(const QString& privateWorkFolder)
{
    return QDir(privateWorkFolder).filePath(QStringLiteral("ROL.TXT"));
}

} // namespace startup
