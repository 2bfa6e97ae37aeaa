"""CTest's entry to the lab's tests: `python3 run.py test_lab.py`.

Exits 77 (CTest's "skipped") saying what is missing when this Python lacks the modules the
lab uses; otherwise runs pytest on the file and exits with its code.
"""
import os
import sys

NEEDED = ("pandas", "matplotlib", "dask", "distributed", "tqdm", "pytest")


def main():
    missing = []
    for name in NEEDED:
        try:
            __import__(name)
        except ImportError:
            missing.append(name)
    if missing:
        print(f"skipped: {sys.executable} lacks {', '.join(missing)}; install Debian's "
              + " ".join("python3-" + m for m in missing) + " (bash scripts/setup.sh does)")
        return 77
    import pytest

    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(os.path.dirname(os.path.dirname(here)))
    sys.path.insert(0, repo)
    os.chdir(repo)
    return pytest.main([os.path.join(here, sys.argv[1]), "-q", "-p", "no:cacheprovider", *sys.argv[2:]])


if __name__ == "__main__":
    sys.exit(main())
