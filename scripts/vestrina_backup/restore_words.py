"""What the restore says: every message of the restore and of its checks of the copy and the data
folder, and the words the mark's readers share with the programs."""

from .words import COPY_LIST, RESTORE_MARK, Refusal

# Two lines: the table in use, then what to do.
RESTORE_IN_USE_TEXT = ('A tabela "%s" está aberta em alguma estação: o sistema está em uso.',
                       "Feche o sistema em todas as estações, faça a cópia da pasta (passo 2 da "
                       "restauração) e repita a restauração. Nada foi restaurado.")
# A file gone from the data folder as the restore looks at it: a station wrote there just then
# (a journal goes as its write ends). Its first line; the second is the one a table in use gets.
GONE_DURING_SURVEY_TEXT = ('O arquivo "%s" foi apagado da pasta de dados enquanto a restauração a '
                           "conferia: alguma estação está trabalhando nela, o sistema está em "
                           "uso.")
# The same of a folder.
FOLDER_GONE_DURING_SURVEY_TEXT = ('A pasta "%s" foi apagada ou mudada de nome na pasta de dados '
                                  "enquanto a restauração a conferia: alguma estação está "
                                  "trabalhando nela, o sistema está em uso.")
# Something in the data folder that its last survey did not find there (or found as something
# else), seen once the mark is on the disk: a station whose write began before the tables were
# held goes on until it meets the mark. Its first line; the second is the one a table in use gets.
APPEARED_AFTER_SURVEY_TEXT = ('"%s" apareceu na pasta de dados depois que a restauração a '
                              "conferiu: alguma estação está trabalhando nela, o sistema está em "
                              "uso.")
# A folder the survey found that is no longer the one it found (FolderChanged), seen then.
CHANGED_AFTER_SURVEY_TEXT = ('A pasta "%s" da pasta de dados mudou depois que a restauração a '
                             "conferiu (%s): alguma estação está trabalhando nela, o sistema está "
                             "em uso.")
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
MARKED_FOLDER_TEXT = ('A pasta de dados %s tem uma restauração que não terminou (o arquivo "'
                      + RESTORE_MARK + '" nela): ela tem parte do que tinha e parte de uma '
                      "cópia. %s")
REPEAT_RESTORE_TEXT = 'Repita a restauração da cópia "%s"'
OTHER_COPY_TEXT = ("Se essa cópia não existe mais, restaure outra cópia (backup.py --restaurar "
                   "COPIA PASTA_DE_DADOS).")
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
DATA_FOLDER_CHANGED_TEXT = ('A pasta "%s" da pasta de dados mudou durante a restauração (%s): por '
                            "segurança, nada foi restaurado. Repita a restauração.")
READ_ONLY_MEND = ("Peça ao administrador do computador que monte o disco para gravação, e repita "
                  "a restauração. Nada foi restaurado.")
# What keeps the restore from removing something (in NOT_REMOVABLE_TEXT).
CANNOT_EMPTY_TEXT = ('"%s" é uma pasta %s, e o usuário %s, que faz a restauração, não pode apagar '
                     "o que há nela")
READ_ONLY_DISK_TEXT = '"%s" fica num disco somente para leitura'
STICKY_ENTRY_TEXT = ('"%s" é %s, numa pasta com o bit "sticky", em que só o dono apaga o que é '
                     "seu")
MOUNT_POINT_TEXT = ('"%s" é um ponto de montagem (há um disco montado ali, dentro da pasta de '
                    "dados), e a restauração não apaga o que há num disco")
# What a folder given as the data folder keeps, in HOLDS_COPIES_TEXT.
HOLDS_A_COPY = "a cópia de segurança"
HOLDS_A_RECORD = "o registro das cópias de um destino"
# Why the copy cannot be opened or read.
COPY_MISSING_TEXT = 'A cópia "%s" não existe (ou não é uma pasta). Nada foi restaurado.'
COPY_NOT_OPENED_TEXT = ('Não foi possível abrir a cópia "%s" como o usuário %s, que faz a '
                        "restauração: %s. Nada foi restaurado.")
COPY_NOT_READ_TEXT = ('Não foi possível ler "%s" da cópia como o usuário %s, que faz a '
                      "restauração: %s. Nada foi restaurado.")
COPY_FILE_NOT_READ_TEXT = 'Não foi possível ler "%s" da cópia: %s. Nada foi restaurado.'
DATA_NOT_SURVEYED_TEXT = ('Não foi possível ler "%s" na pasta de dados %s como o usuário %s, que '
                          "faz a restauração: %s. Nada foi restaurado.")
