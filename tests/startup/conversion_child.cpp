// A station converting the SERVICO file of a folder, stopped where the test asks, as a crash
// would stop it: "copia N" once N records are copied, "gravado", "reserva" or "trocado" at that
// moment of the copy's end, "fim" never (the test kills it when it likes: the station says
// "passo" after each step of the copy), "lento" never either, taking 10 ms more per step (a
// large file on a slow disk, for another station to meet), "demora" holding the file 5 s
// before its copy, once it has said "segurando" (a station slow to start its copy). Ends with 3
// when stopped, 0 when converted, 2 after a message.
#include "startup/layout_conversion.h"
#include "tests/startup/printing_sink.h"
#include "tests/support/station_output.h"

#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr int Stopped = 3;

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 1;
    const std::string stop = argv[2];
    const long long stopAfter = argc > 3 ? std::stoll(argv[3]) : -1;
    const std::map<std::string, startup::CopyMoment> moments = {
        {"gravado", startup::CopyMoment::Committed},
        {"reserva", startup::CopyMoment::BackupKept},
        {"trocado", startup::CopyMoment::Replaced}};

    startup_test::PrintingSink sink;
    startup::LayoutConversion conv{sink, QString::fromLocal8Bit(argv[1])};
    conv.runCopy = [&](startup::LayoutCopy& copy, const QString&) {
        while (copy.step() == startup::LayoutCopy::Progress::Copying) {
            if (stop == "copia" && copy.copied() >= stopAfter)
                ::_exit(Stopped);
            if (stop == "fim" || stop == "lento")
                test_support::say("passo");
            if (stop == "lento")
                ::usleep(10000);
        }
    };
    conv.probe = [&](startup::CopyMoment moment) {
        if (stop == "demora" && moment == startup::CopyMoment::Held) {
            test_support::say("segurando");
            ::sleep(5);
        }
        const auto it = moments.find(stop);
        if (it != moments.end() && it->second == moment)
            ::_exit(Stopped);
    };
    return startup::UpgradeServicoLayouts(conv) == startup::LayoutUpgrade::Converted ? 0 : 2;
}
