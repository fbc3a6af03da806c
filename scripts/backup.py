#!/usr/bin/python3 -I
"""Cópia de segurança da pasta de dados do vestrina.

Copia a pasta de dados inteira (tabelas, VESTRINA.SAL e o que mais houver nela; os arquivos
".lck" ficam de fora) para uma pasta nova "VESTRINA-AAAA-MM-DD-HHMMSS" dentro do destino, só
quando nenhuma estação está gravando: enquanto copia, cada tabela fica fechada para gravação,
pelos mesmos travamentos que as estações usam, e nenhuma estação começa a gravar no meio da
cópia. Se alguma estação está com uma tabela aberta para gravação, diz qual e para sem copiar
nada. Uma gravação interrompida (uma estação que caiu no meio de uma gravação deixa o diário
"-journal" de uma tabela e, numa gravação de vários arquivos, um "super-diário" "…-mj…" que os
diários nomeiam pelo caminho completo) também faz parar sem copiar nada: numa cópia, esses diários
continuariam a apontar para o super-diário da pasta original, e a cópia guardaria metade da
gravação. Abrir o programa uma vez na pasta desfaz a gravação interrompida; depois, a cópia sai.

Uma cópia de cada vez em cada destino: quem copia trava "backup.lck" no destino e monta a cópia
numa pasta de trabalho só sua (".VESTRINA-….incompleta"); a pasta só ganha o nome de cópia
depois que cada arquivo está gravado no disco. Uma pasta de trabalho que ficou de uma cópia
interrompida (o computador desligou, a cópia foi morta) é apagada pela cópia seguinte, que avisa.
Chamada ao fechar, a cópia que encontra o destino ocupado espera a outra terminar, e depois copia
a sua pasta, a não ser que a outra tenha feito uma cópia inteira da mesma pasta depois que esta
estação terminou de fechar. Cada arquivo e subpasta da cópia tem o dono, o grupo (os de quem
copia) e as permissões do original; a pasta da cópia fica só para quem a fez.

Chamada pelo root, a cópia é feita inteira como o dono da pasta de dados (com os grupos desse
usuário; o grupo da pasta só quando ele é desse grupo): ela não lê, não cria e não muda nada que
esse usuário não pudesse. A pasta de dados é então dada no comando. Sem destino, vai para
"vestrina-backups" na pasta pessoal desse usuário. Uma pasta de dados do próprio root só é
copiada como root se nenhum outro usuário pode gravar nela (nem nas pastas dentro dela) nem no
destino. Antes de tudo, o root recusa este script quando ele, ou uma pasta no caminho dele, pode
ser mudado por outro usuário.

Como último passo antes de ganhar o nome, a cópia grava nela a sua lista ("LISTA-DA-COPIA.json":
cada arquivo, com o tamanho e o resumo SHA-256, e cada subpasta).

Com --restaurar, põe uma cópia inteira no lugar do que a pasta de dados tem: a pasta fica (com
as suas permissões, dono e grupo), tudo o que há nela, menos as travas ".lck" das tabelas, é
apagado e cada arquivo e subpasta da cópia é feito de novo nela, com o dono, o grupo e as
permissões que tem na cópia; pelo root, também como o dono da pasta de dados. Antes de apagar
qualquer coisa, confere a cópia com a sua lista (uma cópia sem lista, de uma versão anterior, só
pelos nomes), confere que a pasta é uma pasta de dados e que tudo o que vai ser apagado pode ser
apagado, e, pelo root, que nenhum outro usuário pode mudar o caminho até ela. Do começo ao fim,
cada tabela fica fechada para leitura e gravação, como uma estação que a abre com exclusividade a
deixa; uma estação com uma tabela aberta faz recusar antes de apagar. A pasta fica marcada
("RESTAURACAO.INCOMPLETA", só dados: a cópia e a pasta, em JSON) do primeiro arquivo apagado até
o último posto no disco: uma restauração interrompida é completada pela seguinte. O comando que
a repete é montado por quem o mostra, nunca lido da marca.

Uso:
    backup.py [--destino PASTA] [--ao-fechar] [PASTA_DE_DADOS]
    backup.py --restaurar COPIA PASTA_DE_DADOS

Os programas passam a pasta de dados em uso: o lembrete ao fechar (com --ao-fechar: a estação
que o chamou ainda está fechando, e a cópia espera que ela solte as tabelas; a estação dá o seu
número de processo em VESTRINA_ESTACAO_FECHANDO, e a cópia espera que ele termine) e o botão de
cópia do apagalote. Sem PASTA_DE_DADOS vale a pasta que o sistema grava em GUARDIX.INI ao fechar
(seção "Diretório Cópia", chave "DiretórioPath"), procurado na pasta do programa:
VESTRINA_PASTA_PROGRAMA, a pasta do programa da instalação, a pasta deste script (instalado, ele
fica ao lado dos programas), a pasta atual e a pasta acima deste script. Sem --destino vale
VESTRINA_BACKUP_DESTINO, ou "vestrina-backups" na pasta pessoal do usuário. Um destino dado
(--destino ou VESTRINA_BACKUP_DESTINO) precisa existir: um disco de cópia que não está ligado não
vira uma pasta no disco do sistema. Só o destino da pasta pessoal é criado.

Saída: 0 cópia (ou restauração) feita, ou feita há pouco por outra estação, ao fechar; 1 erro
(pasta, disco, destino, cópia danificada); 2 sistema em uso (uma estação, ou uma restauração) ou
outra cópia sendo feita no mesmo destino, nada copiado (nem restaurado); 3 gravação ou
restauração interrompida na pasta, nada copiado. O resultado de uma
cópia também vai para "backup.log" no destino (quando ele existe) e, sem terminal, para uma
janela (zenity, kdialog ou xmessage, o que houver) que não prende quem chamou; nenhuma janela
enquanto a cópia roda como root (antes de passar a ser o dono da pasta de dados, ou numa pasta do
root): o programa da janela seria o que o PATH de quem chamou nomeia. Um nome de arquivo que não
é UTF-8 é dito com o byte escrito como "\\xff".
"""

# Run as root, this file is checked before anything else is imported: only the interpreter's
# built-in modules are used until then, since a module taken from a folder another user can write
# would already have run as root. The first line starts the interpreter isolated (-I), so neither
# this file's folder nor the environment adds modules.
import posix
import sys

# The classes of the characters a name shows escaped (printable): built into Debian's python3;
# where it is a module of its own, imported with the others below, once this file is known to be
# root's alone (until then str.isprintable stands for it, which escapes a few more).
if "unicodedata" in sys.builtin_module_names:
    import unicodedata
else:
    unicodedata = None

# What keeps root from running this file, and the mend.
UNSAFE_TEXT = ("Por segurança, este script não roda como root: %s (o que outro usuário pusesse "
               "ali rodaria como root). %s; confira se o que está ali é o que foi instalado (ou "
               "instale de novo) e repita. Os programas e este script ficam numa pasta só do "
               "root; a pasta do programa, que os usuários da loja gravam, fica fora dela (veja a "
               "instalação no README). Nada foi feito.")
UNSAFE_MEND = ('Dê %s ao root e tire a gravação dos outros (no terminal: chown root:root "%s" && '
               'chmod go-w "%s")')
# Where that path's way is one another user can change too, no command is given root for it:
# swapped for a link before root typed it, the command would take the link's target instead.
UNSAFE_NO_COMMAND_MEND = ("Nenhum comando é dado ao root para %s, pois %s (trocad%s por um link, "
                          "o comando mudaria outro arquivo): instale o script de novo numa "
                          "pasta só do root, como a instalação faz, e rode-o de lá")
UNSAFE_LINK_MEND = ("Rode o script pelo caminho em que ele está instalado, não por esse link (ou "
                    "apague o link e faça-o de novo como root)")
# The folder another user changes holds only a link on the way, not the script: given to root, it
# would be taken from its user for nothing.
UNSAFE_LINK_IN_FOLDER_MEND = ('Rode o script pelo caminho em que ele está instalado, "%s", não pelo '
                              'link "%s", que fica nessa pasta (não tire a pasta do seu usuário)')
UNSAFE_NOT_ISOLATED_MEND = ("Rode o script como ele é instalado (diretamente: ele chama o python3 "
                            "com -I, que não procura módulos na pasta dele), ou ponha-o numa "
                            "pasta em que só o root grave")


# The characters no name shows as they are, by their Unicode class: controls (C0, a newline
# among them, DEL, C1), format characters (bidirectional marks, zero-width ones, U+2060, U+FEFF,
# the soft hyphen …), the line and paragraph separators and lone surrogates. A name holding one
# could move the cursor, colour, clear, start a line of its own or show its characters in another
# order than they are.
ESCAPED_CLASSES = frozenset(("Cc", "Cf", "Zl", "Zp", "Cs"))


def _escaped_char(c):
    """How `c` is shown: itself, or escaped when its class is one of ESCAPED_CLASSES or it
    stands for a byte that is not UTF-8 (a lone surrogate U+DC80…U+DCFF, as Python reads such a
    byte): C0, DEL and such a byte as "\\xNN" ("\\x1b", "\\x0a", "\\xff"), any other below
    U+10000 as "\\uNNNN" ("\\u202e", "\\u2028"), above it as "\\UNNNNNNNN"."""
    n = ord(c)
    if 0xDC80 <= n <= 0xDCFF:
        return "\\x%02x" % (n - 0xDC00)
    if (unicodedata.category(c) not in ESCAPED_CLASSES if unicodedata
            else c.isprintable()):
        return c
    if n < 0x20 or n == 0x7F:
        return "\\x%02x" % n
    return "\\u%04x" % n if n < 0x10000 else "\\U%08x" % n


def printable(text):
    """`text` as it is shown anywhere (a terminal, a log, a window): every character
    _escaped_char escapes written as its escape ("\\x1b", "\\u202e", "\\u2028", "\\xff"),
    so that no name moves the cursor, colours, clears or reorders what is shown; a newline too
    ("\\x0a"), so that no name starts a line of its own. Escaping twice changes nothing."""
    return "".join(_escaped_char(c) for c in text)


def _user_named(uid):
    if "pwd" in sys.builtin_module_names:
        import pwd
        try:
            return pwd.getpwuid(uid).pw_name
        except KeyError:
            pass
    return "número %d" % uid


def _group_named(gid):
    if "grp" in sys.builtin_module_names:
        import grp
        try:
            return '"%s"' % grp.getgrgid(gid).gr_name
        except KeyError:
            pass
    return "número %d" % gid


# A POSIX access list, as the system keeps it: a version, then entries of a tag, the rights and
# a user or group number. The entries that may grant writing to someone but the owner.
_ACL_NAME = "system.posix_acl_access"
_ACL_USER, _ACL_GROUP_OBJ, _ACL_GROUP = 0x02, 0x04, 0x08


def _access_list(source):
    """The access list of the folder `source` (its path, not followed, or an opened folder): the
    users (numbers) and groups (numbers) it names with the right to write, and whether the
    folder's own group may write by it; None when the folder has no list."""
    try:
        if isinstance(source, int):
            raw = posix.getxattr(source, _ACL_NAME)
        else:
            raw = posix.getxattr(source, _ACL_NAME, follow_symlinks=False)
    except OSError:
        return None
    users, groups, own = [], [], False
    for at in range(4, len(raw) - 7, 8):
        tag = int.from_bytes(raw[at:at + 2], "little")
        perm = int.from_bytes(raw[at + 2:at + 4], "little")
        number = int.from_bytes(raw[at + 4:at + 8], "little")
        if not perm & 0o2:
            continue
        if tag == _ACL_USER:
            users.append(number)
        elif tag == _ACL_GROUP:
            groups.append(number)
        elif tag == _ACL_GROUP_OBJ:
            own = True
    return users, groups, own


def folder_writers(path, st, source=None):
    """Who but root may change what the folder `path` (`st`, as lstat found it) holds: each as
    (the user's number, or None for a group or everyone, and how, as the messages say it). Its
    owner, when not root; everyone, by its mode; by its group bits, whatever the group (root's
    too): with an access list they are the list's mask, and cover every entry it names, each
    named user and group then said as the list lets it write. `source`: the folder opened, whose
    list is read (otherwise its path)."""
    found = []
    if st.st_uid != 0:
        found.append((st.st_uid, 'a pasta "%s" é do usuário %s, que pode mudá-la'
                      % (path, _user_named(st.st_uid))))
    if st.st_mode & 0o002:
        found.append((None, 'qualquer usuário pode gravar na pasta "%s"' % path))
    if st.st_mode & 0o020:
        listed = _access_list(path if source is None else source)
        if listed is None:
            found.append((None, 'o grupo %s pode gravar na pasta "%s"'
                          % (_group_named(st.st_gid), path)))
        else:
            users, groups, own = listed
            found += [(uid, 'a lista de acesso da pasta "%s" deixa o usuário %s gravar nela'
                       % (path, _user_named(uid))) for uid in users if uid != 0]
            found += [(None, 'a lista de acesso da pasta "%s" deixa o grupo %s gravar nela'
                       % (path, _group_named(gid))) for gid in groups]
            if own or not (users or groups):
                found.append((None, 'o grupo %s pode gravar na pasta "%s"'
                              % (_group_named(st.st_gid), path)))
    return found


def way_only_for(path, owners=(0,), makes=False, itself=False):
    """Why a command acting on the path `path` (absolute) is no command for root, or None when it
    is: every level from / down to its parent, looked at without following anything, is there,
    is a folder and no symbolic link, belongs to one of `owners` (user numbers; root alone
    unless said) and no one else may write it (folder_writers) but that a folder with the sticky
    bit passes when the next level on the way belongs to one of `owners` (no one else renames or
    replaces it there); `path` itself is no symbolic link. With `makes` (the command makes
    `path`), its parent passes without the sticky bit's exception: anyone who may write there can
    put a link under that name first. With `itself`, `path` is judged as a level too (a folder
    whose owner's run is done in it)."""
    names = [name for name in path.split("/") if name and name != "."]
    levels, at = ["/"], ""
    for name in names:
        at = (at.rsplit("/", 1)[0] if name == ".." else at + "/" + name) or ""
        levels.append(at or "/")
    last = len(levels) - 1

    def looked(level):
        try:
            return posix.lstat(level)
        except OSError:
            return None

    st = looked(levels[0])
    for n, level in enumerate(levels):
        if n == last and st is None:
            return None if makes and not itself else 'a pasta "%s" não existe' % level
        if st is None:
            return 'a pasta "%s" não existe' % level
        kind = st.st_mode & 0o170000
        if kind == 0o120000:
            return '"%s" é um link simbólico' % level
        if n == last and not itself:
            return None
        if kind != 0o040000:
            return '"%s" não é uma pasta' % level
        following = looked(levels[n + 1]) if n < last else None
        writers = [how for uid, how in folder_writers(level, st) if uid not in owners]
        if (writers and st.st_mode & 0o1000 and st.st_uid in owners and following is not None
                and following.st_uid in owners and not (makes and n == last - 1)):
            writers = []
        if writers:
            return writers[0]
        st = following
    return None


def _written_by_others(path, st, folder, sticky_allowed):
    """How a user other than root can change `path` (a folder, or this file), or None."""
    if folder:
        if sticky_allowed and st.st_uid == 0 and st.st_mode & 0o1000:
            return None   # only root renames or replaces what is root's there
        writers = folder_writers(path, st)
        return writers[0][1] if writers else None
    what = 'o arquivo "%s"' % path
    if st.st_uid != 0:
        return "%s é do usuário %s, que pode mudá-lo" % (what, _user_named(st.st_uid))
    if st.st_mode & 0o002:
        return "qualquer usuário pode gravar n%s" % what
    if st.st_mode & 0o020:
        return "o grupo %s pode gravar n%s" % (_group_named(st.st_gid), what)
    return None


def _unsafe_mend(folder, step):
    """The mend of the folder or file `step` another user can change: the command that gives it
    to root, only on a way only root controls (way_only_for)."""
    what = "a pasta" if folder else "o arquivo"
    way = way_only_for(step)
    if way:
        return UNSAFE_NO_COMMAND_MEND % ('%s "%s"' % (what, step), way, what[0])
    return UNSAFE_MEND % (what, step, step)


def others_can_change_this_script(path, isolated):
    """Run as root: how a user other than root could change what runs here (this file, a folder
    from it up to /, a link on the way), and the mend; None when none can. A folder with the
    sticky bit, such as /tmp, is no such folder (another user can neither rename nor replace what
    root has there), but for the file's own folder when the interpreter was started without -I:
    that folder's modules come first then. A folder found on the way only to a link (root's
    link put in a shop user's folder, say), and not on the way to the file the link leads to,
    is told with the file's own path to run instead: giving that folder to root would take it
    from its user."""
    if not path.startswith("/"):
        path = posix.getcwd() + "/" + path
    parts = [name for name in path.split("/") if name]
    current, hops = "/", 0
    said = _written_by_others("/", posix.stat("/"), True, True)
    if said:
        return said, _unsafe_mend(True, "/")
    # The first folder or file another user can change, and the first link met after it: the
    # rest of the path is only followed, to the file it leads to.
    found, link_after, reached = None, None, None
    while parts:
        name = parts.pop(0)
        if name == ".":
            continue
        if name == "..":
            current = current.rsplit("/", 1)[0] or "/"
            continue
        step = current.rstrip("/") + "/" + name
        try:
            st = posix.lstat(step)
        except OSError:
            if found:
                break
            return None   # gone since the interpreter read it: nothing more to look at
        kind = st.st_mode & 0o170000
        if kind == 0o120000:
            if not found and st.st_uid != 0:
                return ('"%s" é um link simbólico do usuário %s' % (step, _user_named(st.st_uid)),
                        UNSAFE_LINK_MEND)
            if found and not link_after:
                link_after = step
            hops += 1
            if hops > 40:
                if found:
                    break
                return None
            target = posix.readlink(step)
            if target.startswith("/"):
                current = "/"
            parts = [n for n in target.split("/") if n] + parts
            continue
        folder = kind == 0o040000
        if not found:
            said = _written_by_others(step, st, folder, True)
            if said:
                found = (said, step, folder)
        if not folder:
            reached = step
            break
        current = step
    if found:
        said, step, folder = found
        if link_after and reached and not reached.startswith(step.rstrip("/") + "/"):
            return said, UNSAFE_LINK_IN_FOLDER_MEND % (reached, link_after)
        return said, _unsafe_mend(folder, step)
    if not isolated:
        st = posix.stat(current)
        if st.st_mode & 0o022 and _written_by_others(current, st, True, False):
            return ('a pasta "%s", de onde o script foi chamado sem -I, aceita arquivos de outros '
                    "usuários, que o python3 tomaria como módulos" % current,
                    UNSAFE_NOT_ISOLATED_MEND)
    return None


if posix.geteuid() == 0:
    _unsafe = others_can_change_this_script(
        __file__, sys.flags.isolated or getattr(sys.flags, "safe_path", False)
        or __name__ != "__main__")
    if _unsafe:
        sys.stderr.write(printable(UNSAFE_TEXT % _unsafe) + "\n")
        sys.exit(1)

import argparse
import configparser
import datetime
import errno
import fcntl
import grp
import hashlib
import json
import math
import os
import pwd
import re
import select
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time

if unicodedata is None:
    import unicodedata

# The bytes of a table's sidecar lock, as every station takes them: 0 guards the check, 1 readers,
# 2 writers, 3 deny-read, 4 deny-write. Open-file-description locks, so the stations see ours.
GUARD, READERS, WRITERS, DENY_READ, DENY_WRITE = range(5)
SIDECAR = ".lck"
JOURNAL = "-journal"

# SQLite writes a journal's header magic at the first sync of the journal, before any page of the
# table changes: a journal with it is the undo of a write that did not end. A super-journal is
# named after the first file of its transaction, "-mj" and hex digits.
JOURNAL_MAGIC = bytes.fromhex("d9d505f920a163d7")
SUPER_JOURNAL = re.compile(r"-mj[0-9A-Fa-f]+$")

