// The operators store: login, operator upkeep and rights, over OPERADOR and DIREITOS.
#include "platform/access/access_store.h"

#include "platform/access/access_tables.h"
#include "platform/files/file_lock.h"
#include "platform/files/regular_file.h"
#include "platform/tables/held_open.h"
#include "platform/tables/restore_mark.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <optional>

namespace platform::access {

namespace {

Q_LOGGING_CATEGORY(lcAccess, "vestrina.access")

using namespace platform::tables;

// The wait, in milliseconds, handed to the transaction that beginChange starts over both tables.
constexpr int TransactionWaitMs = 2000;

// How long an operation waits for the tables while another open holds them (a backup copying
// the folder), as an open waits for a lock.
constexpr int HeldTableWaitMs = 3000;

// Guards the creation of the two tables, so that two stations starting on an empty folder never
// both create (and so replace) them.
const QString CreationGuard = QStringLiteral("ACESSO.lck");

// A refusal carries only a reason and a message. Its status is ok because nothing failed in
// storage.
AccessResult refused(Refusal why, QString message)
{
    return AccessResult{why, std::move(message), Status::ok()};
}

// Maps a storage status to the store's answer. A duplicate key means the login is already in use,
// and a value that does not fit is bad input; anything else is logged and reported as a storage
// failure.
AccessResult fromStatus(const Status& s)
{
    if (s.is(Code::DuplicateKey))
        return refused(Refusal::DuplicateLogin,
                       QStringLiteral("Já existe um operador com este login."));
    if (s.is(Code::ValueDoesNotFit))
        return refused(Refusal::InvalidInput, QStringLiteral("O login ou o nome tem caracteres "
                                                             "que não podem ser gravados."));
    qCWarning(lcAccess) << "cadastro de operadores:" << s.runtimeCode << s.runtimeText
                        << s.engineText;
    // A table held by another open gets its own message, which tells the user to wait and try
    // again.
    if (s.heldElsewhere)
        return AccessResult{Refusal::Storage,
                            QStringLiteral("O cadastro de operadores está em uso por outra "
                                           "estação ou por uma cópia da pasta.\nEspere que ela "
                                           "termine e tente novamente."),
                            s};
    // Our own refusals carry their reason (a file, or why it was not used) as the detail.
    const QString detail = s.engineCode == 0 && !s.engineText.isEmpty()
        ? QStringLiteral("\n") + s.engineText
        : QString();
    return AccessResult{
        Refusal::Storage,
        QStringLiteral("Não foi possível ler ou gravar o cadastro de operadores: %1.%2")
            .arg(s.runtimeText, detail),
        s};
}

AccessResult notAdministrator()
{
    return refused(Refusal::NotAdministrator,
                   QStringLiteral("Esta operação é reservada aos administradores."));
}

AccessResult notFound()
{
    return refused(Refusal::NotFound, QStringLiteral("Este operador não está mais cadastrado."));
}

// The password hash could not be made (out of memory for its cost): nothing is stored.
AccessResult passwordNotProtected()
{
    return refused(Refusal::Storage, QStringLiteral("Não foi possível proteger a senha."));
}

AccessResult wrongCredentials()
{
    return refused(Refusal::WrongCredentials, QStringLiteral("Login ou senha inválidos."));
}

// Checks for categories Cc and Cf, so a tab, a newline or a zero-width space in a login or a name
// makes checkFields refuse it.
bool hasControlCharacters(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return true;
    return false;
}

// Holds an open-file-description lock on the creation guard while alive. The guard is taken
// only as a regular file of its own, never through a link planted under its name.
class CreationLock {
public:
    explicit CreationLock(const QString& folder)
    {
        // The guard file is opened, and made if it is absent, before anything is locked.
        files::OpenedFile guard = files::openRegularFile(QDir(folder).filePath(CreationGuard),
                                                         files::OpenMode::ReadWriteCreate);
        if (!guard) {
            m_error = guard.error;
            return;
        }
        // waitLock blocks until the exclusive lock is granted. errno is read right after the
        // failure, before any other call can change it.
        if (!files::waitLock(guard.fd.get(), files::LockType::Exclusive)) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // The lock is held as long as this descriptor stays open, that is, until the CreationLock
        // is destroyed.
        m_fd = std::move(guard.fd);
    }
    bool held() const { return bool(m_fd); }
    const QString& error() const { return m_error; }

private:
    files::FileDescriptor m_fd;
    QString m_error;
};

// Creates whichever of the two tables is missing; an existing file is never replaced.
Status ensureTables(const QString& folder)
{
    const std::pair<const TableDecl*, QString> files[] = {
        {&operadorTable().decl(), tableFilePath(folder, operadorTable().decl().fileName)},
        {&direitosTable().decl(), tableFilePath(folder, direitosTable().decl().fileName)}};
    // The usual case, with both files present, takes no lock.
    if (QFile::exists(files[0].second) && QFile::exists(files[1].second))
        return Status::ok();
    if (!QDir(folder).exists())
        return Status::error(Code::PathNotFound, folder);
    // The lock is held until the function returns, after any new file has been closed.
    const CreationLock guard(folder);
    if (!guard.held())
        return Status::error(Code::AccessDenied, guard.error());
    TableSet set(folder);
    for (const auto& [decl, path] : files) {
        // Checked again under the lock, because another station may have made the file while this
        // one waited.
        if (QFile::exists(path))
            continue;
        if (auto s = set.instance(*decl).create(); !s)
            return s;
        // Closed at once; the operation's own Tables opens it again, shared.
        set.instance(*decl).close();
    }
    return Status::ok();
}

// Both codes mean that a scan or a lookup found nothing more; neither is a failure.
bool endOfFile(const Status& s)
{
    return s.is(Code::RecordNotAvailable) || s.is(Code::RecordNotFound);
}

// Both tables of one operation, opened shared in their own context.
struct Tables {
    // Declared before the two references, which the constructor's initializer list binds to it.
    TableSet set;
    Table<OperadorRecord>& ope;
    Table<DireitosRecord>& dir;

