#pragma once
// The operator store of a test data folder: an administrator "gerente" and a counter clerk
// "caixa", passwords "senha-forte-1" and "senha-forte-2".

#include "platform/access/access_store.h"

#include <gtest/gtest.h>

namespace bulkdelete_test {

inline const QString AdminPassword = QStringLiteral("senha-forte-1");
inline const QString ClerkPassword = QStringLiteral("senha-forte-2");

inline void addOperators(const QString& folder)
{
    platform::access::AccessStore store(folder, platform::access::HashCost::minimum());
    const auto admin = store.createFirstAdministrator(QStringLiteral("gerente"),
                                                      QStringLiteral("Gerente"), AdminPassword,
                                                      AdminPassword);
    ASSERT_TRUE(admin);
    ASSERT_TRUE(store.addOperator(admin.session, {QStringLiteral("caixa"), QStringLiteral("Caixa"),
                                                  false, ClerkPassword, ClerkPassword}));
}

} // namespace bulkdelete_test
