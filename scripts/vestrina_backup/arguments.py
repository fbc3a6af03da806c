"""The command's arguments, in words: what it takes, what it does not (status 5, before anything
is read), and the data folder the programs noted when none is given."""

import argparse
import configparser
import os

from . import words
from .words import Refusal


class UsageError(Exception):
    """Arguments the script does not take, and why, in words (the parser's own are English)."""


class Arguments(argparse.ArgumentParser):
    """The parser of the script's arguments: what it does not take ends in UsageError, never in
    the parser's own English words and status (2, which says the system is in use)."""

    def error(self, message):
        raise UsageError(message)


# The options the script takes, each as a word of its own; those that take a value may also be
# given with it as "--opção=valor".
OPTIONS = ("--destino", "--ao-fechar", "--restaurar", "-h", "--ajuda")
VALUED = ("--destino", "--restaurar")


def usage_cause(message, given):
    """Why the arguments `given` are not taken, in words, from the parser's `message`. Only the
    words before "--" are options: after it, every word is a folder, whatever it starts with."""
    options = given[:given.index("--")] if "--" in given else given
    unknown = [w for w in options if w.startswith("-") and w != "-" and w not in OPTIONS
               and w.split("=", 1)[0] not in VALUED]
    if message.startswith("argument ") and "expected one argument" in message:
        option = message.split(":", 1)[0].split()[-1].split("/")[-1]
        return words.NEEDS_A_VALUE % option
    if unknown:
        return words.NO_SUCH_OPTION % ", ".join('"%s"' % w for w in unknown)
    if message.startswith("unrecognized arguments"):
        return words.TOO_MANY_ARGUMENTS % ", ".join(
            '"%s"' % w for w in message.split(": ", 1)[1].split(" "))
    return message


def parse_arguments(given):
    """The script's arguments, from `given`; UsageError for what it does not take. An empty value
    (an empty variable in a crontab line) is no value: never the option left out, which would
    copy elsewhere than asked, or make a copy where a restore was asked for."""
    parser = Arguments(prog="backup.py", add_help=False, allow_abbrev=False)
    parser.add_argument("pasta", nargs="?")
    parser.add_argument("--destino")
    parser.add_argument("--ao-fechar", action="store_true")
    parser.add_argument("--restaurar", metavar="COPIA")
    parser.add_argument("-h", "--ajuda", action="store_true")
    try:
        args = parser.parse_args(given)
    except UsageError as e:
        raise UsageError(usage_cause(str(e), given))
    for option, value in (("--restaurar", args.restaurar), ("--destino", args.destino)):
        if value == "":
            raise UsageError(words.EMPTY_VALUE % option)
    if args.pasta == "":
        raise UsageError(words.EMPTY_DATA_FOLDER)
    if args.restaurar and (args.destino or args.ao_fechar):
        raise UsageError(words.RESTORE_ALONE)
    if args.restaurar and not args.pasta and not args.ajuda:
        raise UsageError(words.RESTORE_NEEDS_FOLDER)
    return args


def find_data_folder(places):
    """The data folder the program writes into GUARDIX.INI of the program folder when it
    closes, looked for in each of `places` (the program folder's possible places, in order); a
    Refusal when none names one."""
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
    raise Refusal(words.NO_DATA_FOLDER_LINES)
