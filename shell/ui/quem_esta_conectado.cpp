// QuemEstaConectado: connected operators.
#include "shell/ui/quem_esta_conectado.h"

#include "shell/app_state.h"

#include "platform/access/connected_stations.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shell {

// The table is filled once here and again on each "&Atualiza".
QuemEstaConectado::QuemEstaConectado(AppState& app, QWidget* parent)
    : QDialog(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Quem está conectado"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTableWidget(0, 4, this);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Estação"), QStringLiteral("Login"),
                                       QStringLiteral("Nome"), QStringLiteral("Desde")});
    // Cells cannot be edited, and a click selects the whole row.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The Nome column takes whatever width the other columns leave.
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_list->verticalHeader()->hide();
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* refresh = new QPushButton(QStringLiteral("&Atualiza"), this);
    // Without auto-default, focusing Atualiza does not make it the button that Enter presses.
    refresh->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("&Saída"), this);
    close->setToolTip(QStringLiteral("Fecha Esta Tela"));
    buttons->addWidget(refresh);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(refresh, &QPushButton::clicked, this, &QuemEstaConectado::reload);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(600, 320);
    // The list is filled before the window first shows.
    reload();
}

void QuemEstaConectado::reload()
{
    // connectedOperators reads the data folder on each call, so each reload shows the stations
    // connected at that moment.
    const auto connected = platform::access::connectedOperators(m_app.folders.data);
    // Setting the row count first drops rows left over from an earlier, longer list; setItem then
    // replaces each cell's old item.
    m_list->setRowCount(static_cast<int>(connected.size()));
    for (int r = 0; r < m_list->rowCount(); ++r) {
        const auto& c = connected[r];
        m_list->setItem(r, 0, new QTableWidgetItem(c.station));
        m_list->setItem(r, 1, new QTableWidgetItem(c.login));
        m_list->setItem(r, 2, new QTableWidgetItem(c.name));
        // A valid time shows as day/month/year with hour and minute on a 24-hour clock; an invalid
        // one leaves the cell empty.
        const QString since = c.since.isValid()
            ? c.since.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
            : QString();
        m_list->setItem(r, 3, new QTableWidgetItem(since));
    }
}

} // namespace shell
