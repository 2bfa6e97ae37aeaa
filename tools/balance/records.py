"""Reading playthrough records into one table.

Three kinds of input make the same rows:
- the lab's results (CSV, one row per record line, written by `run`);
- `forgeland --records FILE` output (JSON lines with "kind": "region" or "level");
- level-end records collected from players' devices: JSON lines, each the stored form of
  a level-end record ({"lvlNumber": ..., "currentLevelName": "Level2", "time": 86.0, ...}),
  which become level rows of the profile "players".
"""
import json
import os

import pandas as pd

# The columns of the results file, in order. Lists and objects are JSON text.
COLUMNS = [
    "run", "profile", "seed", "exit", "kind", "level", "region", "start", "end", "time", "complete",
    "wait", "fill", "deliveries", "regions", "waits", "purchases", "battles", "record",
]
JSON_COLUMNS = ("waits", "purchases", "battles", "record")
PLAYERS = "players"


class RecordsError(Exception):
    """Input that is not records; the message names the file and line."""


def row_from_line(obj, run=None, exit_code=None):
    """One results row from one parsed record line."""
    if "kind" in obj:
        row = {c: None for c in COLUMNS}
        row.update({k: obj.get(k) for k in ("profile", "seed", "kind", "level", "region", "start", "end", "time",
                                               "complete", "wait", "fill", "regions")})
        deliveries = obj.get("deliveries")
        row["deliveries"] = len(deliveries) if isinstance(deliveries, list) else deliveries
        for c in JSON_COLUMNS:
            if c in obj:
                row[c] = json.dumps(obj[c], separators=(",", ":"))
    elif "currentLevelName" in obj or "lvlNumber" in obj:
        row = {c: None for c in COLUMNS}
        row.update(profile=PLAYERS, kind="level", level=obj.get("currentLevelName"), time=obj.get("time"),
                   complete=bool(obj.get("win")), record=json.dumps(obj, separators=(",", ":")))
    else:
        raise ValueError("neither a region or level line nor a level-end record")
    row["run"] = run
    row["exit"] = exit_code
    return row


def rows_from_text(text, label, run=None, exit_code=None):
    rows = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip():
            continue
        try:
            obj = json.loads(line)
            if not isinstance(obj, dict):
                raise ValueError("not a JSON object")
            rows.append(row_from_line(obj, run, exit_code))
        except ValueError as e:
            raise RecordsError(f"{label}:{number}: {e}") from None
    return rows


def load(paths):
    """Every row of the given files (results CSV or JSON lines), as one DataFrame."""
    frames = []
    for path in paths:
        if not os.path.isfile(path):
            raise RecordsError(f"{path}: no such file")
        if path.endswith(".csv"):
            frame = pd.read_csv(path)
            missing = [c for c in ("kind", "profile", "level", "time") if c not in frame.columns]
            if missing:
                raise RecordsError(f"{path}: not a results file of the lab (no column {', '.join(missing)})")
        else:
            with open(path, encoding="utf-8") as f:
                rows = rows_from_text(f.read(), path)
            frame = pd.DataFrame(rows, columns=COLUMNS)
            # Each file of players' records, or of one run, is a run of its own.
            frame["run"] = frame["run"].fillna(path)
        frames.append(frame)
    if not frames:
        raise RecordsError("no input files")
    table = pd.concat(frames, ignore_index=True)
    for c in COLUMNS:
        if c not in table.columns:
            table[c] = None
    table["profile"] = table["profile"].fillna(PLAYERS)
    for c in ("time", "wait", "fill", "start", "end"):
        table[c] = pd.to_numeric(table[c], errors="coerce")
    table["complete"] = table["complete"].map(lambda v: str(v).lower() == "true")
    return table
