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

import datetime
import importlib.util
import os

# Set by the install: the program folder the installed programs were configured with.
INSTALLED_PROGRAM_FOLDER = ""

# The package that does the work, beside this command: the install puts both in a folder only
# root writes.
PACKAGE = "vestrina_backup"


def load_package():
    """The package beside this command, loaded from there alone (the interpreter runs isolated:
    neither the current folder nor the environment adds modules), and nothing written beside
    it."""
    if PACKAGE not in sys.modules:
        sys.dont_write_bytecode = True
        folder = os.path.join(os.path.dirname(os.path.realpath(__file__)), PACKAGE)
        found = importlib.util.spec_from_file_location(
            PACKAGE, os.path.join(folder, "__init__.py"), submodule_search_locations=[folder])
        package = importlib.util.module_from_spec(found)
        sys.modules[PACKAGE] = package
        found.loader.exec_module(package)
    return sys.modules[PACKAGE]


load_package()
from vestrina_backup import arguments, copy, locks, outcome, restore  # noqa: E402
from vestrina_backup import trust, words  # noqa: E402
from vestrina_backup.datafolder import DataFolder, MadeDataFolder  # noqa: E402
from vestrina_backup.destination import DestinationLog  # noqa: E402
from vestrina_backup.words import Refusal  # noqa: E402


def program_folders():
    """Where the program folder, and the GUARDIX.INI the program writes there, may be:
    VESTRINA_PASTA_PROGRAMA, the install's, this command's folder (the installed bin/), the
    current folder and the folder above this command."""
    script_folder = os.path.dirname(os.path.abspath(__file__))
    return [os.environ.get("VESTRINA_PASTA_PROGRAMA", ""), INSTALLED_PROGRAM_FOLDER,
            script_folder, os.getcwd(), os.path.dirname(script_folder)]


def main():
    try:
        args = arguments.parse_arguments(sys.argv[1:])
    except arguments.UsageError as e:
        print(words.printable(words.ARGUMENTS_TEXT % e) + "\n" + words.USAGE_TEXT,
              file=sys.stderr)
        return words.EXIT_USAGE
    if args.ajuda:
        print(__doc__)
        return words.EXIT_DONE
    given = args.destino or os.environ.get("VESTRINA_BACKUP_DESTINO")
    station = locks.ClosingStation.named() if args.ao_fechar else None
    title = words.RESTORE_TITLE if args.restaurar else words.COPY_TITLE
    log, data, made = None, None, None
    try:
        # The folder is opened once, by whoever runs the copy, and held from then on.
        path = os.path.abspath(args.pasta or arguments.find_data_folder(program_folders()))
        runner = trust.Runner()
        if args.restaurar and not os.path.lexists(path):
            # A folder that does not exist is made, and taken as an empty one.
            made = MadeDataFolder(path)
            data = made.data
        else:
            data = DataFolder.open(path)
        if args.restaurar:
            text = restore.restore(os.path.abspath(args.restaurar), data, runner)
        else:
            destination = os.path.abspath(given or runner.default_destination())
            log = DestinationLog(destination)
            text = copy.back_up(data, destination, datetime.datetime.now(), args.ao_fechar,
                                bool(given), station, log, runner)
    except Refusal as refusal:
        if made:
            made.remove_if_empty()
        outcome.tell(refusal.lines, True, log if refusal.logged else None, title)
        return refusal.code
    finally:
        if station:
            station.close()
        if data:
            data.close()
        if made:
            made.close()
    outcome.tell(text, False, log, title)
    return words.EXIT_DONE


if __name__ == "__main__":
    sys.exit(main())
