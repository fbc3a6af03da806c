#!/usr/bin/env python3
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

Uso:
    backup.py [--destino PASTA] [--ao-fechar] [PASTA_DE_DADOS]

Os programas passam a pasta de dados em uso: o lembrete ao fechar (com --ao-fechar: a estação
que o chamou ainda está fechando, e a cópia espera alguns segundos que ela solte as tabelas) e o
botão de cópia do apagalote. Sem PASTA_DE_DADOS vale a pasta que o sistema grava em GUARDIX.INI
ao fechar (seção "Diretório Cópia", chave "DiretórioPath"), procurado na pasta do programa:
VESTRINA_PASTA_PROGRAMA, a pasta do programa da instalação, a pasta deste script (instalado, ele
fica ao lado dos programas), a pasta atual e a pasta acima deste script. Sem --destino vale
VESTRINA_BACKUP_DESTINO, ou "vestrina-backups" na pasta pessoal do usuário.

Saída: 0 cópia feita; 1 erro (pasta, disco); 2 sistema em uso, nada copiado; 3 gravação
interrompida na pasta, nada copiado. O resultado também vai para "backup.log" no destino e, sem
terminal, para uma janela (zenity, kdialog ou xmessage, o que houver) que não prende quem chamou.
"""

import argparse
import configparser
import datetime
import fcntl
import hashlib
import os
import shutil
import re
import struct
import subprocess
import sys
import time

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

# Set by the install: the program folder the installed programs were configured with.
INSTALLED_PROGRAM_FOLDER = ""

EXIT_DONE, EXIT_ERROR, EXIT_IN_USE, EXIT_INTERRUPTED = 0, 1, 2, 3

INTERRUPTED_TEXT = ("Uma gravação foi interrompida nesta pasta: abra o programa uma vez nela e "
                    "repita a cópia")
IN_USE_AT_CLOSING_TEXT = ("outra estação ainda está com a pasta aberta: a cópia será feita "
                          "quando a última estação fechar")
# How long a copy asked for by a closing station waits for that station to let its tables go.
CLOSING_WAIT_SECONDS = 15


class Refusal(Exception):
    def __init__(self, text, code=EXIT_ERROR):
        super().__init__(text)
        self.code = code


def flock_struct(kind, start, length=1):
    # struct flock on Linux: l_type, l_whence, l_start, l_len, l_pid (0 for these locks).
    return struct.pack("hhqqi4x", kind, os.SEEK_SET, start, length, 0)


def set_lock(fd, kind, byte, wait=False):
    command = fcntl.F_OFD_SETLKW if wait else fcntl.F_OFD_SETLK
    try:
        fcntl.fcntl(fd, command, flock_struct(kind, byte))
        return True
    except OSError:
        return False


def held_by_others(fd, byte):
    answer = fcntl.fcntl(fd, fcntl.F_OFD_GETLK, flock_struct(fcntl.F_WRLCK, byte))
    return struct.unpack("hhqqi4x", answer)[0] != fcntl.F_UNLCK


class TableHold:
    """A table read with writing denied to everyone else, as a station's open "read, deny write"
    would take it: refused when some station has the table open for writing, or denies reading."""

    def __init__(self, table_path):
        self.table = os.path.basename(table_path)
        # A table no station has opened yet has no sidecar: made here, as a station would.
        self.fd = os.open(table_path + SIDECAR, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW
                          | os.O_CLOEXEC, 0o666)
        set_lock(self.fd, fcntl.F_WRLCK, GUARD, wait=True)
        taken = set_lock(self.fd, fcntl.F_RDLCK, READERS) and set_lock(self.fd, fcntl.F_RDLCK,
                                                                       DENY_WRITE)
        self.in_use = (not taken or held_by_others(self.fd, WRITERS)
                       or held_by_others(self.fd, DENY_READ))
        set_lock(self.fd, fcntl.F_UNLCK, GUARD)

    def release(self):
        os.close(self.fd)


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
    raise Refusal("Pasta de dados não informada e não encontrada em GUARDIX.INI.\n"
                  "Use: backup.py PASTA_DE_DADOS, ou abra e feche o sistema uma vez.")


def data_files(folder):
    """Every file of the folder, its sub-folders included, but the lock files."""
    found = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SIDECAR):
                found.append(os.path.relpath(os.path.join(root, name), folder))
    return found


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def is_hot_journal(path):
    try:
        with open(path, "rb") as f:
            return f.read(len(JOURNAL_MAGIC)) == JOURNAL_MAGIC
    except OSError:
        return True   # unreadable: it may be one


def interrupted_writes(data, files):
    """The hot journals and the super-journals of the folder: what a write cut short leaves."""
    return [f for f in files
            if SUPER_JOURNAL.search(f)
            or (f.endswith(JOURNAL) and is_hot_journal(os.path.join(data, f)))]


def hold_tables(data, tables):
    """Holds every table closed to writing; the holds and the first table found in use."""
    holds = []
    try:
        for table in tables:
            try:
                hold = TableHold(os.path.join(data, table))
            except OSError as e:
                raise Refusal('Não foi possível travar a tabela "%s": %s' % (table, e.strerror))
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


def back_up(data, destination, now, at_closing=False):
    if not os.path.isdir(data):
        raise Refusal('A pasta de dados "%s" não existe.' % data)
    if os.path.commonpath([data, destination]) == data:
        raise Refusal('O destino "%s" fica dentro da pasta de dados: escolha outro.' % destination)
    files = data_files(data)
    if not any(f.upper().endswith(".TPS") or f.upper() == "VESTRINA.SAL" for f in files):
        raise Refusal('"%s" não parece uma pasta de dados do sistema (nenhuma tabela).' % data)
    tables = sorted(f for f in files if f.upper().endswith(".TPS")
                    or os.path.isfile(os.path.join(data, f + SIDECAR)))
    # The station that asked at its closing lets its tables go a moment later.
    deadline = time.monotonic() + (CLOSING_WAIT_SECONDS if at_closing else 0)
    while True:
        holds, busy = hold_tables(data, tables)
        if not busy or time.monotonic() >= deadline:
            break
        release(holds)
        time.sleep(0.5)
    partial = None
    try:
        if busy:
            if at_closing:
                raise Refusal("Cópia de segurança não feita: %s.\n(A tabela \"%s\" está em "
                              "uso.)" % (IN_USE_AT_CLOSING_TEXT, busy), EXIT_IN_USE)
            raise Refusal('A tabela "%s" está aberta para gravação em alguma estação: o '
                          "sistema está em uso.\nFeche o sistema em todas as estações e "
                          "tente de novo. Nada foi copiado." % busy, EXIT_IN_USE)
        # Nobody writes from here on: take the list again, now that it cannot change.
        files = data_files(data)
        # A copy of a half-done write keeps half of it once the original rolls it back: its
        # journals name the original's super-journal by its full path.
        left = interrupted_writes(data, files)
        if left:
            raise Refusal("%s.\nNada foi copiado. (Arquivos da gravação interrompida: %s)"
                          % (INTERRUPTED_TEXT, ", ".join(left)), EXIT_INTERRUPTED)
        name = "VESTRINA-" + now.strftime("%Y-%m-%d-%H%M%S")
        final = os.path.join(destination, name)
        partial = os.path.join(destination, "." + name + ".incompleta")
        os.makedirs(destination, exist_ok=True)
        if os.path.exists(final):
            raise Refusal('A cópia "%s" já existe.' % final)
        shutil.rmtree(partial, ignore_errors=True)
        total = 0
        for f in files:
            source, target = os.path.join(data, f), os.path.join(partial, f)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(source, target)
            if digest(source) != digest(target):
                raise Refusal('A cópia de "%s" não confere com o original.' % f)
            total += os.path.getsize(target)
        os.rename(partial, final)
        partial = None
    except OSError as e:
        raise Refusal("Erro ao copiar: %s (%s)" % (e.strerror, e.filename))
    finally:
        # A copy that did not end is not left looking like one.
        if partial:
            shutil.rmtree(partial, ignore_errors=True)
        release(holds)
    lines = ["Cópia de segurança feita em %s" % final,
             "%d arquivos, %.1f MB, da pasta %s." % (len(files), total / 1e6, data)]
    return "\n".join(lines)


def tell(text, failed, destination):
    stream = sys.stderr if failed else sys.stdout
    print(text, file=stream)
    try:
        os.makedirs(destination, exist_ok=True)
        with open(os.path.join(destination, "backup.log"), "a", encoding="utf-8") as log:
            log.write("%s %s\n" % (datetime.datetime.now().isoformat(timespec="seconds"),
                                   text.replace("\n", " ")))
    except OSError:
        pass
    if sys.stdout.isatty() or not (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")):
        return
    title = "Cópia de segurança"
    # xmessage draws its text and title in Latin-1, which holds every letter of Portuguese.
    latin1 = lambda t: t.encode("latin-1", errors="replace")
    for command in (["zenity", "--error" if failed else "--info", "--title", title, "--text", text],
                    ["kdialog", "--title", title, "--error" if failed else "--msgbox", text],
                    ["xmessage", "-center", "-title", latin1(title), "-buttons", "OK:0",
                     "-default", "OK", latin1(text)]):
        if shutil.which(command[0]):
            # The window stays after the script ends: whoever started it is not kept waiting.
            try:
                subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True,
                                 close_fds=True)
            except OSError:
                continue
            return


def main():
    parser = argparse.ArgumentParser(description="Cópia de segurança da pasta de dados.")
    parser.add_argument("pasta", nargs="?", help="a pasta de dados")
    parser.add_argument("--destino", help="onde criar a cópia")
    parser.add_argument("--ao-fechar", action="store_true",
                        help="chamado por uma estação que está fechando")
    args = parser.parse_args()
    destination = (args.destino or os.environ.get("VESTRINA_BACKUP_DESTINO")
                   or os.path.join(os.path.expanduser("~"), "vestrina-backups"))
    try:
        data = args.pasta or find_data_folder()
        text = back_up(os.path.abspath(data), os.path.abspath(destination),
                       datetime.datetime.now(), args.ao_fechar)
    except Refusal as refusal:
        tell(str(refusal), True, destination)
        return refusal.code
    tell(text, False, destination)
    return EXIT_DONE


if __name__ == "__main__":
    sys.exit(main())