# One copy at a time into a destination: the run that holds byte HELD of this file is the only one
# there, and every work folder it finds is left by a run that no longer holds it. Byte RECORD
# guards what the file holds: how many closing runs ever queued behind another ("fila"), and the
# last whole copy made there ("copia": its data folder, its name, and the queue count read once
# its tables were held, before anything of the folder was read). A queued run whose number that
# count reached knows the copy was made after its station had closed.
DESTINATION_LOCK = "backup.lck"
HELD, RECORD = 0, 1
COPY_PREFIX = "VESTRINA-"
WORK_FOLDER = re.compile(r"^\.VESTRINA-.*\.incompleta$")
# A whole copy's name, as this script gives it (a second copy in the same second gets "-2" …).
COPY_NAME = re.compile(r"^VESTRINA-\d{4}-\d{2}-\d{2}-\d{6}(-\d+)?$")
# What a copy holds, written into it as the last step before it takes its name: each file by its
# path in the copy, with its size and SHA-256 digest, and each sub-folder. A restore puts in place
# only a copy that matches it; it is never put into the data folder.
COPY_LIST = "LISTA-DA-COPIA.json"
# The form of the copy's list this script writes and reads; a list that does not say it is not one
# of its lists.
COPY_LIST_FORMAT = 1
# The mark of a restore under way in the data folder, written whole (into NEW_RESTORE_MARK, then
# renamed) and put on the disk just before the first removal, and removed once every file and
# folder of the copy is on the disk. Data only, one JSON object in ASCII: {"formato": 2, "copia":
# the copy's real path, "pasta": the data folder's real path}, a byte of a name that is not UTF-8
# as Python's surrogate escape ("\udcff"). The command that repeats the restore is built by
# whoever shows it, never read from the mark. The programs refuse a folder that holds it, and so
# does a copy, whatever is under its name (a folder or a link there too, as a mark that cannot be
# read); a NEW_RESTORE_MARK left alone is no mark: no copy holds it, and the next restore removes
# it. Neither name is ever put into a data folder from a copy.
RESTORE_MARK = "RESTAURACAO.INCOMPLETA"
NEW_RESTORE_MARK = RESTORE_MARK + ".nova"

# Set by the install: the program folder the installed programs were configured with.
INSTALLED_PROGRAM_FOLDER = ""

EXIT_DONE, EXIT_ERROR, EXIT_IN_USE, EXIT_INTERRUPTED = 0, 1, 2, 3

INTERRUPTED_TEXT = ("Uma gravação foi interrompida nesta pasta: abra o programa uma vez nela e "
                    "repita a cópia")
# As the program says it: such a write is undone only under the path it was made at.
INTERRUPTED_ELSEWHERE_TEXT = (
    "Uma gravação foi interrompida nesta pasta (uma estação parou no meio dela), feita quando a "
    "pasta estava em %s. Essa gravação só é desfeita por inteiro nesse caminho: ponha a pasta de "
    "volta em %s (ou use a estação que chega a ela por esse caminho), abra o programa uma vez e "
    "repita a cópia")
RESTORE_RUNNING_TEXT = ("Uma restauração está sendo feita agora na pasta de dados %s (ela tem a "
                        'tabela "%s" e as outras fechadas até terminar): espere que ela termine e '
                        "faça a cópia depois. Nada foi copiado.")
IN_USE_AT_CLOSING_TEXT = ("outra estação ainda está com a pasta aberta: a cópia será feita "
                          "quando a última estação fechar")
ANOTHER_COPY_TEXT = ("Outra cópia de segurança está sendo feita neste destino (%s): espere que "
                     "ela termine. Nada foi copiado.")
WAITING_FOR_ANOTHER_COPY_TEXT = ("Outra cópia de segurança está sendo feita neste destino (%s): "
                                 "esta espera que ela termine.")
ANOTHER_COPY_TOO_LONG_TEXT = ("Cópia de segurança desta pasta não feita: a cópia que outra "
                              "estação faz no mesmo destino (%s) não terminou em %d minutos. "
                              "Faça a cópia de novo.")
MADE_BY_ANOTHER_TEXT = ("Cópia de segurança desta pasta já feita por outra estação, depois que "
                        "esta fechou: %s")
MISSING_DESTINATION_TEXT = ('O destino "%s" não existe: ligue o disco de cópia ou crie a pasta. '
                            "Nada foi copiado.")
DESTINATION_NOT_FOLDER_TEXT = 'O destino "%s" não é uma pasta. Nada foi copiado.'
# A folder named through a link that leads nowhere, as the programs tell it.
LINK_LEADS_NOWHERE_TEXT = ('O caminho "%s" é um link simbólico para "%s", que não existe (um disco '
                           "externo desligado ou não montado?). Ligue o disco, ou corrija o link, "
                           "e repita a cópia. Nada foi copiado.")
LINK_LOOP_TEXT = ('O caminho "%s" é um link simbólico para "%s", mas os links formam um laço (um '
                  "aponta para o outro) e nunca chegam a uma pasta. Corrija o link para que aponte "
                  "para a pasta certa (%s) e repita a cópia. Nada foi copiado.")
LINK_LOOP_MEND = 'no terminal: ln -sfn /caminho/da/pasta "%s"'
# Run as root, where the way to the link is one another user can change too (way_only_for).
LINK_LOOP_NO_COMMAND_MEND = ("nenhum comando é dado ao root para ele, pois %s: corrija-o no "
                             "terminal do usuário que pode gravar ali, não como root")
READ_ONLY_TEXT = ("A pasta de dados estava somente para leitura: as travas das estações foram "
                  "testadas sem gravar nela.")
# A table's lock file made by the station of another user, which the user making the copy may
# read but not write: held as a station without the right to write holds it.
OTHER_USERS_LOCK_TEXT = ('A trava "%s" é %s (feita pela estação desse usuário) e o usuário %s, '
                         "que faz a cópia, não pode gravá-la: a tabela foi testada só lendo a "
                         "trava, como faz uma estação sem permissão de gravar.")
# Run as root, the copy is made as the data folder's owner: what that user cannot write is told
# with its owner and the mend.
NOT_WRITABLE_TEXT = ('Não foi possível usar o destino "%s": %s "%s"%s é %s, e a cópia é feita '
                     "pelo usuário %s%s, que não pode gravar ali. %s e repita a cópia. Nada foi "
                     "copiado.")
NOT_REACHABLE_TEXT = ('Não foi possível usar o destino "%s"%s: o usuário %s, que faz a cópia%s, '
                      "não chega a essa pasta (o caminho até ela passa por uma pasta em que esse "
                      "usuário não pode entrar). Escolha um destino desse usuário e repita a "
                      "cópia. Nada foi copiado.")
LINK_TO_TEXT = ' (um link para "%s")'

# A link on the way to the destination that another user made, or that leads to a folder of
# root's: the message names it, and gives no advice to hand that folder over (a technician runs
# what the message prints, and a shop user's link would then get root's folder for that user).
LINK_ON_THE_WAY_TEXT = (
    'Não foi possível usar o destino "%s": o caminho passa pelo link simbólico "%s", %s, e leva '
    'à pasta "%s", %s; a cópia é feita pelo usuário %s%s, que não pode gravar ali. Por '
    "segurança, não dê essa pasta a esse usuário: o link pode ter sido posto para levar a cópia "
    "até ela. Veja quem fez o link e para onde ele leva, e dê como destino uma pasta desse "
    "usuário sem link no caminho; então repita a cópia. Nada foi copiado.")
# The mends change the owner of nothing that is there: a folder given to the user making the copy
# would hand that user whatever else is in it (other users' folders, in /home or /srv), and a
# file in a folder that user writes could be swapped by it for a link to any file before root
# runs the chown. A new folder is made for that user instead (install -d takes a folder already
# there: the name is one that is not there), and a file in the way is moved aside.
NEW_DESTINATION_NAME = "vestrina-backups"
GIVE_FOLDER_ADVICE = ("Faça ali uma pasta desse usuário para as cópias (no terminal, como root: "
                      "%s) e dê essa pasta como destino, ou monte o disco de cópia para ele,")
GIVE_FILE_ADVICE = "Tire esse arquivo do caminho (%s: %s)"
# Where the way to the destination is one another user can change too, no command is given root
# there (way_only_for): the folder is made, or the file moved, by a user who can already.
NO_FOLDER_COMMAND_ADVICE = ("Nenhum comando é dado ao root para criar uma pasta ali, pois %s (quem "
                            "pode gravar ali poria um link com esse nome antes): dê como destino "
                            "uma pasta em que esse usuário grave, feita por ele no seu terminal, "
                            "não como root, ou monte o disco de cópia para ele,")
AS_OWNER_TEXT = ", dono da pasta de dados"
NO_DEFAULT_DESTINATION_TEXT = ('Não foi possível criar o destino "%s" na pasta pessoal do usuário '
                               "%s, que faz a cópia%s: sem permissão de acesso. Dê o destino com "
                               "--destino, uma pasta em que esse usuário grave, e repita a cópia. "
                               "Nada foi copiado.")
NO_HOME_TEXT = ("Nenhum destino foi dado, e o dono da pasta de dados (o usuário número %d) não tem "
                "conta neste sistema, nem pasta pessoal: dê o destino com --destino. Nada foi "
                "copiado.")
# Said of a folder that is not a data folder by its own top level (no table nor VESTRINA.SAL
# there, and no restore's mark): the same words from the shop user's run and, first of all, from
# root's, before any advice to give the folder away.
NOT_A_DATA_FOLDER_TEXT = ('"%s" não parece uma pasta de dados do sistema (nenhuma tabela). Dê a '
                          "pasta de dados da loja, a que o programa usa, e repita a cópia. Nada "
                          "foi copiado.")
# A root run stays root's only on a folder no other user can write, and into a destination none
# can: anywhere else, such a user could lead it to files only root may read or change.
ROOT_FOLDER_SHARED_TEXT = (
    'A pasta de dados "%s" é do root, mas %s: %s feita como root ali poderia ser levada por '
    "esse usuário a arquivos que só o root lê ou grava. %s %s")
ROOT_FOLDER_GIVE_MEND = ('Dê a pasta de dados ao usuário do sistema da loja (no terminal: chown -R '
                         'usuario:grupo "%s", com o usuário e o grupo da loja) e repita %s: ela é '
                         "então feita como esse usuário.")
# A folder others may write, or that holds other users' entries, is never a data folder: no
# advice gives it away, to anyone.
SHARED_NOT_DATA_FOLDER_TEXT = ('"%s" não é uma pasta de dados do sistema: %s, e uma pasta de dados '
                               "é de um só usuário (o da loja). Dê a pasta de dados da loja, a que "
                               "o programa usa, e repita %s. %s")
SHARED_BY_ENTRY_TEXT = 'ela tem "%s", %s'
# Where the way to the folder is one another user can change too, no chown is given root for it.
NO_CHOWN_MEND = ("Nenhum comando é dado ao root para essa pasta, pois %s (trocada por um link, o "
                 "comando daria outra pasta): ponha a pasta de dados num caminho em que só o root "
                 "grave, sem link, e repita %s.")
ROOT_DESTINATION_TEXT = (
    'A pasta de dados é do root e a cópia é feita como root, mas no destino "%s" %s: gravando '
    "ali como root, a cópia poderia ser levada a arquivos que só o root lê ou grava. Escolha um "
    "destino em que só o root grave, ou dê a pasta de dados ao usuário do sistema da loja (a "
    "cópia é então feita como ele, num destino dele). Nada foi copiado.")
# An owner without an account here takes the data folder's group only when it is a group of the
# system's users: one of the system's own (root's, say) is never taken on.
SYSTEM_GROUP_TEXT = (
    'A pasta de dados "%s" é do usuário número %d, que não tem conta neste sistema, e do grupo '
    "%s, um grupo do próprio sistema: %s, feita como esse usuário, não toma esse grupo. %s %s")
SYSTEM_GROUP_GIVE_MEND = ('Dê a pasta a um grupo da loja (no terminal: chown -R %d:grupo "%s", com o '
                          "grupo da loja), ou crie neste sistema a conta desse usuário, e repita "
                          "%s.")
# The closing station's process id, given by the program that starts the copy as it closes: once
# that process has ended, every table it held is let go.
CLOSING_STATION_VARIABLE = "VESTRINA_ESTACAO_FECHANDO"
# How long a closing run waits for its station to end (a station that hangs as it ends is not
# waited for longer), and, when the station did not name itself, for its tables to be let go.
STATION_END_WAIT_SECONDS = 120
CLOSING_WAIT_SECONDS = 15
# How long a closing run waits behind another run copying into the same destination.
QUEUE_WAIT_SECONDS = 3600
# The lines of the outcome window, at most: a long path is broken at its slashes.
WINDOW_COLUMNS = 72

# The system's reasons, as the messages give them.
REASONS = {
    errno.ENOSPC: "não há mais espaço livre no disco",
    errno.EDQUOT: "a cota de espaço do usuário no disco acabou",
    errno.EFBIG: "o arquivo é grande demais para este disco",
    errno.EROFS: "o disco está somente para leitura",
    errno.EACCES: "sem permissão de acesso",
    errno.EPERM: "operação não permitida",
    errno.ENOENT: "arquivo ou pasta não encontrado (o disco foi retirado?)",
    errno.ENOTDIR: "um nome do caminho não é uma pasta",
    errno.EISDIR: "é uma pasta, não um arquivo",
    errno.EEXIST: "já existe",
    errno.ELOOP: "é um link simbólico",
    errno.ENAMETOOLONG: "nome longo demais",
    errno.EIO: "erro de leitura ou gravação no disco",
    errno.ENODEV: "o disco não está mais ligado",
    errno.ENXIO: "o disco não está mais ligado",
    errno.ESTALE: "a pasta de rede não está mais disponível",
    errno.ENOTCONN: "a pasta de rede não está mais disponível",
    errno.EHOSTDOWN: "a pasta de rede não está mais disponível",
    errno.ETIMEDOUT: "o disco ou a rede não respondeu a tempo",
    errno.EBUSY: "em uso pelo sistema",
    errno.ENOLCK: "este disco não aceita travas",
    errno.EMFILE: "arquivos abertos demais",
    errno.ENFILE: "arquivos abertos demais",
    errno.ENOMEM: "memória insuficiente",
    errno.EINVAL: "operação não aceita por este disco",
    errno.ENOTSUP: "operação não aceita por este disco",
    errno.EXDEV: "o destino fica em outro disco",
}


class NotRegularFile(OSError):
    """A pipe, a device or a folder where a file belongs."""


class LinkedFile(OSError):
    """A file with another name besides this one: a hard link to a file somewhere else."""


def reason(error):
    """The cause of a failed system call, in Portuguese."""
    if isinstance(error, NotRegularFile):
        return "não é um arquivo comum"
    if isinstance(error, LinkedFile):
        return "tem outro nome no disco (é um link para outro arquivo)"
    if isinstance(error, NotInPlan):
        return ("apareceu na pasta de dados, ou foi trocado, depois que ela foi conferida (outro "
                "programa ou usuário grava nela)")
    return REASONS.get(error.errno, "erro %s do sistema" % error.errno)


def planted(error):
    """Whether a file was refused for what was found under its name: a link of either kind, or
    something that is not a regular file."""
    return isinstance(error, (NotRegularFile, LinkedFile)) or error.errno == errno.ELOOP


class Act:
    """What the run does, in the words its messages share: a copy or a restore. The messages
    both make are written once, with these words put in their places (never replaced in a text
    already made, where a path could hold them too)."""

    def __init__(self, noun, one, nothing):
        self.noun = noun          # "a cópia"
        self.one = one            # "uma cópia"
        self.nothing = nothing    # "Nada foi copiado."


COPYING = Act("a cópia", "uma cópia", "Nada foi copiado.")
RESTORING = Act("a restauração", "uma restauração", "Nada foi restaurado.")

# A lock file, the destination's record or its log refused for what was found under its name.
PLANTED_TEXT = '"%s" %s: por segurança, %s não o usa. %s %s'
PLANTED_IN_DATA_ADVICE = "Feche o sistema em todas as estações, apague-o e repita %s."
PLANTED_IN_DESTINATION_ADVICE = "Apague-o e repita %s."


def planted_refusal(path, error, advice, logged=True, act=COPYING):
    return Refusal(PLANTED_TEXT % (path, reason(error), act.noun, advice % act.noun, act.nothing),
                   logged=logged)


def message_lines(message):
    """A message as its lines: a text of one line, or a list of lines. A message never breaks a
    line inside a text: its names are put into its lines as they are, and escaped when shown."""
    return [message] if isinstance(message, str) else list(message)


def shown_text(message, joint="\n"):
    """What a message shows: each of its lines with every character printable escapes written as
    its escape (a newline in a name as "\\x0a"), the lines joined by the message's own line
    breaks (`joint`: the log puts a message on one line, its lines joined by a space). Every
    message is shown through here (tell, the log, the window), so that no name put into it, at
    any call, can start a line of its own."""
    return joint.join(printable(line) for line in message_lines(message))


class Refusal(Exception):
    def __init__(self, message, code=EXIT_ERROR, logged=True):
        self.lines = message_lines(message)
        super().__init__("\n".join(self.lines))
        self.code = code
        self.logged = logged   # whether the destination's log may take it


def broken_link_text(path):
    """What keeps the folder `path` from being reached when a link on its way leads nowhere (its
    target is not there, or the links loop), looking at each part of the path in turn; None when
    no link fails (the folder is there, or merely missing)."""
    part = ""
    for name in [n for n in path.split("/") if n]:
        part += "/" + name
        try:
            if not stat.S_ISLNK(os.lstat(part).st_mode):
                continue
        except OSError:
            return None
        try:
            os.stat(part)
            continue
        except OSError as e:
            if e.errno not in (errno.ELOOP, errno.ENOENT):
                return None
            target = os.path.normpath(os.path.join(os.path.dirname(part), os.readlink(part)))
            if e.errno == errno.ELOOP:
                # The command replaces the link itself: its folder is judged as a level.
                way = (way_only_for(os.path.dirname(part), itself=True) if os.geteuid() == 0
                       else None)
                return LINK_LOOP_TEXT % (part, target, LINK_LOOP_NO_COMMAND_MEND % way if way
                                         else LINK_LOOP_MEND % part)
            return LINK_LEADS_NOWHERE_TEXT % (part, target)
    return None


class SourceError(Exception):
    """A file of the data folder could not be read."""

    def __init__(self, name, error):
        super().__init__(name)
        self.name, self.error = name, error


def flock_struct(kind, start, length=1):
    # struct flock on Linux: l_type, l_whence, l_start, l_len, l_pid (0 for these locks).
    return struct.pack("hhqqi4x", kind, os.SEEK_SET, start, length, 0)


def set_lock(fd, kind, byte, wait=False):
    """Takes the lock; False when another holds it. Other failures are raised."""
    command = fcntl.F_OFD_SETLKW if wait else fcntl.F_OFD_SETLK
    try:
        fcntl.fcntl(fd, command, flock_struct(kind, byte))
        return True
    except OSError as e:
        if e.errno in (errno.EAGAIN, errno.EACCES):
            return False
        raise


def held_by_others(fd, byte):
    answer = fcntl.fcntl(fd, fcntl.F_OFD_GETLK, flock_struct(fcntl.F_WRLCK, byte))
    return struct.unpack("hhqqi4x", answer)[0] != fcntl.F_UNLCK


def cannot_write(error):
    return error.errno in (errno.EACCES, errno.EPERM, errno.EROFS)


def open_regular(path, flags, mode=0o666, dir_fd=None):
    """Opens a file without following a link planted under its name; non-blocking, so that a pipe
    there does not hang. With `dir_fd`, `path` is a name in that folder. Raises OSError (ELOOP
    for a link, NotRegularFile for anything else)."""
    fd = os.open(path, flags | os.O_NOFOLLOW | os.O_CLOEXEC | os.O_NONBLOCK | os.O_NOCTTY, mode,
                 dir_fd=dir_fd)
    if not stat.S_ISREG(os.fstat(fd).st_mode):
        os.close(fd)
        raise NotRegularFile(0, "not a regular file", path)
    os.set_blocking(fd, True)
    return fd


# How many times a file is looked for again when it is made or removed by another process
# between the try to make it and the try to open it.
OPEN_ROUNDS = 8


