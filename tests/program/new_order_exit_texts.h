#pragma once
// What the clerk reads at a way out of a new order, as the program's message box is given it
// ("|" a line break): the refusals of each set of rights on the order form, and the notice of an
// order left stored and incomplete (its number for %1).

#include <QString>

namespace new_order_exit_texts {

inline const QString TypingQuestion =
    QStringLiteral("Você deseja gravar as alteraçãoes deste registro?");
inline const QString Unfinished =
    QStringLiteral("Você não pode sair enquanto não Finalizar o Recebimento");
inline const QString UnfinishedCancelIt =
    QStringLiteral("Você não pode sair enquanto não Finalizar o Recebimento.|Sem permissão para "
                   "finalizá-lo, cancele-o com o botão \"Cancela\".");
inline const QString CancelFirst = QStringLiteral("Cancele o recebimento antes de sair");
inline const QString LeftIncomplete =
    QStringLiteral("O recebimento %1 fica gravado como INCOMPLETO, com suas peças e pagamentos: "
                   "você não tem permissão para finalizá-lo nem para cancelá-lo.|Um usuário com "
                   "permissão para finalizar deve abri-lo em \"A-Cadastros\", \"9-Movimento\", "
                   "com F4 (Altera), e finalizá-lo com F11.");

} // namespace new_order_exit_texts
