"""CTest's entry to the lab's tests: `python3 run.py test_lab.py`.

Exits 77 (CTest's "skipped") saying what is missing when this Python lacks the modules the
lab uses; otherwise runs pytest on the file and exits with its code.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, REPO)

from tools.balance.__main__ import NEEDED, missing_modules  # noqa: E402


def main():
    missing = missing_modules(NEEDED + ("pytest",))
    if missing:
        print(f"skipped: {sys.executable} lacks {', '.join(missing)}; install Debian's "
              + " ".join("python3-" + m for m in missing) + " (bash scripts/setup.sh does)")
        return 77
    import pytest

    os.chdir(REPO)
    return pytest.main([os.path.join(HERE, sys.argv[1]), "-q", "-p", "no:cacheprovider", *sys.argv[2:]])


if __name__ == "__main__":
    sys.exit(main())