def open_own(path, flags, create=False, dir_fd=None):
    """Opens a file the copy locks or writes in a folder other users can write to: a table's lock
    file, the destination's record or its log. With `create`, a missing one is made with O_EXCL.
    What was opened is checked, not its name: a symbolic link, a hard link (a second name of a
    file somewhere else) or anything but a regular file is refused, so that root never writes
    into, nor gives away, a file planted under the name. Returns the descriptor and whether the
    file was made here. With `dir_fd`, `path` is a name in that folder. Raises OSError (ELOOP,
    NotRegularFile, LinkedFile for what was found)."""
    for _ in range(OPEN_ROUNDS):
        if create:
            try:
                return open_regular(path, flags | os.O_CREAT | os.O_EXCL, dir_fd=dir_fd), True
            except FileExistsError:
                pass
        try:
            fd = open_regular(path, flags, dir_fd=dir_fd)
        except FileNotFoundError:
            if create:
                continue   # removed since: made here after all
            raise
        except PermissionError:
            # A second name of a file this user may not open is told as what it is.
            try:
                st = os.stat(path, dir_fd=dir_fd, follow_symlinks=False)
            except OSError:
                st = None
            if st and stat.S_ISREG(st.st_mode) and st.st_nlink > 1:
                raise LinkedFile(0, "more than one link", path)
            raise
        # 0 links: removed since it was opened, which harms nobody's file.
        if os.fstat(fd).st_nlink > 1:
            os.close(fd)
            raise LinkedFile(0, "more than one link", path)
        return fd, False
    raise FileExistsError(errno.EEXIST, os.strerror(errno.EEXIST), path)


def give_table_owner(fd, folder, table):
    """A sidecar this run made as root (a copy run as root on a folder of root's own) gets its
    table's owner, group and mode, as the station that would have made it: left to root, the
    shop's user could no longer open the table. Only one made here: a file found under the name
    may be anybody's. `folder`: the table's folder, opened; `table`: its name there."""
    if os.geteuid() != 0:
        return
    try:
        table = os.stat(table, dir_fd=folder)
    except OSError:
        return
    if table.st_uid == 0:
        return
    try:
        os.fchown(fd, table.st_uid, table.st_gid)
        os.fchmod(fd, stat.S_IMODE(table.st_mode))
    except OSError as e:   # a disk without owners (FAT): nobody's user is locked out there
        if e.errno not in (errno.EPERM, errno.ENOTSUP, errno.EINVAL):
            raise


class TableHold:
    """A table read with writing denied to everyone else, as a station's open "read, deny write"
    would take it: refused when some station has the table open for writing, or denies reading.
    Where the sidecar cannot be written, it is only read, as a station's read-only open does: the
    guard is then taken shared. On a read-only mount, a table without a sidecar is one no
    station can hold; elsewhere a sidecar this user cannot make is refused (a station of the
    folder's other users could make it and write meanwhile). `owner`: the user a sidecar found
    there belongs to, when this user may not write it (another shop user's station made it).
    `exclusive`: held closed to reading and writing as well, as a station's open "read and write,
    deny all" takes it (a restore): refused when some station has the table open at all."""

    def __init__(self, data, table, exclusive=False):
        self.table = os.path.basename(table)
        self.fd = None
        self.read_only = False
        self.mount_read_only = False
        self.owner = None
        self.in_use = False
        self.sidecar = data.shown(table + SIDECAR)
        folder, name = data.folder_of(table), self.table + SIDECAR
        try:
            # A table no station has opened yet has no sidecar: made here, as a station would.
            self.fd, made = open_own(name, os.O_RDWR, create=True, dir_fd=folder)
            if made:
                give_table_owner(self.fd, folder, self.table)
        except OSError as e:
            if not cannot_write(e):
                raise
            self.read_only = True
            self.mount_read_only = e.errno == errno.EROFS
            try:
                self.fd, _ = open_own(name, os.O_RDONLY, dir_fd=folder)
            except FileNotFoundError:
                if self.mount_read_only:
                    return
                raise e
            if not self.mount_read_only:
                self.owner = os.fstat(self.fd).st_uid
        try:
            set_lock(self.fd, fcntl.F_RDLCK if self.read_only else fcntl.F_WRLCK, GUARD,
                     wait=True)
            if exclusive:
                every = (READERS, WRITERS, DENY_READ, DENY_WRITE)
                taken = all([set_lock(self.fd, fcntl.F_RDLCK, byte) for byte in every])
                self.in_use = not taken or any(held_by_others(self.fd, byte) for byte in every)
            else:
                taken = (set_lock(self.fd, fcntl.F_RDLCK, READERS)
                         and set_lock(self.fd, fcntl.F_RDLCK, DENY_WRITE))
                self.in_use = (not taken or held_by_others(self.fd, WRITERS)
                               or held_by_others(self.fd, DENY_READ))
            set_lock(self.fd, fcntl.F_UNLCK, GUARD)
        except BaseException:
            self.release()
            raise

    def release(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def find_data_folder():
    script_folder = os.path.dirname(os.path.abspath(__file__))
    places = [os.environ.get("VESTRINA_PASTA_PROGRAMA", ""), INSTALLED_PROGRAM_FOLDER,
              script_folder, os.getcwd(), os.path.dirname(script_folder)]
    for place in places:
        ini = os.path.join(place, "GUARDIX.INI") if place else ""
        if ini and os.path.isfile(ini):
            parser = configparser.ConfigParser(interpolation=None, strict=False)
            parser.optionxform = str.lower
            with open(ini, encoding="utf-8", errors="replace") as f:
                parser.read_string(f.read())
            for section in parser.sections():
                if section.lower() == "diretório cópia":
                    folder = parser[section].get("diretóriopath", "").strip()
                    if folder:
                        return folder.replace("\\", "/")
    raise Refusal(["Pasta de dados não informada e não encontrada em GUARDIX.INI.",
                   "Use: backup.py PASTA_DE_DADOS, ou abra e feche o sistema uma vez."])


FOLDER_CHANGED_TEXT = ('A pasta "%s" da pasta de dados mudou durante a cópia (foi trocada por '
                       "outra pasta ou por um link): por segurança, nada foi copiado. Repita a "
                       "cópia.")


def same_file(a, b):
    return (a.st_dev, a.st_ino) == (b.st_dev, b.st_ino)


def open_folder_in(parent, name):
    """The sub-folder `name` of the folder opened as `parent`, opened without following a link
    put in its place. Raises OSError (ELOOP for a link, ENOTDIR for anything but a folder)."""
    return os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC,
                   dir_fd=parent)


class DataFolder:
    """The data folder, held by what was opened at the start of the run (a path through a link
    is followed then, once), and its sub-folders as the last listing opened them: each opened by
    its name in its opened parent without following a link, and compared with what the listing
    saw. Every table, lock file and file of the copy is then opened in the folder that holds it:
    a folder swapped for a link or for another folder during the run is never followed."""

    LINK_TEXT = ('"%s" na pasta de dados é um link simbólico; por segurança ele não é copiado. '
                 "Nada foi copiado.")
    SPECIAL_TEXT = ('"%s" na pasta de dados não é um arquivo comum; por segurança ele não é '
                    "copiado. Nada foi copiado.")
    CHANGED_TEXT = FOLDER_CHANGED_TEXT
    # The restore's own names at the folder's top, never listed: whatever is under the mark's
    # name marks the folder (`marked`), as it does for the stations; a mark not yet whole is no
    # mark, and nothing of the shop's.
    RESTORE_NAMES = (RESTORE_MARK, NEW_RESTORE_MARK)

    def __init__(self, path, fd):
        self.path = path   # as named, for the messages
        self.fd = fd
        self.real = real_path_of(fd, path)
        self.folders = {"": fd}
        self.sidecars = []   # the lock files the last listing found, by their paths in it
        self.marked = False   # the last listing found something under the mark's name

    @staticmethod
    def open(path):
        """The folder `path`, opened; a Refusal when it cannot be."""
        try:
            fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        except OSError as e:
            if e.errno in (errno.ENOENT, errno.ENOTDIR, errno.ELOOP):
                raise Refusal(broken_link_text(path)
                              or 'A pasta de dados "%s" não existe.' % path,
                              logged=False)
            raise Refusal('Não foi possível abrir a pasta de dados "%s": %s. Nada foi copiado.'
                          % (path, reason(e)), logged=False)
        return DataFolder(path, fd)

    def shown(self, name):
        """A file or folder of the data folder (by its path in it), as the messages name it."""
        return printable(os.path.join(self.path, name))

    def folder_of(self, name):
        """The opened folder that holds the file `name` (its path in the data folder)."""
        return self.folders[os.path.dirname(name)]

    def stat(self, name):
        return os.stat(os.path.basename(name), dir_fd=self.folder_of(name), follow_symlinks=False)

    def exists(self, name):
        try:
            self.stat(name)
            return True
        except OSError:
            return False

    def open_file(self, name):
        """A file of the folder, opened for reading as open_regular opens it."""
        return open_regular(os.path.basename(name), os.O_RDONLY, dir_fd=self.folder_of(name))

    def list(self):
        """Every file of the folder, its sub-folders included, but the lock files and the
        restore's names at its top. A link or a special file in it is refused, as the program
        refuses one in place of a table: a copy would hold the link's target, or hang on a pipe.
        A file gone between the reading of its folder's names and the look at it (a station's
        journal as its write ends) is gone, as a new listing would find it. The sub-folders are
        opened as they are listed and held for what follows (those of an earlier listing let
        go)."""
        found, folders, sidecars = [], {"": self.fd}, []
        marked = False

        def visit(fd, where):
            nonlocal marked
            try:
                entries = sorted(os.scandir(fd), key=lambda e: e.name)
            except OSError as e:
                raise SourceError(where or ".", e)
            subs = []
            for entry in entries:
                shown = os.path.join(where, entry.name)
                if not where and entry.name in self.RESTORE_NAMES:
                    marked = marked or entry.name == RESTORE_MARK
                    continue
                try:
                    st = entry.stat(follow_symlinks=False)
                except FileNotFoundError:
                    continue
                except OSError as e:
                    raise SourceError(shown, e)
                if stat.S_ISLNK(st.st_mode):
                    raise Refusal(self.LINK_TEXT % shown)
                if stat.S_ISDIR(st.st_mode):
                    subs.append((entry.name, st))
                elif not stat.S_ISREG(st.st_mode):
                    raise Refusal(self.SPECIAL_TEXT % shown)
                elif not entry.name.endswith(SIDECAR):
                    found.append(shown)
                else:
                    sidecars.append(shown)
            for name, st in subs:
                shown = os.path.join(where, name)
                try:
                    sub = open_folder_in(fd, name)
                except OSError as e:
                    if e.errno in (errno.ELOOP, errno.ENOTDIR, errno.ENOENT):
                        raise Refusal(self.CHANGED_TEXT % shown)
                    raise SourceError(shown, e)
                folders[shown] = sub
                if not same_file(os.fstat(sub), st):
                    raise Refusal(self.CHANGED_TEXT % shown)
                visit(sub, shown)

        try:
            visit(self.fd, "")
        except BaseException:
            self.close_folders(folders)
            raise
        self.close_folders(self.folders)
        self.folders = folders
        self.sidecars = sidecars
        self.marked = marked
        return found

    def close_folders(self, folders):
        for name, fd in folders.items():
            if name:
                os.close(fd)

    def close(self):
        self.close_folders(self.folders)
        self.folders = {"": self.fd}
        os.close(self.fd)


def real_path_of(fd, path):
    """The path the opened folder `fd`, named `path`, has on the system."""
    try:
        real = os.readlink("/proc/self/fd/%d" % fd)
        if real.startswith("/") and os.path.isdir(real):
            return real
    except OSError:
        pass
    return os.path.realpath(path)


def data_files(data):
    """The files of the data folder (DataFolder.list)."""
    return data.list()


def is_hot_journal(data, name):
    try:
        with open(data.open_file(name), "rb") as f:
            return f.read(len(JOURNAL_MAGIC)) == JOURNAL_MAGIC
    except OSError:
        return True   # unreadable: it may be one


def interrupted_writes(data, files):
    """The hot journals and the super-journals of the folder: what a write cut short leaves."""
    return [f for f in files
            if SUPER_JOURNAL.search(f) or (f.endswith(JOURNAL) and is_hot_journal(data, f))]


def super_journal_named(data, journal):
    """The super-journal a hot journal names at its end (None when it names none): SQLite writes
    the name after the page records, then its length and checksum (big-endian 32 bits each) and
    the journal magic."""
    try:
        with open(data.open_file(journal), "rb") as f:
            if f.read(len(JOURNAL_MAGIC)) != JOURNAL_MAGIC:
                return None
            size = f.seek(0, os.SEEK_END)
            if size < 16:
                return None
            f.seek(size - 16)
            tail = f.read(16)
            length, checksum = struct.unpack(">II", tail[:8])
            if tail[8:] != JOURNAL_MAGIC or not 0 < length <= min(4096, size - 16):
                return None
            f.seek(size - 16 - length)
            name = f.read(length)
    except OSError:
        return None
    # The checksum adds the name's bytes as C's signed char.
    for byte in name:
        checksum = (checksum - (byte - 256 if byte > 127 else byte)) & 0xFFFFFFFF
    return os.fsdecode(name) if checksum == 0 and len(name) == length else None


def interrupted_elsewhere(data, interrupted):
    """The folder an interrupted write was made under, when the data folder had another path
    then (its super-journal, still here, is named by that path); None otherwise."""
    for f in interrupted:
        if not f.endswith(JOURNAL):
            continue
        named = super_journal_named(data, f)
        if not named:
            continue
        here = os.path.normpath(os.path.join(data.real, os.path.dirname(f)))
        folder = os.path.dirname(named)
        # A super-journal no longer beside the journal: that write was finished.
        if (data.exists(os.path.join(os.path.dirname(f), os.path.basename(named)))
                and os.path.realpath(folder) != here):
            return folder
    return None


def hold_tables(data, tables, exclusive=False, act=COPYING):
    """Holds every table closed to writing (`exclusive`: to reading too); the holds and the
    first table found in use. `act`: what the run does, as its refusals say it."""
    holds = []
    try:
        for table in tables:
            try:
                hold = TableHold(data, table, exclusive)
            except OSError as e:
                if planted(e):
                    raise planted_refusal(data.shown(table + SIDECAR), e,
                                          PLANTED_IN_DATA_ADVICE, act=act)
                raise Refusal('Não foi possível testar se alguma estação grava a tabela "%s" '
                              "(trava %s): %s. %s"
                              % (table, table + SIDECAR, reason(e), act.nothing))
            holds.append(hold)
            if hold.in_use:
                return holds, table
    except BaseException:
        release(holds)
        raise
    return holds, None


def release(holds):
    for hold in holds:
        hold.release()


def flush(fd):
    """Puts what was written through fd on the disk."""
    os.fsync(fd)


def write_all(fd, data):
    """Writes all of `data` through fd (a write may take only part of it)."""
    view = memoryview(data)
    while view:
        view = view[os.write(fd, view):]


def write_new_file(name, text, mode, dir_fd=None):
    """Makes the file `name` anew (never through a name found there), with mode `mode` and the
    bytes `text`, and puts it on the disk."""
    fd = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC, mode,
                 dir_fd=dir_fd)
    try:
        os.fchmod(fd, mode)
        write_all(fd, text)
        flush(fd)
    finally:
        os.close(fd)


def file_digest(fd):
    """The size and SHA-256 digest (hex) of what the opened file holds, read from its start."""
    digest, size = hashlib.sha256(), 0
    for block in iter(lambda: os.pread(fd, 1 << 20, size), b""):
        digest.update(block)
        size += len(block)
    return size, digest.hexdigest()


def flush_folder(path):
    fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    try:
        flush_opened_folder(fd)
    finally:
        os.close(fd)


def flush_opened_folder(fd):
    try:
        flush(fd)
    except OSError as e:
        # Some network file systems take no flush of a folder: theirs is made by the server.
        if e.errno not in (errno.EINVAL, errno.ENOTSUP):
            raise


def keep_attributes(fd, st):
    """Gives the copy opened as `fd` the owner and group (where this user may give them: root),
    the mode and the times of the original `st`, so that a restore made as the README says
    gives the shop's user back files it can write. A disk without owners and modes (a FAT pen
    drive) keeps its own: only the data counts."""
    for keep in (lambda: os.fchown(fd, st.st_uid, st.st_gid),
                 lambda: os.fchmod(fd, stat.S_IMODE(st.st_mode)),
                 lambda: os.utime(fd, ns=(st.st_atime_ns, st.st_mtime_ns))):
        try:
            keep()
        except OSError as e:
            if e.errno not in (errno.EPERM, errno.ENOTSUP, errno.EINVAL):
                raise


def copy_file(data, shown, target):
    """Copies the file `shown` of the data folder (its path there) to `target` and puts it on
    the disk; OSError for the target, SourceError for the source. The copy is read back and
    compared with what was read from the original. Its size and SHA-256 digest (hex)."""
    try:
        src = data.open_file(shown)
    except OSError as e:
        raise SourceError(shown, e)
    try:
        made = hashlib.sha256()
        dst = os.open(target, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o600)
        try:
            while True:
                try:
                    block = os.read(src, 1 << 20)
                    if block:
                        made.update(block)
                except OSError as e:
                    raise SourceError(shown, e)
                if not block:
                    break
                write_all(dst, block)
            keep_attributes(dst, os.fstat(src))
            flush(dst)
        finally:
            os.close(dst)
    finally:
        os.close(src)
    fd = os.open(target, os.O_RDONLY | os.O_CLOEXEC)
    try:
        size, copied = file_digest(fd)
    finally:
        os.close(fd)
    if copied != made.hexdigest():
        raise Refusal('A cópia de "%s" gravada no destino não confere com o que foi lido do '
                      "original: o disco de destino pode estar com defeito. Nada foi copiado."
                      % shown)
    return size, copied


def same_or_inside(path, folder):
    return os.path.commonpath([path, folder]) == folder


def open_destination(destination):
    """The destination's lock file, opened (made when missing), not yet locked. Its record is
    written into it: one found with another name, or not a regular file, is refused."""
    return open_own(os.path.join(destination, DESTINATION_LOCK), os.O_RDWR, create=True)[0]


class DestinationLog:
    """"backup.log" in the destination: each outcome, and the wait of a closing run behind
    another copy, on a line of its own after its time. Opened as a file the copy writes in a
    folder other users may write to (open_own); not made in a destination that is not there."""

    NAME = "backup.log"

    def __init__(self, destination):
        self.path = os.path.join(destination, self.NAME)
        self.fd = None

    def open(self):
        """Opens the log, made when missing. OSError when it cannot be, or is refused."""
        if self.fd is None:
            self.fd, _ = open_own(self.path, os.O_WRONLY | os.O_APPEND, create=True)

    def write(self, message):
        """Adds `message` (message_lines) as one line, when the log is open (a full disk loses
        only the line)."""
        if self.fd is None:
            return
        line = "%s %s\n" % (datetime.datetime.now().isoformat(timespec="seconds"),
                            shown_text(message, " "))
        try:
            os.write(self.fd, line.encode("utf-8"))
        except OSError:
            pass

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def take_destination(fd, seconds=0):
    """Takes the destination, waiting at most `seconds` for the run that holds it to end; False
    when that run still holds it."""
    deadline = time.monotonic() + seconds
    while not set_lock(fd, fcntl.F_WRLCK, HELD):
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.2)
    return True


def destination_record(fd, change=None):
    """What the destination's lock file records, read under its guard; with `change`, changed by
    it and written back under the same guard. Anything unreadable there counts as nothing."""
    set_lock(fd, fcntl.F_WRLCK if change else fcntl.F_RDLCK, RECORD, wait=True)
    try:
        try:
            record = json.loads(os.pread(fd, 1 << 16, 0).decode("utf-8") or "{}")
        except ValueError:   # UnicodeDecodeError too
            record = {}
        if not isinstance(record, dict):
            record = {}
        if change:
            change(record)
            # A folder's name that is not UTF-8 is written escaped, as JSON does every letter
            # past ASCII: any reader reads it back as it was.
            text = (json.dumps(record) + "\n").encode("ascii")
            os.pwrite(fd, text, 0)
            os.ftruncate(fd, len(text))
        return record
    finally:
        set_lock(fd, fcntl.F_UNLCK, RECORD)