# A copy another user could have changed: that user's files would go into the data folder as the
# shop's own.
OTHERS_COPY_TEXT = ('A cópia "%s" não é só do usuário %s, que faz a restauração: %s é %s, e esse '
                    "usuário pode tê-la mudado depois de feita (o que ele pôs nela iria para a "
                    "pasta de dados como se fosse da loja). Só é restaurada uma cópia toda deste "
                    "usuário, como as que ele mesmo faz. Se a cópia veio de outro computador (num "
                    "computador novo, o usuário da loja tem outro número) ou de outro usuário, "
                    "peça ao administrador do computador que a passe inteira para este usuário, e "
                    "restaure-a então. Nada foi restaurado.")
# A copy of the user's own, in which other users may write where they reach (its own folder, or
# a file or folder of it under folders that let them in): what they changed would go into the
# data folder as the shop's.
OTHERS_WRITE_COPY_TEXT = ('A cópia "%s" não é só do usuário %s, que faz a restauração: %s é %s, '
                          "mas %s, e outro usuário pode tê-la mudado depois de feita, ou mudá-la "
                          "durante a restauração (o que ele pusesse nela iria para a pasta de "
                          "dados como se fosse da loja). Só é restaurada uma cópia que só este "
                          "usuário pode mudar, como as que ele mesmo faz (cada uma numa pasta só "
                          "dele). Restaure outra cópia, ou peça ao administrador do computador que "
                          "confira esta e a deixe só para este usuário, e restaure-a então. Nada "
                          "foi restaurado.")
# Which part of a copy is another user's, in OTHERS_COPY_TEXT.
OTHERS_COPY_FOLDER = "a pasta da cópia"
OTHERS_COPY_LIST = 'a lista da cópia ("' + COPY_LIST + '")'
OTHERS_COPY_ENTRY = '"%s", na cópia,'
# Why a copy without a list is no copy of an earlier version, in NO_LIST_TEXT.
NOT_A_COPYS_NAME = 'o nome "%s" não é o de uma cópia'
NO_SALT = 'falta "VESTRINA.SAL"'
NO_TABLE = "não há nela nenhuma tabela"
# What does not match a copy's list, in LIST_MISMATCH_TEXT.
LIST_NOT_READ = "a lista não pode ser lida (não é a lista que a cópia grava)"
LIST_UNREADABLE = "a lista não pode ser lida (%s)"
LIST_TOO_LARGE = ("a lista tem mais de %d bytes, mais do que pode ter a lista do que a cópia "
                  "guarda (%d arquivos e pastas)")
LIST_WITHOUT_FORM = "a lista não diz o seu formato"
LIST_OF_ANOTHER_FORM = "a lista é de um formato que esta versão não lê (%s)"
LIST_BAD_FOLDER = "a lista nomeia como pasta %s"
LIST_FOLDER_TWICE = '"%s" duas vezes'
LIST_BAD_FILE = "a lista nomeia como arquivo %s"
LIST_FILE_TWICE = '"%s" duas vezes, ou também como pasta'
LIST_BAD_SIZE = 'a lista não dá o tamanho de "%s" como um número de bytes'
LIST_BAD_DIGEST = 'a lista não dá o resumo SHA-256 de "%s"'
LIST_WITHOUT_PARENT = 'a lista nomeia "%s" sem a pasta "%s"'
EMPTY_LIST_PATH = "um nome vazio ou que não é um texto"
NOT_A_LIST_PATH = '"%s", que não é um caminho dentro da cópia'
NOT_A_FILE_NAME = '"%s", que não é um nome de arquivo'
FILE_MISSING = '"%s" falta na cópia'
FILE_NOT_LISTED = '"%s" está na cópia, mas não na lista'
FOLDER_MISSING = 'a pasta "%s" falta na cópia'
FOLDER_NOT_LISTED = 'a pasta "%s" está na cópia, mas não na lista'
SIZE_DIFFERS = '"%s" tem %d bytes, e a lista diz %d'
DIGEST_DIFFERS = '"%s" não tem o conteúdo que a lista diz (o resumo SHA-256 não confere)'
UNMAKEABLE_TEXT = ('A cópia "%s" não pode ser posta na pasta de dados: %s. Restaure outra cópia '
                   "(a mais recente que esteja inteira). Nada foi restaurado.")
# A whole copy whose names the data folder's path or disk cannot hold (NAME_TOO_LONG,
# PATH_TOO_LONG): no other copy of the shop's would do better there, and the way on is another
# data folder.
CANNOT_HOLD_TEXT = ("A pasta de dados %s não comporta os nomes da cópia \"%s\": %s. A cópia está "
                    "inteira (o disco dela comporta esses nomes), e qualquer outra cópia da mesma "
                    "pasta esbarra no mesmo limite. %s Nada foi restaurado.")
