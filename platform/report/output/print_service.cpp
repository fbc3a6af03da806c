// The print service's answers, read through its own library in the thread that printed.
#include "platform/report/output/print_service.h"

#include "platform/textout/queue_refusal.h"

#include <cups/cups.h>

namespace platform::report {

namespace {

ServiceAnswer refusedNow()
{
    const ipp_status_t status = cupsLastError();
    return {true, QString::fromUtf8(ippErrorString(status)),
            QString::fromUtf8(cupsLastErrorString())};
}

} // namespace

ServiceAnswer queueAcceptance(const QString& queue)
{
    const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
    const QByteArray instance = queue.section(u'/', 1).toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return refusedNow();
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options,
                                          dest->options);
    const QByteArray uri = cupsGetOption("printer-uri-supported", dest->num_options,
                                         dest->options);
    cupsFreeDests(1, dest);
    // A queue that does not say takes jobs.
    if (!accepting || qstricmp(accepting, "false") != 0)
        return {};
    ServiceAnswer answer{true, QString::fromUtf8(ippErrorString(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)),
                         {}};
    // The reason the queue was set to reject jobs ("cupsreject -r"; the service's own when none
    // was given) is its state message.
    if (uri.isEmpty())
        return answer;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
        if (ipp_attribute_t* message =
                ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            answer.words = QString::fromUtf8(ippGetString(message, 0, nullptr));
        ippDelete(response);
    }
    return answer;
}

bool printServiceReachable()
{
    // A connection of its own, as every request makes one: the thread's connection to the
    // service, and the error its last request left, stay as they were.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                5000, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

QString printServiceOutOfReach()
{
    return QStringLiteral("O serviço de impressão (CUPS) não pôde ser alcançado");
}

ServiceAnswer lastServiceAnswer()
{
    // Every status past the successful ones is a refusal (a redirection included: nothing was
    // taken).
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    return refusedNow();
}

QString serviceRefusal(const QString& queue, const ServiceAnswer& answer)
{
    return platform::textout::serviceRefusalText(queue, answer.statusName, answer.words);
}

} // namespace platform::report
