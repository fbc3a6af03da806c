#!/usr/bin/python3 -I
"""Cópia de segurança da pasta de dados do vestrina.

Quem roda este script é o dono da pasta de dados (o usuário do sistema da loja), na sessão desse
usuário: as estações ao fechar, à mão, ou o crontab desse usuário. Para rodá-lo à mão, entre no
computador como esse usuário (não com "su" a partir do terminal do root). Rodado como root (o
usuário real ou o efetivo), ele para antes de tudo, sem ler nada (argumentos, ambiente, INI,
pastas) e sem fazer nada, com a saída 4.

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
estação terminou de fechar. Cada arquivo e subpasta da cópia tem as permissões do original, sem
os bits setuid, setgid e sticky e sem dar ao grupo e aos outros mais gravação do que a pasta de
dados dá; a pasta da cópia fica só para quem a fez. O destino é do usuário (ou do root), sem link
de outro usuário no caminho, e uma pasta em que outros gravam precisa do bit "sticky"; nele, o
"backup.lck" e o "backup.log" de outro usuário nunca são usados.

Como último passo antes de ganhar o nome, a cópia grava nela a sua lista ("LISTA-DA-COPIA.json":
cada arquivo, com o tamanho e o resumo SHA-256, e cada subpasta). O que o script lê de volta (a
lista de uma cópia, o registro "backup.lck" de um destino, a marca de uma restauração) é lido
com limites de tamanho e de aninhamento e conferido por inteiro: uma lista que não é entendida é
recusada antes de qualquer coisa ser apagada; um registro de destino que não é entendido conta
como vazio.

Com --restaurar, põe uma cópia inteira no lugar do que a pasta de dados tem: a pasta fica (com
as suas permissões), tudo o que há nela, menos as travas ".lck" das tabelas, é apagado e cada
arquivo e subpasta da cópia é feito de novo nela, com as permissões que tem na cópia (menos o que
a cópia não dá). Só é restaurada uma cópia toda do usuário que restaura. Antes de
apagar qualquer coisa, confere a cópia com a sua lista (uma cópia sem lista, de uma versão
anterior, só pelos nomes), confere que a pasta é uma pasta de dados e que tudo o que vai ser
apagado pode ser apagado. Do começo ao fim, cada tabela fica fechada para leitura e gravação,
como uma estação que a abre com exclusividade a deixa; uma estação com uma tabela aberta faz
recusar antes de apagar. A pasta fica marcada ("RESTAURACAO.INCOMPLETA", só dados: a cópia e a
pasta, em JSON) do primeiro arquivo apagado até o último posto no disco: uma restauração
interrompida é completada pela seguinte. O comando que a repete é montado por quem o mostra,
nunca lido da marca, e só é dado ao dono da pasta, como os programas o dão: nunca para uma pasta
do root ou em que o grupo ou os outros gravam.

Onde o usuário não pode seguir sem o administrador do computador (uma pasta que ele não pode
criar ou gravar, um disco montado dentro da pasta de dados, um arquivo ou pasta de outro usuário,
um link que ele não pode corrigir), a mensagem diz o que há e por quê, e pede ao administrador do
computador; nenhuma mensagem dá um comando para outro usuário digitar.

Uso:
    backup.py [--destino PASTA] [--ao-fechar] [PASTA_DE_DADOS]
    backup.py --restaurar COPIA PASTA_DE_DADOS

Pelo crontab do usuário da loja (crontab -e, nesse usuário), numa hora em que todas as estações
estão fechadas (senão a cópia sai com 2, nada copiado), com o disco de cópia em --destino:
    30 23 * * * /opt/vestrina/bin/backup.py --destino /media/backup /srv/vestrina/dados
Sem terminal nem tela, o resultado vai para "backup.log" no destino, e o que o script diz, para
o e-mail que o cron manda a esse usuário.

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
restauração interrompida na pasta, nada copiado; 4 rodado como root: nada lido nem feito; 5
argumentos não entendidos: nada feito. Uma restauração só sai com 2 sem nada apagado e sem marca;
depois de apagar algo, o que a para sai com 1 e o comando que a completa. O
resultado de uma cópia também vai para "backup.log" no destino (quando ele existe) e, sem
terminal, para uma janela (zenity, kdialog ou xmessage, o que houver) que não prende quem chamou.
Um nome de arquivo que não é UTF-8 é dito com o byte escrito como "\\xff".
"""

# Root is refused before anything else: only the interpreter's built-in modules are used until
# then, and nothing is read (an argument, the environment, a file). The first line starts the
# interpreter isolated (-I). Loaded as a module (the tests' harnesses), nothing is refused.
import posix
import sys

EXIT_ROOT = 4
ROOT_REFUSED_TEXT = (
    "Este script não roda como root. Quem o roda é o dono da pasta de dados (o usuário do "
    "sistema da loja), na sessão desse usuário: as estações ao fechar, à mão ou pelo crontab "
    "desse usuário. Para rodá-lo à mão, entre no computador como esse usuário (não com su a "
    "partir do terminal do root) e rode-o de lá. Nada foi feito.")

if __name__ == "__main__" and (posix.getuid() == 0 or posix.geteuid() == 0):
    sys.stderr.write(ROOT_REFUSED_TEXT + "\n")
    sys.exit(EXIT_ROOT)

import argparse
import collections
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
import tempfile
import time
import unicodedata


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
    if unicodedata.category(c) not in ESCAPED_CLASSES:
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
# Arguments not understood (an unknown option, one without its value, a word too many, options
# that do not go together): nothing read, nothing done.
EXIT_USAGE = 5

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
                  'para a pasta certa (quem grava na pasta "%s" pode corrigi-lo; se este usuário '
                  "não pode, peça ao administrador do computador que o corrija) e repita a cópia. "
                  "Nada foi copiado.")
READ_ONLY_TEXT = ("A pasta de dados estava somente para leitura: as travas das estações foram "
                  "testadas sem gravar nela.")
# A table's lock file made by the station of another user, which the user making the copy may
# read but not write: held as a station without the right to write holds it.
OTHER_USERS_LOCK_TEXT = ('A trava "%s" é %s (feita pela estação desse usuário) e o usuário %s, '
                         "que faz a cópia, não pode gravá-la: a tabela foi testada só lendo a "
                         "trava, como faz uma estação sem permissão de gravar.")
# What the user making the copy cannot write in the destination: told with its owner, and who can
# mend it. No command: whoever mends it is another user, or the computer's administrator.
NOT_WRITABLE_TEXT = ('Não foi possível usar o destino "%s": %s "%s"%s é %s, e o usuário %s, que '
                     "faz a cópia, não pode gravar ali. %s Nada foi copiado.")
FOLDER_ADVICE = ("Dê como destino uma pasta em que esse usuário grave, ou peça ao administrador do "
                 "computador uma pasta para as cópias em que ele grave (ou que monte o disco de "
                 "cópia para ele), e repita a cópia.")
# Another user's record or log in a shared destination: in a folder with the sticky bit only its
# owner takes it out.
OTHERS_FILE_ADVICE = ("Só o usuário %s%s pode tirá-lo dali: peça a ele, ou ao administrador do "
                      "computador, que o tire, ou dê outro destino, e repita a cópia.")
STICKY_OWNER_TEXT = (' (a pasta tem o bit "sticky": nela, só o dono de um arquivo o tira ou muda '
                     "de nome) ou o administrador do computador")
NOT_REACHABLE_TEXT = ('Não foi possível usar o destino "%s"%s: o usuário %s, que faz a cópia, '
                      "não chega a essa pasta (o caminho até ela passa por uma pasta em que esse "
                      "usuário não pode entrar). Dê um destino em que esse usuário grave, ou "
                      "peça ao administrador do computador que lhe dê acesso, e repita a cópia. "
                      "Nada foi copiado.")
LINK_TO_TEXT = ' (um link para "%s")'
NO_DEFAULT_DESTINATION_TEXT = ('Não foi possível criar o destino "%s" na pasta pessoal do usuário '
                               "%s, que faz a cópia: sem permissão de acesso. Dê o destino com "
                               "--destino, uma pasta em que esse usuário grave (ou peça uma ao "
                               "administrador do computador), e repita a cópia. Nada foi "
                               "copiado.")
# Said of a folder that is not a data folder by its own top level (no table nor VESTRINA.SAL
# there, and no restore's mark).
NOT_A_DATA_FOLDER_TEXT = ('"%s" não parece uma pasta de dados do sistema (nenhuma tabela). Dê a '
                          "pasta de dados da loja, a que o programa usa, e repita a cópia. Nada "
                          "foi copiado.")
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
    errno.ENOTEMPTY: "a pasta não está vazia",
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
                return LINK_LOOP_TEXT % (part, target, os.path.dirname(part))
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
    file somewhere else) or anything but a regular file is refused, so that the copy never writes
    into a file planted under the name. Returns the descriptor and whether the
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
            self.fd, _ = open_own(name, os.O_RDWR, create=True, dir_fd=folder)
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


# The longest path the system takes, its closing NUL included: a file or folder whose path is
# longer can be reached only step by step, by no program of the shop.
PATH_MAX = 4096
# How many sub-folders a walk keeps open at once, however deep and however many its folders are:
# the usual limit of a process is 1,024 descriptors.
OPEN_FOLDERS_MAX = 64


def path_length(path):
    """How many bytes `path` (a name as Python reads it) takes on the disk."""
    return len(os.fsencode(path))


class FolderChanged(OSError):
    """A folder opened again that is not the one its listing found: swapped for another folder
    or for a link since."""


def place_of(st):
    return st.st_dev, st.st_ino


