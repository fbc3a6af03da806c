// The usual refusals of CUPS (through its lp, or its answer to a job), told in Portuguese.
#include "platform/textout/queue_refusal.h"

#include <QStringList>

#include <vector>

namespace platform::textout {

namespace {

// One refusal: the words of lp (or of the print service it relays) that name it, any of them,
// compared without regard to case, and what the shop is told, "%1" being the queue. The command
// is run in the C locale (printToQueue), so its words are these English ones.
struct KnownRefusal {
    QStringList words;
    const char* told;
};

const KnownRefusal& unreadableFile()
{
    // Checked first: lp names the file together with the system's reason ("No such file or
    // directory"), which must not be taken for the service's socket.
    static const KnownRefusal refusal{
        {QStringLiteral("unable to access")},
        "O arquivo preparado para a fila \"%1\" não pôde ser lido pelo programa de impressão."};
    return refusal;
}

const std::vector<KnownRefusal>& knownRefusals()
{
    static const std::vector<KnownRefusal> refusals{
        // lp says this too when the print service it asks is not there: the text cannot tell
        // the two apart, so neither is claimed.
        {{QStringLiteral("printer or class does not exist"),
          QStringLiteral("printer or class was not found"),
          QStringLiteral("unknown destination"), QStringLiteral("client-error-not-found")},
         "A fila \"%1\" não foi encontrada, ou o serviço de impressão não responde."},
        {{QStringLiteral("scheduler not responding"), QStringLiteral("scheduler is not running"),
          QStringLiteral("unable to connect"), QStringLiteral("connection refused"),
          QStringLiteral("connection timed out"), QStringLiteral("no route to host"),
          QStringLiteral("network is unreachable"), QStringLiteral("host is down"),
          QStringLiteral("service-unavailable"), QStringLiteral("service unavailable")},
         "O serviço de impressão (CUPS) não pôde ser alcançado para imprimir na fila \"%1\"."},
        {{QStringLiteral("not accepting jobs"), QStringLiteral("not-accepting-jobs")},
         "A fila \"%1\" não está aceitando trabalhos de impressão."},
        {{QStringLiteral("is not shared")},
         "A fila \"%1\" não está compartilhada para outros computadores."},
        {{QStringLiteral("forbidden"), QStringLiteral("unauthorized"),
          QStringLiteral("not authorized"), QStringLiteral("not-authorized")},
         "O serviço de impressão não permitiu que este usuário imprima na fila \"%1\"."},
        {{QStringLiteral("quota")},
         "A cota de impressão deste usuário na fila \"%1\" foi atingida."},
        {{QStringLiteral("too many active jobs"), QStringLiteral("too many jobs"),
          QStringLiteral("too-many-jobs")},
         "A fila \"%1\" já tem trabalhos demais esperando."},
    };
    return refusals;
}

bool names(const KnownRefusal& refusal, const QString& text)
{
    for (const QString& word : refusal.words) {
        if (text.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// `told` followed by the system's own words, when it said any.
QString withSystemText(const QString& told, const QString& systemText)
{
    const QString text = systemText.simplified();
    return text.isEmpty() ? told : told + QStringLiteral(" (Texto do sistema: %1)").arg(text);
}

// What the shop is told of a refusal `text` names, "%1" being the queue; that the queue refused
// the job when it names none of the usual ones.
QString toldOf(const QString& queue, const QString& text)
{
    QString told = QStringLiteral("A fila \"%1\" recusou a impressão.");
    if (names(unreadableFile(), text)) {
        told = QString::fromUtf8(unreadableFile().told);
    } else {
        for (const KnownRefusal& refusal : knownRefusals()) {
            if (names(refusal, text)) {
                told = QString::fromUtf8(refusal.told);
                break;
            }
        }
    }
    return told.arg(queue);
}

} // namespace

QString queueRefusalText(const QString& queue, const QString& commandText, int exitCode)
{
    const QString text = commandText.simplified();
    const QString told = toldOf(queue, text);
    if (text.isEmpty())
        return told
               + QStringLiteral(" (O programa de impressão terminou com o código %1, sem dizer "
                                "por quê.)")
                     .arg(exitCode);
    return withSystemText(told, text);
}

QString serviceRefusalText(const QString& queue, const QString& statusName,
                           const QString& serviceText)
{
    const QString name = statusName.simplified();
    const QString text = serviceText.simplified();
    // The status name is the same in every language; the service's words are in the user's.
    const QString told = toldOf(queue, name + u' ' + text);
    return withSystemText(told, text.isEmpty() ? name : text);
}

QString queueCommandNotStartedText(const QString& queue, const QString& program,
                                   const QString& systemText)
{
    return withSystemText(
        QStringLiteral("O programa de impressão %1 não pôde ser iniciado para imprimir na fila "
                       "\"%2\".")
            .arg(program, queue),
        systemText);
}

QString queueCommandTimedOutText(const QString& queue, int seconds)
{
    return QStringLiteral("O programa de impressão não terminou de entregar o trabalho à fila "
                          "\"%2\" em %1 s e foi interrompido.")
        .arg(seconds)
        .arg(queue);
}

} // namespace platform::textout