    explicit Tables(const QString& folder)
        : set(folder), ope(set.table(operadorTable())), dir(set.table(direitosTable()))
    {
    }

    // Opens both tables; with `create`, missing ones are made first. `missing` tells a store
    // that was never started (no OPERADOR file) from a failure.
    Status open(bool create, bool* missing = nullptr)
    {
        if (missing)
            *missing = false;
        // A folder in the middle of a restore: not even the creation guard is made in it.
        if (auto s = unfinishedRestoreRefusal(set.dataFolder()); !s)
            return s;
        // DIREITOS is made again beside an existing OPERADOR; OPERADOR only when asked.
        if (create || QFile::exists(ope.filePath())) {
            // A missing OPERADOR with `create` false skips this step, so the open below reports
            // FileNotFound.
            if (auto s = ensureTables(set.dataFolder()); !s)
                return s;
        }
        // Each table waits up to HeldTableWaitMs while another open holds it. Only OPERADOR's
        // FileNotFound marks the store as missing; any failure on DIREITOS is reported as a
        // failure.
        if (auto s = openWhenLetGo(ope, OpenMode::Shared, HeldTableWaitMs); !s) {
            if (missing && s.is(Code::FileNotFound))
                *missing = true;
            return s;
        }
        return openWhenLetGo(dir, OpenMode::Shared, HeldTableWaitMs);
    }

    // Opens both tables (`create`: missing ones made first) and begins a transaction over them,
    // which rolls back unless commit() is reached.
    AccessResult beginChange(bool create)
    {
        if (auto s = open(create); !s)
            return fromStatus(s);
        // Begun only after both tables have opened, so one transaction covers OPERADOR and
        // DIREITOS together.
        m_change.emplace(set, std::vector<TableInstance*>{&ope, &dir}, TransactionWaitMs);
        return m_change->status() ? AccessResult{} : fromStatus(m_change->status());
    }

