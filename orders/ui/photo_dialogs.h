#pragma once
// The three small dialogs that ask the photo editor for the numbers of an image operation: the
// gamma, the level and contrast, and the new size. Each runs modally over `parent` and checks its
// values when OK is pressed. Only OK hands what was typed back in `values` and returns true;
// "Cancela", Escape and the close box leave `values` as they were and return false. The editor
// checks the ranges again itself.

#include <cstdint>

class QWidget;

namespace shell {
class ProcedureContext;
}

namespace orders {

// The values the dialogs share with the photo editor; they keep their last values between calls
// (GLO:Valor, GLO:Scanner_valor, GLO:Width and GLO:Height).
struct PhotoAdjustValues {
    double valor = 0;               // the gamma, or the level of the contrast dialog
    std::int32_t scannerValor = 0;  // the contrast
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// "Entre com um valor de 0.1 a 5": the gamma in `values.valor`.
bool Window_gamma(shell::ProcedureContext& context, QWidget* parent, PhotoAdjustValues& values);
// "Informe o nível e o contraste": `values.valor` and `values.scannerValor`.
bool Window_contraste(shell::ProcedureContext& context, QWidget* parent,
                      PhotoAdjustValues& values);
// "Entre com valor de largura e altura": `values.width` and `values.height`.
bool Window_dimensao(shell::ProcedureContext& context, QWidget* parent,
                     PhotoAdjustValues& values);

} // namespace orders