def count(record, key):
    try:
        return int(record.get(key, 0))
    except (TypeError, ValueError):
        return 0


def join_queue(fd):
    """Notes one more closing run waiting behind the run copying into the destination; its
    number in the queue."""
    def join(record):
        record["fila"] = count(record, "fila") + 1
    return count(destination_record(fd, join), "fila")


def copy_made_since(fd, data, destination, place):
    """The name of a whole copy of `data` made in the destination by a run that held the tables
    only after the queued run numbered `place` had joined; None when there is none."""
    made = destination_record(fd).get("copia")
    if not isinstance(made, dict) or count(made, "fila") < place:
        return None
    name = made.get("nome")
    if (made.get("pasta") != data.real or not isinstance(name, str)
            or os.sep in name or not name.startswith(COPY_PREFIX)
            or not os.path.isdir(os.path.join(destination, name))):
        return None
    return name


def note_copy_made(fd, data, final, seen):
    """Records the whole copy just made. Not recorded (a full disk), the runs queued behind
    make their own copies: the copy made stands as it is."""
    def note(record):
        record["copia"] = {"pasta": data.real, "nome": os.path.basename(final),
                           "fila": seen}
    try:
        destination_record(fd, note)
    except OSError:
        pass


class ClosingStation:
    """The station whose closing asked for the copy, named by its process id: its tables are let
    go by the time its process has ended."""

    def __init__(self, pid):
        self.pid, self.fd, self.gone = pid, None, False
        try:
            self.fd = os.pidfd_open(pid)
        except ProcessLookupError:
            self.gone = True
        except OSError:
            pass   # an older system: asked by signal 0 instead

    @staticmethod
    def named():
        """The closing station the program named, or None."""
        try:
            pid = int(os.environ.get(CLOSING_STATION_VARIABLE, ""))
        except ValueError:
            return None
        return ClosingStation(pid) if pid > 0 and pid != os.getpid() else None

    def ended(self, within=0.0):
        """Whether the station's process has ended, waiting at most `within` seconds for it."""
        if not self.gone and self.fd is not None:
            self.gone = bool(select.select([self.fd], [], [], within)[0])
        elif not self.gone:
            deadline = time.monotonic() + within
            while True:
                try:
                    os.kill(self.pid, 0)
                except ProcessLookupError:
                    self.gone = True
                except OSError:
                    pass
                if self.gone or time.monotonic() >= deadline:
                    break
                time.sleep(min(0.2, within))
        return self.gone

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def hold_when_free(data, tables, lock, at_closing, station):
    """Holds the tables: at once, or at closing once the closing station has let them go. The
    holds, the table still in use (None when all are held), and the queue count read once the
    holds were taken: a run queued by then had its station ended by then (it joins only after),
    and nothing of the folder is read before that count, so the copy holds all that station
    wrote; counted before the holds, a run that joined in between would not be counted, and would
    make a second copy of the same folder."""
    if station:
        bound = STATION_END_WAIT_SECONDS
    else:
        bound = CLOSING_WAIT_SECONDS if at_closing else 0
    deadline = time.monotonic() + bound
    while True:
        # Once the station has ended, a table in use is held by another station: no use waiting.
        ended = station is not None and station.ended()
        holds, busy = hold_tables(data, tables)
        if not busy or ended or time.monotonic() >= deadline:
            try:
                seen = None if busy else count(destination_record(lock), "fila")
            except BaseException:
                release(holds)
                raise
            return holds, busy, seen
        release(holds)
        if station:
            station.ended(0.5)
        else:
            time.sleep(0.5)


def remove_left_work_folders(destination):
    """Removes the work folders of runs that ended before making their copy (only the run that
    holds the destination's lock calls it: no other run is copying there). What it says."""
    said = []
    for name in sorted(os.listdir(destination)):
        path = os.path.join(destination, name)
        if not WORK_FOLDER.match(name) or os.path.islink(path) or not os.path.isdir(path):
            continue
        size = 0
        for root, _, files in os.walk(path):
            for f in files:
                try:
                    size += os.lstat(os.path.join(root, f)).st_size
                except OSError:
                    pass
        try:
            shutil.rmtree(path)
            said.append('Removida a pasta "%s" (%.1f MB) de uma cópia anterior que não terminou.'
                        % (name, size / 1e6))
        except OSError as e:
            said.append('A pasta "%s", de uma cópia anterior que não terminou, não pôde ser '
                        "removida: %s." % (name, reason(e)))
    return said


def free_copy_name(destination, now):
    base = COPY_PREFIX + now.strftime("%Y-%m-%d-%H%M%S")
    name, n = base, 1
    while os.path.lexists(os.path.join(destination, name)):
        n += 1
        name = "%s-%d" % (base, n)
    return os.path.join(destination, name)


def account_of(uid):
    try:
        return pwd.getpwuid(uid)
    except KeyError:
        return None


def user_text(uid):
    """A user, as the messages name it."""
    account = account_of(uid)
    if account:
        return account.pw_name
    return "número %d (sem conta neste sistema)" % uid


def owner_text(uid):
    """Whose a file is, as the messages say it."""
    return "do usuário %s" % user_text(uid)


class Runner:
    """Who makes the copy: whoever runs it, or, run as root, the data folder's owner (`became`)."""

    def __init__(self, uid, became=False):
        self.uid, self.became = uid, became
        self.account = account_of(uid)

    @property
    def name(self):
        return self.account.pw_name if self.account else str(self.uid)

    def default_destination(self):
        """Where a copy goes when no destination is given: "vestrina-backups" in the home of
        the user the copy is made as (the system's user list tells the data folder owner's)."""
        if not self.became:
            return os.path.join(os.path.expanduser("~"), "vestrina-backups")
        if not self.account:
            raise Refusal(NO_HOME_TEXT % self.uid, logged=False)
        return os.path.join(self.account.pw_dir, "vestrina-backups")


def group_text(gid):
    try:
        return '"%s"' % grp.getgrgid(gid).gr_name
    except KeyError:
        return "número %d" % gid


def written_by_others(st, read_only, where, sticky_allowed=False, source=None):
    """How a user other than root can write in the folder `st` (where: as the message says
    it), or None when none can: by the rule of folder_writers (its group bits whatever the group,
    an access list read from `source`, the folder opened or its path, to say whom it lets write).
    A read-only mount is written by nobody, whatever its modes. With `sticky_allowed`, a folder
    of root's with the sticky bit counts as root's (only root may rename or remove what root made
    there)."""
    if read_only:
        return None
    if st.st_uid != 0:
        return "o usuário %s pode gravar %s (é o dono)" % (user_text(st.st_uid), where)
    if sticky_allowed and st.st_mode & stat.S_ISVTX:
        return None
    if st.st_mode & stat.S_IWOTH:
        return "qualquer usuário pode gravar %s" % where
    if st.st_mode & stat.S_IWGRP:
        listed = _access_list(source) if source is not None else None
        if listed:
            users, groups, _ = listed
            named = (["o usuário %s" % user_text(uid) for uid in users if uid != 0]
                     + ["o grupo %s" % group_text(gid) for gid in groups])
            if named:
                return "a lista de acesso deixa %s gravar %s" % (named[0], where)
        return "o grupo %s pode gravar %s" % (group_text(st.st_gid), where)
    return None


def data_folder_written_by_others(data):
    """How a user other than root can write in the data folder or a folder inside it (opened
    without following links), as the message says it; None when none can."""
    def visit(fd, where):
        said = written_by_others(os.fstat(fd), os.fstatvfs(fd).f_flag & os.ST_RDONLY,
                                 'em "%s", dentro dela' % where if where else "nela",
                                 source=fd)
        if said:
            return said
        for entry in sorted(os.scandir(fd), key=lambda e: e.name):
            if not entry.is_dir(follow_symlinks=False):
                continue
            try:
                sub = open_folder_in(fd, entry.name)
            except OSError:
                continue   # gone or swapped since: only root can, in a folder of root's alone
            try:
                said = visit(sub, os.path.join(where, entry.name))
            finally:
                os.close(sub)
            if said:
                return said
        return None
    return visit(data.fd, "")


def destination_written_by_others(path, itself=True):
    """How a user other than root can change where `path` leads or what is in it: a folder on
    the way, or the destination itself, that such a user may write (a folder with the sticky bit
    allowed: there, what root makes stays root's), or a link of such a user; None when none
    can. A missing part is not looked at: it is looked at again once made. Without `itself`,
    only where `path` leads is looked at (the links and the folders above it), not the folder it
    leads to."""
    def folder(path):
        return written_by_others(os.stat(path), os.statvfs(path).f_flag & os.ST_RDONLY,
                                 'em "%s"' % path, sticky_allowed=True, source=path)

    parts = [name for name in path.split("/") if name]
    current, hops = "/", 0
    said = folder(current)
    while not said and parts:
        name = parts.pop(0)
        if name == ".":
            continue
        if name == "..":
            current = os.path.dirname(current)
            continue
        step = os.path.join(current, name)
        try:
            st = os.lstat(step)
        except OSError:
            return None
        if stat.S_ISLNK(st.st_mode):
            if st.st_uid != 0:
                return '"%s" é um link simbólico %s' % (step, owner_text(st.st_uid))
            hops += 1
            if hops > 40:
                return None   # links that loop: told as such by whoever opens it
            target = os.readlink(step)
            if target.startswith("/"):
                current = "/"
            parts = [n for n in target.split("/") if n] + parts
            continue
        if not stat.S_ISDIR(st.st_mode):
            return None
        current = step
        if parts or itself:
            said = folder(current)
    return said


def first_user_group():
    """The first group number of the system's users (GID_MIN of /etc/login.defs): those below
    are the system's own, root's among them."""
    try:
        with open("/etc/login.defs", encoding="utf-8", errors="replace") as f:
            for line in f:
                words = line.split()
                if len(words) >= 2 and words[0] == "GID_MIN" and words[1].isdigit():
                    return int(words[1])
    except OSError:
        pass
    return 1000


def refuse_not_a_data_folder(data, act):
    """Run as root, before an advice to give the folder `data` to the shop's user: a Refusal when
    it is not a data folder by its own top level (is_data_folder; a folder a restore was cut
    short in is one, and so is an empty folder given to a restore), as the shop user's own run
    refuses it: the folder above the data folder, /srv or /home are never given away. Only the
    names at its top are read. A folder others may write, or that holds other users' entries at
    its top, is never one, whatever names it holds (shared_folder_text)."""
    shared = shared_folder_text(data)
    if shared:
        raise Refusal(SHARED_NOT_DATA_FOLDER_TEXT % (data.path, shared, act.noun, act.nothing),
                      logged=False)
    names, files = [], []
    for entry in os.scandir(data.fd):
        if entry.name.endswith(SIDECAR) or entry.name in (RESTORE_MARK, NEW_RESTORE_MARK):
            if entry.name == RESTORE_MARK:
                return
            continue
        names.append(entry.name)
        if entry.is_file(follow_symlinks=False):
            files.append(entry.name)
    if is_data_folder(files):
        return
    if act is RESTORING and names:
        raise Refusal(NOT_DATA_FOLDER_TEXT % data_named(data), logged=False)
    if act is COPYING:
        raise Refusal(NOT_A_DATA_FOLDER_TEXT % data.path, logged=False)


def shared_folder_text(data):
    """How the opened folder `data` is shared, as the refusal of it as a data folder says it: a
    user but its owner may write it (its group bits whatever the group, an access list, everyone),
    or an entry at its top is another user's; None when neither."""
    st = os.fstat(data.fd)
    writers = [how for uid, how in folder_writers(data.path, st, data.fd) if uid != st.st_uid]
    if writers:
        return writers[0]
    for entry in sorted(os.scandir(data.fd), key=lambda e: e.name):
        try:
            uid = entry.stat(follow_symlinks=False).st_uid
        except OSError:
            continue
        if uid != st.st_uid:
            return SHARED_BY_ENTRY_TEXT % (entry.name, owner_text(uid))
    return None


def give_data_folder_mend(data, act, mend, *words):
    """The advice `mend` (a chown of the data folder, `words` put in it) only where the way to the
    folder is one only root controls (way_only_for); else why none is given, and the way on."""
    way = way_only_for(os.path.abspath(data.path))
    if way:
        return NO_CHOWN_MEND % (way, act.noun)
    return mend % words


def run_as_owner(data, act=COPYING):
    """Run as root, the copy is made as the data folder's owner: with that user's own groups,
    as a login gives them, the folder's group among them only when the owner is in it (an owner
    with no account here, as on a network disk: that number and the folder's group, when it is
    no group of the system's), so that it can read, make or change nothing that user could not.
    On a folder of root's own it stays root's, when no other user can write in it. Who makes
    the copy. `act`: what the run does, as its refusals say it."""
    if os.geteuid() != 0:
        return Runner(os.geteuid())
    st = os.fstat(data.fd)
    if st.st_uid == 0:
        said = data_folder_written_by_others(data)
        if said:
            refuse_not_a_data_folder(data, act)
            mend = give_data_folder_mend(data, act, ROOT_FOLDER_GIVE_MEND, data.path, act.noun)
            raise Refusal(ROOT_FOLDER_SHARED_TEXT % (data.path, said, act.one, mend, act.nothing),
                          logged=False)
        return Runner(0)
    runner = Runner(st.st_uid, became=True)
    account = runner.account
    if account:
        groups = os.getgrouplist(account.pw_name, account.pw_gid)
        gid = st.st_gid if st.st_gid in groups else account.pw_gid
    elif st.st_gid >= first_user_group():
        groups, gid = [st.st_gid], st.st_gid
    else:
        refuse_not_a_data_folder(data, act)
        mend = give_data_folder_mend(data, act, SYSTEM_GROUP_GIVE_MEND, st.st_uid, data.path,
                                     act.noun)
        raise Refusal(SYSTEM_GROUP_TEXT % (data.path, st.st_uid, group_text(st.st_gid), act.noun,
                                           mend, act.nothing), logged=False)
    os.setgroups(groups)
    os.setgid(gid)
    os.setuid(st.st_uid)
    if account:
        os.environ.update(HOME=account.pw_dir, USER=account.pw_name, LOGNAME=account.pw_name)
    return runner


def links_on_the_way(path):
    """The symbolic links met on the way to `path`, as the system follows them: each link and its
    owner. The walk stops where a part is not there or not reached."""
    parts = [name for name in path.split("/") if name]
    current, found = "/", []
    while parts and len(found) <= 40:
        name = parts.pop(0)
        if name in (".", ".."):
            current = current if name == "." else os.path.dirname(current)
            continue
        step = os.path.join(current, name)
        try:
            st = os.lstat(step)
        except OSError:
            break
        if stat.S_ISLNK(st.st_mode):
            found.append((step, st.st_uid))
            target = os.readlink(step)
            if target.startswith("/"):
                current = "/"
            parts = [n for n in target.split("/") if n] + parts
            continue
        current = step
    return found


def free_name(folder, name, joint):
    """`name` in `folder`, or with a number after it (`joint` between), the first path of them
    that is not there: a mend names nothing that is there already."""
    path, n = os.path.join(folder, name), 1
    while os.path.lexists(path):
        n += 1
        path = os.path.join(folder, "%s%s%d" % (name, joint, n))
    return path


def new_folder_command(path, uid, gid, mode):
    """The command root types to make the folder `path` for the user `uid` and the group `gid`
    (None: "usuario" and "grupo", for whoever types it to put the shop's in), with `mode`. It
    changes the owner of nothing that is there: install -d makes what is missing."""
    def named(number, entry, field, placeholder):
        if number is None:
            return placeholder
        try:
            return shell_quoted(getattr(entry(number), field))
        except KeyError:
            return str(number)
    return "install -d -o %s -g %s -m %o %s" % (
        named(uid, pwd.getpwuid, "pw_name", "usuario"),
        named(gid, grp.getgrgid, "gr_name", "grupo"), mode, shell_quoted(path))


def new_folder_advice(path, runner):
    """The advice that makes the folder `path` for the user making the copy: root's install -d
    only where the way to it is one only root controls (way_only_for)."""
    way = way_only_for(path, makes=True)
    if way:
        return NO_FOLDER_COMMAND_ADVICE % way
    return GIVE_FOLDER_ADVICE % new_folder_command(path, runner.uid, os.getegid(), 0o700)


def move_aside_advice(path, runner):
    """The advice that moves the file `path` out of the way: typed as root only where the way to
    it is one only root controls, else by the user making the copy, who can write its folder."""
    command = "mv -T %s %s" % (shell_quoted(path), shell_quoted(free_name(
        os.path.dirname(path), os.path.basename(path) + ".antigo", ".")))
    where = "no terminal"
    if runner.became:
        where = ROOTS_TERMINAL if not way_only_for(path) else owners_terminal(runner.uid)
    return GIVE_FILE_ADVICE % (where, command)


def not_writable_text(destination, runner):
    """What keeps the user making the copy from using the destination, as the message says it:
    the folder or a file of the copy's in it, with its owner and the mend (the default one, not
    made, is told as such); None when it is none of them."""
    as_owner = AS_OWNER_TEXT if runner.became else ""
    if not os.path.lexists(destination):   # the default one, not made
        return NO_DEFAULT_DESTINATION_TEXT % (destination, runner.name, as_owner)
    # A link that leads to a folder of another user's (root's, or anyone's but the user making
    # the copy): told as such, with no advice to give that folder away. Whoever made the link,
    # the folder is not the copy's to take: a shop user's link in its own folder (the README's
    # restore step 2, made by root and given to it) could lead to another user's home or to a
    # service's settings. The link named is the first one a user other than root made.
    links = links_on_the_way(destination)
    if links:
        real = os.path.realpath(destination)
        try:
            real_owner = os.stat(real).st_uid
        except OSError:
            real_owner = None   # not reached: told below as such
        if real_owner is not None and real_owner != runner.uid:
            link, made_by = ([link for link in links if link[1] != 0] or links[-1:])[0]
            return LINK_ON_THE_WAY_TEXT % (destination, link, owner_text(made_by), real,
                                           owner_text(real_owner), runner.name, as_owner)
    # A destination reached through a link is told by the folder the link leads to: the mend
    # names that folder, never the link (chown follows it).
    real = os.path.realpath(destination)
    linked = real != destination
    blocked = [("o link leva à pasta" if linked else "a pasta", real, ", que" if linked else "",
                os.W_OK | os.X_OK, lambda path: new_folder_advice(
                    free_name(path, NEW_DESTINATION_NAME, "-"), runner))]
    for name in (DESTINATION_LOCK, DestinationLog.NAME):
        blocked.append(("o arquivo", os.path.join(real, name), "", os.R_OK | os.W_OK,
                        lambda path: move_aside_advice(path, runner)))
    for what, path, joint, access, advice in blocked:
        try:
            owner = os.stat(path).st_uid
        except PermissionError:
            if path != real:
                continue
            return NOT_REACHABLE_TEXT % (destination, LINK_TO_TEXT % real if linked else "",
                                         runner.name, as_owner)
        except OSError:
            continue
        if owner != runner.uid and not os.access(path, access):
            return NOT_WRITABLE_TEXT % (destination, what, path, joint, owner_text(owner),
                                        runner.name, as_owner, advice(path))
    return None


def destination_refusal(destination, error, runner):
    if cannot_write(error) and error.errno != errno.EROFS:
        said = not_writable_text(destination, runner)
        if said:
            return Refusal(said, logged=False)
    return Refusal('Não foi possível usar o destino "%s": %s. Nada foi copiado.'
                   % (destination, reason(error)))


