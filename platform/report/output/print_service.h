#pragma once
// What the print service (CUPS) answers about a queue and about a job sent to it: a page job
// counts as printed only when the service took it.

#include <QString>

namespace platform::report {

// The print service's answer: taken, or refused with the status it answered by name
// ("server-error-not-accepting-jobs") and its own words (in the user's language).
struct ServiceAnswer {
    bool refused = false;
    QString statusName;
    QString words;
};

// Asks the print service whether `queue` ("name" or "name/instance") accepts jobs now, what
// `lpstat -a` shows. A queue only paused still takes jobs and keeps them: it is not refused. A
// queue the service does not know, and a service out of reach, are refused with its answer.
// The request is this thread's last one to the service.
ServiceAnswer queueAcceptance(const QString& queue);

// Whether the print service can be reached now: false when no connection to it can be made
// (not running, its socket gone, its host down). A service that answers with no queue is
// reached: this tells "no printer installed" from "the service is not there".
bool printServiceReachable();

// What the shop is told when the print service cannot be reached, naming no queue: a sentence
// without its full stop, for the caller to go on.
QString printServiceOutOfReach();

// The print service's answer to the last request this thread made to it: for a QPrinter on a
// queue, the job its painting sent when it ended.
ServiceAnswer lastServiceAnswer();

// The message for a job for `queue` the service refused, in Portuguese with the service's own
// words after.
QString serviceRefusal(const QString& queue, const ServiceAnswer& answer);

} // namespace platform::report
