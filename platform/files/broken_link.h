#pragma once
// A folder named through a symbolic link that leads nowhere: the link points at something that
// is not there (an external disk not plugged in), or the links point at one another in a loop.
// Found once here, and told in the same words wherever a folder is named (the data folder, the
// program folder, a copy's destination).

#include <QString>

#include <optional>

namespace platform::files {

struct BrokenLink {
    enum class Kind {
        LeadsNowhere,   // its target is not there
        Loop,           // following it comes back to a link already followed
    };
    Kind kind = Kind::LeadsNowhere;
    QString link;     // the link at fault: the path itself or a folder on its way
    QString target;   // where it points, made absolute
};

// The link that keeps `path` from being reached, when there is one: each part of the path is
// looked at in turn, and the first link whose target cannot be reached is the one told. Empty
// when the path is reached, or when it is merely missing (no link on its way fails).
std::optional<BrokenLink> brokenLink(const QString& path);

// The whole message, naming the link ("O caminho "…" é um link simbólico para "…", …"), what it
// does and how to mend it, ending with `then`: what to do once it is mended ("escolha a pasta
// de novo"). A link this user may not take away or replace (files::thisUserMayReplace) is for
// the administrator of the computer to mend: whose folder holds it, and to ask. No command.
QString brokenLinkText(const BrokenLink& link, const QString& then);

} // namespace platform::files