class OpenFolders:
    """The sub-folders of the opened folder `root` (named `base` in the data folder, or the
    copy), by their paths, opened when they are needed and at most OPEN_FOLDERS_MAX at once
    (those used least lately closed first): a folder that is no longer open is opened again
    from the nearest one that is, each step by its name in its opened parent without following
    a link, and compared with what `seen` (path: place_of) says it was; `changed(path)` makes
    the error for one that is not (FolderChanged by default). A descriptor `get` gives stays
    open until another folder is asked for after it."""

    def __init__(self, root, seen=None, base="", changed=None):
        self.root, self.base = root, base
        self.seen = {} if seen is None else seen
        self.changed = changed or (lambda path: FolderChanged(
            errno.ENOTDIR, "folder changed", path))
        self.open = collections.OrderedDict()

    def get(self, path):
        if path == self.base:
            return self.root
        fd = self.open.get(path)
        if fd is not None:
            self.open.move_to_end(path)
            return fd
        steps, at = [], path
        while at != self.base and at not in self.open:
            steps.append(at)
            at = os.path.dirname(at)
        fd = self.get(at)   # the root, or one open: no step further
        # The steps nearest the folder asked for stay open too: a walk going back up finds its
        # parents open, and goes back to the root once for every OPEN_FOLDERS_MAX // 2 levels.
        kept = len(steps) - OPEN_FOLDERS_MAX // 2
        owned = None
        try:
            for n, step in enumerate(reversed(steps)):
                sub = open_folder_in(fd, os.path.basename(step))
                if owned is not None:
                    os.close(owned)
                owned = fd = sub
                expected = self.seen.get(step)
                if expected is not None and place_of(os.fstat(sub)) != expected:
                    raise self.changed(step)
                if n >= kept:
                    self.open[step], owned = sub, None
        except BaseException:
            if owned is not None:
                os.close(owned)
            raise
        while len(self.open) > OPEN_FOLDERS_MAX:
            os.close(self.open.popitem(last=False)[1])
        return fd

    def close(self):
        while self.open:
            os.close(self.open.popitem()[1])


def listing(fd):
    """The entries of the opened folder `fd`, by name."""
    return sorted(os.scandir(fd), key=lambda e: e.name)


class DataFolder:
    """The data folder, held by what was opened at the start of the run (a path through a link
    is followed then, once), and its sub-folders as the last listing found them (`folders`: by
    path, what lstat found; "" the folder itself): each opened by its name in its opened parent
    without following a link, and compared with what the listing saw, whenever it is opened
    (OpenFolders). Every table, lock file and file of the copy is then opened in the folder that
    holds it: a folder swapped for a link or for another folder during the run is never
    followed."""

    LINK_TEXT = ('"%s" na pasta de dados é um link simbólico; por segurança ele não é copiado. '
                 "Nada foi copiado.")
    SPECIAL_TEXT = ('"%s" na pasta de dados não é um arquivo comum; por segurança ele não é '
                    "copiado. Nada foi copiado.")
    CHANGED_TEXT = FOLDER_CHANGED_TEXT
    TOO_DEEP_TEXT = ('"%s" na pasta de dados fica fundo demais: o caminho dele passa de %d bytes, '
                     "mais do que um caminho pode ter, e nenhum programa chega a ele. Tire-o da "
                     "pasta de dados (ou ponha-o mais perto dela) e repita a cópia. Nada foi "
                     "copiado.")
    # The restore's own names at the folder's top, never listed: whatever is under the mark's
    # name marks the folder (`marked`), as it does for the stations; a mark not yet whole is no
    # mark, and nothing of the shop's.
    RESTORE_NAMES = (RESTORE_MARK, NEW_RESTORE_MARK)

    def __init__(self, path, fd):
        self.path = path   # as named, for the messages
        self.fd = fd
        self.real = real_path_of(fd, path)
        self.folders = {"": os.fstat(fd)}
        self.opened = OpenFolders(fd)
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

    def folder(self, where):
        """The sub-folder `where` the last listing found, opened (OpenFolders.get)."""
        return self.opened.get(where)

    def folder_of(self, name):
        """The opened folder that holds the file `name` (its path in the data folder)."""
        return self.opened.get(os.path.dirname(name))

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

    def take_folders(self, folders, opened):
        """Takes the sub-folders of a new listing (`folders`, their OpenFolders `opened`) in
        place of the last one's."""
        self.opened.close()
        self.folders, self.opened = folders, opened

    def list(self):
        """Every file of the folder, its sub-folders included, but the lock files and the
        restore's names at its top. A link or a special file in it is refused, as the program
        refuses one in place of a table: a copy would hold the link's target, or hang on a pipe;
        so is a path longer than any path can be. A file gone between the reading of its
        folder's names and the look at it (a station's journal as its write ends) is gone, as a
        new listing would find it. The sub-folders are walked one after the other, without
        going deeper into the interpreter's stack or holding more than OPEN_FOLDERS_MAX open,
        and taken for what follows (those of an earlier listing let go)."""
        found, sidecars, marked = [], [], False
        folders = {"": os.fstat(self.fd)}
        opened = OpenFolders(self.fd)
        waiting = [""]   # the folders still to read, the next one last
        try:
            while waiting:
                where = waiting.pop()
                try:
                    fd = opened.get(where)
                except OSError as e:
                    if e.errno in (errno.ELOOP, errno.ENOTDIR, errno.ENOENT):
                        raise Refusal(self.CHANGED_TEXT % where)
                    raise SourceError(where, e)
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
                    if path_length(os.path.join(self.real, shown)) >= PATH_MAX:
                        raise Refusal(self.TOO_DEEP_TEXT % (shown, PATH_MAX - 1))
                    if stat.S_ISLNK(st.st_mode):
                        raise Refusal(self.LINK_TEXT % shown)
                    if stat.S_ISDIR(st.st_mode):
                        subs.append(shown)
                        folders[shown] = st
                        opened.seen[shown] = place_of(st)
                    elif not stat.S_ISREG(st.st_mode):
                        raise Refusal(self.SPECIAL_TEXT % shown)
                    elif not entry.name.endswith(SIDECAR):
                        found.append(shown)
                    else:
                        sidecars.append(shown)
                waiting.extend(reversed(subs))
        except BaseException:
            opened.close()
            raise
        self.take_folders(folders, opened)
        self.sidecars = sidecars
        self.marked = marked
        return found

    def close(self):
        self.opened.close()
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


# The bits a copy or a restore never gives: a file made setuid or setgid runs as its owner or
# group, whoever starts it; a sticky folder keeps what another user puts in it.
NEVER_GIVEN_BITS = stat.S_ISUID | stat.S_ISGID | stat.S_ISVTX


def given_mode(st, folder_mode):
    """The mode a file or folder of a copy or of a restore gets from the original `st`: its own,
    never setuid, setgid nor sticky, and with no more writing for the group or for everyone
    else than the data folder (`folder_mode`) itself gives them. Whatever another user put in a
    copy (a program of that user's made setuid, a table anyone may write), the shop's user
    never gets it as a file of its own that others may run as that user, or write."""
    others_write = (stat.S_IWGRP | stat.S_IWOTH) & ~folder_mode
    return stat.S_IMODE(st.st_mode) & ~NEVER_GIVEN_BITS & ~others_write


def keep_attributes(fd, st, folder_mode):
    """Gives the copy opened as `fd` the owner and group (where this user may give them: its own
    files, to a group it is in), the mode (given_mode, against the data folder's mode
    `folder_mode`) and the times of the original `st`, so that a restore made as the README says
    gives the shop's user back files it can write. A disk without owners and modes (a FAT pen
    drive) keeps its own: only the data counts."""
    # A sub-folder made in a setgid folder has the bit from it: the data folder's own sharing
    # of its group, kept.
    made = os.fstat(fd).st_mode
    inherited = made & stat.S_ISGID if stat.S_ISDIR(made) else 0
    for keep in (lambda: os.fchown(fd, st.st_uid, st.st_gid),
                 lambda: os.fchmod(fd, given_mode(st, folder_mode) | inherited),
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
            keep_attributes(dst, os.fstat(src), os.fstat(data.fd).st_mode)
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
    return open_mine(os.path.join(destination, DESTINATION_LOCK), os.O_RDWR)


def open_mine(path, flags):
    """A file of the destination the run keeps (its record, its log), opened as open_own opens
    it (made when missing): one of another user's is refused (OthersFile), as a file that user
    may have changed."""
    fd, _ = open_own(path, flags, create=True)
    owner = os.fstat(fd).st_uid
    if owner != os.geteuid():
        os.close(fd)
        raise OthersFile(path, owner)
    return fd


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
            self.fd = open_mine(self.path, os.O_WRONLY | os.O_APPEND)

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


# A destination's record is a few hundred bytes; more than this is no record of this script's.
RECORD_READ_LIMIT = 1 << 16


def destination_record(fd, change=None):
    """What the destination's lock file records, read under its guard (read_strict_json); with
    `change`, changed by it and written back under the same guard. A record not understood (not
    one object, too large, nested too deep, a number past a double or past WHOLE_MAX, a queue
    count below 0) counts as empty: it never stops a copy, and the next record written replaces
    it; what is written back is never a number past WHOLE_MAX + 1."""
    set_lock(fd, fcntl.F_WRLCK if change else fcntl.F_RDLCK, RECORD, wait=True)
    try:
        try:
            raw = os.pread(fd, RECORD_READ_LIMIT + 1, 0)
            record = read_strict_json(raw, RECORD_READ_LIMIT) if raw.strip() else {}
        except NotUnderstood:
            record = {}
        if not isinstance(record, dict) or not counts_understood(record):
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


def counts_understood(record):
    """Whether the queue counts of a destination's record (its own, and its last copy's) are
    counts a run can have written: none is a whole number below 0 (bounded_whole already
    refused one past WHOLE_MAX). A count of another type is read as 0, as before."""
    made = record.get("copia")
    for value in (record.get("fila"), made.get("fila") if isinstance(made, dict) else None):
        if is_whole(value) and value < 0:
            return False
    return True


def count(record, key):
    """A count of the record: a whole number, not negative; anything else counts as 0."""
    value = record.get(key, 0)
    return value if is_whole(value) and value >= 0 else 0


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
            or not own_folder(os.path.join(destination, name))):
        return None
    return name


