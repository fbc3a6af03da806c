// Rights of the logged operator, the access-denied message and the station's login state.
#include "shell/access_rights.h"

#include "shell/app_state.h"
#include "startup/message_sink.h"
#include "startup/table_opening.h"

#include "platform/access/connected_stations.h"
#include "platform/tables/restore_mark.h"

#include <QLoggingCategory>

namespace shell {

namespace {
Q_LOGGING_CATEGORY(lcRights, "vestrina.access")
}

QString AccessRights::accessRestrictedText()
{
    return QStringLiteral("Acesso restrito: você não tem permissão para esta rotina.\n"
                          "Peça a um administrador que libere o acesso.");
}

platform::access::AccessStore AccessRights::store() const
{
    return platform::access::AccessStore(m_app.folders.data, m_app.passwordCost);
}

platform::access::Session AccessRights::session() const
{
    const auto& s = m_app.operatorSession;
    return {static_cast<std::int32_t>(s.id), s.login, s.name, s.administrator};
}

std::uint32_t AccessRights::accessMask(const QString& procedure, const QString& items) const
{
    const auto who = session();
    if (!who.isValid())
        return 0;
    platform::access::AccessResult error;
    const auto mask =
        store().rightsFor(who.operatorId, procedure, platform::access::RightsItems::parse(items),
                          &error);
    if (!error)
        qCWarning(lcRights) << "direitos de" << procedure << "não lidos:" << error.message;
    // A restore begun in the folder while this station works in it: the procedure is not
    // refused in silence as if the right were missing; the folder's state is told, and the
    // program ends.
    if (platform::tables::refusedForUnfinishedRestore(error.status) && m_app.messages
        && m_app.halt)
        startup::RefuseUnfinishedRestore(*m_app.messages, *m_app.halt, error.status);
    return mask;
}

void AccessRights::showAccessRestricted() const
{
    if (!m_app.messages)
        return;
    startup::MessageRequest request;
    request.text = accessRestrictedText();
    request.caption = QStringLiteral("Acesso restrito");
    request.icon = startup::MessageIcon::Stop;
    request.buttons = {startup::MessageButton::Ok};
    m_app.messages->show(request);
}

void AccessRights::logIn(const platform::access::Session& session)
{
    m_app.operatorSession = {session.operatorId, session.login, session.name,
                             session.administrator};
    if (m_app.stationMark) {
        if (m_app.stationMark->update(session))
            return;
        m_app.stationMark.reset();
    }
    QString error;
    auto mark = platform::access::StationMark::connect(m_app.folders.data, m_app.stationName,
                                                       session, &error);
    if (!mark) {
        // The login stands; only the list of connected stations misses this one. The operator
        // is told, since a refused mark may be a link someone planted in the shared folder.
        qCWarning(lcRights) << error;
        if (m_app.messages)
            m_app.messages->show({error, QStringLiteral("Aviso"),
                                  startup::MessageIcon::Exclamation, {startup::MessageButton::Ok},
                                  startup::MessageButton::Ok});
    }
    m_app.stationMark = std::move(mark);
}

void AccessRights::logout()
{
    m_app.operatorSession = {};
    m_app.stationMark.reset();
}

} // namespace shell
