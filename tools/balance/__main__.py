"""Command line of the balance lab: `run` plays, `report` writes the HTML page."""
import os
import sys

NEEDED = ("pandas", "matplotlib", "dask", "distributed", "tqdm")
DEBIAN_PYTHON = "/usr/bin/python3"


def missing_modules(names=NEEDED):
    """The names among `names` that this Python cannot import."""
    missing = []
    for name in names:
        try:
            __import__(name)
        except ImportError:
            missing.append(name)
    return missing


def main(argv=None):
    missing = missing_modules()
    if missing:
        # A python3 of its own (pyenv, a venv) may stand first on PATH; Debian's has the modules.
        if os.path.realpath(sys.executable) != os.path.realpath(DEBIAN_PYTHON) and os.path.exists(DEBIAN_PYTHON):
            os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON, "-m", "tools.balance", *(sys.argv[1:] if argv is None else argv)])
        packages = " ".join("python3-" + name for name in missing)
        print(f"tools.balance: Python lacks {', '.join(missing)}: install Debian's {packages} "
              "(bash scripts/setup.sh does)", file=sys.stderr)
        return 2
    from tools.balance.cli import main as run
    return run(argv)


if __name__ == "__main__":
    sys.exit(main())
