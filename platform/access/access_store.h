#pragma once
// Operators, their passwords and their rights per procedure, kept in the data folder's OPERADOR
// and DIREITOS tables and shared by every station.
//
// Rules: administrators hold every right and are the only ones who manage operators and define
// rights; a new operator holds no right until an administrator grants it; passwords are kept
// only as Argon2id hashes; there is no built-in account, an empty store is given its first
// administrator by whoever starts the program first; the store never keeps fewer than one
// administrator.

#include "platform/access/password_hash.h"
#include "platform/access/rights_items.h"
#include "platform/tables/status.h"

#include <QString>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace platform::access {

// Why an operation was refused.
enum class Refusal {
    None,
    WrongCredentials,    // unknown login or wrong password (told apart to nobody)
    NotAdministrator,    // the acting operator is not (or no longer) an administrator
    InvalidInput,        // a login, name, password or procedure name that cannot be kept
    DuplicateLogin,      // another operator already has that login
    LastAdministrator,   // the change would leave the store without an administrator
    OwnAccount,          // an administrator removing their own account
    NotFound,            // the operator is no longer in the store
    AlreadyStarted,      // a first administrator asked of a store that has operators
    Storage,             // the tables failed; `status` holds the table layer's outcome
};

struct [[nodiscard]] AccessResult {
    Refusal refusal = Refusal::None;
    QString message;                    // Portuguese text for the operator, empty on success
    platform::tables::Status status;    // the table layer's outcome when storage failed
    explicit operator bool() const { return refusal == Refusal::None; }
};

// The operator logged in at this station, as the login found them.
struct Session {
    std::int32_t operatorId = 0;    // 0: nobody
    QString login;
    QString name;
    bool administrator = false;
    bool isValid() const { return operatorId != 0; }
};

struct [[nodiscard]] LoginResult {
    Session session;                // valid only on success
    AccessResult result;
    // A good login whose password is shorter than new passwords may be (kept from before the
    // rule): the window asks the operator to change it (shortPasswordQuestion).
    bool passwordTooShort = false;
    explicit operator bool() const { return bool(result); }
};

// An operator as the operator browse lists it (the hash never leaves the store).
struct Operator {
    std::int32_t id = 0;
    QString login;
    QString name;
    bool administrator = false;
};

// What the operator form hands in. On a change an empty password keeps the current one.
struct OperatorFields {
    QString login;
    QString name;
    bool administrator = false;
    QString password;
    QString confirmation;
};

// New and changed passwords have at least MinPasswordLength characters; an older, shorter one
// still logs in and the login reports it.
inline constexpr int MinPasswordLength = 8;
inline constexpr int MaxPasswordLength = 64;

class AccessStore {
public:
    // `dataFolder` holds OPERADOR.TPS and DIREITOS.TPS; `cost` is the work of each new hash.
    explicit AccessStore(QString dataFolder, HashCost cost = HashCost::interactive());

    const QString& dataFolder() const { return m_folder; }
    // The store's file, as a question about the store in use elsewhere names it (OPERADOR.TPS).
    QString operatorsFile() const;

    // The number of operators: 0 when the tables do not exist yet, -1 when they cannot be read
    // (the reason in `error`).
    int operatorCount(AccessResult* error = nullptr) const;

    // Gives an empty store its first administrator and logs them in. Refused with
    // AlreadyStarted when the store has an operator (another station was quicker); creates the
    // tables when they are missing. Nothing is written on refusal.
    LoginResult createFirstAdministrator(const QString& login, const QString& name,
                                         const QString& password, const QString& confirmation);

    // One login attempt: the login (case ignored) and the password checked against the stored
    // hash. A refusal says WrongCredentials whether the login or the password was wrong. A good
    // login renews a hash made with another cost, unless the row changed since it was read (an
    // administrator's change always wins); nothing else is written.
    LoginResult login(const QString& login, const QString& password) const;

    // Whether the password is the session operator's current one (the screen lock).
    bool confirmPassword(const Session& session, const QString& password) const;

    // Changes the session operator's own password after checking the current one. Refused
    // (nothing changed) on a wrong current password or a new one that is too short, too long
    // or not confirmed.
    AccessResult changePassword(const Session& session, const QString& current,
                                const QString& newPassword, const QString& confirmation);

    // Reads the session's name and administrator flag again; NotFound when the operator was
    // removed meanwhile.
    AccessResult refresh(Session& session) const;

    // The name of every operator by code, for lists that show who did what (the audit trail).
    // Open to anyone who may read the folder: it holds no login, password or right. Empty, with
    // the reason in `error`, when the store cannot be read.
    std::map<std::int32_t, QString> operatorNames(AccessResult* error = nullptr) const;
    // Operators in login order. Administrators only; empty with the reason in `error` otherwise.
    std::vector<Operator> operators(const Session& by, AccessResult* error = nullptr) const;
    // Adds an operator with no rights. Returns the new code in `newId`. Nothing is written on
    // refusal (not an administrator, a bad or taken login, a password not confirmed).
    AccessResult addOperator(const Session& by, const OperatorFields& fields,
                             std::int32_t* newId = nullptr);
    // Changes login, name, administrator flag and, when given, the password. Refused when it
    // would take the last administrator's flag away.
    AccessResult changeOperator(const Session& by, std::int32_t id, const OperatorFields& fields);
    // Removes an operator and their rights together. Refused for the acting administrator's own
    // account and for the last administrator.
    AccessResult removeOperator(const Session& by, std::int32_t id);

    // The operator's rights mask for the procedure whose items are `items`: every bit for an
    // administrator, the granted bits inside the list's slots for anyone else, 0 for an unknown
    // operator or when the store cannot be read (the reason in `error`).
    RightsMask rightsFor(std::int32_t operatorId, const QString& procedure,
                         const RightsItems& items, AccessResult* error = nullptr) const;

    // Whether the operator may define rights (an administrator, as the store says now).
    AccessResult canDefineRights(const Session& by) const;
    // The stored masks of every operator for the procedure (operators without a row hold 0).
    // Administrators only.
    std::vector<std::pair<std::int32_t, RightsMask>> storedRights(
        const Session& by, const QString& procedure, AccessResult* error = nullptr) const;
    // Sets the masks of the listed operators for the procedure, all or none. Administrators
    // only; an operator that is no longer in the store refuses the whole change.
    AccessResult grant(const Session& by, const QString& procedure,
                       const std::vector<std::pair<std::int32_t, RightsMask>>& masks);
    AccessResult grant(const Session& by, std::int32_t operatorId, const QString& procedure,
                       RightsMask mask)
    {
        return grant(by, procedure, {{operatorId, mask}});
    }

    // Checks a new password and its confirmation; the refusal carries the message to show.
    static AccessResult checkNewPassword(const QString& password, const QString& confirmation);
    // What the login window asks after a good login with a password that is too short.
    static QString shortPasswordQuestion();

private:
    AccessResult requireAdministrator(const Session& by) const;
    AccessResult checkFields(const OperatorFields& fields, bool passwordRequired) const;

    QString m_folder;
    HashCost m_cost;
};

} // namespace platform::access