def own_folder(path):
    """Whether `path` is a folder (not a link to one) of this run's user: in a shared
    destination, a copy of another user's counts for nobody else."""
    try:
        st = os.lstat(path)
    except OSError:
        return False
    return stat.S_ISDIR(st.st_mode) and st.st_uid == os.geteuid()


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


def remove_tree(path):
    """Removes the folder `path` and everything in it, links removed as the links they are,
    walked one folder after the other with at most OPEN_FOLDERS_MAX open, however deep it is.
    The bytes of the files removed; OSError for what could not be removed."""
    parent = os.open(os.path.dirname(path) or ".", os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    name = os.path.basename(path)
    opened = OpenFolders(parent, base="")
    size, waiting = 0, [(name, False)]
    try:
        while waiting:
            where, emptied = waiting.pop()
            if emptied:
                os.rmdir(os.path.basename(where), dir_fd=opened.get(os.path.dirname(where)))
                continue
            fd = opened.get(where)
            waiting.append((where, True))
            for entry in listing(fd):
                if entry.is_dir(follow_symlinks=False):
                    waiting.append((os.path.join(where, entry.name), False))
                else:
                    size += entry.stat(follow_symlinks=False).st_size
                    os.unlink(entry.name, dir_fd=fd)
    finally:
        opened.close()
        os.close(parent)
    return size


def remove_left_work_folders(destination):
    """Removes the work folders of runs that ended before making their copy (only the run that
    holds the destination's lock calls it: no other run is copying there). What it says."""
    said = []
    for name in sorted(os.listdir(destination)):
        path = os.path.join(destination, name)
        # Another user's, in a shared destination: that user's run, never this one's to take.
        if not WORK_FOLDER.match(name) or not own_folder(path):
            continue
        try:
            size = remove_tree(path)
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


def group_text(gid):
    """A group, as the messages name it."""
    try:
        return grp.getgrgid(gid).gr_name
    except KeyError:
        return str(gid)


def owner_text(uid):
    """Whose a file is, as the messages say it."""
    return "do usuário %s" % user_text(uid)


class Runner:
    """Who makes the copy: whoever runs the script (never root)."""

    def __init__(self, uid):
        self.uid = uid
        self.account = account_of(uid)

    @property
    def name(self):
        return self.account.pw_name if self.account else str(self.uid)

    @staticmethod
    def default_destination():
        """Where a copy goes when no destination is given: "vestrina-backups" in the home of
        the user making it."""
        return os.path.join(os.path.expanduser("~"), "vestrina-backups")


def not_writable_text(destination, runner):
    """What keeps the user making the copy from using the destination, as the message says it:
    the folder or a file of the copy's in it, with its owner and who can mend it (the default
    one, not made, is told as such); None when it is none of them. A destination reached through
    a link is told by the folder the link leads to."""
    if not os.path.lexists(destination):   # the default one, not made
        return NO_DEFAULT_DESTINATION_TEXT % (destination, runner.name)
    real = os.path.realpath(destination)
    linked = real != destination
    try:
        sticky = bool(os.stat(real).st_mode & stat.S_ISVTX)
    except OSError:
        sticky = False
    blocked = [("o link leva à pasta" if linked else "a pasta", real, ", que" if linked else "",
                os.W_OK | os.X_OK, lambda owner: FOLDER_ADVICE)]
    for name in (DESTINATION_LOCK, DestinationLog.NAME):
        blocked.append(("o arquivo", os.path.join(real, name), "", os.R_OK | os.W_OK,
                        lambda owner: OTHERS_FILE_ADVICE % (
                            user_text(owner), STICKY_OWNER_TEXT if sticky else "")))
    for what, path, joint, access, advice in blocked:
        try:
            owner = os.stat(path).st_uid
        except PermissionError:
            if path != real:
                continue
            return NOT_REACHABLE_TEXT % (destination, LINK_TO_TEXT % real if linked else "",
                                         runner.name)
        except OSError:
            continue
        if owner != runner.uid and not os.access(path, access):
            return NOT_WRITABLE_TEXT % (destination, what, path, joint, owner_text(owner),
                                        runner.name, advice(owner))
    return None


# A destination another user could change: that user could put a copy of its own under the name of
# the shop's, which a restore would then put in the data folder.
UNTRUSTED_DESTINATION_TEXT = ('Não foi possível usar o destino "%s": %s. Por segurança, a cópia '
                              "não é feita onde outro usuário pode trocá-la por uma sua, com o "
                              "mesmo nome. Dê como destino uma pasta do usuário %s, que faz a "
                              "cópia, em que só ele grave, ou peça ao administrador do computador "
                              "uma pasta assim (num disco partilhado, uma pasta com o bit "
                              '"sticky", em que cada usuário só tira ou muda o que é seu), e '
                              "repita a cópia. Nada foi copiado.")
# Another user's record or log in the destination: that user may have changed it, and a forged
# record makes a copy seem made.
OTHERS_DESTINATION_FILE_TEXT = ('Não foi possível usar o destino "%s": o arquivo "%s" é %s, não do '
                                "usuário %s, que faz a cópia, e por segurança a cópia não usa um "
                                "arquivo que outro usuário pode ter mudado. %s Nada foi copiado.")
# The same, when this user may take it out.
OWN_TO_REMOVE_ADVICE = "Apague-o e repita a cópia."


class OthersFile(OSError):
    """A file of another user's where the run keeps its own (the destination's record or log)."""

    def __init__(self, path, owner):
        super().__init__(errno.EPERM, "another user's file", path)
        self.owner = owner


def trusted_owner(uid, runner):
    """Whether what `uid` owns is as safe as the runner's own: the runner's, or root's (who can
    change anything anyway)."""
    return uid in (runner.uid, 0)


def destination_trust_fault(destination, runner):
    """Why the destination cannot be trusted with the copy, as UNTRUSTED_DESTINATION_TEXT puts
    it; None when it can. Each link on its way must be the runner's or root's (another user
    could point it elsewhere), and the folder it leads to too; a folder its group or everyone
    else may write must have the sticky bit, where only a file's owner takes it out or renames
    it. Only looked at: a folder not there, or not reached, is told by what follows."""
    part = ""
    for name in [n for n in destination.split("/") if n]:
        part += "/" + name
        try:
            st = os.lstat(part)
        except OSError:
            return None
        if stat.S_ISLNK(st.st_mode) and not trusted_owner(st.st_uid, runner):
            return 'o link "%s", no caminho até ele, é %s, que pode mudar para onde ele leva' % (
                part, owner_text(st.st_uid))
    real = os.path.realpath(destination)
    try:
        st = os.stat(real)
    except OSError:
        return None
    shown = 'a pasta "%s"' % real
    if not trusted_owner(st.st_uid, runner):
        return "%s é %s" % (shown, owner_text(st.st_uid))
    if st.st_mode & (stat.S_IWGRP | stat.S_IWOTH) and not st.st_mode & stat.S_ISVTX:
        writers = ("qualquer usuário pode gravar nela" if st.st_mode & stat.S_IWOTH
                   else 'o grupo "%s" pode gravar nela' % group_text(st.st_gid))
        return ('%s é %s, e %s sem o bit "sticky" (qualquer um deles pode tirar ou trocar o que '
                "há nela)" % (shown, owner_text(st.st_uid), writers))
    return None


def refuse_untrusted_destination(destination, runner):
    """A Refusal when the destination cannot be trusted (destination_trust_fault)."""
    fault = destination_trust_fault(destination, runner)
    if fault:
        raise Refusal(UNTRUSTED_DESTINATION_TEXT % (destination, fault, runner.name),
                      logged=False)


def may_take_out(path, runner):
    """Whether the runner may take the entry `path` out of its folder: it writes the folder,
    and in a sticky one owns the folder or the entry."""
    holder = os.path.dirname(path)
    try:
        folder, entry = os.stat(holder), os.lstat(path)
    except OSError:
        return True   # gone, or not to be seen: nothing to say of it here
    if not os.access(holder, os.W_OK | os.X_OK):
        return False
    return not folder.st_mode & stat.S_ISVTX or runner.uid in (folder.st_uid, entry.st_uid)


def others_entry_advice(path, runner):
    """Who can take out the entry `path` of the destination, as the messages advise it: this
    user, or only its owner or the computer's administrator."""
    if may_take_out(path, runner):
        return OWN_TO_REMOVE_ADVICE
    try:
        owner = os.lstat(path).st_uid
        sticky = os.stat(os.path.dirname(path)).st_mode & stat.S_ISVTX
    except OSError:
        return OWN_TO_REMOVE_ADVICE
    return OTHERS_FILE_ADVICE % (user_text(owner), STICKY_OWNER_TEXT if sticky else "")


def destination_file_refusal(destination, error, runner, logged=True):
    """A Refusal of the destination's record or log for what was found under its name: another
    user's file (OthersFile), or a link, a second name or no regular file (planted), saying who
    can take it out."""
    path = error.filename
    advice = others_entry_advice(path, runner)
    if isinstance(error, OthersFile):
        return Refusal(OTHERS_DESTINATION_FILE_TEXT % (destination, path, owner_text(error.owner),
                                                       runner.name, advice), logged=False)
    return Refusal(PLANTED_TEXT % (path, reason(error), COPYING.noun, advice, COPYING.nothing),
                   logged=logged)


def refuse_others_files(destination, runner):
    """A Refusal (destination_file_refusal) when the destination's record or log is another
    user's, looked at before anything is made there: what that user put under either name is
    never used, whatever it is. Opened, each is looked at again (open_mine)."""
    for name in (DESTINATION_LOCK, DestinationLog.NAME):
        path = os.path.join(destination, name)
        try:
            st = os.lstat(path)
        except OSError:
            continue
        if st.st_uid == runner.uid:
            continue
        if stat.S_ISLNK(st.st_mode):
            error = OSError(errno.ELOOP, os.strerror(errno.ELOOP), path)
        elif not stat.S_ISREG(st.st_mode):
            error = NotRegularFile(0, "not a regular file", path)
        elif not os.access(path, os.R_OK | os.W_OK):
            continue   # told as one this user cannot write (not_writable_text)
        else:
            error = OthersFile(path, st.st_uid)
        raise destination_file_refusal(destination, error, runner, logged=False)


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
    the copy."""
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
        refuse_untrusted_destination(destination, runner)
        refuse_others_files(destination, runner)
        lock = open_destination(destination)
    except OSError as e:
        if planted(e) or isinstance(e, OthersFile):
            raise destination_file_refusal(destination, e, runner)
        raise destination_refusal(destination, e, runner)
    try:
        log.open()
    except OSError as e:
        os.close(lock)
        if planted(e) or isinstance(e, OthersFile):
            raise destination_file_refusal(destination, e, runner, logged=False)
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
            lines = restore_mark_said(data)
            lines[0] = MARKED_FOLDER_TEXT % (data_named(data), lines[0])
            lines[-1] += " Nada foi copiado."
            raise Refusal(lines, EXIT_INTERRUPTED)
        # A copy of a half-done write keeps half of it once the original rolls it back: its
        # journals name the original's super-journal by its full path.
        left = interrupted_writes(data, files)
        if left:
            elsewhere = interrupted_elsewhere(data, left)
            said = (INTERRUPTED_ELSEWHERE_TEXT % (elsewhere, elsewhere) if elsewhere
                    else INTERRUPTED_TEXT)
            raise Refusal([said + ".", "Nada foi copiado. (Arquivos da gravação interrompida: "
                           "%s)" % ", ".join(left)], EXIT_INTERRUPTED)
        # Every sub-folder the list names is made first, parents before their sub-folders, an
        # empty one too (the stations' CONECTADOS once they have all closed, or holding only
        # their lock files): a restore makes each.
        subfolders = sorted((f for f in data.folders if f), key=lambda f: (f.count(os.sep), f))
        for folder in subfolders:
            os.mkdir(os.path.join(partial, folder))
        total, listed = 0, []
        for f in files:
            copying = f
            size, digest = copy_file(data, f, os.path.join(partial, f))
            listed.append((f, size, digest))
            total += size
        copying = None
        # The copy's list, last: a restore puts in place only a copy that matches it.
        write_copy_list(partial, listed, subfolders)
        # Every file is on the disk: then the folders that name them, deepest first (each
        # sub-folder as the original is, once its files are in it), and only then the name of a
        # whole copy, itself put on the disk with the destination. The copy's own folder stays
        # for its maker only.
        for folder in reversed(subfolders):
            fd = os.open(os.path.join(partial, folder),
                         os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
            try:
                keep_attributes(fd, data.folders[folder], os.fstat(data.fd).st_mode)
                flush_opened_folder(fd)
            finally:
                os.close(fd)
        flush_folder(partial)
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
            try:
                remove_tree(partial)
            except OSError:
                pass
        release(holds)
        os.close(lock)
    lines = notes + ["Cópia de segurança feita em %s" % final,
                     "%d arquivos, %.1f MB, da pasta %s." % (len(files), total / 1e6, data.path)]
    lines += others_locks
    if read_only:
        lines.append(READ_ONLY_TEXT)
    return lines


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
    TOO_DEEP_TEXT = ('"%s" na cópia fica fundo demais: o caminho dele passa de %d bytes, mais do '
                     "que um caminho pode ter (uma cópia feita por este script não tem nenhum): "
                     "por segurança, nada foi restaurado.")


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
                        "a causa e repita a restauração")
# The copy changed after it was checked: it no longer matches its list, and another is restored.
COPY_CHANGED_TEXT = ('A restauração parou: "%s" não confere mais com a lista do que foi copiado '
                     '("' + COPY_LIST + '"): a cópia "%s" foi mudada durante a restauração, e '
                     "não serve mais. A pasta de dados %s ficou %s, marcada como restauração "
                     'incompleta ("' + RESTORE_MARK + '"): nenhum programa a abre assim, e '
                     "nenhuma cópia é feita dela. Restaure outra cópia, a mais recente que esteja "
                     "inteira")
# After the command of COPY_CHANGED_TEXT, when one is given.
IN_PLACE_OF_COPY_TEXT = "Ponha nele essa cópia no lugar de COPIA."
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
REPEAT_RESTORE_TEXT = 'Repita a restauração da cópia "%s"'
OTHER_COPY_TEXT = ("Se essa cópia não existe mais, restaure outra cópia (backup.py --restaurar COPIA "
                   "PASTA_DE_DADOS).")
# The restore's command is given only to the folder's owner, who runs it in that user's own
# session; anyone else is told who can, and how to get there.
OWNERS_SESSION_TEXT = ("na sessão do usuário %s, dono da pasta: entre no computador como esse "
                       "usuário, não com su a partir do terminal do root, e digite no terminal")
OTHERS_FOLDER_TEXT = ("só o usuário %s, dono da pasta, pode repeti-la: entre no computador como "
                      "esse usuário (não com su a partir do terminal do root) e rode a cópia "
                      "ou a restauração, que mostra o comando, ou peça ao administrador do "
                      "computador")
# A folder other users may write is no data folder: whoever may write it could put there what
# the restore's command would then take as the shop's.
OTHERS_WRITE_FOLDER_TEXT = ("nenhum comando é dado para a pasta de dados: %s, além do dono dela, "
                            "o usuário %s; uma pasta em que outros usuários gravam não serve de "
                            "pasta de dados: peça ao administrador do computador que a deixe só "
                            "para o dono, e então esse usuário, na sessão dele, restaure de novo "
                            "a cópia")
ROOTS_FOLDER_TEXT = ("a pasta é do root, e este script não roda como root: peça ao administrador "
                     "do computador que dê a pasta ao usuário do sistema da loja")
UNREADABLE_MARK_TEXT = ('A marca "' + RESTORE_MARK + '" %s, e nada dela é usado. Restaure de novo '
                        "uma cópia de segurança da pasta (backup.py --restaurar COPIA "
                        "PASTA_DE_DADOS).")
NO_PARENT_TEXT = ('A pasta de dados "%s" não existe, nem a pasta "%s", onde ela seria criada: '
                  "confira o caminho (um disco desligado?) e repita a restauração. Nada foi "
                  "restaurado.")
NEW_FOLDER_NOT_MADE_TEXT = ('A pasta de dados "%s" não existe, e não foi possível criá-la: %s. '
                            "Se este usuário não pode criar pastas ali, peça ao administrador do "
                            "computador uma pasta de dados desse usuário e repita a restauração. "
                            "Nada foi restaurado.")
NOT_REMOVABLE_TEXT = "Não foi possível restaurar: %s. Nada foi apagado da pasta de dados %s. %s"
TAKE_IT_OUT_MEND = ("Tire-o da pasta de dados (veja antes o que é: não é da cópia), ou, se este "
                    "usuário não pode, peça ao administrador do computador que o tire, e repita a "
                    "restauração. Nada foi restaurado.")
# Another user's entry in a folder with the sticky bit: only that user (or the administrator)
# moves it.
OTHERS_ENTRY_MEND = ("Só o usuário %s, dono dele, ou o administrador do computador pode tirá-lo "
                     "dali: peça a um deles que o tire da pasta de dados (veja antes o que é: não "
                     "é da cópia) e repita a restauração. Nada foi restaurado.")
MOUNT_MEND = ("Peça ao administrador do computador que desmonte esse disco; repita então a "
              'restauração, e peça que ponha nesse disco o que a restauração pôs em "%s" (as '
              "fotos, por exemplo) e o monte ali de novo. Nada foi restaurado.")
DATA_TOO_DEEP_TEXT = ('"%s" fica fundo demais na pasta de dados: o caminho dele passa de %d bytes, '
                      "mais do que um caminho pode ter, e nenhum programa chega a ele. Tire-o da "
                      "pasta de dados (veja antes o que é: não é da cópia) e repita a "
                      "restauração. Nada foi restaurado.")
DATA_FOLDER_CHANGED_TEXT = ('A pasta "%s" da pasta de dados mudou durante a restauração (foi trocada '
                            "por outra pasta ou por um link): por segurança, nada foi "
                            "restaurado. Repita a restauração.")
READ_ONLY_MEND = ("Peça ao administrador do computador que monte o disco para gravação, e repita "
                  "a restauração. Nada foi restaurado.")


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


# An option of this script, as a command gives it: its own word, never a name.
OPTION = re.compile(r"^--[a-z]+(-[a-z]+)*$")


def shell_command(*words):
    """A command for the user's own terminal: each of `words` (the program and the names, every
    one a path) exactly one shell word (shell_quoted), an option of this script as it is, so that
    whatever a name holds, the command names that path and runs nothing else. A name that starts
    with "-" would be read as an option: "./" before it names the same path."""
    return " ".join(word if OPTION.match(word)
                    else shell_quoted("./" + word if word.startswith("-") else word)
                    for word in words)


def restore_command(copy, folder):
    """The command that puts the copy `copy` in the data folder `folder` (real paths) again:
    this script, by its real path."""
    return shell_command(os.path.realpath(__file__), "--restaurar", copy, folder)


def restore_said(copy, folder, folder_st):
    """How the restore of `copy` into the data folder `folder` (real paths; `folder_st` its
    stat) is repeated: (the words, the command). The programs' rule: a folder of root's, or one
    its group or everyone else may write, gets no command (only the computer's administrator can
    give it to the shop's user alone); otherwise the command, in its owner's own session, when
    this run is that user's; else (who can repeat it, None)."""
    owner = folder_st.st_uid
    if folder_st.st_mode & (stat.S_IWGRP | stat.S_IWOTH):
        return OTHERS_WRITE_FOLDER_TEXT % (
            "qualquer usuário pode gravar nela" if folder_st.st_mode & stat.S_IWOTH
            else 'o grupo "%s" pode gravar nela' % group_text(folder_st.st_gid),
            user_text(owner)), None
    if owner == os.geteuid():
        return OWNERS_SESSION_TEXT % user_text(owner), restore_command(copy, folder)
    if owner == 0:
        return ROOTS_FOLDER_TEXT, None
    return OTHERS_FOLDER_TEXT % user_text(owner), None


def way_lines(sentence, way, then=None, after_command=None):
    """A message's lines that end `sentence` (no stop) with `way` (restore_said): who can repeat
    it between brackets; or the command, on a line of its own, as the programs give it (a line
    copied to its end is the command alone). `then`: the sentence that follows; `after_command`,
    one that follows the command only."""
    said, command = way
    if command is None:
        return [" ".join([sentence + " (%s)." % said] + ([then] if then else []))]
    rest = " ".join(t for t in (after_command, then) if t)
    return [sentence + ", " + said + ":", command] + ([rest] if rest else [])


# A mark is a few hundred bytes; more than this is not a mark the restore wrote.
MARK_READ_LIMIT = 1 << 16
MARK_FORMAT = 2
# What the script reads back of its own files (the mark, a copy's list, a destination's record)
# is one object of names and numbers: JSON nested deeper than this is none of them. The programs'
# reader of the mark has the same bound, far below what either decoder could take.
JSON_NESTING_LIMIT = 16
# A string or a bracket of JSON text, as json_depth counts the nesting.
JSON_NESTING = re.compile(rb'"(?:[^"\\]|\\.)*"|[][{}]', re.S)
# Why a mark cannot be read, as the programs say it too.
MARK_NOT_UNDERSTOOD = "não pôde ser entendida (não é a marca que a restauração grava)"
MARK_WITHOUT_COPY = "não diz a cópia"
MARK_TOO_LARGE = "é grande demais para ser uma marca"


class NotUnderstood(ValueError):
    """A file the script reads back that is not one it writes: too large, nested too deep, not
    standard JSON in ASCII, a number past a double or not a number of the type expected."""


def json_depth(raw):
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


def finite_number(text):
    """A number with a fraction or an exponent, as a double; refused (ValueError) when it is past
    a double's range or so small that it reads as 0 though it is not 0."""
    value = float(text)
    if math.isinf(value) or (value == 0 and re.search("[1-9]", re.split("[eE]", text)[0])):
        raise ValueError(text)
    return value


def refuse_constant(name):
    """NaN, Infinity and -Infinity, which Python's decoder takes and the standard does not."""
    raise ValueError(name)


# The largest whole number read back: past it a double (the programs read every number as one)
# no longer holds each whole number, and no count or size of a shop's gets near it.
WHOLE_MAX = 1 << 53


def bounded_whole(text):
    """A whole number of JSON text, refused (ValueError) past WHOLE_MAX either way: read before
    it is made, so that no number of thousands of digits is ever made nor written back."""
    if len(text.lstrip("-")) > len(str(WHOLE_MAX)):
        raise ValueError(text[:20])
    value = int(text)
    if abs(value) > WHOLE_MAX:
        raise ValueError(text)
    return value


def read_strict_json(raw, limit, whole=bounded_whole):
    """The value of the JSON text `raw`, read strictly: at most `limit` bytes, ASCII, nested no
    deeper than JSON_NESTING_LIMIT, standard JSON only (no NaN nor Infinity), every number
    finite; a number without fraction nor exponent read by `whole` (an int no further from 0
    than WHOLE_MAX; the mark reads every number as a double, as the programs do). NotUnderstood otherwise: never a traceback."""
    if len(raw) > limit:
        raise NotUnderstood("too large")
    if json_depth(raw) > JSON_NESTING_LIMIT:
        raise NotUnderstood("nested too deep")
    try:
        return json.loads(raw.decode("ascii"), parse_constant=refuse_constant,
                          parse_float=finite_number, parse_int=whole)
    except (ValueError, RecursionError):
        raise NotUnderstood("not standard JSON") from None


def is_whole(value):
    """Whether a value read is a whole number, not a bool (which Python counts as one)."""
    return type(value) is int


def mark_values(raw):
    """What the bytes `raw` of a mark say: {"copia", "pasta"} (names as Python reads a path,
    "pasta" None when not said) or {"defeito": why they cannot be read}. The JSON form this
    version writes gives both as data; the "copia=" lines of the previous version give only the
    first "copia=" (its "comando=" is never read). Only standard JSON is read, as the programs
    read it (read_strict_json, every number a double), and any failure of the decoder is a mark
    not understood."""
    if len(raw) > MARK_READ_LIMIT:
        return {"defeito": MARK_TOO_LARGE}
    if raw.lstrip().startswith(b"{"):
        try:
            mark = read_strict_json(raw, MARK_READ_LIMIT, finite_number)
        except NotUnderstood:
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
        return way_lines(REPEAT_RESTORE_TEXT % printable(mark["copia"]), restore_said(
            mark["copia"], data.real, os.fstat(data.fd)), OTHER_COPY_TEXT)
    return [UNREADABLE_MARK_TEXT % mark["defeito"]]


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


# A copy's list holds a line for each file of the copy: more than this is no list of this script's.
LIST_READ_LIMIT = 1 << 26
DIGEST = re.compile(r"^[0-9a-f]{64}$")


# The most bytes a copy's list takes for one file or folder besides its name, as write_copy_list
# writes it (the size of the largest file, the digest, the keys and the blanks), and for the rest:
# its frame, and the empty folders it may name that the copy lacks (an earlier version made a
# folder only for the files in it), thousands of them.
LIST_ENTRY_BYTES, LIST_FRAME_BYTES = 256, 1 << 20


def list_size_bound(files, folders):
    """The most bytes the list of a copy holding `files` and `folders` (their paths in it) can
    take: each byte of a name escaped ("\\u00e7", "\\udcff" …), six characters at most."""
    return LIST_FRAME_BYTES + sum(LIST_ENTRY_BYTES + 6 * path_length(name)
                                  for name in list(files) + list(folders))


def list_path_fault(name):
    """Why `name`, a path a copy's list gives, is no plain path inside the copy (None when it is
    one): an empty one, one with a leading "/", an empty part, ".", "..", a NUL, or a character
    that stands for no byte of a name."""
    if not isinstance(name, str) or not name:
        return "um nome vazio ou que não é um texto"
    parts = name.split("/")
    if name.startswith("/") or any(part in ("", ".", "..") for part in parts) or "\0" in name:
        return '"%s", que não é um caminho dentro da cópia' % name
    try:
        os.fsencode(name)
    except UnicodeError:
        return '"%s", que não é um nome de arquivo' % name
    return None


def copy_list_entries(raw, copy_path):
    """The files (path: (size, digest)) and the sub-folders (a set of paths) the bytes `raw` of a
    copy's list give, checked whole before anything is done with them: the form this version
    writes (read_strict_json; "formato" 1), each file with a whole size not below 0 and a
    SHA-256 digest, each path a plain relative path (list_path_fault) named once, and the
    folders above each file and each folder named as folders. A Refusal of the copy as one that
    does not match its list otherwise."""
    def refuse(why):
        return Refusal(LIST_MISMATCH_TEXT % (copy_path, why))
    try:
        record = read_strict_json(raw, LIST_READ_LIMIT)
    except NotUnderstood:
        raise refuse("a lista não pode ser lida (não é a lista que a cópia grava)")
    if not isinstance(record, dict):
        raise refuse("a lista não pode ser lida (não é a lista que a cópia grava)")
    form = record.get("formato")
    if not is_whole(form) or form != COPY_LIST_FORMAT:
        raise refuse("a lista não diz o seu formato" if form is None else
                     "a lista é de um formato que esta versão não lê (%s)"
                     % json.dumps(form, ensure_ascii=True)[:40])
    entries, folder_names = record.get("arquivos"), record.get("pastas")
    if not isinstance(entries, list) or not isinstance(folder_names, list):
        raise refuse("a lista não pode ser lida (não é a lista que a cópia grava)")
    listed, folders = {}, set()
    for name in folder_names:
        fault = list_path_fault(name)
        if fault or name in folders:
            raise refuse("a lista nomeia como pasta %s" % (fault or '"%s" duas vezes' % name))
        folders.add(name)
    for entry in entries:
        if not isinstance(entry, dict):
            raise refuse("a lista não pode ser lida (não é a lista que a cópia grava)")
        name, size, digest = entry.get("nome"), entry.get("tamanho"), entry.get("sha256")
        fault = list_path_fault(name)
        if fault or name in listed or name in folders:
            raise refuse("a lista nomeia como arquivo %s" % (
                fault or '"%s" duas vezes, ou também como pasta' % name))
        if not is_whole(size) or size < 0:
            raise refuse('a lista não dá o tamanho de "%s" como um número de bytes' % name)
        if not isinstance(digest, str) or not DIGEST.match(digest):
            raise refuse('a lista não dá o resumo SHA-256 de "%s"' % name)
        listed[name] = (size, digest)
    for name in sorted(folders) + sorted(listed):
        parent = os.path.dirname(name)
        if parent and parent not in folders:
            raise refuse('a lista nomeia "%s" sem a pasta "%s"' % (name, parent))
    return listed, folders


# A copy another user could have changed: that user's files would go into the data folder as the
# shop's own.
OTHERS_COPY_TEXT = ('A cópia "%s" não é só do usuário %s, que faz a restauração: %s é %s, e esse '
                    "usuário pode tê-la mudado depois de feita (o que ele pôs nela iria para a "
                    "pasta de dados como se fosse da loja). Só é restaurada uma cópia toda deste "
                    "usuário, como as que ele mesmo faz. Se a cópia veio de outro computador, ou "
                    "de outro usuário, copie-a antes, como este usuário, para uma pasta dele, e "
                    "restaure essa. Nada foi restaurado.")


def refuse_others_copy(copy, copy_path, files, runner):
    """A Refusal when the opened copy (`files`: its listing), its list or any entry of it
    belongs to another user than `runner`, who could have changed it: the copy's own folder
    first, then its sub-folders, then its files. SourceError for an entry gone since it was
    listed."""
    def whose(name):
        if name in copy.folders:
            return copy.folders[name].st_uid
        try:
            return copy.stat(name).st_uid
        except OSError as e:
            raise SourceError(name, e)

    names = [""] + sorted(f for f in copy.folders if f) + sorted(files) + sorted(copy.sidecars)
    for name in names:
        owner = whose(name)
        if owner == runner.uid:
            continue
        if not name:
            what = "a pasta da cópia"
        elif name == COPY_LIST:
            what = 'a lista da cópia ("%s")' % COPY_LIST
        else:
            what = '"%s", na cópia,' % copy.shown(name)
        raise Refusal(OTHERS_COPY_TEXT % (copy_path, runner.name, what, owner_text(owner)))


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
    # No more is read than the list of what the copy holds can take: a list past it is refused
    # before it is parsed, in a moment and a memory that what the copy holds bounds.
    bound = min(list_size_bound(files, [f for f in copy.folders if f]), LIST_READ_LIMIT)
    try:
        fd = copy.open_file(COPY_LIST)
        with open(fd, "rb") as f:
            raw = f.read(bound + 1)
    except OSError as e:
        raise Refusal(LIST_MISMATCH_TEXT % (copy_path, "a lista não pode ser lida (%s)"
                                            % reason(e)))
    if len(raw) > bound:
        raise Refusal(LIST_MISMATCH_TEXT % (
            copy_path, "a lista tem mais de %d bytes, mais do que pode ter a lista do que a "
            "cópia guarda (%d arquivos e pastas)" % (bound, len(files) + len(copy.folders) - 1)))
    listed, folders = copy_list_entries(raw, copy_path)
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


UNMAKEABLE_TEXT = ('A cópia "%s" não pode ser posta na pasta de dados: %s. Restaure outra cópia '
                   "(a mais recente que esteja inteira). Nada foi restaurado.")


LOCK_NAME_TEXT = ('"%s" tem o nome de uma trava das estações (".lck"), que a pasta de dados '
                  "guarda e a restauração não troca")


def unmakeable(files, folders, data, locks=()):
    """Why a file or folder a restore would make in the DataFolder `data` (`files`, `folders`:
    their paths in the copy, the copy's own list and the restore's names left out) cannot or
    must not be made there: a name longer than the folder's file system takes, a path longer
    than any path can be, a lock file's name (a table's, or one of `locks`, the lock files the
    folder keeps: the stations take them), the name of a copy's list or of a copy for a folder (the folder would be taken as
    a copy, or as one that keeps copies), or a name both a file and a folder. None when every
    one can be."""
    try:
        longest = os.fstatvfs(data.fd).f_namemax or 255
    except OSError:
        longest = 255
    files = set(files)
    for name, folder in sorted([(f, False) for f in files] + [(f, True) for f in folders]):
        base = os.path.basename(name)
        part = max(name.split("/"), key=path_length)
        if path_length(part) > longest:
            return ('"%s" tem um nome de %d bytes, e o disco da pasta de dados aceita nomes de '
                    "até %d" % (name, path_length(part), longest))
        if path_length(os.path.join(data.real, name)) >= PATH_MAX:
            return ('"%s" teria na pasta de dados um caminho de mais de %d bytes, mais do que um '
                    "caminho pode ter" % (name, PATH_MAX - 1))
        if base.endswith(SIDECAR) and (is_table(base[:-len(SIDECAR)]) or name in locks):
            return LOCK_NAME_TEXT % name
        if folder and name == COPY_LIST:
            return ('"%s" seria uma pasta com o nome da lista de uma cópia, e a pasta de dados '
                    "seria tomada por uma cópia" % name)
        if folder and (COPY_NAME.match(base) or WORK_FOLDER.match(base)):
            return ('"%s" seria uma pasta com o nome de uma cópia de segurança, e a pasta de '
                    "dados seria tomada por uma pasta que guarda cópias" % name)
        if folder and name in files:
            return '"%s" seria ao mesmo tempo um arquivo e uma pasta' % name
    return None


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
    """What the data folder holds, walked in folders opened without following a link (taken by
    `data` for the holds that follow: DataFolder.take_folders): `entries` everything the restore
    removes (path in the folder, lstat), the plan the emptying carries out; `sidecars` the lock files
    it keeps; `folders` each folder's own files (by its path in the folder, "" for the data
    folder itself; lock files left out); `marked` whether a restore was cut short there;
    `blocked` the first thing it could not remove (what it is, and the way on), or None. Only
    read: nothing is written in the folder."""

    def __init__(self, data, runner):
        self.entries, self.sidecars, self.blocked = [], [], None
        self.folders = {}
        self.marked = read_restore_mark(data.fd) is not None
        points = mount_points()
        folders = {"": os.fstat(data.fd)}

        def block(cause, mend):
            if not self.blocked:
                self.blocked = (cause, mend)

        def cannot_empty(real, folder_st):
            block('"%s" é uma pasta %s, e o usuário %s, que faz a restauração, não pode apagar '
                  "o que há nela" % (real, owner_text(folder_st.st_uid), runner.name),
                  TAKE_IT_OUT_MEND if folder_st.st_uid == runner.uid
                  else OTHERS_ENTRY_MEND % user_text(folder_st.st_uid))

        def enter(where, folder_st):
            """The frame of the folder `where` to walk: its entries, read in the folder opened
            (OSError when it cannot be: SourceError when it cannot be read)."""
            fd = opened.get(where)
            try:
                found = sorted(os.scandir(fd), key=lambda e: e.name)
            except OSError as e:
                raise SourceError(where or ".", e)
            self.folders.setdefault(where, [])
            return {"where": where, "st": folder_st, "found": found, "next": 0,
                    "removed": False}

        def leave(frame):
            """The look at a folder once everything in it was looked at: whether this user may
            remove what it holds."""
            where, fd = frame["where"], opened.get(frame["where"])
            if frame["removed"] and not os.access(".", os.W_OK | os.X_OK, dir_fd=fd,
                                                  effective_ids=True):
                real = os.path.join(data.real, where) if where else data.real
                if os.fstatvfs(fd).f_flag & os.ST_RDONLY:
                    block('"%s" fica num disco somente para leitura' % real, READ_ONLY_MEND)
                else:
                    cannot_empty(real, frame["st"])

        # Walked one folder after the other (each one's sub-folders before the next entry),
        # without going deeper into the interpreter's stack however deep the folder is.
        opened = OpenFolders(data.fd)
        try:
            frames = [enter("", folders[""])]
            while frames:
                frame = frames[-1]
                if frame["next"] == len(frame["found"]):
                    frames.pop()
                    leave(frame)
                    continue
                entry = frame["found"][frame["next"]]
                frame["next"] += 1
                where, folder_st = frame["where"], frame["st"]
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
                if path_length(real) >= PATH_MAX:
                    raise Refusal(DATA_TOO_DEEP_TEXT % (printable(real), PATH_MAX - 1))
                self.entries.append((name, st))
                if stat.S_ISREG(st.st_mode):
                    self.folders[where].append(entry.name)
                frame["removed"] = True
                if (folder_st.st_mode & stat.S_ISVTX
                        and runner.uid not in (st.st_uid, folder_st.st_uid)):
                    block('"%s" é %s, numa pasta com o bit "sticky", em que só o dono apaga o '
                          "que é seu" % (real, owner_text(st.st_uid)),
                          OTHERS_ENTRY_MEND % user_text(st.st_uid))
                if st.st_dev != folder_st.st_dev or real in points:
                    block('"%s" é um ponto de montagem (há um disco montado ali, dentro da pasta '
                          "de dados), e a restauração não apaga o que há num disco" % real,
                          MOUNT_MEND % real)
                    continue
                if not stat.S_ISDIR(st.st_mode):
                    continue
                opened.seen[name] = place_of(st)
                try:
                    frames.append(enter(name, st))
                except PermissionError:
                    cannot_empty(real, st)
                    continue
                except FolderChanged:
                    raise Refusal(DATA_FOLDER_CHANGED_TEXT % name)
                except OSError as e:
                    if e.errno in (errno.ELOOP, errno.ENOTDIR, errno.ENOENT):
                        raise Refusal(DATA_FOLDER_CHANGED_TEXT % name)
                    raise SourceError(name, e)
                folders[name] = st
        except BaseException:
            opened.close()
            raise
        data.take_folders(folders, opened)

    def files(self):
        return [name for name, st in self.entries if stat.S_ISREG(st.st_mode)]

    def appeared(self, data):
        """The first entry of the data folder, in the folders the survey opened, that it did
        not find there as it is now (a new file or folder, or one put in place of another; a
        lock file it did not find; a folder no longer read), or None. Only read."""
        plan, sidecars = self.plan(), set(self.sidecars)
        for where in sorted(data.folders):
            try:
                found = listing(data.folder(where))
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
        what to give instead: a copy's list at its top (a copy); inside it, a data folder or a
        copy (the folder above the data folder); at its top, a destination's record or log (a
        destination of copies), or the program folder's own files; or no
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
        # A destination's record or log marks one only at its top, as a regular file (a lock
        # file by its name, looked for among them too), as a copy's list does (above): in a
        # sub-folder each is a file of the shop's like any other.
        for name in top + [s for s in self.sidecars if os.sep not in s]:
            if name in (DESTINATION_LOCK, DestinationLog.NAME) and name not in copy_files:
                raise Refusal(HOLDS_COPIES_TEXT % (named, "o registro das cópias de um destino",
                                                   os.path.join(data.real, name)))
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
        return self.folders.get(os.path.dirname(name))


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


