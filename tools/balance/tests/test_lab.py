"""The lab end to end: a small run over a local cluster writes results and a report, and a
level planted with a slow first pile is named in what stands out."""
import csv
import json
import os
import shutil

from conftest import REPO, lab_cli


def _rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def test_a_small_run_writes_results_and_a_report(tmp_path, binary):
    out = tmp_path / "results.csv"
    done = lab_cli("run", "--runs", "3", "--profiles", "novice,casual,expert", "--levels", "1", "--workers", "2",
                   "--binary", binary, "--out", str(out))
    assert "3 playthroughs of 1 levels" in done.stdout
    assert "runs per core-second" in done.stdout
    assert "0 did not finish" in done.stdout
    rows = _rows(out)
    # Each playthrough: two regions and the level, under its own profile and seed 0.
    assert sorted((r["profile"], r["kind"]) for r in rows) == sorted(
        [(p, k) for p in ("novice", "casual", "expert") for k in ("region", "region", "level")])
    assert {r["seed"] for r in rows} == {"0"}
    assert {r["exit"] for r in rows} == {"0"}
    level = next(r for r in rows if r["kind"] == "level" and r["profile"] == "expert")
    assert json.loads(level["record"])["currentLevelName"] == "Level1"

    page = tmp_path / "page.html"
    done = lab_cli("report", str(out), "--out", str(page))
    text = page.read_text(encoding="utf-8")
    # Level1 has no merchant: times per level and per region, waits, the fill and the battles.
    assert text.count("<img src='data:image/png;base64,") == 5
    for heading in ("What stands out", "Time per level", "Time per region", "Waiting at piles", "Battles"):
        assert heading in text
    assert "Level1/Region1" in text
    # The shipped first region is not one where anybody mostly waits.
    assert "Level1/Region1: waiting" not in done.stdout


def _plant_slow_first_pile(assets):
    """A copy of Level1, named SlowMine, whose first region's mine makes one ore every ten
    seconds instead of every second; the catalogue holds only it."""
    with open(assets / "levels" / "Level1.json", encoding="utf-8") as f:
        level = json.load(f)
    root = level["template"]
    root["name"] = "SlowMine"

    def find(node, name):
        if node.get("name") == name:
            return node
        for child in node.get("children", []):
            hit = find(child, name)
            if hit:
                return hit
        return None

    region = find(root, "Region1")
    mine = next(c for c in find(region, "Facilities")["children"] if c.get("template", "").endswith("Mine.json"))
    mine.setdefault("overrides", []).append({"component": "BaseItemsFactory", "fields": {"itemsPerSec": 0.1}})
    with open(assets / "levels" / "SlowMine.json", "w", encoding="utf-8") as f:
        json.dump(level, f)
    for biome, levels in (("Biome1.json", ["levels/SlowMine.json"]), ("Biome2.json", [])):
        with open(assets / "levels" / biome, encoding="utf-8") as f:
            data = json.load(f)
        data["fields"]["levels"] = levels
        with open(assets / "levels" / biome, "w", encoding="utf-8") as f:
            json.dump(data, f)


def test_a_planted_slow_pile_stands_out(tmp_path, binary):
    assets = tmp_path / "assets"
    shutil.copytree(os.path.join(REPO, "assets"), assets)
    _plant_slow_first_pile(assets)
    out = tmp_path / "results.csv"
    lab_cli("run", "--runs", "2", "--profiles", "casual,expert", "--levels", "1", "--workers", "2", "--binary", binary,
            "--assets", str(assets), "--out", str(out), "--quiet")
    done = lab_cli("report", str(out))
    findings = [line.strip()[2:] for line in done.stdout.splitlines() if line.startswith("  - ")]
    slow = [f for f in findings if f.startswith("SlowMine/Region1: waiting at empty piles")]
    assert slow, done.stdout
    assert "most of it at Mine/OrePile" in slow[0]
    assert "expert" in slow[0] and "casual" in slow[0]
    page = (tmp_path / "report.html").read_text(encoding="utf-8")
    assert "SlowMine/Region1: waiting at empty piles" in page