def back_up(data, destination, now, at_closing=False, given=False, station=None, log=None,
            runner=None):
    """Copies the DataFolder `data` into `destination`, or raises a Refusal. `given`: the
    destination was named by whoever runs the copy, and is not made when it is missing.
    `station`: the ClosingStation that asked at its closing, when it named itself. `log`: the
    destination's DestinationLog, opened here, before anything is copied. `runner`: who makes
    the copy (run_as_owner)."""
    log = log or DestinationLog(destination)
    runner = runner or Runner(os.geteuid())
    # Through links too: a destination that reaches into the data folder by a link is inside it.
    if same_or_inside(os.path.realpath(destination), data.real):
        raise Refusal('O destino "%s" fica dentro da pasta de dados: escolha outro.' % destination,
                      logged=False)
    # Nothing can be made through a link that leads nowhere, the default destination's included.
    link_refusal = broken_link_text(destination)
    if link_refusal:
        raise Refusal(link_refusal, logged=False)
    # A destination named on a disk that is not plugged in would otherwise be made on the disk
    # the system runs from, and the copy would seem made where nobody looks for it.
    if given:
        try:
            folder = stat.S_ISDIR(os.stat(destination).st_mode)
        except PermissionError as e:   # there, but not for the user making the copy
            raise destination_refusal(destination, e, runner)
        except OSError:
            folder = False
        if not folder:
            raise Refusal((DESTINATION_NOT_FOLDER_TEXT if os.path.lexists(destination)
                           else MISSING_DESTINATION_TEXT) % destination, logged=False)
    on_the_way = destination_written_by_others(destination) if runner.uid == 0 else None
    if on_the_way:
        raise Refusal(ROOT_DESTINATION_TEXT % (destination, on_the_way), logged=False)
    try:
        files = data_files(data)
    except SourceError as e:
        raise Refusal('Não foi possível ler "%s" da pasta de dados: %s. Nada foi copiado.'
                      % (e.name, reason(e.error)))
    if COPY_LIST in files:
        raise Refusal(IS_A_COPY_TEXT % (data_named(data), COPY_LIST, "cópia")
                      + " Nada foi copiado.", logged=False)
    # A folder a restore was cut short in may hold no table at all: it is still the shop's.
    if not is_data_folder(files) and not data.marked:
        raise Refusal(NOT_A_DATA_FOLDER_TEXT % data.path)
    # A table's lock without the table (a restore under way, or cut short, between the removal
    # of the table and its making anew) is held too: a restore holds it.
    tables = tables_of(files, data.sidecars)

    try:
        if not given:
            os.makedirs(destination, exist_ok=True)
            on_the_way = destination_written_by_others(destination) if runner.uid == 0 else None
            if on_the_way:
                raise Refusal(ROOT_DESTINATION_TEXT % (destination, on_the_way), logged=False)
        lock = open_destination(destination)
    except OSError as e:
        if planted(e):
            raise planted_refusal(os.path.join(destination, DESTINATION_LOCK), e,
                                  PLANTED_IN_DESTINATION_ADVICE)
        raise destination_refusal(destination, e, runner)
    try:
        log.open()
    except OSError as e:
        os.close(lock)
        if planted(e):
            raise planted_refusal(log.path, e, PLANTED_IN_DESTINATION_ADVICE, logged=False)
        raise destination_refusal(destination, e, runner)
    holds, partial, notes, copying = [], None, [], None
    try:
        if not take_destination(lock):
            if not at_closing:
                raise Refusal(ANOTHER_COPY_TEXT % destination, EXIT_IN_USE)
            # Another station closing, or a copy of another folder: this station's copy is made
            # after it, unless it was a whole copy of this folder made after this station closed.
            # The run joins the queue only once its station has ended (it still writes in the
            # folder as it ends), so that a copy counted for it holds all the station wrote.
            print(shown_text(WAITING_FOR_ANOTHER_COPY_TEXT % destination), flush=True)
            log.write(WAITING_FOR_ANOTHER_COPY_TEXT % destination)
            if station:
                station.ended(STATION_END_WAIT_SECONDS)
            place = join_queue(lock)
            if not take_destination(lock, QUEUE_WAIT_SECONDS):
                raise Refusal(ANOTHER_COPY_TOO_LONG_TEXT
                              % (destination, QUEUE_WAIT_SECONDS // 60), EXIT_IN_USE)
            made = copy_made_since(lock, data, destination, place)
            if made:
                return MADE_BY_ANOTHER_TEXT % os.path.join(destination, made)
        notes = remove_left_work_folders(destination)
        # A work folder no other run can take, even one started in the same second.
        stamp = now.strftime("%Y-%m-%d-%H%M%S")
        partial = tempfile.mkdtemp(prefix="." + COPY_PREFIX + stamp + "-", suffix=".incompleta",
                                   dir=destination)
        # The station that asked at its closing lets its tables go a moment later.
        holds, busy, seen = hold_when_free(data, tables, lock, at_closing, station)
        # A table held while the folder is marked: a restore holds every table from before it
        # marks the folder to its end (a station refuses a marked folder).
        if busy and data.exists(RESTORE_MARK):
            raise Refusal(RESTORE_RUNNING_TEXT % (data_named(data), busy), EXIT_IN_USE)
        if busy:
            if at_closing:
                raise Refusal(["Cópia de segurança não feita: %s." % IN_USE_AT_CLOSING_TEXT,
                               '(A tabela "%s" está em uso.)' % busy], EXIT_IN_USE)
            raise Refusal(['A tabela "%s" está aberta para gravação em alguma estação: o '
                           "sistema está em uso." % busy,
                           "Feche o sistema em todas as estações e tente de novo. Nada foi "
                           "copiado."], EXIT_IN_USE)
        read_only = any(hold.mount_read_only for hold in holds)
        others_locks = [OTHER_USERS_LOCK_TEXT % (hold.sidecar, owner_text(hold.owner), runner.name)
                        for hold in holds if hold.owner is not None]
        # Nobody writes from here on: take the list again, now that it cannot change. The copy
        # is made from the folders this listing opened.
        files = data_files(data)
        # A restore cut short left part of the old folder and part of a copy: no copy of that.
        # Nor of a folder with anything else under the mark's name: every station refuses it.
        if data.marked:
            raise Refusal(MARKED_FOLDER_TEXT % (data_named(data), restore_mark_said(data))
                          + " Nada foi copiado.", EXIT_INTERRUPTED)
        # A copy of a half-done write keeps half of it once the original rolls it back: its
        # journals name the original's super-journal by its full path.
        left = interrupted_writes(data, files)
        if left:
            elsewhere = interrupted_elsewhere(data, left)
            said = (INTERRUPTED_ELSEWHERE_TEXT % (elsewhere, elsewhere) if elsewhere
                    else INTERRUPTED_TEXT)
            raise Refusal([said + ".", "Nada foi copiado. (Arquivos da gravação interrompida: "
                           "%s)" % ", ".join(left)], EXIT_INTERRUPTED)
        total, listed = 0, []
        for f in files:
            copying = f
            target = os.path.join(partial, f)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            size, digest = copy_file(data, f, target)
            listed.append((f, size, digest))
            total += size
        copying = None
        # Every sub-folder the list names is made, an empty one too (the stations' CONECTADOS
        # once they have all closed, or holding only their lock files): a restore makes each.
        for folder in sorted(f for f in data.folders if f):
            os.makedirs(os.path.join(partial, folder), exist_ok=True)
        # The copy's list, last: a restore puts in place only a copy that matches it.
        write_copy_list(partial, listed, [folder for folder in data.folders if folder])
        # Every file is on the disk: then the folders that name them, deepest first (each
        # sub-folder as the original is, once its files are in it), and only then the name of a
        # whole copy, itself put on the disk with the destination. The copy's own folder stays
        # for its maker only.
        for folder, _, _ in sorted(os.walk(partial), key=lambda w: -w[0].count(os.sep)):
            if folder != partial:
                st = os.fstat(data.folders[os.path.relpath(folder, partial)])
                fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
                try:
                    keep_attributes(fd, st)
                finally:
                    os.close(fd)
            flush_folder(folder)
        final = free_copy_name(destination, now)
        os.rename(partial, final)
        partial = None
        flush_folder(destination)
        note_copy_made(lock, data, final, seen)
    except Refusal as refusal:
        raise Refusal(notes + refusal.lines, refusal.code)
    except SourceError as e:
        raise Refusal(notes + ['Não foi possível ler "%s" da pasta de dados: %s. Nada foi '
                               "copiado." % (e.name, reason(e.error))])
    except OSError as e:
        # Named with the file being copied then: a disk that filled on one big photo, say.
        during = ', ao copiar "%s" da pasta de dados' % copying if copying else ""
        raise Refusal(notes + ['Não foi possível gravar a cópia no destino "%s": %s%s. Nada foi '
                               "copiado." % (destination, reason(e), during)])
    finally:
        # A copy that did not end is not left looking like one.
        if partial:
            shutil.rmtree(partial, ignore_errors=True)
        release(holds)
        os.close(lock)
    lines = notes + ["Cópia de segurança feita em %s" % final,
                     "%d arquivos, %.1f MB, da pasta %s." % (len(files), total / 1e6, data.path)]
    lines += others_locks
    if read_only:
        lines.append(READ_ONLY_TEXT)
    return lines


# Run as root, the data folder is named: GUARDIX.INI is in the program folder, which the shop's
# users write, and could name any folder (or be a link to anything).
ROOT_NEEDS_FOLDER_TEXT = ("Como root, a cópia só é feita da pasta de dados dada no comando "
                          "(backup.py PASTA_DE_DADOS): o GUARDIX.INI da pasta do programa, onde "
                          "ela seria procurada, pode ser mudado pelos usuários da loja. Nada foi "
                          "copiado.")
RESTORE_NEEDS_FOLDER_TEXT = ("Dê a pasta de dados em que a cópia vai ser posta: backup.py "
                             "--restaurar COPIA PASTA_DE_DADOS. Nada foi restaurado.")


class CopyFolder(DataFolder):
    """A copy this script made, opened to be restored: read as the data folder is read, every
    name listed (what the restore leaves out of a copy it leaves out itself)."""

    RESTORE_NAMES = ()

    LINK_TEXT = ('"%s" na cópia é um link simbólico (uma cópia feita por este script não tem '
                 "nenhum): por segurança, nada foi restaurado.")
    SPECIAL_TEXT = ('"%s" na cópia não é um arquivo comum (uma cópia feita por este script não '
                    "tem nenhum): por segurança, nada foi restaurado.")
    CHANGED_TEXT = ('A pasta "%s" da cópia mudou durante a restauração (foi trocada por outra '
                    "pasta ou por um link): por segurança, nada foi restaurado. Repita a "
                    "restauração.")


# Two lines: the table in use, then what to do.
RESTORE_IN_USE_TEXT = ('A tabela "%s" está aberta em alguma estação: o sistema está em uso.',
                       "Feche o sistema em todas as estações, faça a cópia da pasta (passo 2 da "
                       "restauração) e repita a restauração. Nada foi restaurado.")
# A file gone from the data folder as the restore looks at it: a station wrote there just then
# (a journal goes as its write ends). Its first line; the second is the one a table in use gets.
GONE_DURING_SURVEY_TEXT = ('O arquivo "%s" foi apagado da pasta de dados enquanto a restauração a '
                           "conferia: alguma estação está trabalhando nela, o sistema está em "
                           "uso.")
# Something in the data folder that its last survey did not find there (or found as something
# else), seen once the mark is on the disk: a station whose write began before the tables were
# held goes on until it meets the mark. Its first line; the second is the one a table in use gets.
APPEARED_AFTER_SURVEY_TEXT = ('"%s" apareceu na pasta de dados depois que a restauração a conferiu: '
                              "alguma estação está trabalhando nela, o sistema está em uso.")
# Once the data folder is being emptied, a failure leaves it part emptied or part restored, and
# marked so: said so, with the copy untouched, so that the restore is simply made again once the
# cause is mended.
RESTORE_STOPPED_TEXT = ("A restauração parou: %s. A pasta de dados %s ficou %s, marcada como "
                        'restauração incompleta ("' + RESTORE_MARK + '"): nenhum programa a abre '
                        "assim, e nenhuma cópia é feita dela. A cópia %s não foi mudada. Resolva "
                        "a causa e repita a restauração (%s).")
# The copy changed after it was checked: it no longer matches its list, and another is restored.
COPY_CHANGED_TEXT = ('A restauração parou: "%s" não confere mais com a lista do que foi copiado '
                     '("' + COPY_LIST + '"): a cópia "%s" foi mudada durante a restauração, e '
                     "não serve mais. A pasta de dados %s ficou %s, marcada como restauração "
                     'incompleta ("' + RESTORE_MARK + '"): nenhum programa a abre assim, e '
                     "nenhuma cópia é feita dela. Restaure outra cópia (a mais recente que esteja "
                     "inteira; %s, com essa cópia no lugar de COPIA).")
COPY_INSIDE_TEXT = ('A cópia "%s" fica dentro da pasta "%s", dada como a pasta de dados (é o '
                    "destino das cópias, ou uma pasta acima dele?): a restauração apagaria a "
                    "própria cópia. Dê a pasta de dados da loja e repita a restauração. Nada foi "
                    "restaurado.")
FOLDER_INSIDE_TEXT = ('A pasta "%s", dada como a pasta de dados, fica dentro da cópia "%s": a '
                      "restauração apagaria parte da própria cópia. Dê a pasta de dados da loja, "
                      "fora da cópia, e repita a restauração. Nada foi restaurado.")
WORK_FOLDER_GIVEN_TEXT = ('A pasta "%s" é a pasta de trabalho de uma cópia que não terminou (a '
                          "cópia foi interrompida antes de ficar inteira): ela não tem tudo da "
                          'pasta de dados. Restaure uma cópia inteira, uma pasta "VESTRINA-'
                          'AAAA-MM-DD-HHMMSS" ao lado dela. Nada foi restaurado.')
COPY_HAS_LOCKS_TEXT = ('A pasta "%s", dada como a cópia, tem travas de estações ("%s"): é uma '
                       "pasta de dados, não uma cópia (os caminhos foram trocados? o comando é "
                       "backup.py --restaurar COPIA PASTA_DE_DADOS). Nada foi restaurado.")
DESTINATION_GIVEN_TEXT = ('A pasta "%s", dada como a cópia, é um destino de cópias de segurança '
                          '(tem "%s"): cada cópia é uma pasta "VESTRINA-AAAA-MM-DD-HHMMSS" dentro '
                          "dele. Dê uma das cópias que há nela%s, e repita a restauração. Nada "
                          "foi restaurado.")
NO_LIST_TEXT = ('A pasta "%s" não tem a lista do que foi copiado ("' + COPY_LIST + '"), que toda '
                "cópia feita por esta versão tem, e não é uma cópia inteira de uma versão "
                'anterior (uma pasta "VESTRINA-AAAA-MM-DD-HHMMSS" com "VESTRINA.SAL" e as '
                "tabelas): %s. Restaure uma cópia inteira. Nada foi restaurado.")
LIST_MISMATCH_TEXT = ('A cópia "%s" não confere com a lista do que foi copiado ("' + COPY_LIST
                      + '"): %s. Ela foi mudada ou danificada depois de feita: restaure outra '
                      "cópia (a mais recente que esteja inteira). Nada foi restaurado.")
CHECKED_BY_NAMES_TEXT = ("A cópia, feita por uma versão anterior, não tem a lista do que foi "
                         "copiado: ela foi conferida só pelos nomes (VESTRINA.SAL e as tabelas "
                         "estão nela), não pelo conteúdo de cada arquivo.")
IS_A_COPY_TEXT = ('A pasta %s tem a lista de uma cópia de segurança ("%s"): é uma cópia, não a '
                  "pasta de dados (os caminhos foram trocados? o comando é backup.py --restaurar "
                  "COPIA PASTA_DE_DADOS). Dê a pasta de dados da loja e repita a %s.")
NOT_DATA_FOLDER_TEXT = ('A pasta %s não é uma pasta de dados do sistema (não tem "VESTRINA.SAL" '
                        "nem nenhuma tabela) e não está vazia: a restauração apagaria o que há "
                        "nela. Dê a pasta de dados da loja (ou uma pasta vazia, feita para ela) e "
                        "repita a restauração. Nada foi restaurado.")
HOLDS_DATA_FOLDER_TEXT = ('A pasta %s não é a pasta de dados: a pasta de dados "%s" fica dentro '
                          'dela (com "%s"), e a restauração apagaria tudo o que há nela. Se é '
                          'essa a pasta de dados da loja, dê "%s" e repita a restauração. Nada '
                          "foi restaurado.")
HOLDS_COPIES_TEXT = ("A pasta %s não é a pasta de dados: ela guarda cópias de segurança (%s "
                     '"%s" está nela), e a restauração as apagaria. Dê a pasta de dados da loja, '
                     "a que o programa usa, não o destino das cópias, e repita a restauração. "
                     "Nada foi restaurado.")
PROGRAM_FOLDER_TEXT = ("A pasta %s tem os arquivos da pasta do programa (%s), que a cópia não "
                       "tem: é a pasta do programa, não a pasta de dados, e a restauração os "
                       "apagaria. Dê a pasta de dados da loja (a do GUARDIX.INI da pasta do "
                       'programa, seção "Diretório Cópia") e repita a restauração. Nada foi '
                       "restaurado.")
# The program folder's own files (it has a VESTRINA.SAL of its own, and tables): a folder holding
# them is the program folder, unless the copy holds them too (a shop whose data folder is its
# program folder restores a copy of that folder, settings included). Compared in lower case.
PROGRAM_FOLDER_FILES = ("vestrina.ini", "preferences.ini", "guardix.ini", "paths.tps",
                        "easyautoentry.tps")
MARKED_FOLDER_TEXT = ('A pasta de dados %s tem uma restauração que não terminou (o arquivo "'
                      + RESTORE_MARK + '" nela): ela tem parte do que tinha e parte de uma '
                      "cópia. %s")
REPEAT_RESTORE_TEXT = ('Repita a restauração da cópia "%s" (%s); se essa cópia não existe '
                       "mais, restaure outra cópia (backup.py --restaurar COPIA PASTA_DE_DADOS).")
# Where the restore's command is typed: as root where the data folder's way is one only root and
# its owner can change (root's run then does the work as that owner, in its own process); else
# in the owner's own session, never from root's terminal, and why.
ROOTS_TERMINAL = "no terminal, como root"
OWNERS_TERMINAL = "no terminal do usuário %s, não como root"
OWNERS_WAY_TEXT = ("o caminho da pasta de dados pode ser mudado por outro usuário (%s), e o root "
                   "não restaura ali: %s")
# A folder others may write, or root's on a way others can change, is no data folder: no command.
NO_RESTORE_COMMAND_TEXT = ("nenhum comando de restauração é dado para ela: %s. Uma pasta em que "
                           "outros usuários gravam, ou num caminho que eles podem mudar, não serve "
                           "de pasta de dados: restaure a cópia de segurança numa pasta de dados "
                           "num caminho que só o root e o dono dela possam mudar")
UNREADABLE_MARK_TEXT = ('A marca "' + RESTORE_MARK + '" %s, e nada dela é usado. Restaure de novo '
                        "uma cópia de segurança da pasta (backup.py --restaurar COPIA "
                        "PASTA_DE_DADOS).")
# Run as root, the data folder is emptied and made anew only where no other user can lead it.
ROOT_RESTORE_PATH_TEXT = ("A pasta de dados %s fica num caminho que outro usuário pode mudar: %s. "
                          "Como root, a restauração poderia ser levada por esse usuário a apagar "
                          "e refazer outra pasta. %s Nada foi restaurado.")
RUN_AS_OWNER_MEND = "Faça a restauração como o dono da pasta, que só chega ao que ele já alcança (%s)."
ROOTS_FOLDER_MEND = ("Ponha a pasta de dados num caminho em que só o root grave, sem link de "
                     "outro usuário, e repita a restauração.")
# A restore puts a copy into a folder that is there, empty or not, or makes it as the program
# makes its data folder. Run as root it does not: made by root, the folder would be root's, and
# the shop's stations could not use it. The folder's owner is the copy's (a copy is made as the
# data folder's owner): where that user may write the folder's parent, its own restore makes it;
# elsewhere (the README's /srv/vestrina, root's) root makes it for that user, as that user's
# restore would (mode 0777 less the umask). A copy of root's names no owner.
NEW_FOLDER_TEXT = ('A pasta de dados "%s" não existe. Como root, a restauração não a cria: criada '
                   "pelo root, ela seria do root, e as estações da loja não poderiam usá-la. %s "
                   "Nada foi restaurado.")
# Where the way to the folder fails the rule of way_only_for, no command is given root to make it.
NEW_FOLDER_NO_COMMAND_TEXT = ("Nenhum comando é dado ao root para criá-la, pois %s (quem pode "
                              "gravar ali poria um link com esse nome antes).")
NEW_FOLDER_BY_OWNER_MEND = ("Faça a restauração como o usuário %s, dono da cópia, que cria a pasta "
                            "se puder gravar ali (%s), ou dê uma pasta de dados num caminho em que "
                            "só o root grave.")
NEW_FOLDER_BY_SHOP_MEND = ("Faça a restauração como o usuário do sistema da loja, no terminal "
                           "desse usuário, não como root (ela cria a pasta se ele puder gravar "
                           "ali), ou dê uma pasta de dados num caminho em que só o root grave.")
NEW_FOLDER_FOR_OWNER_MEND = ("Crie a pasta para o usuário %s, dono da cópia (no terminal, como "
                             "root: %s), e repita a restauração.")
NEW_FOLDER_FOR_SHOP_MEND = ("Crie a pasta para o usuário do sistema da loja (no terminal, como "
                            "root: %s, com o usuário e o grupo da loja), e repita a restauração.")
NO_PARENT_TEXT = ('A pasta de dados "%s" não existe, nem a pasta "%s", onde ela seria criada: '
                  "confira o caminho (um disco desligado?) e repita a restauração. Nada foi "
                  "restaurado.")
NEW_FOLDER_NOT_MADE_TEXT = ('A pasta de dados "%s" não existe, e não foi possível criá-la: %s. '
                            "Nada foi restaurado.")
REAL_PATH_MEND = 'Repita a restauração com o caminho real da pasta, "%s", sem links.'
WAY_CHANGED_TEXT = ('A pasta "%s", no caminho da pasta de dados, mudou enquanto a restauração a '
                    "abria (foi trocada por outra pasta ou por um link): por segurança, a "
                    "restauração não segue o que está ali agora. Veja quem mudou a pasta e "
                    "repita a restauração. Nada foi restaurado.")
LED_BY_LINK_TEXT = ('O caminho "%s" da pasta de dados passa pelo link simbólico "%s", %s, que leva '
                    'a "%s"%s: como root, a restauração não segue um link que outro usuário pode '
                    "mudar, pois ele pode levá-la a apagar a pasta de outro usuário. Veja "
                    "quem fez o link e para onde ele leva, dê o caminho real da pasta de dados da "
                    "loja, sem esse link, e repita a restauração. Nada foi restaurado.")
NOT_REMOVABLE_TEXT = "Não foi possível restaurar: %s. Nada foi apagado da pasta de dados %s. %s"
TAKE_IT_OUT_MEND = ("Tire-o da pasta de dados (veja antes o que é: não é da cópia) e repita a "
                    "restauração. Nada foi restaurado.")
MOUNT_MEND = ('Desmonte o disco (no terminal: umount "%s"), repita a restauração, e então ponha '
              'nesse disco o que a restauração pôs em "%s" (as fotos, por exemplo) e monte-o ali '
              "de novo. Nada foi restaurado.")
DATA_FOLDER_CHANGED_TEXT = ('A pasta "%s" da pasta de dados mudou durante a restauração (foi trocada '
                            "por outra pasta ou por um link): por segurança, nada foi "
                            "restaurado. Repita a restauração.")
READ_ONLY_MEND = "Monte o disco para gravação e repita a restauração. Nada foi restaurado."


def is_table(name):
    return name.upper().endswith(".TPS")


def tables_of(files, sidecars):
    """The tables of a folder's listing (`files`, and the lock files `sidecars`): each table, and
    each one a table's lock file names (the table may be gone). Any other lock file (a station's
    mark in CONECTADOS, held as long as it is logged in) names no table."""
    return sorted(set(f for f in files if is_table(f))
                  | set(lock[:-len(SIDECAR)] for lock in sidecars
                        if is_table(lock[:-len(SIDECAR)])))


def is_data_folder(files):
    """Whether a folder is a data folder, by its own top level only: `VESTRINA.SAL` or a table
    there (`files`: the paths of its files, lock files left out, its sub-folders' files
    included or not). A folder with tables only further down is not one (the folder above the
    data folder, a destination of copies): the copy and the restore share this test; a damaged
    folder that lost its VESTRINA.SAL or some tables, or one of the old layout with its
    conversion's files beside the tables, still is one."""
    return any((is_table(f) or f.upper() == "VESTRINA.SAL")
               and "/" not in f and not f.endswith(SIDECAR) for f in files)


def data_named(data):
    """The data folder as the messages name it: as opened (its real path), with its owner, and
    the path it was given by when that is another."""
    owner = owner_text(os.fstat(data.fd).st_uid)
    if data.real != os.path.normpath(data.path):
        return '"%s" (dada como "%s", %s)' % (printable(data.real), printable(data.path), owner)
    return '"%s" (%s)' % (printable(data.real), owner)


def shell_quoted(text):
    """`text` as a POSIX shell reads it back as one word: in single quotes; a name holding a
    character that printable escapes (a control or format character, a line or paragraph
    separator, a byte that is not UTF-8), as bash's $'…' with each of those written as its
    bytes, "\\xNN" (nothing of it then reaches a terminal raw)."""
    if not any(_escaped_char(c) != c for c in text):
        return "'%s'" % text.replace("'", "'\\''")
    out = []
    for c in text:
        if c in "\\'":
            out.append("\\" + c)
        elif _escaped_char(c) != c:
            out.extend("\\x%02x" % b for b in c.encode("utf-8", "surrogateescape"))
        else:
            out.append(c)
    return "$'%s'" % "".join(out)


# The script's word in a command for root when this file is not one root may run (a copy of
# the script in a shop user's folder, say): the install puts the script beside the programs, in
# a folder of root's alone, and the technician puts that path in its place.
SCRIPT_PLACEHOLDER = "/caminho/do/backup.py"
SCRIPT_PLACEHOLDER_TEXT = (', com o script instalado no lugar de "' + SCRIPT_PLACEHOLDER + '": a '
                           "instalação o põe ao lado dos programas, em bin/backup.py, numa pasta "
                           'só do root, e este, "%s", não serve para o root, pois %s')


def restore_command(copy, folder):
    """The command that puts the copy `copy` in the data folder `folder` (real paths) again: this
    script by its real path, named only when no user but root can change it nor a folder on its
    way (the check root's runs make of it); otherwise the command holds SCRIPT_PLACEHOLDER, and
    says where the install puts the script and why this one does not serve."""
    script = os.path.realpath(__file__)
    unsafe = others_can_change_this_script(script, True)
    command = "%s --restaurar %s %s" % (shell_quoted(SCRIPT_PLACEHOLDER if unsafe else script),
                                        shell_quoted(copy), shell_quoted(folder))
    if unsafe:
        command += SCRIPT_PLACEHOLDER_TEXT % (script, unsafe[0])
    return command


def owners_terminal(owner):
    return OWNERS_TERMINAL % user_text(owner)


def restore_way(copy, folder, owner):
    """Where and how the restore of `copy` into the data folder `folder` (real paths) of the user
    `owner` (uid) is typed, as the messages put it between brackets: as root where only root and
    that owner can change the folder's way (way_only_for), root's run doing the work as that
    owner; otherwise why, and the owner's own run, typed in that user's session; for a folder
    others may write, or root's on a way others can change, why and no command at all."""
    way = way_only_for(folder, (0, owner), itself=True)
    if not way:
        return "%s: %s" % (ROOTS_TERMINAL, restore_command(copy, folder))
    try:
        st = os.lstat(folder)
        own = owner != 0 and stat.S_ISDIR(st.st_mode) and not st.st_mode & 0o022
    except OSError:
        own = False
    if not own:
        return NO_RESTORE_COMMAND_TEXT % way
    return OWNERS_WAY_TEXT % (way, "%s: %s" % (owners_terminal(owner), restore_command(copy,
                                                                                      folder)))


# A mark is a few hundred bytes; more than this is not a mark the restore wrote.
MARK_READ_LIMIT = 1 << 16
MARK_FORMAT = 2
# The restore writes one object of names: JSON nested deeper than this is no mark of its. The
# programs' reader has the same bound, far below what either decoder could take.
MARK_NESTING_LIMIT = 16
# A string or a bracket of JSON text, as mark_depth counts the nesting.
JSON_NESTING = re.compile(rb'"(?:[^"\\]|\\.)*"|[][{}]', re.S)
# Why a mark cannot be read, as the programs say it too.
MARK_NOT_UNDERSTOOD = "não pôde ser entendida (não é a marca que a restauração grava)"
MARK_WITHOUT_COPY = "não diz a cópia"
MARK_TOO_LARGE = "é grande demais para ser uma marca"


def mark_depth(raw):
    """How deep the arrays and objects of the JSON text `raw` nest (what is inside a string left
    out)."""
    depth = deepest = 0
    for token in JSON_NESTING.finditer(raw):
        if token.group() in (b"[", b"{"):
            depth += 1
            deepest = max(deepest, depth)
        elif token.group() in (b"]", b"}"):
            depth -= 1
    return deepest


def mark_number(text):
    """A number of a mark, as the programs' reader takes it: a double, refused (ValueError) when
    it is past a double's range or so small that it reads as 0 though it is not 0."""
    value = float(text)
    if math.isinf(value) or (value == 0 and re.search("[1-9]", re.split("[eE]", text)[0])):
        raise ValueError(text)
    return value


def refuse_constant(name):
    """NaN, Infinity and -Infinity, which Python's decoder takes and the standard does not."""
    raise ValueError(name)


def mark_values(raw):
    """What the bytes `raw` of a mark say: {"copia", "pasta"} (names as Python reads a path,
    "pasta" None when not said) or {"defeito": why they cannot be read}. The JSON form this
    version writes gives both as data; the "copia=" lines of the previous version give only the
    first "copia=" (its "comando=" is never read). Only standard JSON is read, as the programs
    read it, and any failure of the decoder is a mark not understood."""
    if len(raw) > MARK_READ_LIMIT:
        return {"defeito": MARK_TOO_LARGE}
    if raw.lstrip().startswith(b"{"):
        if mark_depth(raw) > MARK_NESTING_LIMIT:
            return {"defeito": MARK_NOT_UNDERSTOOD}
        try:
            mark = json.loads(raw.decode("ascii"), parse_constant=refuse_constant,
                              parse_float=mark_number, parse_int=mark_number)
        except (ValueError, RecursionError):
            return {"defeito": MARK_NOT_UNDERSTOOD}
        form = mark.get("formato") if isinstance(mark, dict) else None
        if (not isinstance(form, (int, float)) or isinstance(form, bool) or form != MARK_FORMAT
                or not isinstance(mark.get("copia"), str)
                or not mark["copia"] or not isinstance(mark.get("pasta", ""), str)):
            return {"defeito": MARK_NOT_UNDERSTOOD}
        names = [mark["copia"], mark.get("pasta") or None]
        try:   # each name as the bytes it stands for: a lone surrogate outside \udc80-\udcff
            names = [n and os.fsdecode(n.encode("utf-8", "surrogateescape")) for n in names]
        except UnicodeEncodeError:
            return {"defeito": MARK_NOT_UNDERSTOOD}
        return {"copia": names[0], "pasta": names[1]}
    for line in raw.split(b"\n"):
        key, equal, value = line.partition(b"=")
        if equal and key.strip() == b"copia":
            value = value[:-1] if value.endswith(b"\r") else value
            if not value.strip():
                break
            return {"copia": os.fsdecode(value), "pasta": None}
    return {"defeito": MARK_WITHOUT_COPY}


MARK_IS_LINK = "é um link simbólico, que não é seguido"


def kind_of(mode):
    """What an entry that is not a regular file is, as a sentence about it (the programs'
    words)."""
    if stat.S_ISDIR(mode):
        return "é uma pasta"
    if stat.S_ISFIFO(mode):
        return "é um pipe"
    if stat.S_ISSOCK(mode):
        return "é um socket"
    if stat.S_ISCHR(mode) or stat.S_ISBLK(mode):
        return "é um dispositivo"
    return "não é um arquivo comum"


def read_restore_mark(folder):
    """What the restore mark in the opened data folder `folder` says (mark_values); None when
    there is none. Whatever else is under its name (a link, a folder, a pipe, a file that cannot
    be read) is a mark that cannot be read, and gives why, as the programs say it."""
    try:
        st = os.stat(RESTORE_MARK, dir_fd=folder, follow_symlinks=False)
        if stat.S_ISLNK(st.st_mode):
            return {"defeito": MARK_IS_LINK}
        if not stat.S_ISREG(st.st_mode):
            return {"defeito": kind_of(st.st_mode)}
        fd = open_regular(RESTORE_MARK, os.O_RDONLY, dir_fd=folder)
        with open(fd, "rb") as f:
            return mark_values(f.read(MARK_READ_LIMIT + 1))
    except FileNotFoundError:
        return None
    except NotRegularFile:   # swapped since it was looked at
        return {"defeito": "não é um arquivo comum"}
    except OSError as e:
        if e.errno == errno.ELOOP:
            return {"defeito": MARK_IS_LINK}
        return {"defeito": "não pôde ser lida (%s)" % reason(e)}


def restore_mark_said(data):
    """The way on for the DataFolder `data` a restore was cut short in: the restore of the copy
    its mark names, by the command built here; or, when the mark cannot be read, why, and to
    restore a copy."""
    mark = read_restore_mark(data.fd) or {"defeito": MARK_NOT_UNDERSTOOD}
    if mark.get("copia"):
        return REPEAT_RESTORE_TEXT % (printable(mark["copia"]), restore_way(
            mark["copia"], data.real, os.fstat(data.fd).st_uid))
    return UNREADABLE_MARK_TEXT % mark["defeito"]


def hold_restore_mark(folder, name=RESTORE_MARK):
    """The mark `name` in the opened data folder `folder`, opened and locked for as long as this
    run keeps the descriptor returned (None when there is no regular file under the name): a
    station or a copy that finds the mark locked knows its restore is running now, and one that
    finds it free that the restore was cut short. A mark a restore cut short left is held by the
    restore that repeats it from before it holds the tables, its own from before it is named."""
    try:
        fd = open_regular(name, os.O_RDONLY, dir_fd=folder)
    except OSError:
        return None   # none, or none a restore wrote: a link, a pipe, one this user cannot read
    try:
        set_lock(fd, fcntl.F_RDLCK, 0)
    except BaseException:
        os.close(fd)
        raise
    return fd


def write_restore_mark(folder, copy, data_folder):
    """Writes the restore mark in the opened data folder `folder`, whole or not at all: into
    "RESTAURACAO.INCOMPLETA.nova" (one left by a run cut short is removed first), put on the
    disk, held (hold_restore_mark), renamed into place (over a mark found there) and the folder
    put on the disk. Mode 644, this run's user's (the folder's owner). Data only: the copy's and
    the folder's real paths, as JSON. Returns the hold of the mark, for the run to keep."""
    text = json.dumps({"formato": MARK_FORMAT, "copia": copy, "pasta": data_folder},
                      ensure_ascii=True).encode("ascii")
    try:
        os.unlink(NEW_RESTORE_MARK, dir_fd=folder)
    except FileNotFoundError:
        pass
    try:
        write_new_file(NEW_RESTORE_MARK, text + b"\n", 0o644, dir_fd=folder)
    except OSError:
        try:   # a disk that filled up as it was written: no part of a mark stays
            os.unlink(NEW_RESTORE_MARK, dir_fd=folder)
        except OSError:
            pass
        raise
    held = hold_restore_mark(folder, NEW_RESTORE_MARK)
    try:
        os.replace(NEW_RESTORE_MARK, RESTORE_MARK, src_dir_fd=folder, dst_dir_fd=folder)
        flush_opened_folder(folder)
    except BaseException:
        if held is not None:
            os.close(held)
        raise
    return held


def remove_restore_mark(folder):
    os.unlink(RESTORE_MARK, dir_fd=folder)
    flush_opened_folder(folder)


def write_copy_list(folder, files, folders):
    """Writes the copy's list in its work folder `folder`, and puts it on the disk: `files` the
    copied files (path in the copy, size, SHA-256 digest), `folders` its sub-folders."""
    record = {"formato": COPY_LIST_FORMAT, "pastas": sorted(folders),
              "arquivos": [{"nome": name, "tamanho": size, "sha256": digest}
                           for name, size, digest in files]}
    # Escaped to ASCII: a name that is not UTF-8 comes back as the same bytes.
    text = (json.dumps(record, ensure_ascii=True, indent=1) + "\n").encode("ascii")
    write_new_file(os.path.join(folder, COPY_LIST), text, 0o600)


def refuse_destination_given(copy, copy_path):
    """A Refusal when the folder given as the copy is a destination of copies (its record or
    log, files the copy makes, or copies, at its top), naming one of the copies in it to give
    instead. A folder under the record's or the log's name is no destination's: it is the shop's
    own, copied from the data folder's top with the rest, and restored as the rest is."""
    names = os.listdir(copy.fd)
    copies = sorted(n for n in names if COPY_NAME.match(n))

    def destinations_file(name):
        try:
            return stat.S_ISREG(os.stat(name, dir_fd=copy.fd, follow_symlinks=False).st_mode)
        except OSError:
            return False

    found = ([n for n in (DESTINATION_LOCK, DestinationLog.NAME)
              if n in names and destinations_file(n)] + copies[-1:])
    if found:
        latest = (', por exemplo a mais recente, "%s"' % os.path.join(copy_path, copies[-1])
                  if copies else "")
        raise Refusal(DESTINATION_GIVEN_TEXT % (copy_path, found[0], latest))


def checked_copy(copy, copy_path, files):
    """Checks the opened copy (`files`: its listing) before anything of the data folder is
    removed: a copy of this script's must match its list, file by file, size and digest; one
    without a list (made by an earlier version) must be named as a whole copy and hold
    VESTRINA.SAL, a table and no lock file. A sub-folder the list names that the copy lacks,
    with no file listed below it, held nothing the copy keeps (an earlier version made a folder
    only as the parent of a file it copied): it is made empty by the restore, and is no
    difference. The digests the list gives, by file, or None for a copy checked only by its
    names; and the sub-folders the restore makes, the copy's and those. A Refusal otherwise."""
    if copy.sidecars:
        raise Refusal(COPY_HAS_LOCKS_TEXT % (copy_path, copy.sidecars[0]))
    if COPY_LIST not in files:
        name = os.path.basename(os.path.realpath(copy_path))
        if not COPY_NAME.match(name):
            lacks = 'o nome "%s" não é o de uma cópia' % name
        elif "VESTRINA.SAL" not in files:
            lacks = 'falta "VESTRINA.SAL"'
        elif not any(is_table(f) for f in files):
            lacks = "não há nela nenhuma tabela"
        else:
            return None, set(f for f in copy.folders if f)
        raise Refusal(NO_LIST_TEXT % (copy_path, lacks))
    try:
        fd = copy.open_file(COPY_LIST)
        with open(fd, "rb") as f:
            record = json.loads(f.read().decode("ascii"))
        listed = {entry["nome"]: (int(entry["tamanho"]), str(entry["sha256"]))
                  for entry in record["arquivos"]}
        folders = set(record["pastas"])
        if not all(isinstance(n, str) for n in list(listed) + list(folders)):
            raise ValueError(listed)
    except (OSError, ValueError, KeyError, TypeError, AttributeError):
        raise Refusal(LIST_MISMATCH_TEXT % (copy_path, "a lista não pode ser lida"))
    form = record.get("formato")
    if type(form) is not int or form != COPY_LIST_FORMAT:
        raise Refusal(LIST_MISMATCH_TEXT % (copy_path, "a lista não diz o seu formato"
                                            if form is None else
                                            "a lista é de um formato que esta versão não lê (%s)"
                                            % json.dumps(form, ensure_ascii=True)[:40]))
    found = [f for f in files if f != COPY_LIST]
    for name in sorted(set(listed) - set(found)):
        raise Refusal(LIST_MISMATCH_TEXT % (copy_path, '"%s" falta na cópia' % name))
    for name in sorted(set(found) - set(listed)):
        raise Refusal(LIST_MISMATCH_TEXT % (copy_path, '"%s" está na cópia, mas não na lista'
                                            % name))
    found_folders = set(f for f in copy.folders if f)
    for name in sorted(folders ^ found_folders):
        if name in folders and not any(f.startswith(name + "/") for f in listed):
            continue
        raise Refusal(LIST_MISMATCH_TEXT % (copy_path, 'a pasta "%s" %s' % (
            name, "falta na cópia" if name in folders else "está na cópia, mas não na lista")))
    for name in found:
        try:
            fd = copy.open_file(name)
            try:
                size, digest = file_digest(fd)
            finally:
                os.close(fd)
        except OSError as e:
            raise SourceError(name, e)
        if size != listed[name][0]:
            raise Refusal(LIST_MISMATCH_TEXT % (copy_path, '"%s" tem %d bytes, e a lista diz %d'
                                                % (name, size, listed[name][0])))
        if digest != listed[name][1]:
            raise Refusal(LIST_MISMATCH_TEXT % (copy_path, '"%s" não tem o conteúdo que a lista '
                                                "diz (o resumo SHA-256 não confere)" % name))
    return {name: digest for name, (_, digest) in listed.items()}, folders | found_folders


def way_changers(folder_st, folder_fd, folder, entry_st):
    """Who but root can change what the name of `entry_st` in the opened folder `folder_fd`
    (`folder_st`, its path `folder`) leads to: each as (its user, or None for more than one
    user, and how, as the messages say it), by the rule of folder_writers. In a folder with the
    sticky bit, no one but the entry's owner renames or replaces it: what others may write there
    changes nothing of the way when the entry is root's, and counts as a change by the entry's
    owner otherwise (the way of that user's folder)."""
    if os.fstatvfs(folder_fd).f_flag & os.ST_RDONLY:
        return []
    found = folder_writers(folder, folder_st, folder_fd)
    if folder_st.st_mode & stat.S_ISVTX:
        owners = [(uid, how) for uid, how in found if uid == folder_st.st_uid]
        others = [how for uid, how in found if uid != folder_st.st_uid]
        if others and entry_st.st_uid != 0:
            owners.append((entry_st.st_uid, others[0]))
        return owners
    return found


class LedByLink(Exception):
    """The way to the data folder passes a link that a user other than root can change."""

    def __init__(self, link, st, target, how):
        super().__init__(link)
        self.link, self.owner, self.target, self.how = link, st.st_uid, target, how


class WayChanged(Exception):
    """A folder on the way to the data folder was not, when opened, what was looked at just
    before: swapped for another folder or for a link, or taken away."""

    def __init__(self, step):
        super().__init__(step)
        self.step = step


def open_way_as_root(path):
    """Run as root: the folder `path` opened one level at a time from /, each level relative to
    the one before and without following a link in its place, a link followed only where the
    link and the way to what it leads to can be changed by root alone. The opened folder, its
    real path, the links followed, and who but root can change the way to it (way_changers;
    the folder itself is not looked at). Raises LedByLink for a link another user can change,
    WayChanged for a folder that is not, once opened, the one looked at, OSError when a level
    cannot be opened."""
    stack = [(os.open("/", os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC), "/")]
    parts = [name for name in path.split("/") if name]
    changers, links, hops = [], [], 0
    try:
        while parts:
            name = parts.pop(0)
            if name == ".":
                continue
            if name == "..":
                if len(stack) > 1:
                    os.close(stack.pop()[0])
                continue
            fd, current = stack[-1]
            step = os.path.join(current, name)
            st = os.stat(name, dir_fd=fd, follow_symlinks=False)
            here = way_changers(os.fstat(fd), fd, current, st)
            if stat.S_ISLNK(st.st_mode):
                try:
                    target = os.readlink(name, dir_fd=fd)
                except OSError as e:
                    # No longer a link (EINVAL), or gone: swapped since it was looked at.
                    if e.errno in (errno.EINVAL, errno.ENOENT):
                        raise WayChanged(step)
                    raise
                if st.st_uid != 0 or here or changers:
                    how = ", e " + (here or changers)[0][1] if st.st_uid == 0 else ""
                    raise LedByLink(step, st, target, how)
                hops += 1
                if hops > 40:
                    raise OSError(errno.ELOOP, os.strerror(errno.ELOOP), path)
                links.append(step)
                if target.startswith("/"):
                    while len(stack) > 1:
                        os.close(stack.pop()[0])
                parts = [n for n in target.split("/") if n] + parts
                continue
            changers += here
            try:
                sub = open_folder_in(fd, name)
            except OSError as e:
                if stat.S_ISDIR(st.st_mode) and e.errno in (errno.ENOENT, errno.ELOOP,
                                                            errno.ENOTDIR):
                    raise WayChanged(step)
                raise
            stack.append((sub, step))
            if not same_file(os.fstat(sub), st):
                raise WayChanged(step)
        fd, real = stack.pop()
        return fd, real, links, changers
    finally:
        for fd, _ in stack:
            os.close(fd)


def missing_folder_refusal(path, copy):
    """Run as root, the refusal of the data folder `path` that a level of cannot be opened, to
    restore `copy` into: a folder not there, in a parent that is, with the way on
    (NEW_FOLDER_TEXT): the folder made by root for the copy's owner only where the way to it is
    one only root controls (way_only_for), and otherwise that user's own restore, which makes it
    where that user may write; a parent not there, as the shop user's restore says it; anything
    else there, or a link that leads nowhere, as what it is."""
    parent = os.path.dirname(path)
    if os.path.lexists(path):
        return Refusal(broken_link_text(path)
                       or 'Não foi possível abrir a pasta de dados "%s": %s. Nada foi restaurado.'
                       % (path, REASONS[errno.ENOTDIR]), logged=False)
    try:
        parent_st = os.stat(parent)
    except OSError:
        parent_st = None
    if parent_st is None or not stat.S_ISDIR(parent_st.st_mode):
        return Refusal(NO_PARENT_TEXT % (path, parent), logged=False)
    try:
        copy_st = os.stat(copy)
    except OSError:
        copy_st = None
    owner = None if copy_st is None or copy_st.st_uid == 0 else copy_st.st_uid
    way = way_only_for(path, makes=True)
    if not way and owner is None:
        mend = NEW_FOLDER_FOR_SHOP_MEND % new_folder_command(path, None, None, folder_mode())
    elif not way:
        mend = NEW_FOLDER_FOR_OWNER_MEND % (user_text(owner), new_folder_command(
            path, owner, copy_st.st_gid, folder_mode()))
    elif owner is None:
        mend = NEW_FOLDER_NO_COMMAND_TEXT % way + " " + NEW_FOLDER_BY_SHOP_MEND
    else:
        mend = NEW_FOLDER_NO_COMMAND_TEXT % way + " " + NEW_FOLDER_BY_OWNER_MEND % (
            user_text(owner), "%s: %s" % (owners_terminal(owner), restore_command(
                os.path.realpath(copy), os.path.join(os.path.realpath(parent),
                                                     os.path.basename(path)))))
    return Refusal(NEW_FOLDER_TEXT % (path, mend), logged=False)


def folder_mode():
    """The mode the program gives a data folder it makes, and a restore run by its user: 0777
    less the umask."""
    mask = os.umask(0o022)
    os.umask(mask)
    return 0o777 & ~mask


def open_restore_folder_as_root(path, copy):
    """Run as root: the data folder `path` of a restore, opened as open_way_as_root opens it; a
    Refusal when a user other than root and the folder's owner can change the way to it (the run
    is then done as that owner: it reaches nothing that user could not), or that owner's link is
    on it (a path led by a link is not the shop's data folder's own; its real path is asked
    for). Changed by another user, the way on is the owner's own run, in that user's session: a
    user other than the owner could lead root's run to another user's folder. Led by
    another user's link, the refusal names the link and its owner, and asks for the shop's real
    data folder."""
    try:
        fd, real, links, changers = open_way_as_root(path)
    except LedByLink as led:
        raise Refusal(LED_BY_LINK_TEXT % (path, led.link, owner_text(led.owner), led.target,
                                          led.how), logged=False)
    except WayChanged as changed:
        raise Refusal(WAY_CHANGED_TEXT % changed.step, logged=False)
    except OSError as e:
        if e.errno in (errno.ENOENT, errno.ENOTDIR, errno.ELOOP):
            raise missing_folder_refusal(path, copy)
        raise Refusal('Não foi possível abrir a pasta de dados "%s": %s. Nada foi restaurado.'
                      % (path, reason(e)), logged=False)
    data = DataFolder(path, fd)
    data.real = real
    try:
        owner = os.fstat(fd).st_uid
        alone = all(uid == owner for uid, _ in changers)
        # Only root and the owner change the way: the run, done as the owner, reaches nothing
        # that user could not.
        if alone and (not links or not changers):
            return data
        if owner == 0:
            mend = ROOTS_FOLDER_MEND
        elif alone:
            mend = REAL_PATH_MEND % real
        else:
            mend = RUN_AS_OWNER_MEND % ("%s: %s" % (owners_terminal(owner), restore_command(
                os.path.realpath(copy), real)))
        said = ([how for uid, how in changers if uid != owner] or [changers[0][1]])[0]
        raise Refusal(ROOT_RESTORE_PATH_TEXT % (data_named(data), said, mend), logged=False)
    except BaseException:
        data.close()
        raise


class MadeDataFolder:
    """A data folder that did not exist, made for a restore run by its user (not root), in its
    opened parent, as the program makes its data folder (0777 less the umask): removed again
    when the restore puts nothing in it."""

    def __init__(self, path):
        self.parent, self.name = None, os.path.basename(path)
        parent = os.path.dirname(path)
        try:
            self.parent = os.open(parent, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        except OSError:
            raise Refusal(NO_PARENT_TEXT % (printable(path), printable(parent)), logged=False)
        try:
            os.mkdir(self.name, 0o777, dir_fd=self.parent)
            flush_opened_folder(self.parent)
            self.data = DataFolder(path, open_folder_in(self.parent, self.name))
        except OSError as e:
            self.close()
            raise Refusal(NEW_FOLDER_NOT_MADE_TEXT % (printable(path), reason(e)), logged=False)

    def remove_if_empty(self):
        try:
            os.rmdir(self.name, dir_fd=self.parent)
        except OSError:
            pass   # something was put in it: kept, as the restore left it

    def close(self):
        if self.parent is not None:
            os.close(self.parent)
            self.parent = None


def mount_points():
    """The mount points of this process's system (their paths, as /proc says them)."""
    try:
        with open("/proc/self/mountinfo", "rb") as f:
            lines = f.read().splitlines()
    except OSError:
        return set()
    points = set()
    for line in lines:
        fields = line.split()
        if len(fields) > 4:
            point = re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), fields[4])
            points.add(os.fsdecode(point))
    return points


def identity(st):
    """What an entry of the data folder is, as the restore's plan holds it: its device and
    inode, its type and its owner."""
    return st.st_dev, st.st_ino, stat.S_IFMT(st.st_mode), st.st_uid


class DataSurvey:
    """What the data folder holds, walked in folders opened without following a link (each
    held in `data.folders` for the holds that follow): `entries` everything the restore removes
    (path in the folder, lstat), the plan the emptying carries out; `sidecars` the lock files
    it keeps; `folders` each folder's own files (by its path in the folder, "" for the data
    folder itself; lock files left out); `marked` whether a restore was cut short there;
    `blocked` the first thing it could not remove (what it is, and the way on), or None. Only
    read: nothing is written in the folder."""

    def __init__(self, data, runner):
        self.entries, self.sidecars, self.blocked = [], [], None
        self.folders = {}
        self.marked = read_restore_mark(data.fd) is not None
        points = mount_points()
        folders = {"": data.fd}

        def block(cause, mend):
            if not self.blocked:
                self.blocked = (cause, mend)

        def cannot_empty(real, folder_st):
            block('"%s" é uma pasta %s, e o usuário %s, que faz a restauração%s, não pode apagar '
                  "o que há nela" % (real, owner_text(folder_st.st_uid), runner.name,
                                     AS_OWNER_TEXT if runner.became else ""), TAKE_IT_OUT_MEND)

        def visit(fd, where, folder_st):
            try:
                found = sorted(os.scandir(fd), key=lambda e: e.name)
            except OSError as e:
                raise SourceError(where or ".", e)
            removed_here = False
            own = self.folders.setdefault(where, [])
            for entry in found:
                name = os.path.join(where, entry.name)
                real = os.path.join(data.real, name)
                try:
                    st = entry.stat(follow_symlinks=False)
                except FileNotFoundError:
                    raise Refusal([GONE_DURING_SURVEY_TEXT % real, RESTORE_IN_USE_TEXT[1]],
                                  EXIT_IN_USE)
                except OSError as e:
                    raise SourceError(name, e)
                # A mark, or one not yet whole, is the restore's own; anything else under their
                # names is removed with the rest, before the mark takes its place.
                if not where and restore_name(entry.name) and stat.S_ISREG(st.st_mode):
                    continue
                if stat.S_ISREG(st.st_mode) and entry.name.endswith(SIDECAR):
                    self.sidecars.append(name)
                    continue
                self.entries.append((name, st))
                if stat.S_ISREG(st.st_mode):
                    own.append(entry.name)
                removed_here = True
                if (folder_st.st_mode & stat.S_ISVTX and runner.uid not in (0, st.st_uid,
                                                                            folder_st.st_uid)):
                    block('"%s" é %s, numa pasta com o bit "sticky", em que só o dono apaga o '
                          "que é seu" % (real, owner_text(st.st_uid)), TAKE_IT_OUT_MEND)
                if st.st_dev != folder_st.st_dev or real in points:
                    block('"%s" é um ponto de montagem (há um disco montado ali, dentro da pasta '
                          "de dados), e a restauração não apaga o que há num disco" % real,
                          MOUNT_MEND % (real, real))
                    continue
                if not stat.S_ISDIR(st.st_mode):
                    continue
                try:
                    sub = open_folder_in(fd, entry.name)
                except PermissionError:
                    cannot_empty(real, st)
                    continue
                except OSError as e:
                    if e.errno in (errno.ELOOP, errno.ENOTDIR, errno.ENOENT):
                        raise Refusal(DATA_FOLDER_CHANGED_TEXT % name)
                    raise SourceError(name, e)
                folders[name] = sub
                if not same_file(os.fstat(sub), st):
                    raise Refusal(DATA_FOLDER_CHANGED_TEXT % name)
                visit(sub, name, st)
            if removed_here and not os.access(".", os.W_OK | os.X_OK, dir_fd=fd):
                real = os.path.join(data.real, where) if where else data.real
                if os.fstatvfs(fd).f_flag & os.ST_RDONLY:
                    block('"%s" fica num disco somente para leitura' % real, READ_ONLY_MEND)
                else:
                    cannot_empty(real, folder_st)

        try:
            visit(data.fd, "", os.fstat(data.fd))
        except BaseException:
            data.close_folders(folders)
            raise
        data.close_folders(data.folders)
        data.folders = folders

    def files(self):
        return [name for name, st in self.entries if stat.S_ISREG(st.st_mode)]

    def appeared(self, data):
        """The first entry of the data folder, in the folders the survey opened, that it did
        not find there as it is now (a new file or folder, or one put in place of another; a
        lock file it did not find; a folder no longer read), or None. Only read."""
        plan, sidecars = self.plan(), set(self.sidecars)
        for where, fd in sorted(data.folders.items()):
            try:
                found = sorted(os.scandir(fd), key=lambda e: e.name)
            except OSError:
                return where or "."   # no longer read as it was
            for entry in found:
                name = os.path.join(where, entry.name)
                try:
                    st = entry.stat(follow_symlinks=False)
                except FileNotFoundError:
                    continue   # gone: nothing to remove
                if stat.S_ISREG(st.st_mode) and (
                        (not where and restore_name(entry.name))
                        or (entry.name.endswith(SIDECAR) and name in sidecars)):
                    continue
                if plan.get(name) != identity(st):
                    return name
        return None

    def plan(self):
        """Each entry the emptying removes, by its path in the folder, with what it is."""
        return {name: identity(st) for name, st in self.entries}

    def refuse_not_data(self, data, copy_files, copy_folders):
        """A Refusal when the folder is not the shop's data folder, naming what was found and
        what to give instead: a copy's list at its top (a copy); inside it, a data folder, a
        copy, a copy's list or a destination's record or log (the folder above the data
        folder, a destination of copies); at its top, the program folder's own files; or no
        data folder at all, and not empty. What the copy (`copy_files`, `copy_folders`: its
        paths) holds too is the shop's: a data folder held it when it was copied. A folder a
        restore was cut short in may hold no table at all: it is still the shop's."""
        top = self.folders.get("", [])
        named = data_named(data)
        if COPY_LIST in top:
            raise Refusal(IS_A_COPY_TEXT % (named, COPY_LIST, "restauração")
                          + " Nada foi restaurado.")
        for where in sorted(self.folders):
            if not where or where in copy_folders:
                continue
            base = os.path.basename(where)
            inside = os.path.join(data.real, where)
            if COPY_NAME.match(base) or WORK_FOLDER.match(base):
                raise Refusal(HOLDS_COPIES_TEXT % (named, "a cópia de segurança", inside))
            if is_data_folder(self.folders[where]):
                sign = sorted(f for f in self.folders[where] if is_data_folder([f]))[0]
                raise Refusal(HOLDS_DATA_FOLDER_TEXT % (named, inside, sign, inside))
        # A destination's record is a lock file by its name: it is looked for among them too.
        for name in self.files() + self.sidecars:
            if (os.path.basename(name) in (COPY_LIST, DESTINATION_LOCK, DestinationLog.NAME)
                    and name not in copy_files):
                what = ("a lista de uma cópia" if name.endswith(COPY_LIST)
                        else "o registro das cópias de um destino")
                raise Refusal(HOLDS_COPIES_TEXT % (named, what, os.path.join(data.real, name)))
        program = [f for f in top if f.lower() in PROGRAM_FOLDER_FILES and f not in copy_files]
        if program:
            raise Refusal(PROGRAM_FOLDER_TEXT % (named, ", ".join('"%s"' % f for f in program)))
        if not self.marked and self.entries and not is_data_folder(top):
            raise Refusal(NOT_DATA_FOLDER_TEXT % named)

    def refuse_blocked(self, data):
        """A Refusal naming the first thing the restore could not remove, if any."""
        if self.blocked:
            cause, mend = self.blocked
            raise Refusal(NOT_REMOVABLE_TEXT % (cause, data_named(data), mend))

    def tables(self):
        """Every table of the folder, and each one its lock file names (the table may be gone)."""
        return tables_of(self.files(), self.sidecars)


class OpenedFolders:
    """Folders of the data folder opened by the restore, as TableHold finds a table's folder."""

    def __init__(self, data, folders):
        self.data, self.folders = data, folders

    def shown(self, name):
        return self.data.shown(name)

    def folder_of(self, name):
        return self.folders[os.path.dirname(name)]


class CopyChanged(Exception):
    """A file of the copy that no longer matches its list: the copy changed since it was
    checked."""

    def __init__(self, name):
        super().__init__(name)
        self.name = name


class NotInPlan(OSError):
    """An entry of the data folder that is not what the survey found there."""


class RemovalError(Exception):
    """Something of the data folder could not be removed."""

    def __init__(self, name, error):
        super().__init__(name)
        self.name, self.error = name, error


def removal_cause(error, shown):
    """What stopped a removal (a RemovalError), as the refusal says it; `shown` names a path of
    the data folder."""
    if isinstance(error.error, NotInPlan):
        return '"%s" %s' % (shown(error.name), reason(error.error))
    return 'não foi possível apagar "%s" (%s)' % (shown(error.name), reason(error.error))


def planned(name, st, plan):
    """Raises NotInPlan unless `plan` (DataSurvey.plan; None: anything) names the entry `name`
    as `st` finds it."""
    if plan is not None and plan.get(name) != identity(st):
        raise NotInPlan(errno.EEXIST, "not in the plan", name)


def empty_folder(fd, where="", removed=None, kept=None, plan=None):
    """Removes everything inside the opened folder `fd` (`where`: its path in the data folder)
    but the lock files, which the restore holds or the stations keep, and, in the data folder
    itself, the restore's mark: each sub-folder opened in its opened parent without following a
    link, and removed when nothing is left in it (`kept`, a set, gets those that stay), and a
    link removed as the link it is. `plan` (DataSurvey.plan): only what it names, as it was
    found, is removed; anything else stops the emptying (RemovalError with NotInPlan).
    RemovalError names what could not be removed; `removed` (a list) gets what was. Whether
    anything stays in the folder."""
    removed = [] if removed is None else removed
    kept = set() if kept is None else kept
    stays = False
    for entry in sorted(os.scandir(fd), key=lambda e: e.name):
        name = os.path.join(where, entry.name)
        try:
            if ((entry.name.endswith(SIDECAR) and entry.is_file(follow_symlinks=False))
                    or (not where and entry.name == RESTORE_MARK)):
                stays = True
                continue
            if remove_entry(fd, entry.name, name, entry.stat(follow_symlinks=False), removed,
                            kept, plan):
                stays = True
        except OSError as e:
            raise RemovalError(name, e)
    return stays


def remove_entry(fd, entry_name, name, st, removed, kept, plan):
    """Removes the entry `entry_name` of the opened folder `fd` (`name`: its path in the data
    folder, `st`: what lstat found there), a folder emptied first, as empty_folder removes it.
    Whether it stays: a folder kept for the lock files in it. OSError for this entry,
    RemovalError for one inside it."""
    planned(name, st, plan)
    if stat.S_ISDIR(st.st_mode):
        sub = open_folder_in(fd, entry_name)
        try:
            planned(name, os.fstat(sub), plan)
            left = empty_folder(sub, name, removed, kept, plan)
        finally:
            os.close(sub)
        if left:
            kept.add(name)
            return True
        os.rmdir(entry_name, dir_fd=fd)
    else:
        os.unlink(entry_name, dir_fd=fd)
    removed.append(name)
    return False


def restore_name(name):
    """Whether `name`, a path in a data folder or a copy, is at or under one of the restore's own
    names at its top: the mark's, or that of a mark not yet whole."""
    return name.split(os.sep, 1)[0] in (RESTORE_MARK, NEW_RESTORE_MARK)


def clear_restore_names(fd, plan, removed, kept):
    """Removes what the survey found under the restore's own names at the top of the opened data
    folder `fd` (in `plan`: never a regular file there, which is a mark), as empty_folder removes
    it: a folder, a link or a pipe put there is no mark, and the mark takes its place. A folder
    left with a lock file in it cannot be. RemovalError names what could not be removed."""
    for name in (NEW_RESTORE_MARK, RESTORE_MARK):
        if name not in plan:
            continue
        try:
            if remove_entry(fd, name, name, os.stat(name, dir_fd=fd, follow_symlinks=False),
                            removed, kept, plan):
                raise OSError(errno.ENOTEMPTY, os.strerror(errno.ENOTEMPTY), name)
        except FileNotFoundError:
            continue
        except OSError as e:
            raise RemovalError(name, e)


def restore_file(copy, name, folder, expected=None):
    """Makes the file `name` of the copy (its path there) in the opened folder `folder` of the
    data folder, as a new file (never through a name found there) with the original's bytes,
    mode, times and, where this user may give them, owner and group; read back and compared,
    and put on the disk. `expected`: the digest (hex) the copy's list gives it. Its size.
    SourceError for the copy, CopyChanged for one that no longer matches its list, OSError for
    the data folder."""
    try:
        src = copy.open_file(name)
    except OSError as e:
        raise SourceError(name, e)
    try:
        dst = os.open(os.path.basename(name),
                      os.O_RDWR | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600,
                      dir_fd=folder)
        try:
            made = hashlib.sha256()
            while True:
                try:
                    block = os.read(src, 1 << 20)
                except OSError as e:
                    raise SourceError(name, e)
                if not block:
                    break
                made.update(block)
                write_all(dst, block)
            if expected is not None and made.hexdigest() != expected:
                raise CopyChanged(name)
            keep_attributes(dst, os.fstat(src))
            flush(dst)
            size, read = file_digest(dst)
            if read != made.hexdigest():
                raise OSError(errno.EIO, os.strerror(errno.EIO))
            return size
        finally:
            os.close(dst)
    finally:
        os.close(src)


def restore(copy_path, data, runner):
    """Puts the copy `copy_path` (a folder VESTRINA-… of this script's) in place of what the
    DataFolder `data` holds, as `runner` (run_as_owner), all or nothing: the data folder itself
    stays, with its mode, owner and group; everything in it but the tables' lock files is
    removed, and each file and sub-folder of the copy is made anew in it, with the owner, group
    and mode it has in the copy. Before anything is removed, the copy is checked against its list
    and everything to remove is checked removable; every table is held closed to reading and
    writing, as a station that opens it exclusively holds it, from that check to the end (a table
    the copy brings, from before it is made); the folder is marked, and the mark put on the disk,
    and removed only once every file and folder of the copy is on the disk. A folder marked by a
    restore cut short counts as a data folder, and the restore made again there completes it.
    Everything is done in folders opened without following a link, and nothing is made through
    a name found there: a link a shop user puts in the folder during the restore stops it, and
    leads nowhere. What the restore says, or a Refusal."""
    shown = data.shown
    as_owner = AS_OWNER_TEXT if runner.became else ""
    copy_real = os.path.realpath(copy_path)
    if same_or_inside(copy_real, data.real):
        raise Refusal(COPY_INSIDE_TEXT % (copy_path, data.path))
    if same_or_inside(data.real, copy_real):
        raise Refusal(FOLDER_INSIDE_TEXT % (data.path, copy_path))
    if WORK_FOLDER.match(os.path.basename(copy_real)):
        raise Refusal(WORK_FOLDER_GIVEN_TEXT % copy_path)
    if runner.uid == 0:
        on_the_way = destination_written_by_others(copy_path)
        if on_the_way:
            raise Refusal('A pasta de dados é do root e a restauração é feita como root, mas na '
                          'cópia "%s" %s: lendo dali como root, a restauração poderia ser levada a '
                          "arquivos que só o root lê. Nada foi restaurado."
                          % (copy_path, on_the_way))
    try:
        fd = os.open(copy_path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    except OSError as e:
        if e.errno in (errno.ENOENT, errno.ENOTDIR, errno.ELOOP):
            raise Refusal(broken_link_text(copy_path)
                          or 'A cópia "%s" não existe (ou não é uma pasta). Nada foi restaurado.'
                          % copy_path)
        raise Refusal('Não foi possível abrir a cópia "%s" como o usuário %s, que faz a '
                      "restauração%s: %s. Nada foi restaurado."
                      % (copy_path, runner.name, as_owner, reason(e)))
    copy = CopyFolder(copy_path, fd)
    holds, marks = [], []
    try:
        # The mark of a restore cut short here, held until this one ends: from now on the
        # stations tell a restore running, not one to repeat.
        marks.append(hold_restore_mark(data.fd))
        refuse_destination_given(copy, copy_path)
        try:
            files = copy.list()
            # Everything of the copy can be read, and matches its list, before anything of the
            # folder is removed.
            for name in files:
                try:
                    os.close(copy.open_file(name))
                except OSError as e:
                    raise SourceError(name, e)
            digests, copy_folders = checked_copy(copy, copy_path, files)
        except SourceError as e:
            raise Refusal('Não foi possível ler "%s" da cópia como o usuário %s, que faz a '
                          "restauração%s: %s. Nada foi restaurado."
                          % (copy.shown(e.name), runner.name, as_owner, reason(e.error)))
        # The copy's list, and the restore's own names (what an earlier version copied of a
        # folder that held them), never go into the data folder.
        files = [f for f in files if f != COPY_LIST and not restore_name(f)]
        copy_folders = set(f for f in copy_folders if not restore_name(f))

        # A folder of the shop's data, marked by a restore cut short or empty; nothing of it
        # changed, its tables' lock files included, until every refusal that needs no hold is
        # past. Every table of it then held closed to reading and writing, as a station that
        # opens it exclusively holds it: no station, and no copy, has it open from here to the
        # end; the tables whose lock files are there first, so that a table in use refuses
        # before any lock file is made. Looked at again once held, for a table made meanwhile:
        # that last look is the plan the emptying carries out.
        held, survey = set(), None
        copy_paths = set(files) | set([COPY_LIST])

        def refuse(survey):
            survey.refuse_not_data(data, copy_paths, copy_folders)
            survey.refuse_blocked(data)

        try:
            survey = DataSurvey(data, runner)
            refuse(survey)
            while True:
                tables = sorted((t for t in survey.tables() if t not in held),
                                key=lambda t: (t + SIDECAR not in survey.sidecars, t))
                if not tables:
                    break
                more, busy = hold_tables(data, tables, exclusive=True, act=RESTORING)
                holds += more
                held.update(tables)
                if busy:
                    raise Refusal([RESTORE_IN_USE_TEXT[0] % busy, RESTORE_IN_USE_TEXT[1]],
                                  EXIT_IN_USE)
                survey = DataSurvey(data, runner)
                refuse(survey)
        except SourceError as e:
            raise Refusal('Não foi possível ler "%s" na pasta de dados %s como o usuário %s, que '
                          "faz a restauração%s: %s. Nada foi restaurado."
                          % (e.name, data_named(data), runner.name, as_owner, reason(e.error)))

        # Marked, and the mark on the disk, before the first removal: what else is under the
        # mark's name (no mark a restore wrote) only gives it its place.
        command = restore_way(copy_real, data.real, os.fstat(data.fd).st_uid)
        stopped_as = "só com parte da cópia"
        removed, kept = [], set()
        try:
            clear_restore_names(data.fd, survey.plan(), removed, kept)
        except RemovalError as e:
            raise Refusal("Não foi possível restaurar: %s. Nada foi restaurado."
                          % removal_cause(e, shown))
        try:
            marks.append(write_restore_mark(data.fd, copy_real, data.real))
        except OSError as e:
            raise Refusal('Não foi possível restaurar: não foi possível gravar "%s" (%s). Nada '
                          "foi restaurado." % (shown(RESTORE_MARK), reason(e)))
        # Looked at once more with the mark on the disk, before the first removal: a station
        # whose write began before the tables were held (a table the folder never had, which no
        # hold covered) writes on until it meets the mark. Anything new is its work: nothing is
        # removed, and the folder is left as it was.
        appeared = survey.appeared(data)
        if appeared:
            if not survey.marked:
                remove_restore_mark(data.fd)
            raise Refusal([APPEARED_AFTER_SURVEY_TEXT % shown(appeared), RESTORE_IN_USE_TEXT[1]],
                          EXIT_IN_USE)
        try:
            empty_folder(data.fd, removed=removed, kept=kept, plan=survey.plan())
        except RemovalError as e:
            cause = removal_cause(e, shown)
            if not removed and not survey.marked:
                remove_restore_mark(data.fd)
                raise Refusal("Não foi possível restaurar: %s. Nada foi restaurado." % cause)
            raise Refusal(RESTORE_STOPPED_TEXT % (cause, data.path, "em parte apagada",
                                                  copy_path, command))
        made, total, done = {"": data.fd}, 0, None
        try:
            for folder in sorted(copy_folders, key=lambda f: (f.count(os.sep), f)):
                if folder:
                    done = shown(folder)
                    parent = made[os.path.dirname(folder)]
                    try:
                        os.mkdir(os.path.basename(folder), 0o700, dir_fd=parent)
                    except FileExistsError:
                        # Only a folder the emptying kept, for the lock files in it.
                        if folder not in kept:
                            raise
                    made[folder] = open_folder_in(parent, os.path.basename(folder))
                    if folder in kept and not same_file(os.fstat(made[folder]),
                                                        os.fstat(data.folders[folder])):
                        raise OSError(errno.EEXIST, os.strerror(errno.EEXIST))
            opened = OpenedFolders(data, made)
            for name in files:
                done = shown(name)
                # A table the copy brings gets its lock file, held, before it is made.
                if is_table(name) and name not in held:
                    done = shown(name + SIDECAR)
                    hold = TableHold(opened, name, exclusive=True)
                    holds.append(hold)
                    held.add(name)
                    done = shown(name)
                    if hold.in_use:
                        raise Refusal(RESTORE_STOPPED_TEXT % (
                            'a tabela "%s" foi aberta por uma estação durante a restauração'
                            % name, data.path, stopped_as, copy_path, command), EXIT_IN_USE)
                total += restore_file(copy, name, made[os.path.dirname(name)],
                                      None if digests is None else digests[name])
            # Each sub-folder as it is in the copy once its files are in it, deepest first; the
            # data folder itself as it was; a folder kept for its lock files only, put on the
            # disk too.
            for folder in sorted(made, key=lambda f: -f.count(os.sep) if f else 1):
                done = shown(folder)
                if folder:
                    # A folder the copy lacks (an empty one an earlier version left out) is
                    # shared as the data folder is.
                    keep_attributes(made[folder], os.fstat(copy.folders.get(folder, data.fd)))
                flush_opened_folder(made[folder])
            for folder in sorted(kept - set(made)):
                flush_opened_folder(data.folders[folder])
        except SourceError as e:
            raise Refusal(RESTORE_STOPPED_TEXT % (
                'não foi possível ler "%s" da cópia (%s)' % (copy.shown(e.name), reason(e.error)),
                data.path, stopped_as, copy_path, command))
        except CopyChanged as e:
            raise Refusal(COPY_CHANGED_TEXT % (copy.shown(e.name), copy_path, data.path,
                                               stopped_as, restore_way("COPIA", data.real,
                                                                       os.fstat(data.fd).st_uid)))
        except OSError as e:
            what = (' ("%s" apareceu na pasta durante a restauração: outro programa ou usuário '
                    "grava nela)" % done if e.errno == errno.EEXIST else "")
            raise Refusal(RESTORE_STOPPED_TEXT % (
                'não foi possível gravar "%s" (%s)%s' % (done, reason(e), what), data.path,
                stopped_as, copy_path, command))
        finally:
            for folder, opened_fd in made.items():
                if folder:
                    os.close(opened_fd)
        # Every file and folder of the copy is on the disk: only now is the mark taken away.
        try:
            remove_restore_mark(data.fd)
        except OSError as e:
            raise Refusal(RESTORE_STOPPED_TEXT % (
                'não foi possível apagar "%s" (%s)' % (shown(RESTORE_MARK), reason(e)),
                data.path, "com toda a cópia", copy_path, command))
    finally:
        release(holds)
        for mark in marks:
            if mark is not None:
                os.close(mark)
        copy.close()
    said = ("Restauração feita: a pasta de dados %s tem agora os %d arquivos (%.1f MB) da "
            "cópia %s." % (printable(data.path), len(files), total / 1e6, printable(copy_path)))
    return [said] + ([CHECKED_BY_NAMES_TEXT] if digests is None else [])


def window_lines(text, columns=WINDOW_COLUMNS):
    """The text broken into lines of at most `columns` characters, at its spaces; a longer word
    (a path) is broken after its slashes, and only where it has none, anywhere."""
    def pieces(word):
        if len(word) <= columns:
            return [word]
        out = []
        for part in re.findall(r"[^/]*/|[^/]+", word):
            out.extend(part[i:i + columns] for i in range(0, len(part), columns))
        return out

    lines = []
    for paragraph in text.split("\n"):
        line = ""
        for word in paragraph.split(" "):
            for n, piece in enumerate(pieces(word)):
                joined = (line + " " + piece) if n == 0 and line else line + piece
                if line and len(joined) > columns:
                    lines.append(line)
                    line = piece
                else:
                    line = joined
        lines.append(line)
    return "\n".join(lines)


def tell(message, failed, log, title="Cópia de segurança"):
    """Says the outcome, `message` (message_lines), as shown_text shows it: on the output, in
    `log` (None: not logged) and in a window. A file named in it whose name is not UTF-8 is
    named with that byte escaped, everywhere, and a newline in a name is "\\x0a". A run that is
    still root's (before it has become the data folder's owner, or on a folder of root's) shows
    no window: the window program would be the one the caller's PATH names, and its libraries
    those the caller's environment names (GTK_MODULES, GTK_PATH …), all run as root."""
    text = shown_text(message)
    stream = sys.stderr if failed else sys.stdout
    print(text, file=stream)
    # Only into a destination that is there: none is made for its log alone.
    if log and log.fd is None and os.path.isdir(os.path.dirname(log.path)):
        try:
            log.open()
        except OSError as e:
            if planted(e):
                print(shown_text(planted_refusal(log.path, e,
                                                 PLANTED_IN_DESTINATION_ADVICE).lines),
                      file=sys.stderr)
    if log:
        log.write(message)
    if (os.geteuid() == 0 or sys.stdout.isatty()
            or not (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"))):
        return
    # The window programs do not break a long path: the lines are broken here, and shown as
    # they are (zenity would read "<" or "&" of a folder's name as markup).
    text = window_lines(text)
    # xmessage draws its text in Latin-1, which holds every letter of Portuguese, and hands its
    # title to the window manager converted from the locale's encoding: in the C locale, Latin-1
    # passes as it is (in a UTF-8 one its accented letters would be dropped).
    latin1 = lambda t: t.encode("latin-1", errors="replace")
    xmessage_env = dict(os.environ, LC_ALL="C")
    for command, env in (
            (["zenity", "--error" if failed else "--info", "--no-wrap", "--no-markup", "--title",
              title, "--text", text], None),
            (["kdialog", "--title", title, "--error" if failed else "--msgbox", text], None),
            (["xmessage", "-center", "-title", latin1(title), "-buttons", "OK:0", "-default",
              "OK", latin1(text)], xmessage_env)):
        if shutil.which(command[0]):
            # The window stays after the script ends: whoever started it is not kept waiting.
            try:
                subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True,
                                 close_fds=True, env=env)
            except OSError:
                continue
            return


def main():
    parser = argparse.ArgumentParser(description="Cópia de segurança da pasta de dados.")
    parser.add_argument("pasta", nargs="?", help="a pasta de dados")
    parser.add_argument("--destino", help="onde criar a cópia")
    parser.add_argument("--ao-fechar", action="store_true",
                        help="chamado por uma estação que está fechando")
    parser.add_argument("--restaurar", metavar="COPIA",
                        help="põe a cópia COPIA (uma pasta VESTRINA-…) no lugar do que a pasta "
                             "de dados tem")
    args = parser.parse_args()
    if args.restaurar and (args.destino or args.ao_fechar):
        parser.error("--restaurar não se usa com --destino nem com --ao-fechar")
    given = args.destino or os.environ.get("VESTRINA_BACKUP_DESTINO")
    station = ClosingStation.named() if args.ao_fechar else None
    title = "Restauração da cópia de segurança" if args.restaurar else "Cópia de segurança"
    log, data, made = None, None, None
    try:
        if not args.pasta and args.restaurar:
            raise Refusal(RESTORE_NEEDS_FOLDER_TEXT, logged=False)
        if not args.pasta and os.geteuid() == 0:
            raise Refusal(ROOT_NEEDS_FOLDER_TEXT, logged=False)
        # The folder is opened once, by whoever runs the copy, and held from then on; run as
        # root, the rest is done as its owner.
        path = os.path.abspath(args.pasta or find_data_folder())
        if args.restaurar and os.geteuid() == 0:
            # Run as root, nothing another user could lead elsewhere is emptied.
            data = open_restore_folder_as_root(path, os.path.abspath(args.restaurar))
        elif args.restaurar and not os.path.lexists(path):
            # A folder that does not exist is made, and taken as an empty one.
            made = MadeDataFolder(path)
            data = made.data
        else:
            data = DataFolder.open(path)
        if args.restaurar:
            runner = run_as_owner(data, RESTORING)
            text = restore(os.path.abspath(args.restaurar), data, runner)
        else:
            runner = run_as_owner(data)
            destination = os.path.abspath(given or runner.default_destination())
            log = DestinationLog(destination)
            text = back_up(data, destination, datetime.datetime.now(), args.ao_fechar,
                           bool(given), station, log, runner)
    except Refusal as refusal:
        if made:
            made.remove_if_empty()
        tell(refusal.lines, True, log if refusal.logged else None, title)
        return refusal.code
    finally:
        if station:
            station.close()
        if data:
            data.close()
        if made:
            made.close()
    tell(text, False, log, title)
    return EXIT_DONE


if __name__ == "__main__":
    sys.exit(main())