def empty_folder(fd, where="", removed=None, kept=None, plan=None, look=None):
    """Removes everything inside the opened folder `fd` (`where`: its path in the data folder)
    but the lock files, which the restore holds or the stations keep, and, in the data folder
    itself, the restore's mark: each sub-folder opened in its opened parent without following a
    link, and removed when nothing is left in it (`kept`, a set, gets those that stay), and a
    link removed as the link it is. The folders are walked one after the other, each emptied
    before the next entry of its parent, with at most OPEN_FOLDERS_MAX open however deep they
    go. `plan` (DataSurvey.plan): only what it names, as it was found, is removed; anything else
    stops the emptying (RemovalError with NotInPlan). RemovalError names what could not be
    removed; `removed` (a list) gets what was. `look`: called before the first removal, the
    first entry the plan does not name as it is now (a station's file made since the survey),
    which stops the emptying before anything is removed. Whether anything stays in the
    folder."""
    if look:
        appeared = look()
        if appeared:
            raise RemovalError(appeared, NotInPlan(errno.EEXIST, "not in the plan", appeared))
    removed = [] if removed is None else removed
    kept = set() if kept is None else kept
    seen = {} if plan is None else {name: found[:2] for name, found in plan.items()}
    opened = OpenFolders(fd, seen, where, lambda name: NotInPlan(errno.EEXIST, "not in the plan",
                                                                 name))
    frames = [{"where": where, "found": listing(fd), "next": 0, "stays": False}]
    try:
        while True:
            frame = frames[-1]
            here = frame["where"]
            if frame["next"] == len(frame["found"]):
                frames.pop()
                if not frames:
                    return frame["stays"]
                # A sub-folder emptied: removed, or kept for the lock files in it.
                try:
                    if frame["stays"]:
                        kept.add(here)
                        frames[-1]["stays"] = True
                        continue
                    os.rmdir(os.path.basename(here), dir_fd=opened.get(os.path.dirname(here)))
                except OSError as e:
                    raise RemovalError(here, e)
                removed.append(here)
                continue
            entry = frame["found"][frame["next"]]
            frame["next"] += 1
            name = os.path.join(here, entry.name)
            try:
                if ((entry.name.endswith(SIDECAR) and entry.is_file(follow_symlinks=False))
                        or (not here and entry.name == RESTORE_MARK)):
                    frame["stays"] = True
                    continue
                st = entry.stat(follow_symlinks=False)
                planned(name, st, plan)
                if stat.S_ISDIR(st.st_mode):
                    sub = opened.get(name)
                    planned(name, os.fstat(sub), plan)
                    frames.append({"where": name, "found": listing(sub), "next": 0,
                                   "stays": False})
                    continue
                remove_file(opened.get(here), entry.name)
            except OSError as e:
                raise RemovalError(name, e)
            removed.append(name)
    finally:
        opened.close()


