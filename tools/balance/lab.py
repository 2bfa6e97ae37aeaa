"""Playing many headless playthroughs on a Dask cluster and gathering their records.

Each task plays a batch of playthroughs one after another, each in a fresh data folder of
its own (so every playthrough starts from a new install), and hands back their record
rows. Batches keep the cluster's bookkeeping small next to the playing.
"""
import csv
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

from tools.balance import records

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_BINARY = os.path.join(REPO, "build", "release", "forgeland")
DEFAULT_OUT = os.path.join(REPO, "build", "balance", "results.csv")
# A six-level playthrough takes about a second; one that takes this long has hung.
PLAY_TIMEOUT = 600


class LabError(Exception):
    """Something the person running the lab must fix; the message says what."""


def find_binary(given=None):
    binary = given or DEFAULT_BINARY
    if not (os.path.isfile(binary) and os.access(binary, os.X_OK)):
        if given:
            raise LabError(f"--binary {given}: no such program")
        raise LabError(f"the game is not built: there is no {os.path.relpath(binary)} "
                       "(build it with `cmake --preset release && cmake --build --preset release`, "
                       "or pass --binary)")
    return os.path.abspath(binary)


def plan(runs, profiles, seed_base=0):
    """(run, profile, seed) for each playthrough: the profiles take turns, each with its
    own seeds counting up from seed_base."""
    if runs < 1:
        raise LabError("--runs must be 1 or more")
    if not profiles:
        raise LabError("--profiles names no profile")
    return [(i, profiles[i % len(profiles)], seed_base + i // len(profiles)) for i in range(runs)]


def play_one(binary, run, profile, seed, levels, assets=None):
    """Plays one playthrough; its record rows (each with run and exit code)."""
    folder = tempfile.mkdtemp(prefix="forgeland-lab-")
    try:
        data = os.path.join(folder, "data")
        os.mkdir(data)
        out = os.path.join(folder, "records.jsonl")
        command = [binary, "--headless", "--autoplay", "--profile", profile, "--seed", str(seed),
                   "--levels", str(levels), "--data-dir", data, "--records", out]
        if assets:
            command += ["--assets", assets]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env,
                              timeout=PLAY_TIMEOUT, check=False)
        if done.returncode == 2:
            # Bad arguments (an unknown profile): every other run would fail the same way.
            raise LabError(done.stderr.decode(errors="replace").strip())
        if not os.path.exists(out):
            message = done.stderr.decode(errors="replace").strip().splitlines()
            raise LabError(f"{profile} seed {seed} wrote no records (exit {done.returncode}): "
                           f"{message[-1] if message else 'no message'}")
        with open(out, encoding="utf-8") as f:
            return records.rows_from_text(f.read(), f"{profile} seed {seed}", run, done.returncode)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def play_batch(binary, batch, levels, assets=None):
    rows = []
    for run, profile, seed in batch:
        rows += play_one(binary, run, profile, seed, levels, assets)
    return rows


def batches(jobs, workers, batch=None):
    """Cuts the jobs into batches: about four per worker (so the last ones finish close
    together), at most 25 playthroughs each (so the bar moves)."""
    size = batch or max(1, min(25, math.ceil(len(jobs) / (4 * max(1, workers)))))
    return [jobs[i:i + size] for i in range(0, len(jobs), size)]


def open_client(scheduler=None, workers=None):
    """A client of the cluster at `scheduler`, or of a new local one with a worker per core."""
    import logging

    from distributed import Client, LocalCluster

    if scheduler:
        try:
            return Client(scheduler, timeout="15s"), None
        except OSError as e:
            raise LabError(f"--scheduler {scheduler}: no scheduler answers there ({e})") from None
    cluster = LocalCluster(n_workers=workers or os.cpu_count() or 1, threads_per_worker=1, processes=True,
                           dashboard_address=None, silence_logs=logging.ERROR)
    return Client(cluster), cluster


def run(runs, profiles, levels=6, out=DEFAULT_OUT, binary=None, scheduler=None, workers=None, batch=None,
        seed_base=0, assets=None, progress=True):
    """Plays `runs` playthroughs and writes their rows to `out` (CSV). Returns a summary."""
    import cloudpickle
    from distributed import as_completed
    from tqdm import tqdm

    binary = find_binary(binary)
    jobs = plan(runs, profiles, seed_base)
    if assets:
        assets = os.path.abspath(assets)
    os.makedirs(os.path.dirname(os.path.abspath(out)) or ".", exist_ok=True)
    # Workers on other machines need not hold this package: the tasks travel by value.
    cloudpickle.register_pickle_by_value(sys.modules[__name__])
    cloudpickle.register_pickle_by_value(records)

    client, cluster = open_client(scheduler, workers)
    try:
        cores = sum(client.nthreads().values())
        if cores == 0:
            raise LabError(f"--scheduler {scheduler}: the cluster has no workers")
        cut = batches(jobs, cores, batch)
        started = time.monotonic()
        futures = client.map(play_batch, [binary] * len(cut), cut, [levels] * len(cut), [assets] * len(cut),
                             pure=False)
        failed = 0
        written = 0
        temporary = out + ".part"
        with open(temporary, "w", newline="", encoding="utf-8") as f, \
                tqdm(total=len(jobs), unit="run", disable=not progress, file=sys.stderr,
                     desc="playing") as bar:
            writer = csv.DictWriter(f, fieldnames=records.COLUMNS)
            writer.writeheader()
            for future in as_completed(futures):
                try:
                    rows = future.result()
                except Exception as e:  # the task's own error, raised again here
                    for other in futures:
                        other.cancel()
                    raise LabError(str(e) or type(e).__name__) from None
                writer.writerows(rows)
                written += len(rows)
                ended = {r["run"]: r["exit"] for r in rows}
                failed += sum(1 for code in ended.values() if code != 0)
                bar.update(len({r["run"] for r in rows}) or 0)
        os.replace(temporary, out)
        seconds = time.monotonic() - started
    finally:
        client.close()
        if cluster:
            cluster.close()
    return {"runs": len(jobs), "failed": failed, "rows": written, "seconds": seconds, "cores": cores,
            "runs_per_core_second": len(jobs) / (seconds * cores), "out": out}
