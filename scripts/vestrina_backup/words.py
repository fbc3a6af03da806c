"""What the backup says: its statuses, the names it gives its files, the causes of a failure in
Portuguese, the escaping of the names put in its messages, and the messages of the copy and of
the command's arguments (the restore's are in restore_words)."""

import errno
import re
import unicodedata


# The characters no name shows as they are, by their Unicode class: controls (C0, a newline
# among them, DEL, C1), format characters (bidirectional marks, zero-width ones, U+2060, U+FEFF,
# the soft hyphen …), the line and paragraph separators and lone surrogates. A name holding one
# could move the cursor, colour, clear, start a line of its own or show its characters in another
# order than they are.
ESCAPED_CLASSES = frozenset(("Cc", "Cf", "Zl", "Zp", "Cs"))


def escaped_char(c):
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
    escaped_char escapes written as its escape ("\\x1b", "\\u202e", "\\u2028", "\\xff"),
    so that no name moves the cursor, colours, clears or reorders what is shown; a newline too
    ("\\x0a"), so that no name starts a line of its own. Escaping twice changes nothing."""
    return "".join(escaped_char(c) for c in text)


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


EXIT_DONE, EXIT_ERROR, EXIT_IN_USE, EXIT_INTERRUPTED = 0, 1, 2, 3
# Arguments not understood (an unknown option, one without its value, a word too many, options
# that do not go together): nothing read, nothing done.
EXIT_USAGE = 5

# The names the backup gives its files, and those of the stations it keeps its hands off. A
# table's lock file is its name and SIDECAR; a journal, its name and JOURNAL.
SIDECAR = ".lck"
JOURNAL = "-journal"
# The destination's record and lock file, and its log.
DESTINATION_LOCK = "backup.lck"
DESTINATION_LOG = "backup.log"
COPY_PREFIX = "VESTRINA-"
WORK_FOLDER = re.compile(r"^\.VESTRINA-.*\.incompleta$")
# A whole copy's name, as this script gives it (a second copy in the same second gets "-2" …).
COPY_NAME = re.compile(r"^VESTRINA-\d{4}-\d{2}-\d{2}-\d{6}(-\d+)?$")
# What a copy holds, written into it as the last step before it takes its name: each file by its
# path in the copy, with its size and SHA-256 digest, and each sub-folder. A restore puts in place
# only a copy that matches it; it is never put into the data folder.
COPY_LIST = "LISTA-DA-COPIA.json"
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
# Where a copy goes when no destination is given, in the home of the user making it.
DEFAULT_DESTINATION = "vestrina-backups"


class NotRegularFile(OSError):
    """A pipe, a device or a folder where a file belongs."""


class LinkedFile(OSError):
    """A file with another name besides this one: a hard link to a file somewhere else."""


class NotInPlan(OSError):
    """An entry of the data folder that is not what the restore's survey found there."""


class FolderChanged(OSError):
    """A folder of a walk that is not the one its listing found: `gone` (removed, or renamed), or
    swapped for another folder or for a link, since."""

    def __init__(self, path, gone=False):
        super().__init__(errno.ENOTDIR, "folder changed", path)
        self.path, self.gone = path, gone


# How a folder changed while it was used (FolderChanged), in the messages that name it.
FOLDER_GONE = "foi apagada ou mudada de nome"
FOLDER_SWAPPED = "foi trocada por outra pasta ou por um link"


def folder_change(error):
    """How the folder of the FolderChanged `error` changed, in words."""
    return FOLDER_GONE if error.gone else FOLDER_SWAPPED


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


def reason(error):
    """The cause of a failed system call, in Portuguese."""
    if isinstance(error, NotRegularFile):
        return "não é um arquivo comum"
    if isinstance(error, LinkedFile):
        return "tem outro nome no disco (é um link para outro arquivo)"
    if isinstance(error, FolderChanged):
        return "a pasta %s enquanto era usada" % folder_change(error)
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


class Refusal(Exception):
    """A run that stops, and why: the lines of its message, its status, and whether the
    destination's log takes it."""

    def __init__(self, message, code=EXIT_ERROR, logged=True):
        self.lines = message_lines(message)
        super().__init__("\n".join(self.lines))
        self.code = code
        self.logged = logged   # whether the destination's log may take it


class SourceError(Exception):
    """A file of the data folder could not be read."""

    def __init__(self, name, error):
        super().__init__(name)
        self.name, self.error = name, error


# A lock file, the destination's record or its log refused for what was found under its name.
PLANTED_TEXT = '"%s" %s: por segurança, %s não o usa. %s %s'
PLANTED_IN_DATA_ADVICE = "Feche o sistema em todas as estações, apague-o e repita %s."


