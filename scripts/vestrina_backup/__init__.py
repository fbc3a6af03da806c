"""The backup of the data folder and its restore, for the command scripts/backup.py."""
