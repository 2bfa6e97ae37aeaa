"""Reading records: the game's --records lines, players' level-end records, and bad input;
and the lab's messages when it cannot start."""
import json

import pytest

from conftest import lab_cli
from tools.balance import records, report


def _level(profile, name, seconds, run):
    return {"kind": "level", "profile": profile, "seed": 0, "level": name, "start": 0, "end": seconds,
            "time": seconds, "regions": 1, "wait": 0, "complete": True,
            "record": {"lvlNumber": 2, "currentLevelName": name, "time": seconds}}


def _player(name, seconds):
    return {"lvlNumber": 2, "lvlCount": 1, "levelLoop": 1, "win": True, "progress01": 1, "currentLevelName": name,
            "time": seconds, "averageFps": 0.0}


def _write(path, objects):
    path.write_text("".join(json.dumps(o) + "\n" for o in objects), encoding="utf-8")


def test_players_level_end_records_are_read_and_compared_with_the_expert(tmp_path):
    bot = tmp_path / "expert.jsonl"
    _write(bot, [_level("expert", "Level1", 60, 0), _level("expert", "Level2", 90, 0)])
    players = tmp_path / "players.jsonl"
    # Level1 takes players four times the expert's time, Level2 twice.
    _write(players, [_player("Level1", 240), _player("Level1", 250), _player("Level2", 180)])
    table = records.load([str(bot), str(players)])
    assert sorted(table.loc[table["profile"] == "players", "time"]) == [180, 240, 250]
    out = report.write([str(bot), str(players)], str(tmp_path / "r.html"))
    assert out["findings"] == ["Level1: players take 4.1 times as long as an expert (median 245 s against 60 s)"]
    page = (tmp_path / "r.html").read_text(encoding="utf-8")
    assert "players take 4.1 times" in page
    assert "hold no region records" in page


@pytest.mark.parametrize("text,message", [
    ('{"kind": "level"}\nnot json\n', "bad.jsonl:2:"),
    ('[1, 2]\n', "bad.jsonl:1: not a JSON object"),
    ('{"colour": "red"}\n', "bad.jsonl:1: neither a region or level line nor a level-end record"),
])
def test_bad_input_names_the_file_and_line(tmp_path, text, message):
    bad = tmp_path / "bad.jsonl"
    bad.write_text(text, encoding="utf-8")
    with pytest.raises(records.RecordsError) as e:
        records.load([str(bad)])
    assert message in str(e.value)
    done = lab_cli("report", str(bad), check=False)
    assert done.returncode == 1 and message in done.stderr


def test_the_lab_says_what_to_do_when_it_cannot_start(tmp_path, binary):
    done = lab_cli("run", "--runs", "1", "--binary", str(tmp_path / "forgeland"), check=False)
    assert done.returncode == 1
    assert "no such program" in done.stderr
    done = lab_cli("run", "--runs", "1", "--profiles", "speedrunner", "--levels", "1", "--workers", "1",
                   "--binary", binary, "--out", str(tmp_path / "r.csv"), "--quiet", check=False)
    assert done.returncode == 1
    assert "--profile speedrunner: no such profile" in done.stderr
    done = lab_cli("run", "--runs", "0", check=False)
    assert done.returncode == 2 and "--runs" in done.stderr
