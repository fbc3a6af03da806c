#pragma once
// What the shop is told when the print service (CUPS, through its lp or in its answer to a job)
// refuses a job for a queue, or the print command cannot be started or does not finish: the
// usual refusals in Portuguese, each followed by the command's or the service's own words.

#include <QString>

namespace platform::textout {

// The message for a job that `lp` refused for `queue`, from what it wrote on its error output
// (`commandText`) and its exit code. A text that names one of the usual refusals (the queue
// not found, the print service out of reach, the queue not accepting jobs, this user not
// allowed, the user's quota spent, too many jobs waiting, the job's file unreadable) is said in
// Portuguese; any other says only that the queue refused the job. The command's text follows
// as "(Texto do sistema: …)", or its exit code when it wrote nothing. No cause is claimed that
// the text does not give.
QString queueRefusalText(const QString& queue, const QString& commandText, int exitCode);

// The message for a job for `queue` the print service refused in its answer: the status it
// answered by name (`statusName`, "server-error-not-accepting-jobs"), said in Portuguese as
// queueRefusalText says the same refusal, and its own words (`serviceText`, in the user's
// language) as "(Texto do sistema: …)", or the status name when it gave none.
QString serviceRefusalText(const QString& queue, const QString& statusName,
                           const QString& serviceText);

// The message for a job for `queue` whose print command `program` could not be started, with
// the system's reason (`systemText`) after it as above.
QString queueCommandNotStartedText(const QString& queue, const QString& program,
                                   const QString& systemText);

// The message for a job for `queue` whose print command had not finished after `seconds`: it
// was stopped.
QString queueCommandTimedOutText(const QString& queue, int seconds);

} // namespace platform::textout
