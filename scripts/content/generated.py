"""Writes a generator's files, or with --check reports the checked-in ones that differ from it."""
import sys


def write_or_check(files, root, script, argv):
    """`files` maps paths to their text (or bytes, for images). Returns the exit code: 1 when --check finds a
    stale file."""
    check = "--check" in argv
    stale = []
    for path, want in files.items():
        binary = isinstance(want, bytes)
        have = (path.read_bytes() if binary else path.read_text(encoding="utf-8")) if path.exists() else None
        if have == want:
            continue
        if check:
            stale.append(str(path.relative_to(root)))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            if binary:
                path.write_bytes(want)
            else:
                path.write_text(want, encoding="utf-8")
    if stale:
        print("out of date (run %s): %s" % (script, ", ".join(stale)), file=sys.stderr)
        return 1
    return 0


def localisation_tables(texts):
    """The three language tables of a generator's static labels: `texts` maps each English text to its key and
    its Turkish and Russian texts."""
    tables = {"English": {}, "Turkish": {}, "Russian": {}}
    for english, (key, turkish, russian) in texts.items():
        tables["English"][key] = english
        tables["Turkish"][key] = turkish
        tables["Russian"][key] = russian
    return tables
