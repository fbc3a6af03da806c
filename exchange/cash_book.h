#pragma once
// The cash-book export: every payment received in a date range becomes one fixed-width line of
// "CAIXA.EXP" for the maker's accounting program. The file is written whole or not at all: the
// lines go to a temporary file beside it, which replaces "CAIXA.EXP" only when every line was
// written.

#include "platform/tables/status.h"

#include <QSaveFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform::tables {
class TableInstance;
class View;
}

namespace exchange {

inline constexpr char CashBookFileName[] = "CAIXA.EXP";

// One exported payment.
struct CashBookPayment {
    std::uint32_t client = 0;     // CLI:CODIGO (0 when the order or the client is missing)
    std::int32_t day = 0;         // PAG:DATAPAGAMENTO
    std::int64_t cents = 0;       // PAG:VALORPARCELA in cents
    std::int64_t order = 0;       // PAG:NUMEROSERVICO
};

// The 115 characters of a line (without its CR LF): client in 6 digits, "0000", "0000",
// "RECEBIMENTO EM: ", the date dd/mm/yyyy, three blanks, "10101001000001", fourteen zeros,
// the amount in cents in 15 digits, the first 20 characters of the shop's CNPJ padded with
// blanks, the order number in 9 digits. Nothing when the client code has more than 6 digits.
std::optional<QString> cashBookLine(const CashBookPayment& payment, const QString& cnpj);

// The shop's CNPJ from the one record of the shop settings (blank when there is none).
QString readShopCnpj(platform::tables::TableInstance& usuario);

// "É necessário cadastrar o CNPJ ...": the export refuses to run without the shop's CNPJ.
QString missingCnpjText();
QString missingCnpjCaption();

// One export, driven step by step:
//   start()  reads the shop's CNPJ, opens the payments in the date range (the dates are taken
//            here, once) and the temporary file beside `folder`/CAIXA.EXP;
//   WriteCashBookFile() counts the payments of the range for one slice of time while they are
//            not all counted, then writes the lines of the payments read in one slice (or of
//            up to `rows` payments, when above 0); Done at the end, Failed on an error;
//   finish() puts the file in place after Done with at least one line; otherwise (a failure,
//            a run given up, nothing to export) it removes the temporary file and leaves any
//            earlier "CAIXA.EXP" as it was.
// The tables are the caller's open instances of PAGAMENTO, SERVICO, CLIENTES and USUARIO.
class CashBookExport {
public:
    enum class Progress { Writing, Done, Failed };
    enum class Failure { None, NoCnpj, Read, ClientTooLarge, Write };

    CashBookExport(platform::tables::TableInstance& pagamento,
                   platform::tables::TableInstance& servico,
                   platform::tables::TableInstance& clientes,
                   platform::tables::TableInstance& usuario, QString folder, std::int32_t firstDay,
                   std::int32_t lastDay);
    ~CashBookExport();

    // Failed (with failure()) when the shop has no CNPJ, the payments cannot be read or the
    // temporary file cannot be made; nothing is written then.
    Progress start();
    Progress WriteCashBookFile(std::int64_t rows = 0);
    // True when "CAIXA.EXP" now holds this export's lines.
    bool finish();

    Progress progress() const { return m_progress; }
    Failure failure() const { return m_failure; }
    // The message of a failure: the file's error, the client whose code does not fit, the read.
    QString failureText() const;
    std::int64_t linesWritten() const { return m_lines; }
    // Whether the payments of the range are still being counted, for the progress: the first
    // steps count them for as long as a time slice lasts, and write nothing.
    bool counting() const { return m_counting; }
    int percent() const;
    QString filePath() const;

private:
    Progress fail(Failure failure, QString text);
    bool countPayment();
    std::uint32_t clientOf(std::int32_t deliverer, std::int64_t order, QString& name);

    platform::tables::TableInstance& m_pagamento;
    platform::tables::TableInstance& m_servico;
    platform::tables::TableInstance& m_clientes;
    platform::tables::TableInstance& m_usuario;
    QString m_folder;
    std::int32_t m_firstDay;
    std::int32_t m_lastDay;
    QString m_cnpj;
    std::unique_ptr<platform::tables::View> m_view;
    std::unique_ptr<QSaveFile> m_file;
    Progress m_progress = Progress::Failed;
    Failure m_failure = Failure::None;
    QString m_failureText;
    std::int64_t m_lines = 0;
    std::int64_t m_read = 0;
    std::int64_t m_expected = 0;   // payments of the range, once counted
    bool m_counting = false;
    bool m_finished = false;
};

} // namespace exchange