SHORTER_PATH_ADVICE = ("Restaure-a numa pasta de dados de caminho mais curto (uma pasta vazia, "
                       "feita para ela mais perto do começo do disco, como /srv/vestrina/dados) e "
                       "dê essa pasta aos programas (Cadastrar caminhos); se este usuário não pode "
                       "criar uma pasta assim, peça-a ao administrador do computador.")
OTHER_DISK_ADVICE = ("Restaure-a numa pasta de dados de outro disco, que aceite nomes assim "
                     "(como o disco em que está a cópia), e dê essa pasta aos programas "
                     "(Cadastrar caminhos); se este usuário não tem um disco assim, peça-o ao "
                     "administrador do computador.")
LOCK_NAME_TEXT = ('"%s" tem o nome de uma trava das estações (".lck"), que a pasta de dados '
                  "guarda e a restauração não troca")
# What the restore cannot or must not make, in LIST_MISMATCH_TEXT, UNMAKEABLE_TEXT or
# CANNOT_HOLD_TEXT.
NAME_TOO_LONG = '"%s" tem um nome de %d bytes, e o disco da pasta de dados aceita nomes de até %d'
PATH_TOO_LONG = ('"%s" teria na pasta de dados um caminho de mais de %d bytes, mais do que um '
                 "caminho pode ter")
FOLDER_AS_LIST = ('"%s" seria uma pasta com o nome da lista de uma cópia, e a pasta de dados seria '
                  "tomada por uma cópia")
FOLDER_AS_COPY = ('"%s" seria uma pasta com o nome de uma cópia de segurança, e a pasta de dados '
                  "seria tomada por uma pasta que guarda cópias")
FILE_AND_FOLDER = '"%s" seria ao mesmo tempo um arquivo e uma pasta'
# The copy is compared with the room its disk will have once the folder is emptied.
NO_ROOM_TEXT = ('A cópia "%s" não cabe no disco da pasta de dados %s: ela tem %.1f MB, e o '
                "disco terá %.1f MB livres depois de apagado o que a pasta tem. Libere espaço "
                "nesse disco e repita a restauração. Nada foi restaurado.")
NOT_RESTORED_TEXT = "Não foi possível restaurar: %s. Nada foi restaurado."
# Why the restore stopped, or could not begin, in RESTORE_STOPPED_TEXT or NOT_RESTORED_TEXT.
NOT_REMOVED = 'não foi possível apagar "%s" (%s)'
FOLDER_CHANGED_DURING = 'a pasta "%s" mudou durante a restauração (%s)'
NOT_WRITTEN = 'não foi possível gravar "%s" (%s)%s'
APPEARED_DURING = (' ("%s" apareceu na pasta durante a restauração: outro programa ou usuário '
                   "grava nela)")
NOT_READ_FROM_COPY = 'não foi possível ler "%s" da cópia (%s)'
TABLE_OPENED_DURING = 'a tabela "%s" foi aberta por uma estação durante a restauração'
# How the restore left the data folder, in RESTORE_STOPPED_TEXT.
LEFT_PART_EMPTIED = "em parte apagada"
LEFT_AS_IT_WAS = "como estava"
LEFT_WITH_PART = "só com parte da cópia"
LEFT_WITH_ALL = "com toda a cópia"
RESTORED_TEXT = ("Restauração feita: a pasta de dados %s tem agora os %d arquivos (%.1f MB) da "
                 "cópia %s.")
# The last word of a restore counts what the folder holds: what a station made while it ran (an
# empty table, say) is said.
MADE_DURING_TEXT = ("A pasta de dados tem também %s, que não %s da cópia: alguma estação %s "
                    "durante a restauração.")
# Why a mark cannot be read, as the programs say it too (in UNREADABLE_MARK_TEXT).
MARK_NOT_UNDERSTOOD = "não pôde ser entendida (não é a marca que a restauração grava)"
MARK_WITHOUT_COPY = "não diz a cópia"
MARK_TOO_LARGE = "é grande demais para ser uma marca"
MARK_IS_LINK = "é um link simbólico, que não é seguido"
MARK_NOT_READ = "não pôde ser lida (%s)"
# What an entry that is not a regular file is, as a sentence about it (the programs' words).
IS_A_FOLDER = "é uma pasta"
IS_A_PIPE = "é um pipe"
IS_A_SOCKET = "é um socket"
IS_A_DEVICE = "é um dispositivo"
IS_NO_REGULAR_FILE = "não é um arquivo comum"


def list_mismatch(copy_path, why):
    """The refusal of the copy `copy_path` as one that does not match its list: `why`."""
    return Refusal(LIST_MISMATCH_TEXT % (copy_path, why))
