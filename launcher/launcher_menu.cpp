// The launcher's buttons and the programs, documents and addresses they start.
#include "launcher/launcher_menu.h"

#include "shell/main_frame_rules.h"
#include "shell/status_panel.h"

#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace launcher {

namespace {

// A configured address longer than this is cut to this many characters before it is parsed.
constexpr int AddressLength = 255;

// MEUSITE.INI, in the program folder, holds the addresses under [Site], one key per button.
const QString SiteFile = QStringLiteral("MEUSITE.INI");
const QString SiteSection = QStringLiteral("Site");

} // namespace

// Built once, on the first call. The window keeps references to these elements in its click
// handlers, which is why the vector must live for the whole program. The order is the focus order,
// and there is no BUTTON3.
const std::vector<MenuButton>& menuButtons()
{
    using K = TargetKind;
    static const std::vector<MenuButton> buttons = {
        {QStringLiteral("BUTTON1"), K::Program, QStringLiteral("Vestrina"),
         QStringLiteral("vestrina"), QStringLiteral("Programa principal")},
        {QStringLiteral("BUTTON2"), K::Program, QStringLiteral("Apagalote"),
         QStringLiteral("apagalote"), QStringLiteral("Programa de exclusão em massa")},
        {QStringLiteral("BUTTON4"), K::Document, QStringLiteral("Tutorial"),
         QString::fromLatin1(shell::ManualFile), QStringLiteral("Manual do sistema")},
        {QStringLiteral("BUTTON5"), K::Address, QStringLiteral("Videos"), {},
         QStringLiteral("Vídeos aula")},
        {QStringLiteral("BUTTON6"), K::Address, QStringLiteral("Licenca"), {},
         QStringLiteral("Licença")},
        {QStringLiteral("BUTTON7"), K::Document, QStringLiteral("Opiniao"),
         QString::fromLatin1(shell::OpinionFile), QStringLiteral("Arquivo de opinião")},
        {QStringLiteral("BUTTON8"), K::Document, QStringLiteral("Info"),
         QString::fromLatin1(shell::InfoFile), QStringLiteral("Arquivo de informações")},
        {QStringLiteral("BUTTON9"), K::Address, QStringLiteral("Rede"), {},
         QStringLiteral("Instalar em Rede")},
        {QStringLiteral("BMTCLOSE"), K::Close, {}, {}, {}},
        {QStringLiteral("KTWSITE"), K::Address, QStringLiteral("Pagina"), {},
         QStringLiteral("Página do fabricante")},
    };
    return buttons;
}

const MenuButton& noticeButton()
{
    // Static for the same reason as the menu buttons: the window passes references to it that
    // outlive the call.
    static const MenuButton notice{QStringLiteral("URL"), TargetKind::Address,
                                   QStringLiteral("Anuncio"), {},
                                   QStringLiteral("Página de novidades")};
    return notice;
}

LaunchTarget resolveTarget(const MenuButton& button, const LauncherFolders& folders)
{
    LaunchTarget target;
    target.kind = button.kind;
    switch (button.kind) {
    case TargetKind::Close:
        // Close has nothing to resolve, so the target is returned with only its kind set.
        return target;
    case TargetKind::Address: {
        // The value is trimmed before it is cut, so surrounding spaces do not count against the
        // 255 characters.
        const QString text =
            platform::ini::IniFile(QDir(folders.program).filePath(SiteFile))
                .value(SiteSection, button.key, QString())
                .trimmed()
                .left(AddressLength);
        // An unset or blank key is not an error. The target is only marked unavailable, which
        // disables its button.
        if (text.isEmpty()) {
            target.available = false;
            return target;
        }
        target.address = QUrl::fromUserInput(text);
        const QString scheme = target.address.scheme();
        if (!target.address.isValid()
            || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            // The address stays in the target alongside the error. The window shows the error and
            // does not open the address.
            target.error = QStringLiteral("%1: o endereço \"%2\" não é uma página da internet.\n"
                                          "Verifique MEUSITE.INI, seção [Site], chave \"%3\".")
                               .arg(button.description, text, button.key);
        }
        return target;
    }
    case TargetKind::Document: {
        // When shippedDocument finds no document, the path still names the expected file in the
        // program folder, and its error is passed on unchanged.
        const shell::ConfiguredProgram document = shell::shippedDocument(
            folders.program, folders.executable, button.key, button.file, button.description);
        target.path = document ? document.path : QDir(folders.program).filePath(button.file);
        target.error = document.error;
        return target;
    }
    case TargetKind::Program:
        break;
    }
    // A key whose value is only spaces counts as unset because of the trim. A set key sends the
    // program through configuredProgram alone, never to the file beside the launcher.
    const bool configured =
        !platform::ini::IniFile(QDir(folders.program).filePath(QStringLiteral("vestrina.INI")))
             .value(QStringLiteral("Programas"), button.key, QString())
             .trimmed()
             .isEmpty();
    if (configured) {
        const shell::ConfiguredProgram program =
            shell::configuredProgram(folders.program, button.key, button.description);
        target.path = program.path;
        target.error = program.error;
        return target;
    }
    // With no key, programs are looked for in the launcher's executable folder, not in the program
    // folder.
    target.path = QDir(folders.executable).filePath(button.file);
    // isFile also rejects a directory of that name. The message names the path that was tried and
    // the key to set.
    if (!QFileInfo(target.path).isFile()) {
        target.error = QStringLiteral("%1: arquivo não encontrado em \"%2\".\n"
                                      "Informe o caminho completo em vestrina.INI, seção "
                                      "[Programas], chave \"%3\".")
                           .arg(button.description, target.path, button.key);
    }
    return target;
}

QString addressButtonText(const QString& programFolder)
{
    return shell::homePageText(programFolder);
}

QString startFailedText(const MenuButton& button, const QString& path)
{
    return QStringLiteral("%1: não foi possível iniciar \"%2\".").arg(button.description, path);
}

} // namespace launcher