    AccessResult commit()
    {
        // Valid only after a successful beginChange, which is what fills m_change.
        if (auto c = m_change->commit(); !c)
            return fromStatus(c);
        return {};
    }

    // Reads the operator with that code into ope.rec.
    Status getOperator(std::int32_t id)
    {
        // The record is cleared before the key field is set, so no value from an earlier read
        // stays in the buffer.
        ope.rec = OperadorRecord{};
        ope.rec.codigo = id;
        return ope.get(QString::fromLatin1(OperadorCodigoKey));
    }

    // The same, as the store answers: `gone` when there is no such operator.
    AccessResult readOperator(std::int32_t id, const AccessResult& gone)
    {
        if (auto g = getOperator(id); !g)
            return endOfFile(g) ? gone : fromStatus(g);
        return {};
    }

    Status getByLogin(const QString& login)
    {
        ope.rec = OperadorRecord{};
        ope.rec.login = login;
        return ope.get(QString::fromLatin1(OperadorLoginKey));
    }

    // The administrators' codes.
    Status administrators(std::vector<std::int32_t>& out)
    {
        out.clear();
        if (auto s = ope.setKey(QString::fromLatin1(OperadorCodigoKey)); !s)
            return s;
        Status s;
        // Walks every operator in code order; running off the end counts as success.
        while ((s = ope.next()))
            if (ope.rec.administrador)
                out.push_back(ope.rec.codigo);
        return s.is(Code::RecordNotAvailable) || s.is(Code::RecordNotFound) ? Status::ok() : s;
    }

    Status nextCode(std::int32_t& code)
    {
        if (auto s = ope.setKey(QString::fromLatin1(OperadorCodigoKey)); !s)
            return s;
        // After setKey, previous() reads the last record in code order, so the new code is the
        // highest one plus one: codes 1, 2 and 5 give 6. Gaps are never reused, and an empty table
        // gives 1.
        const Status s = ope.previous();
        if (s) {
            code = ope.rec.codigo + 1;
            return Status::ok();
        }
        code = 1;
        return s.is(Code::RecordNotAvailable) || s.is(Code::RecordNotFound) ? Status::ok() : s;
    }

