"""--scheduler: the lab plays on a cluster it did not start (here a dask-scheduler and one
worker that this test starts on this machine, and stops)."""
import csv
import socket
import subprocess
import sys
import time

import pytest

from conftest import lab_cli


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _stop(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


@pytest.fixture
def cluster(tmp_path):
    from distributed import Client

    address = f"tcp://127.0.0.1:{_free_port()}"
    port = address.rsplit(":", 1)[1]
    log = open(tmp_path / "cluster.log", "w")
    scheduler = subprocess.Popen([sys.executable, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
                                  "--port", port, "--no-dashboard"], stdout=log, stderr=log, cwd=tmp_path)
    worker = None
    try:
        worker = subprocess.Popen([sys.executable, "-m", "distributed.cli.dask_worker", address, "--nworkers", "1",
                                   "--nthreads", "2", "--no-dashboard", "--local-directory", str(tmp_path)],
                                  stdout=log, stderr=log, cwd=tmp_path)
        deadline = time.monotonic() + 60
        while True:
            try:
                with Client(address, timeout="5s") as client:
                    if sum(client.nthreads().values()) >= 2:
                        break
            except OSError:
                pass
            if time.monotonic() > deadline:
                raise AssertionError("the test's cluster did not come up:\n" + (tmp_path / "cluster.log").read_text())
            time.sleep(0.3)
        yield address
    finally:
        if worker:
            _stop(worker)
        _stop(scheduler)
        log.close()


def test_the_lab_plays_on_an_existing_cluster(tmp_path, binary, cluster):
    out = tmp_path / "results.csv"
    done = lab_cli("run", "--runs", "2", "--profiles", "novice,expert", "--levels", "1", "--scheduler", cluster,
                   "--binary", binary, "--out", str(out), "--quiet")
    assert "on 2 cores" in done.stdout  # the worker's two threads, not this machine's cores
    with open(out, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    assert {(r["profile"], r["kind"]) for r in rows} == {(p, k) for p in ("novice", "expert") for k in ("region", "level")}
