#pragma once
// ListagemClientes: the clients of a range of neighbourhoods or postal codes (or all), five
// lines each: name, address, phones, birth date, credit status, tax numbers and e-mail.

#include "shell/reporting/report_frame.h"

#include "platform/report/band_values.h"
#include "platform/report/report_layout.h"

#include <memory>
#include <vector>

namespace shell {
struct ReportRange;
}

namespace startup {
struct ClientesRecord;
}

namespace reports {

shell::reporting::ReportProcedureSettings listagemClientesSettings();
// The job in `context`: CLIENTES and USUARIO; the clients of the range clientRangeSource()
// gives.
std::unique_ptr<shell::reporting::ReportJob> makeListagemClientes(shell::ProcedureContext& context,
                                                               const shell::ReportRange& range);

// The clients a range takes, by GLO:BAIRROCEP: "C" the postal codes GLO:CEP1 to GLO:CEP2 in
// postal-code order; "B" the neighbourhoods GLO:BAIRRO1 to GLO:BAIRRO2 (accents and case apart)
// in neighbourhood order; anything else every client in record order. Bounds are inclusive;
// clients with a blank neighbourhood or postal code are among them (the keys leave them out,
// so the orders are made for the run).
shell::reporting::ReportSource clientRangeSource(const shell::ReportRange& range);

// The client heading's columns and the lines of a client (`lines`: 3 or 5) over CLI: values.
std::vector<platform::report::ReportElement> clientHeadings();
platform::report::Band clientBand(const QString& name, int lines, const QString& statusField);
// The values of the first three lines of a client, its status aside.
platform::report::BandValues clientValues(const startup::ClientesRecord& client);

} // namespace reports