def planted_refusal(path, error, advice, logged=True, act=COPYING):
    return Refusal(PLANTED_TEXT % (path, reason(error), act.noun, advice % act.noun, act.nothing),
                   logged=logged)


# What a user or a group is, as the messages name them.
NO_ACCOUNT_TEXT = "número %d, sem conta neste computador"
OWNER_TEXT = "do usuário %s"
# Who else may write a folder, as the messages say it.
EVERYONE_WRITES_TEXT = "qualquer usuário pode gravar nela"
GROUP_WRITES_TEXT = 'o grupo "%s" pode gravar nela'
# The same of an entry of a copy, a file or a folder.
EVERYONE_WRITES_THERE = "qualquer usuário pode gravar ali"
GROUP_WRITES_THERE = 'o grupo "%s" pode gravar ali'

# The copy.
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
FOLDER_CHANGED_TEXT = ('A pasta "%s" da pasta de dados mudou durante a cópia (%s): por segurança, '
                       "nada foi copiado. Repita a cópia.")
# What keeps the copy from the destination, in NOT_WRITABLE_TEXT: the folder (or the one a link
# leads to), or a file of the copy's in it.
NOT_WRITABLE_FOLDER = "a pasta"
NOT_WRITABLE_LINKED_FOLDER = "o link leva à pasta"
NOT_WRITABLE_FILE = "o arquivo"
# A destination another user could change: that user could put a copy of its own under the name of
# the shop's, which a restore would then put in the data folder.
UNTRUSTED_DESTINATION_TEXT = ('Não foi possível usar o destino "%s": %s. Por segurança, a cópia '
                              "não é feita onde outro usuário pode trocá-la por uma sua, com o "
                              "mesmo nome. Dê como destino uma pasta do usuário %s, que faz a "
                              "cópia, em que só ele grave, ou peça ao administrador do computador "
                              "uma pasta assim (num disco partilhado, uma pasta com o bit "
                              '"sticky", em que cada usuário só tira ou muda o que é seu), e '
                              "repita a cópia. Nada foi copiado.")
# Why a destination is not trusted, in UNTRUSTED_DESTINATION_TEXT.
OTHERS_LINK_ON_THE_WAY = 'o link "%s", no caminho até ele, é %s, que pode mudar para onde ele leva'
OTHERS_DESTINATION = 'a pasta "%s" é %s'
OTHERS_WRITE_DESTINATION = ('a pasta "%s" é %s, e %s sem o bit "sticky" (qualquer um deles pode '
                            "tirar ou trocar o que há nela)")
# The same of a folder on the way to the destination, which holds the way on.
OTHERS_FOLDER_ON_THE_WAY = ('a pasta "%s", no caminho até ele, é %s, que pode tirar ou trocar o que '
                            "há nela")
OTHERS_WRITE_ON_THE_WAY = ('a pasta "%s", no caminho até ele, é %s, e %s sem o bit "sticky" '
                           "(qualquer um deles pode tirar ou trocar o que há nela)")
# Another user's entry on the way, in a folder others write with the sticky bit: its owner moves
# it.
OTHERS_IN_STICKY_ON_THE_WAY = ('"%s", no caminho até ele, é %s, numa pasta com o bit "sticky" em '
                               "que outros gravam: esse usuário pode tirá-lo ou trocá-lo")
# Another user's record or log in the destination: that user may have changed it, and a forged
# record makes a copy seem made.
OTHERS_DESTINATION_FILE_TEXT = ('Não foi possível usar o destino "%s": o arquivo "%s" é %s, não do '
                                "usuário %s, que faz a cópia, e por segurança a cópia não usa um "
                                "arquivo que outro usuário pode ter mudado. %s Nada foi copiado.")
# The same, when this user may take it out.
OWN_TO_REMOVE_ADVICE = "Apague-o e repita a cópia."
DESTINATION_FAILED_TEXT = 'Não foi possível usar o destino "%s": %s. Nada foi copiado.'
DESTINATION_INSIDE_TEXT = 'O destino "%s" fica dentro da pasta de dados: escolha outro.'
NO_DATA_FOLDER_LINES = ["Pasta de dados não informada e não encontrada em GUARDIX.INI.",
                        "Use: backup.py PASTA_DE_DADOS, ou abra e feche o sistema uma vez."]
DATA_FOLDER_MISSING_TEXT = 'A pasta de dados "%s" não existe.'
DATA_FOLDER_NOT_OPENED_TEXT = 'Não foi possível abrir a pasta de dados "%s": %s. Nada foi copiado.'
# What the copy refuses in the data folder, and in a copy being restored.
DATA_LINK_TEXT = ('"%s" na pasta de dados é um link simbólico; por segurança ele não é copiado. '
                  "Nada foi copiado.")
