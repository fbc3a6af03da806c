#pragma once
// A value the register rules refuse: the Portuguese message and the field to put the focus on.

#include <QString>

namespace registers {

struct FieldRefusal {
    QString message;
    QString field;   // the table's field name ("NOME", "NUMEROTALAO1")
};

} // namespace registers
