import os
import subprocess
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
if REPO not in sys.path:
    sys.path.insert(0, REPO)


@pytest.fixture(scope="session")
def binary():
    from tools.balance import lab

    path = os.environ.get("FORGELAND_BINARY") or lab.DEFAULT_BINARY
    if not os.path.isfile(path):
        pytest.fail(f"the game is not built at {path}: build it first (cmake --build --preset release)")
    return path


def lab_cli(*args, check=True):
    """`python3 -m tools.balance ARGS` from the repository, as a person runs it."""
    done = subprocess.run([sys.executable, "-m", "tools.balance", *args], cwd=REPO, capture_output=True, text=True,
                          timeout=240)
    if check and done.returncode != 0:
        raise AssertionError(f"tools.balance {' '.join(args)} exited {done.returncode}:\n{done.stderr}")
    return done