def remove_file(fd, entry_name):
    """Removes the entry `entry_name` of the opened folder `fd` that is not a folder (a file, a
    link as the link it is, a pipe): one removal of the emptying."""
    os.unlink(entry_name, dir_fd=fd)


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


def restore_file(copy, name, folder, folder_mode, expected=None):
    """Makes the file `name` of the copy (its path there) in the opened folder `folder` of the
    data folder, as a new file (never through a name found there) with the original's bytes,
    mode (given_mode, against the data folder's `folder_mode`), times and, where this user may
    give them, owner and group; read back and compared, and put on the disk. `expected`: the
    digest (hex) the copy's list gives it. Its size.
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
            keep_attributes(dst, os.fstat(src), folder_mode)
            flush(dst)
            size, read = file_digest(dst)
            if read != made.hexdigest():
                raise OSError(errno.EIO, os.strerror(errno.EIO))
            return size
        finally:
            os.close(dst)
    finally:
        os.close(src)


# The copy is compared with the room its disk will have once the folder is emptied.
NO_ROOM_TEXT = ('A cópia "%s" não cabe no disco da pasta de dados %s: ela tem %.1f MB, e o '
                "disco terá %.1f MB livres depois de apagado o que a pasta tem. Libere espaço nesse "
                "disco e repita a restauração. Nada foi restaurado.")


def refuse_no_room(copy, files, data, survey):
    """A Refusal when the copy's files `files` (by their blocks, as they take the disk) need more
    room than the data folder's disk will have (what is free to this user now, and what the
    survey's removals give back: a file linked nowhere else, a folder), before anything of the
    folder is removed. Only read."""
    disk = os.fstatvfs(data.fd)
    block = disk.f_frsize or 4096
    need = 0
    for name in files:
        try:
            fd = copy.open_file(name)
        except OSError as e:
            raise Refusal('Não foi possível ler "%s" da cópia: %s. Nada foi restaurado.'
                          % (copy.shown(name), reason(e)))
        try:
            need += -(-os.fstat(fd).st_size // block) * block
        finally:
            os.close(fd)
    device = os.fstat(data.fd).st_dev
    freed = sum(st.st_blocks * 512 for _, st in survey.entries
                if st.st_dev == device and (stat.S_ISDIR(st.st_mode) or st.st_nlink == 1))
    room = disk.f_bavail * block + freed
    if need > room:
        raise Refusal(NO_ROOM_TEXT % (printable(copy.path), data_named(data), need / 1e6,
                                      room / 1e6))


def restore(copy_path, data, runner):
    """Puts the copy `copy_path` (a folder VESTRINA-… of this script's) in place of what the
    DataFolder `data` holds, as `runner`, all or nothing: the data folder itself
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
    copy_real = os.path.realpath(copy_path)
    if same_or_inside(copy_real, data.real):
        raise Refusal(COPY_INSIDE_TEXT % (copy_path, data.path))
    if same_or_inside(data.real, copy_real):
        raise Refusal(FOLDER_INSIDE_TEXT % (data.path, copy_path))
    if WORK_FOLDER.match(os.path.basename(copy_real)):
        raise Refusal(WORK_FOLDER_GIVEN_TEXT % copy_path)
    try:
        fd = os.open(copy_path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    except OSError as e:
        if e.errno in (errno.ENOENT, errno.ENOTDIR, errno.ELOOP):
            raise Refusal(broken_link_text(copy_path)
                          or 'A cópia "%s" não existe (ou não é uma pasta). Nada foi restaurado.'
                          % copy_path)
        raise Refusal('Não foi possível abrir a cópia "%s" como o usuário %s, que faz a '
                      "restauração: %s. Nada foi restaurado."
                      % (copy_path, runner.name, reason(e)))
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
            # Only read so far: a copy another user could have changed is refused before
            # anything of the folder is removed (one that is not a copy at all, or does not
            # match its list, is told as such first).
            refuse_others_copy(copy, copy_path, files, runner)
        except SourceError as e:
            raise Refusal('Não foi possível ler "%s" da cópia como o usuário %s, que faz a '
                          "restauração: %s. Nada foi restaurado."
                          % (copy.shown(e.name), runner.name, reason(e.error)))
        # The copy's list, and the restore's own names (what an earlier version copied of a
        # folder that held them), never go into the data folder.
        files = [f for f in files if f != COPY_LIST and not restore_name(f)]
        copy_folders = set(f for f in copy_folders if not restore_name(f))
        # Everything the restore will make can be made, and made as the shop's, before
        # anything is removed.
        why = unmakeable(files, copy_folders, data)
        if why:
            raise Refusal((LIST_MISMATCH_TEXT if digests is not None else UNMAKEABLE_TEXT)
                          % (copy_path, why))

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
            # Nor a lock file the folder keeps, which the restore leaves where it is.
            why = unmakeable(files, copy_folders, data, set(survey.sidecars))
            if why:
                raise Refusal((LIST_MISMATCH_TEXT if digests is not None else UNMAKEABLE_TEXT)
                              % (copy_path, why))

        # The copy's tables that the folder lacks are held with its own, in the folders it has:
        # a station whose write began before the holds cannot make one of them while the folder
        # is emptied or filled.
        copy_tables = [f for f in files if is_table(f)]
        try:
            survey = DataSurvey(data, runner)
            refuse(survey)
            while True:
                brought = [t for t in copy_tables if os.path.dirname(t) in data.folders]
                tables = sorted((t for t in set(survey.tables()) | set(brought) if t not in held),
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
                          "faz a restauração: %s. Nada foi restaurado."
                          % (e.name, data_named(data), runner.name, reason(e.error)))
        refuse_no_room(copy, files, data, survey)

        # Marked, and the mark on the disk, before the first removal: what else is under the
        # mark's name (no mark a restore wrote) only gives it its place.
        way = restore_said(copy_real, data.real, os.fstat(data.fd))
        stopped_as = "só com parte da cópia"

        def stopped(cause, left_as):
            return way_lines(RESTORE_STOPPED_TEXT % (cause, data.path, left_as, copy_path), way)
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
        # Looked at once more with the mark on the disk, as the emptying begins (its `look`): a
        # station whose write began before the tables were held (a table the folder never had,
        # which no hold covered) writes on until it meets the mark. Anything new is its work:
        # nothing is removed, and the folder is left as it was.
        try:
            empty_folder(data.fd, removed=removed, kept=kept, plan=survey.plan(),
                         look=lambda: survey.appeared(data))
        except RemovalError as e:
            cause = removal_cause(e, shown)
            # Nothing removed: a station's file made since the last look is a station at work,
            # told as the system in use, and the folder is left as it was, unmarked (in a folder
            # a restore was cut short in, marked as it was). Once anything is removed, the
            # restore stopped, whatever stopped it: the folder stays marked, and the restore
            # made again completes it.
            if not removed and not survey.marked:
                remove_restore_mark(data.fd)
                if isinstance(e.error, NotInPlan):
                    raise Refusal([APPEARED_AFTER_SURVEY_TEXT % shown(e.name),
                                   RESTORE_IN_USE_TEXT[1]], EXIT_IN_USE)
                raise Refusal("Não foi possível restaurar: %s. Nada foi restaurado." % cause)
            raise Refusal(stopped(cause, "em parte apagada" if removed else "como estava"))
        # The folders made, opened again when needed (at most OPEN_FOLDERS_MAX at once), each
        # compared with what was made.
        made, total, done = OpenFolders(data.fd), 0, None
        try:
            for folder in sorted(copy_folders, key=lambda f: (f.count(os.sep), f)):
                if folder:
                    done = folder
                    parent = made.get(os.path.dirname(folder))
                    try:
                        os.mkdir(os.path.basename(folder), 0o700, dir_fd=parent)
                    except FileExistsError:
                        # Only a folder the emptying kept, for the lock files in it.
                        if folder not in kept:
                            raise
                    opened_st = os.fstat(made.get(folder))
                    made.seen[folder] = place_of(opened_st)
                    if folder in kept and not same_file(opened_st, data.folders[folder]):
                        raise OSError(errno.EEXIST, os.strerror(errno.EEXIST))
            opened = OpenedFolders(data, made)
            for name in files:
                done = name
                # A table the copy brings gets its lock file, held, before it is made.
                if is_table(name) and name not in held:
                    done = name + SIDECAR
                    hold = TableHold(opened, name, exclusive=True)
                    holds.append(hold)
                    held.add(name)
                    done = name
                    if hold.in_use:
                        raise Refusal(stopped(
                            'a tabela "%s" foi aberta por uma estação durante a restauração'
                            % name, stopped_as))
                total += restore_file(copy, name, made.get(os.path.dirname(name)),
                                      os.fstat(data.fd).st_mode,
                                      None if digests is None else digests[name])
            # Each sub-folder as it is in the copy once its files are in it, deepest first; the
            # data folder itself as it was; a folder kept for its lock files only, put on the
            # disk too.
            for folder in sorted(made.seen, key=lambda f: -f.count(os.sep)) + [""]:
                done = folder
                if folder:
                    # A folder the copy lacks (an empty one an earlier version left out) is
                    # shared as the data folder is.
                    keep_attributes(made.get(folder),
                                    copy.folders.get(folder) or os.fstat(data.fd),
                                    os.fstat(data.fd).st_mode)
                flush_opened_folder(made.get(folder))
            for folder in sorted(kept - set(made.seen)):
                flush_opened_folder(data.folder(folder))
        except SourceError as e:
            raise Refusal(stopped(
                'não foi possível ler "%s" da cópia (%s)' % (copy.shown(e.name), reason(e.error)),
                stopped_as))
        except CopyChanged as e:
            raise Refusal(way_lines(
                COPY_CHANGED_TEXT % (copy.shown(e.name), copy_path, data.path, stopped_as),
                restore_said("COPIA", data.real, os.fstat(data.fd)),
                after_command=IN_PLACE_OF_COPY_TEXT))
        except OSError as e:
            what = (' ("%s" apareceu na pasta durante a restauração: outro programa ou usuário '
                    "grava nela)" % shown(done or "") if e.errno == errno.EEXIST else "")
            raise Refusal(stopped(
                'não foi possível gravar "%s" (%s)%s' % (shown(done or ""), reason(e), what),
                stopped_as))
        finally:
            made.close()
        # Every file and folder of the copy is on the disk: only now is the mark taken away.
        try:
            remove_restore_mark(data.fd)
        except OSError as e:
            raise Refusal(stopped(
                'não foi possível apagar "%s" (%s)' % (shown(RESTORE_MARK), reason(e)),
                "com toda a cópia"))
    finally:
        release(holds)
        for mark in marks:
            if mark is not None:
                os.close(mark)
        copy.close()
    said = ("Restauração feita: a pasta de dados %s tem agora os %d arquivos (%.1f MB) da "
            "cópia %s." % (printable(data.path), len(files), total / 1e6, printable(copy_path)))
    return ([said] + others_made_during(data, files)
            + ([CHECKED_BY_NAMES_TEXT] if digests is None else []))


# The last word of a restore counts what the folder holds: what a station made while it ran (an
# empty table, say) is said.
MADE_DURING_TEXT = ("A pasta de dados tem também %s, que não %s da cópia: alguma estação %s "
                    "durante a restauração.")


def others_made_during(data, files):
    """The line that names what the data folder holds besides the copy's files `files` (the lock
    files and the restore's names left out), as the restore ends; none when it holds nothing
    else. Only read, in folders opened without following a link."""
    restored, found = set(files), []
    opened = OpenFolders(data.fd)
    waiting = [""]
    try:
        while waiting:
            where = waiting.pop()
            for entry in listing(opened.get(where)):
                path = os.path.join(where, entry.name)
                if entry.is_dir(follow_symlinks=False):
                    waiting.append(path)
                    continue
                if (entry.name.endswith(SIDECAR) and entry.is_file(follow_symlinks=False)) or (
                        not where and entry.name in (RESTORE_MARK, NEW_RESTORE_MARK)):
                    continue
                if path not in restored:
                    found.append(path)
    except OSError:
        return []
    finally:
        opened.close()
    if not found:
        return []
    shown = ", ".join('"%s"' % data.shown(name) for name in sorted(found)[:5])
    if len(found) > 5:
        shown += " e outros %d" % (len(found) - 5)
    one = len(found) == 1
    return [MADE_DURING_TEXT % (shown, "é" if one else "são", "o fez" if one else "os fez")]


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
    named with that byte escaped, everywhere, and a newline in a name is "\\x0a"."""
    text = shown_text(message)
    stream = sys.stderr if failed else sys.stdout
    print(text, file=stream)
    # Only into a destination that is there: none is made for its log alone.
    if log and log.fd is None and os.path.isdir(os.path.dirname(log.path)):
        try:
            log.open()
        except OSError as e:
            if planted(e) or isinstance(e, OthersFile):
                destination = os.path.dirname(log.path)
                print(shown_text(destination_file_refusal(
                    destination, e, Runner(os.geteuid())).lines), file=sys.stderr)
    if log:
        log.write(message)
    if (sys.stdout.isatty()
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


USAGE_TEXT = ("Uso:\n"
              "  backup.py [--destino PASTA] [--ao-fechar] [PASTA_DE_DADOS]\n"
              "  backup.py --restaurar COPIA PASTA_DE_DADOS")
ARGUMENTS_TEXT = "Os argumentos não foram entendidos: %s. Nada foi feito."


class UsageError(Exception):
    """Arguments the script does not take, and why, in words (the parser's own are English)."""


class Arguments(argparse.ArgumentParser):
    """The parser of the script's arguments: what it does not take ends in UsageError, never in
    the parser's own English words and status (2, which says the system is in use)."""

    def error(self, message):
        raise UsageError(message)


def usage_cause(message, words):
    """Why the arguments `words` are not taken, in words, from the parser's `message`."""
    unknown = [w for w in words if w.startswith("-") and w not in
               ("--destino", "--ao-fechar", "--restaurar", "-h", "--ajuda")
               and not w.split("=", 1)[0] in ("--destino", "--restaurar")]
    if message.startswith("argument ") and "expected one argument" in message:
        option = message.split(":", 1)[0].split()[-1].split("/")[-1]
        return ('a opção %s pede um valor, no argumento seguinte (um nome que começa com "-" é '
                'dado como "./-…")' % option)
    if unknown:
        return "a opção %s não existe" % ", ".join('"%s"' % w for w in unknown)
    if message.startswith("unrecognized arguments"):
        return "há argumentos demais (%s)" % ", ".join(
            '"%s"' % w for w in message.split(": ", 1)[1].split(" "))
    return message


def parse_arguments(words):
    """The script's arguments, from `words`; UsageError for what it does not take."""
    parser = Arguments(prog="backup.py", add_help=False, allow_abbrev=False)
    parser.add_argument("pasta", nargs="?")
    parser.add_argument("--destino")
    parser.add_argument("--ao-fechar", action="store_true")
    parser.add_argument("--restaurar", metavar="COPIA")
    parser.add_argument("-h", "--ajuda", action="store_true")
    try:
        args = parser.parse_args(words)
    except UsageError as e:
        raise UsageError(usage_cause(str(e), words))
    if args.restaurar and (args.destino or args.ao_fechar):
        raise UsageError("--restaurar não se usa com --destino nem com --ao-fechar")
    return args


def main():
    try:
        args = parse_arguments(sys.argv[1:])
    except UsageError as e:
        print(printable(ARGUMENTS_TEXT % e) + "\n" + USAGE_TEXT, file=sys.stderr)
        return EXIT_USAGE
    if args.ajuda:
        print(__doc__)
        return EXIT_DONE
    given = args.destino or os.environ.get("VESTRINA_BACKUP_DESTINO")
    station = ClosingStation.named() if args.ao_fechar else None
    title = "Restauração da cópia de segurança" if args.restaurar else "Cópia de segurança"
    log, data, made = None, None, None
    try:
        if not args.pasta and args.restaurar:
            raise Refusal(RESTORE_NEEDS_FOLDER_TEXT, EXIT_USAGE, logged=False)
        # The folder is opened once, by whoever runs the copy, and held from then on.
        path = os.path.abspath(args.pasta or find_data_folder())
        runner = Runner(os.geteuid())
        if args.restaurar and not os.path.lexists(path):
            # A folder that does not exist is made, and taken as an empty one.
            made = MadeDataFolder(path)
            data = made.data
        else:
            data = DataFolder.open(path)
        if args.restaurar:
            text = restore(os.path.abspath(args.restaurar), data, runner)
        else:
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
