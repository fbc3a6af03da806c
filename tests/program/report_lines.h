#pragma once
// A report job run to its end into a recording target: the bands it printed, one log line each
// ("DETALHE: PAG:NUMEROSERVICO=160; CLI:NOME=Maria da Silva; …").

#include "platform/report/recording_target.h"
#include "shell/reporting/report_runner.h"

#include <QStringList>

namespace program_test {

inline QStringList printedBy(shell::reporting::ReportJob& job)
{
    using shell::reporting::ReadOutcome;
    QStringList log;
    if (!job.openTables())
        return {QStringLiteral("the tables did not open")};
    job.openSource();
    if (job.readNext() == ReadOutcome::Record) {
        const platform::report::ReportLayout layout = job.layout();
        platform::report::RecordingTarget target(layout);
        do {
            job.printRecord(target);
        } while (job.readNext() == ReadOutcome::Record);
        job.finish(target, true);
        log = target.log();
    }
    job.closeTables();
    return log;
}

} // namespace program_test