DATA_SPECIAL_TEXT = ('"%s" na pasta de dados não é um arquivo comum; por segurança ele não é '
                     "copiado. Nada foi copiado.")
DATA_TOO_DEEP_FOR_COPY_TEXT = ('"%s" na pasta de dados fica fundo demais: o caminho dele passa de '
                               "%d bytes, mais do que um caminho pode ter, e nenhum programa chega "
                               "a ele. Tire-o da pasta de dados (ou ponha-o mais perto dela) e "
                               "repita a cópia. Nada foi copiado.")
COPY_LINK_TEXT = ('"%s" na cópia é um link simbólico (uma cópia feita por este script não tem '
                  "nenhum): por segurança, nada foi restaurado.")
COPY_SPECIAL_TEXT = ('"%s" na cópia não é um arquivo comum (uma cópia feita por este script não '
                     "tem nenhum): por segurança, nada foi restaurado.")
COPY_FOLDER_CHANGED_TEXT = ('A pasta "%s" da cópia mudou durante a restauração (%s): por '
                            "segurança, nada foi restaurado. Repita a restauração.")
COPY_TOO_DEEP_TEXT = ('"%s" na cópia fica fundo demais: o caminho dele passa de %d bytes, mais do '
                      "que um caminho pode ter (uma cópia feita por este script não tem nenhum): "
                      "por segurança, nada foi restaurado.")
TABLE_NOT_TESTED_TEXT = ('Não foi possível testar se alguma estação grava a tabela "%s" (trava '
                         "%s): %s. %s")
DATA_NOT_READ_TEXT = 'Não foi possível ler "%s" da pasta de dados: %s. Nada foi copiado.'
NOT_MADE_AT_CLOSING_TEXT = "Cópia de segurança não feita: %s."
TABLE_IN_USE_AT_CLOSING_TEXT = '(A tabela "%s" está em uso.)'
# Two lines: the table a station writes, then what to do.
TABLE_WRITTEN_LINES = ('A tabela "%s" está aberta para gravação em alguma estação: o sistema está '
                       "em uso.",
                       "Feche o sistema em todas as estações e tente de novo. Nada foi copiado.")
INTERRUPTED_FILES_TEXT = "Nada foi copiado. (Arquivos da gravação interrompida: %s)"
NOT_WRITTEN_TEXT = 'Não foi possível gravar a cópia no destino "%s": %s%s. Nada foi copiado.'
WHILE_COPYING_TEXT = ', ao copiar "%s" da pasta de dados'
COPY_DIFFERS_TEXT = ('A cópia de "%s" gravada no destino não confere com o que foi lido do '
                     "original: o disco de destino pode estar com defeito. Nada foi copiado.")
WORK_FOLDER_REMOVED_TEXT = ('Removida a pasta "%s" (%.1f MB) de uma cópia anterior que não '
                            "terminou.")
WORK_FOLDER_LEFT_TEXT = ('A pasta "%s", de uma cópia anterior que não terminou, não pôde ser '
                         "removida: %s.")
# Two lines: where the copy was made, and what it holds.
COPY_MADE_LINES = ("Cópia de segurança feita em %s", "%d arquivos, %.1f MB, da pasta %s.")

# The outcome window's titles.
COPY_TITLE = "Cópia de segurança"
RESTORE_TITLE = "Restauração da cópia de segurança"

# The arguments the command takes, and why it does not take others (in ARGUMENTS_TEXT).
USAGE_TEXT = ("Uso:\n"
              "  backup.py [--destino PASTA] [--ao-fechar] [PASTA_DE_DADOS]\n"
              "  backup.py --restaurar COPIA PASTA_DE_DADOS")
ARGUMENTS_TEXT = "Os argumentos não foram entendidos: %s. Nada foi feito."
NEEDS_A_VALUE = ('a opção %s pede um valor, no argumento seguinte (um nome que começa com "-" é '
                 'dado como "./-…")')
NO_SUCH_OPTION = "a opção %s não existe"
TOO_MANY_ARGUMENTS = "há argumentos demais (%s)"
RESTORE_ALONE = "--restaurar não se usa com --destino nem com --ao-fechar"
RESTORE_NEEDS_FOLDER = ("--restaurar pede também a pasta de dados em que a cópia vai ser posta, "
                        "depois da cópia")
EMPTY_VALUE = "a opção %s pede um valor, e o valor dado está vazio"
EMPTY_DATA_FOLDER = 'a pasta de dados foi dada vazia ("")'
