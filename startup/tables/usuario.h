#pragma once
// USUARIO, the shop's settings in a single record (prefix USU). It holds no users.
// Fields marked reserved are used by no procedure; they keep their place because stored files
// have them.

#include "platform/tables/typed.h"

namespace startup {

struct UsuarioRecord {
    QString usuarioEmpresa;                      // STRING(50) company name ("Empresa:")
    QString usuarioEndereco;                     // STRING(50) printed on the order notes
    QString usuarioEndereco2;                    // reserved
    QString usuarioBairro;                       // STRING(15)
    QString usuarioBairro2;                      // reserved
    QString usuarioCidade;                       // STRING(15)
    QString usuarioCidade2;                      // reserved
    QString usuarioEstado;                       // STRING(2)
    QString usuarioEstado2;                      // reserved
    QString usuarioCep;                          // STRING(8)
    QString usuarioCep2;                         // reserved
    QString usuarioEmprResu;                     // STRING(30) abbreviation ("Abreviatura:")
    QString usuarioCgc;                          // STRING(25) company tax number ("CNPJ:")
    QString usuarioCgc2;                         // reserved
    QString usuarioInscrEst;                     // STRING(20) state registration
    QString usuarioInscrMun;                     // STRING(20) municipal registration
    QString usuarioInscrMun2;                    // reserved
    QString usuarioTels;                         // STRING(30) printed on the order notes
    QString usuarioTels2;                        // reserved
    QString usuarioFax;                          // STRING(14)
    QString usuarioFax2;                         // reserved
    platform::Decimal<11, 2> saldoAnterior;      // reserved
    QString email;                               // STRING(30) reserved
    QString email2;                              // reserved
    QString tipoDoEstabelecimento;               // STRING(10) reserved
    std::uint8_t modemPorta = 0;                 // reserved
    std::int32_t modemVelocidade = 0;            // left-margin adjustment of the receipt coil
    std::uint8_t modemDataBits = 0;              // reserved
    std::uint8_t modemStopBits = 0;              // reserved
    QString modemParidade;                       // STRING(1) reserved
    QString rodapeCupom1;                        // STRING(40) receipt footer lines, reserved
    QString rodapeCupom2;
    QString rodapeCupom3;
    QString rodapeCupom4;
    QString rodapeCupom5;
    QString rodapeCupom6;
    QString rodapeCupom7;
    QString rodapeCupom8;
    QString trocaTurno;                          // STRING(1) reserved
    platform::ClockTime horaFechamentoZ;         // LONG, reserved
    platform::DayNumber dataInicioVerao;         // LONG, reserved
    platform::DayNumber dataFimVerao;            // LONG, reserved
    QString autorEmpresa;                        // STRING(40) the system maker's company
    QString autorEndereco;                       // STRING(40)
    QString autorBairro;                         // STRING(15)
    QString autorCidade;                         // STRING(15)
    QString autorEstado;                         // STRING(2)
    QString autorCep;                            // STRING(8)
    QString autorTelefone;                       // STRING(10)
    QString autorFax;                            // STRING(10)
    QString fundoPrincipal;                      // STRING(160) reserved
    QString fundoJanela;                         // STRING(160) reserved
    std::uint8_t enterTab = 0;                   // 1: Enter moves to the next field
    QString mensagem1;                           // STRING(70) order-note message lines; the
    QString mensagem2;                           // form and the notes use the first three
    QString mensagem3;
    QString mensagem4;
    QString mensagem5;
    QString mensagem6;
    QString mensagem7;
    std::uint8_t imprimeNota = 0;                // print the note when an intake is finished
    std::uint8_t imprimeDuasVias = 0;            // receipt in two copies
    std::int16_t qtdadeDiasEntrega = 0;          // days from intake to promised delivery
    platform::Decimal<5, 2> percentualDomicilio; // home-delivery surcharge in percent
    QString penduradaDobrada;                    // STRING(10) "P" pendurada, "D" dobrada
    std::uint8_t imprimeObsCouro = 0;
    std::uint8_t imprimeVistoria = 0;
    std::uint8_t tipoImpressora = 0;             // 1 coil on a port, 2 A4, 3 coil via printer
    std::uint8_t usaCep = 0;                     // postal-code lookup in use
    QString horario;                             // STRING(42) opening hours Monday to Friday
    QString horario1;                            // STRING(42) on Saturday
    std::uint8_t previsaoRol = 0;                // preview the note before printing
    std::uint8_t etiquetaPorta = 0;              // tag printer port
    std::uint8_t rolPorta = 0;                   // 1 LPT1, 2 LPT2, 3 COM1 ... 6 COM4
    std::uint8_t imprimeEtiqueta = 0;
    QString etiquetaImpressora;                  // STRING(255) printer for washable tags
    QString rolImpressora;                       // STRING(255) printer for the receipts
    platform::Decimal<13, 0> numSangria;         // number of the last cash withdrawal
};

const platform::tables::TableDef<UsuarioRecord>& usuarioTable();

} // namespace startup