    // Removes every rights row of the operator.
    Status removeRights(std::int32_t id)
    {
        dir.rec = DireitosRecord{};
        dir.rec.operador = id;
        // Positions at the first rights row of `id` in DIREITOS key order. The scan stops at the
        // first row belonging to another operator.
        if (auto s = dir.setKeyFrom(QString::fromLatin1(DireitosKey), {std::int64_t{id}}); !s)
            return s;
        std::vector<std::int64_t> rows;
        Status s;
        while ((s = dir.next()) && dir.rec.operador == id)
            rows.push_back(dir.currentRecord());
        if (!s && !s.is(Code::RecordNotAvailable) && !s.is(Code::RecordNotFound))
            return s;
        // Rows are removed only after the scan has ended, each one read again by its position
        // first.
        for (const auto row : rows) {
            if (auto g = dir.getPosition(row); !g)
                return g;
            if (auto r = dir.remove(); !r)
                return r;
        }
        return Status::ok();
    }

private:
    std::optional<Transaction> m_change;   // last, so that it rolls back while the tables live
};

Session sessionOf(const OperadorRecord& r)
{
    // Any nonzero administrador value counts as an administrator.
    return Session{r.codigo, r.login, r.nome, r.administrador != 0};
}

// Refuses a change or deletion that takes the administrator right from `id` when it is the
// last administrator: the store must always keep one.
AccessResult keepAnAdministrator(Tables& t, std::int32_t id)
{
    std::vector<std::int32_t> admins;
    if (auto s = t.administrators(admins); !s)
        return fromStatus(s);
    // With admins {3} and id 3, the change is refused; with {3, 7}, it goes through. The list is
    // read inside the caller's transaction.
    if (admins.size() == 1 && admins.front() == id)
        return refused(Refusal::LastAdministrator,
                       QStringLiteral("É preciso manter pelo menos um administrador."));
    return {};
}

AccessResult checkProcedure(const QString& procedure)
{
    // A procedure name that is blank after trimming, or longer than ProcedureSize after trimming,
    // is refused.
    if (procedure.trimmed().isEmpty() || procedure.trimmed().size() > ProcedureSize)
        return refused(Refusal::InvalidInput, QStringLiteral("Nome de rotina inválido."));
    return {};
}

} // namespace

// The cost is passed to every hashPassword and hashNeedsRenewal call this store makes.
AccessStore::AccessStore(QString dataFolder, HashCost cost)
    : m_folder(std::move(dataFolder)), m_cost(cost)
{
}

QString AccessStore::operatorsFile() const
{
    return tableFilePath(m_folder, operadorTable().decl().fileName);
}

AccessResult AccessStore::checkNewPassword(const QString& password, const QString& confirmation)
{
    // Lengths count the QString's UTF-16 code units. "Too short" is reported before "too long",
    // and both before a confirmation that does not match.
    if (password.size() < MinPasswordLength)
        return refused(Refusal::InvalidInput,
                       QStringLiteral("A senha precisa ter pelo menos %1 caracteres.")
                           .arg(MinPasswordLength));
    if (password.size() > MaxPasswordLength)
        return refused(Refusal::InvalidInput,
                       QStringLiteral("A senha pode ter no máximo %1 caracteres.")
                           .arg(MaxPasswordLength));
    if (password != confirmation)
        return refused(Refusal::InvalidInput,
                       QStringLiteral("A confirmação não confere com a senha."));
    return {};
}

QString AccessStore::shortPasswordQuestion()
{
    return QStringLiteral("A sua senha tem menos de %1 caracteres e pode ser descoberta com "
                          "facilidade.\nDeseja trocá-la agora?")
        .arg(MinPasswordLength);
}

AccessResult AccessStore::checkFields(const OperatorFields& fields, bool passwordRequired) const
{
    const QString login = fields.login.trimmed();
    const QString name = fields.name.trimmed();
    // The login and the name are checked trimmed, which is also how they are stored.
    if (login.isEmpty())
        return refused(Refusal::InvalidInput, QStringLiteral("Informe o login."));
    if (login.size() > LoginSize)
        return refused(Refusal::InvalidInput,
                       QStringLiteral("O login pode ter no máximo %1 caracteres.").arg(LoginSize));
    if (name.isEmpty())
        return refused(Refusal::InvalidInput, QStringLiteral("Informe o nome."));
    if (name.size() > NameSize)
        return refused(Refusal::InvalidInput,
                       QStringLiteral("O nome pode ter no máximo %1 caracteres.").arg(NameSize));
    if (hasControlCharacters(login) || hasControlCharacters(name))
        return refused(Refusal::InvalidInput,
                       QStringLiteral("O login e o nome não podem ter caracteres de controle."));
    // When no password is required, one is checked only if either password field was filled.
    // Leaving both empty keeps the stored hash in changeOperator.
    if (passwordRequired || !fields.password.isEmpty() || !fields.confirmation.isEmpty())
        return checkNewPassword(fields.password, fields.confirmation);
    return {};
}

int AccessStore::operatorCount(AccessResult* error) const
{
    Tables t(m_folder);
    bool missing = false;
    if (auto s = t.open(false, &missing); !s) {
        // A store that was never started counts as 0 operators with no error. Any failure returns
        // -1 and fills `error` when it is given.
        if (missing)
            return 0;
        if (error)
            *error = fromStatus(s);
        return -1;
    }
    Status s;
    const auto n = t.ope.records(&s);
    if (!s) {
        if (error)
            *error = fromStatus(s);
        return -1;
    }
    return static_cast<int>(n);
}

LoginResult AccessStore::createFirstAdministrator(const QString& login, const QString& name,
                                                  const QString& password,
                                                  const QString& confirmation)
{
    const OperatorFields fields{login, name, true, password, confirmation};
    if (auto check = checkFields(fields, true); !check)
        return {{}, check};
    // The hash is made before the transaction begins, so the hashing time is not spent while the
    // tables are held.
    const auto hash = hashPassword(password, m_cost);
    if (!hash)
        return {{}, passwordNotProtected()};

    Tables t(m_folder);
    // With `create` true, a fresh folder gets both tables made first.
    if (auto begun = t.beginChange(true); !begun)
        return {{}, begun};
    // Checked inside the transaction: two stations may both have seen an empty store.
    Status s;
    if (t.ope.records(&s) != 0 || !s) {
        if (!s)
            return {{}, fromStatus(s)};
        // Another station has already added an operator, so this one is told to log in instead.
        return {{}, refused(Refusal::AlreadyStarted,
                            QStringLiteral("O primeiro administrador já foi cadastrado em outra "
                                           "estação. Entre com o seu login e a sua senha."))};
    }
    // The first administrator always gets code 1 and an administrator flag of 1.
    t.ope.rec = OperadorRecord{1, login.trimmed(), name.trimmed(), QString::fromLatin1(*hash), 1};
    if (auto a = t.ope.add(); !a)
        return {{}, fromStatus(a)};
    if (auto c = t.commit(); !c)
        return {{}, c};
    qCInfo(lcAccess) << "primeiro administrador cadastrado:" << t.ope.rec.login;
    return {sessionOf(t.ope.rec), {}};
}

LoginResult AccessStore::login(const QString& login, const QString& password) const
{
    const QString wanted = login.trimmed();
    // An overlong password is refused before any lookup or hashing, which keeps every hashed input
    // within MaxPasswordLength.
    if (password.size() > MaxPasswordLength) {
        qCInfo(lcAccess) << "login recusado";
        return {{}, wrongCredentials()};
    }
    Tables t(m_folder);
    bool missing = false;
    // A store that was never started is not an error here; it is treated as an unknown login.
    if (auto s = t.open(false, &missing); !s && !missing)
        return {{}, fromStatus(s)};
    Status found = Status::error(Code::RecordNotFound);
    // A blank or overlong login is never looked up, so it fails as "not found".
    if (!missing && !wanted.isEmpty() && wanted.size() <= LoginSize) {
        // Watched, so that renewing the hash never writes over a change made after this read.
        t.ope.watch();
        found = t.getByLogin(wanted);
    }
    // Only a real storage failure is reported. "Not found", end of file and a login that cannot be
    // stored all become wrong credentials below.
    if (!found && !endOfFile(found) && !found.is(Code::ValueDoesNotFit))
        return {{}, fromStatus(found)};
    if (!found) {
        // The same work as a check, so the time taken does not tell which logins exist.
        (void)hashPassword(password, m_cost);
        qCInfo(lcAccess) << "login recusado";
        return {{}, wrongCredentials()};
    }
    const QByteArray stored = t.ope.rec.hashSenha.toLatin1();
    if (!passwordMatches(password, stored)) {
        qCInfo(lcAccess) << "login recusado";
        return {{}, wrongCredentials()};
    }
    if (hashNeedsRenewal(stored, m_cost)) {
        // Best effort: a failure leaves the older hash, which still works. The row is written
        // only while it is still the one read above: when an administrator changed the password
        // (or anything else) meanwhile, the put is refused and the administrator's change stays.
        if (const auto renewed = hashPassword(password, m_cost)) {
            const OperadorRecord read = t.ope.rec;
            t.ope.rec.hashSenha = QString::fromLatin1(*renewed);
            if (const Status p = t.ope.put(); !p) {
                qCInfo(lcAccess) << "renovação da senha deixada de lado:" << p.runtimeCode;
                // The record as read is put back, so the session below is built from the stored
                // row and not from the unsaved hash.
                t.ope.rec = read;
            }
        }
    }
    qCInfo(lcAccess) << "operador entrou:" << t.ope.rec.login;
    // The third value flags a password shorter than MinPasswordLength, so the caller can offer the
    // change that shortPasswordQuestion asks about.
    return {sessionOf(t.ope.rec), {}, password.size() < MinPasswordLength};
}

bool AccessStore::confirmPassword(const Session& session, const QString& password) const
{
    Tables t(m_folder);
    // Any failure here answers false: an invalid session, an unreadable store, or an operator that
    // is no longer there.
    if (!session.isValid() || !t.open(false) || !t.getOperator(session.operatorId))
        return false;
    return passwordMatches(password, t.ope.rec.hashSenha.toLatin1());
}

AccessResult AccessStore::changePassword(const Session& session, const QString& current,
                                         const QString& newPassword, const QString& confirmation)
{
    if (auto check = checkNewPassword(newPassword, confirmation); !check)
        return check;
    // The current password is checked in a read of its own, before the transaction begins.
    if (!confirmPassword(session, current))
        return refused(Refusal::WrongCredentials, QStringLiteral("A senha atual não confere."));
    const auto hash = hashPassword(newPassword, m_cost);
    if (!hash)
        return passwordNotProtected();
    Tables t(m_folder);
    if (auto begun = t.beginChange(false); !begun)
        return begun;
    // The operator is read again inside the transaction; one removed meanwhile gives notFound.
    if (auto read = t.readOperator(session.operatorId, notFound()); !read)
        return read;
    t.ope.rec.hashSenha = QString::fromLatin1(*hash);
    if (auto p = t.ope.put(); !p)
        return fromStatus(p);
    if (auto c = t.commit(); !c)
        return c;
    qCInfo(lcAccess) << "senha trocada pelo operador:" << t.ope.rec.login;
    return {};
}

AccessResult AccessStore::refresh(Session& session) const
{
    Tables t(m_folder);
    if (auto s = t.open(false); !s)
        return fromStatus(s);
    if (auto read = t.readOperator(session.operatorId, notFound()); !read)
        return read;
    // The session takes the stored login, name and administrator flag, which an administrator may
    // have changed since the login.
    session = sessionOf(t.ope.rec);
    return {};
}

AccessResult AccessStore::requireAdministrator(const Session& by) const
{
    if (!by.isValid())
        return notAdministrator();
    Tables t(m_folder);
    if (auto s = t.open(false); !s)
        return fromStatus(s);
    // An operator who is no longer stored is refused as not being an administrator.
    if (auto read = t.readOperator(by.operatorId, notAdministrator()); !read)
        return read;
    return t.ope.rec.administrador ? AccessResult{} : notAdministrator();
}

std::map<std::int32_t, QString> AccessStore::operatorNames(AccessResult* error) const
{
    std::map<std::int32_t, QString> out;
    auto fail = [&](AccessResult r) {
        if (error)
            *error = std::move(r);
        return std::map<std::int32_t, QString>{};
    };
    Tables t(m_folder);
    if (auto s = t.open(false); !s)
        return fail(fromStatus(s));
    // Physical order reads every row regardless of any key. The map sorts by code, and a repeated
    // code keeps the last name read.
    t.ope.setPhysical();
    Status s;
    while ((s = t.ope.next()))
        out[t.ope.rec.codigo] = t.ope.rec.nome.trimmed();
    if (!endOfFile(s))
        return fail(fromStatus(s));
    return out;
}

std::vector<Operator> AccessStore::operators(const Session& by, AccessResult* error) const
{
    std::vector<Operator> out;
    auto fail = [&](AccessResult r) {
        if (error)
            *error = std::move(r);
        return std::vector<Operator>{};
    };
    // Listing needs a current administrator, checked against the stored row rather than the
    // session alone.
    if (auto admin = requireAdministrator(by); !admin)
        return fail(admin);
    Tables t(m_folder);
    if (auto s = t.open(false); !s)
        return fail(fromStatus(s));
    if (auto s = t.ope.setKey(QString::fromLatin1(OperadorLoginKey)); !s)
        return fail(fromStatus(s));
    Status s;
    while ((s = t.ope.next()))
        out.push_back({t.ope.rec.codigo, t.ope.rec.login, t.ope.rec.nome,
                       t.ope.rec.administrador != 0});
    if (!endOfFile(s))
        return fail(fromStatus(s));
    return out;
}

AccessResult AccessStore::addOperator(const Session& by, const OperatorFields& fields,
                                      std::int32_t* newId)
{
    if (auto admin = requireAdministrator(by); !admin)
        return admin;
    // Adding always needs a password and its confirmation.
    if (auto check = checkFields(fields, true); !check)
        return check;
    const auto hash = hashPassword(fields.password, m_cost);
    if (!hash)
        return passwordNotProtected();
    Tables t(m_folder);
    if (auto begun = t.beginChange(true); !begun)
        return begun;
    std::int32_t code = 0;
    // Taken inside the transaction, so the code is read while this change holds the tables.
    if (auto s = t.nextCode(code); !s)
        return fromStatus(s);
    t.ope.rec = OperadorRecord{code, fields.login.trimmed(), fields.name.trimmed(),
                               QString::fromLatin1(*hash), std::uint8_t(fields.administrator)};
    if (auto a = t.ope.add(); !a)
        return fromStatus(a);
    // A code left behind by a removed operator must not hand its old rights on.
    if (auto r = t.removeRights(code); !r)
        return fromStatus(r);
    if (auto c = t.commit(); !c)
        return c;
    qCInfo(lcAccess) << "operador incluído:" << fields.login.trimmed() << "por" << by.login;
    if (newId)
        *newId = code;
    return {};
}

AccessResult AccessStore::changeOperator(const Session& by, std::int32_t id,
                                         const OperatorFields& fields)
{
    if (auto admin = requireAdministrator(by); !admin)
        return admin;
    if (auto check = checkFields(fields, false); !check)
        return check;
    std::optional<QByteArray> hash;
    if (!fields.password.isEmpty()) {
        hash = hashPassword(fields.password, m_cost);
        if (!hash)
            return passwordNotProtected();
    }
    Tables t(m_folder);
    if (auto begun = t.beginChange(false); !begun)
        return begun;
    // The last-administrator check applies only when the change takes the right away, and it runs
    // before the row is read.
    if (!fields.administrator) {
        if (auto kept = keepAnAdministrator(t, id); !kept)
            return kept;
    }
    if (auto read = t.readOperator(id, notFound()); !read)
        return read;
    t.ope.rec.login = fields.login.trimmed();
    t.ope.rec.nome = fields.name.trimmed();
    t.ope.rec.administrador = fields.administrator ? 1 : 0;
    // An empty password keeps the stored hash.
    if (hash)
        t.ope.rec.hashSenha = QString::fromLatin1(*hash);
    if (auto p = t.ope.put(); !p)
        return fromStatus(p);
    if (auto c = t.commit(); !c)
        return c;
    qCInfo(lcAccess) << "operador alterado:" << t.ope.rec.login << "por" << by.login;
    return {};
}

AccessResult AccessStore::removeOperator(const Session& by, std::int32_t id)
{
    if (auto admin = requireAdministrator(by); !admin)
        return admin;
    // An administrator cannot remove their own account; this is checked before any table is
    // opened.
    if (id == by.operatorId)
        return refused(Refusal::OwnAccount,
                       QStringLiteral("Você não pode excluir o seu próprio cadastro."));
    Tables t(m_folder);
    if (auto begun = t.beginChange(false); !begun)
        return begun;
    // Removing the only administrator is refused, and this is checked before the row is read.
    if (auto kept = keepAnAdministrator(t, id); !kept)
        return kept;
    if (auto read = t.readOperator(id, notFound()); !read)
        return read;
    // The login is copied before the row is removed, for the log line.
    const QString login = t.ope.rec.login;
    if (auto r = t.ope.remove(); !r)
        return fromStatus(r);
    if (auto r = t.removeRights(id); !r)
        return fromStatus(r);
    if (auto c = t.commit(); !c)
        return c;
    qCInfo(lcAccess) << "operador excluído:" << login << "por" << by.login;
    return {};
}

RightsMask AccessStore::rightsFor(std::int32_t operatorId, const QString& procedure,
                                  const RightsItems& items, AccessResult* error) const
{
    // Operator 0 and an invalid procedure name get no rights, and no error is reported.
    if (operatorId == 0 || !checkProcedure(procedure))
        return 0;
    Tables t(m_folder);
    bool missing = false;
    auto fail = [&](const Status& s) {
        if (error)
            *error = fromStatus(s);
        return RightsMask{0};
    };
    if (auto s = t.open(false, &missing); !s)
        return missing ? RightsMask{0} : fail(s);
    if (auto g = t.getOperator(operatorId); !g)
        return endOfFile(g) ? RightsMask{0} : fail(g);
    // An administrator gets every bit, whatever DIREITOS holds.
    if (t.ope.rec.administrador)
        return ~RightsMask{0};
    t.dir.rec = DireitosRecord{operatorId, procedure.trimmed(), 0};
    if (auto g = t.dir.get(QString::fromLatin1(DireitosKey)); !g)
        return endOfFile(g) ? RightsMask{0} : fail(g);
    // Only the bits of the items asked for are returned: a stored 0b1011 with a slotMask of 0b0011
    // gives 0b0011.
    return t.dir.rec.mascara & items.slotMask();
}

AccessResult AccessStore::canDefineRights(const Session& by) const
{
    return requireAdministrator(by);
}

std::vector<std::pair<std::int32_t, RightsMask>> AccessStore::storedRights(
    const Session& by, const QString& procedure, AccessResult* error) const
{
    std::vector<std::pair<std::int32_t, RightsMask>> out;
    auto fail = [&](AccessResult r) {
        if (error)
            *error = std::move(r);
        return std::vector<std::pair<std::int32_t, RightsMask>>{};
    };
    if (auto check = checkProcedure(procedure); !check)
        return fail(check);
    AccessResult listed;
    // operators both checks that `by` is an administrator and lists every operator in login order;
    // the answer follows that same order.
    const auto list = operators(by, &listed);
    if (!listed)
        return fail(listed);
    Tables t(m_folder);
    if (auto s = t.open(false); !s)
        return fail(fromStatus(s));
    for (const auto& op : list) {
        t.dir.rec = DireitosRecord{op.id, procedure.trimmed(), 0};
        const Status g = t.dir.get(QString::fromLatin1(DireitosKey));
        if (!g && !endOfFile(g))
            return fail(fromStatus(g));
        // An operator with no row for the procedure gets mask 0.
        out.emplace_back(op.id, g ? t.dir.rec.mascara : RightsMask{0});
    }
    return out;
}

AccessResult AccessStore::grant(const Session& by, const QString& procedure,
                                const std::vector<std::pair<std::int32_t, RightsMask>>& masks)
{
    if (auto admin = requireAdministrator(by); !admin)
        return admin;
    if (auto check = checkProcedure(procedure); !check)
        return check;
    Tables t(m_folder);
    // With `create` true, a missing DIREITOS is made before the first grant.
    if (auto begun = t.beginChange(true); !begun)
        return begun;
    for (const auto& [id, mask] : masks) {
        // Each operator must still exist. Any refusal returns before commit, so the transaction is
        // rolled back and none of the masks is stored.
        if (auto read = t.readOperator(id, notFound()); !read)
            return read;
        t.dir.rec = DireitosRecord{id, procedure.trimmed(), 0};
        const Status g = t.dir.get(QString::fromLatin1(DireitosKey));
        if (!g && !endOfFile(g))
            return fromStatus(g);
        t.dir.rec.mascara = mask;
        // An existing row is rewritten with the new mask. Otherwise the record is set again in
        // full and added.
        if (g) {
            if (auto p = t.dir.put(); !p)
                return fromStatus(p);
        } else {
            t.dir.rec = DireitosRecord{id, procedure.trimmed(), mask};
            if (auto a = t.dir.add(); !a)
                return fromStatus(a);
        }
    }
    if (auto c = t.commit(); !c)
        return c;
    qCInfo(lcAccess) << "direitos definidos para" << procedure.trimmed() << "por" << by.login;
    return {};
}

} // namespace platform::access
