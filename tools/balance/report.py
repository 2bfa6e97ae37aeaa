"""One self-contained HTML page (plots as embedded PNGs) from playthrough records.

What stands out is listed first, each naming its level and region:
- a level where a profile (or the players) takes more than NOVICE_FACTOR times the expert;
- a region where waiting at empty piles is more than WAIT_SHARE of the time;
- a battle lost (every warrior fell) by any profile;
- a region where the bot got stuck for another reason;
- a battle the player's army enters with no more power than the enemy's.
"""
import base64
import html
import io
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (the backend first)
import pandas as pd  # noqa: E402
from matplotlib.patches import Patch  # noqa: E402

from tools.balance import records  # noqa: E402

NOVICE_FACTOR = 3.0
WAIT_SHARE = 1 / 3
EXPERT = "expert"
PROFILE_ORDER = ["novice", "casual", "expert", records.PLAYERS]
COLOURS = {"novice": "#d9534f", "casual": "#f0ad4e", "expert": "#5cb85c", records.PLAYERS: "#5b8def"}
OTHER_COLOURS = ["#9467bd", "#8c564b", "#17becf", "#7f7f7f"]


# ---- reading ----

def _in_order(values):
    """Distinct values in the order first met (levels and regions as played)."""
    seen = []
    for v in values:
        if isinstance(v, str) and v not in seen:
            seen.append(v)
    return seen


def _profiles(table):
    present = _in_order(table["profile"])
    return [p for p in PROFILE_ORDER if p in present] + [p for p in present if p not in PROFILE_ORDER]


def _colour(profile, profiles):
    if profile in COLOURS:
        return COLOURS[profile]
    others = [p for p in profiles if p not in COLOURS]
    return OTHER_COLOURS[others.index(profile) % len(OTHER_COLOURS)]


def _json(text):
    if text is None or (isinstance(text, float) and pd.isna(text)):
        return None
    return json.loads(text) if isinstance(text, str) else text


def _exploded(regions, column, fields):
    """One row per entry of a JSON list column of the region rows, with the region's keys."""
    rows = []
    for r in regions.itertuples(index=False):
        for entry in _json(getattr(r, column)) or []:
            row = {"run": r.run, "profile": r.profile, "level": r.level, "region": r.region, "regionStart": r.start,
                   "exit": r.exit}
            row.update({f: entry.get(f) for f in fields})
            rows.append(row)
    return pd.DataFrame(rows, columns=["run", "profile", "level", "region", "regionStart", "exit", *fields])


class Tables:
    def __init__(self, table):
        self.all = table
        self.profiles = _profiles(table)
        self.levels = table[(table["kind"] == "level") & table["complete"]]
        self.regions_all = table[table["kind"] == "region"].copy()
        self.regions_all["place"] = self.regions_all["level"] + "/" + self.regions_all["region"]
        self.regions = self.regions_all[self.regions_all["complete"]].copy()
        self.regions["share"] = self.regions["wait"] / self.regions["time"].where(self.regions["time"] > 0)
        self.level_order = _in_order(table["level"])
        self.region_order = _in_order(self.regions_all["place"])
        self.battles = _exploded(self.regions_all, "battles",
                                 ["arena", "ourPower", "enemyPower", "warriors", "enemies", "length", "won",
                                  "warriorsLeft"])
        self.purchases = _exploded(self.regions_all, "purchases",
                                   ["merchant", "upgrade", "offered", "affordable", "bought"])
        for frame in (self.battles, self.purchases):
            frame["place"] = frame["level"] + "/" + frame["region"]

    def runs(self, profile):
        return self.all.loc[self.all["profile"] == profile, "run"].nunique()


# ---- what stands out ----

def _pct(share):
    return f"{share * 100:.0f}%"


def findings(t):
    out = []
    medians = t.levels.groupby(["level", "profile"])["time"].median()
    for level in t.level_order:
        if (level, EXPERT) not in medians:
            continue
        expert = medians[(level, EXPERT)]
        for p in t.profiles:
            if p == EXPERT or (level, p) not in medians or expert <= 0:
                continue
            ratio = medians[(level, p)] / expert
            if ratio > NOVICE_FACTOR:
                who = "players take" if p == records.PLAYERS else f"a {p} player takes"
                out.append(f"{level}: {who} {ratio:.1f} times as long as an expert "
                           f"(median {medians[(level, p)]:.0f} s against {expert:.0f} s)")

    if len(t.regions):
        shares = t.regions.groupby(["place", "profile"])["share"].median()
        for place in t.region_order:
            over = [(p, shares[(place, p)]) for p in t.profiles if (place, p) in shares and shares[(place, p)] > WAIT_SHARE]
            if not over:
                continue
            piles = {}
            for text in t.regions.loc[t.regions["place"] == place, "waits"]:
                for pile, seconds in (_json(text) or {}).items():
                    piles[pile] = piles.get(pile, 0) + seconds
            most = max(piles, key=piles.get) if piles else None
            out.append(f"{place}: waiting at empty piles takes more than a third of the time ("
                       + ", ".join(f"{p} {_pct(s)}" for p, s in over) + ", medians)"
                       + (f", most of it at {most}" if most else ""))

    b = t.battles
    if len(b):
        lost = b[(b["won"] != True) & (b["warriorsLeft"] == 0)]  # noqa: E712 (None counts as not won)
        for (place, arena), group in lost.groupby(["place", "arena"], sort=False):
            parts = []
            for p in t.profiles:
                n = group.loc[group["profile"] == p, "run"].nunique()
                if n:
                    fought = b[(b["place"] == place) & (b["profile"] == p)]["run"].nunique()
                    parts.append(f"{p} in {n} of {fought} runs")
            first = group.iloc[0]
            out.append(f"{place}: the battle at {arena} was lost by " + ", ".join(parts)
                       + f" (power {first['ourPower']} against {first['enemyPower']})")

    stuck = t.regions_all[(~t.regions_all["complete"]) & (pd.to_numeric(t.regions_all["exit"], errors="coerce") == 1)]
    if len(b):
        lost_runs = set(zip(lost["run"], lost["place"]))
        keep = pd.Series([(r, p) not in lost_runs for r, p in zip(stuck["run"], stuck["place"])], index=stuck.index,
                         dtype=bool)
        stuck = stuck[keep]
    for place in _in_order(stuck["place"]):
        group = stuck[stuck["place"] == place]
        parts = [f"{p} in {group.loc[group['profile'] == p, 'run'].nunique()} of {t.runs(p)} runs"
                 for p in t.profiles if (group["profile"] == p).any()]
        out.append(f"{place}: the bot got stuck (no progress for a minute), " + ", ".join(parts))

    if len(b):
        for (place, arena), group in b.groupby(["place", "arena"], sort=False):
            ours, theirs = group["ourPower"].median(), group["enemyPower"].median()
            if ours <= theirs:
                left = (group["warriorsLeft"] / group["warriors"]).median()
                out.append(f"{place}: the battle at {arena} is close: the army enters with {ours:.0f} power "
                           f"against {theirs:.0f}, and {_pct(left)} of the warriors are left (median)")
    return out


# ---- plots ----

def _png(fig):
    buffer = io.BytesIO()
    fig.savefig(buffer, format="png", dpi=90, bbox_inches="tight")
    plt.close(fig)
    return "data:image/png;base64," + base64.b64encode(buffer.getvalue()).decode()


def _boxes(ax, groups, profiles, values, ylabel, line=None):
    """Box plots side by side: for each group one box per profile that has values."""
    width = len(profiles) + 1
    for gi, group in enumerate(groups):
        for pi, p in enumerate(profiles):
            data = [v for v in values(group, p) if pd.notna(v)]
            if not data:
                continue
            ax.boxplot([data], positions=[gi * width + pi], widths=0.75, patch_artist=True, manage_ticks=False,
                       boxprops={"facecolor": _colour(p, profiles), "alpha": 0.85},
                       medianprops={"color": "black"}, flierprops={"markersize": 2, "alpha": 0.4})
            # A profile that plays the same way every time has no box to see: mark its median.
            ax.plot([gi * width + pi], [pd.Series(data).median()], marker="D", markersize=4,
                    color=_colour(p, profiles), markeredgecolor="black", markeredgewidth=0.6)
    ax.set_xticks([gi * width + (len(profiles) - 1) / 2 for gi in range(len(groups))])
    ax.set_xticklabels(groups, rotation=30 if len(groups) > 6 else 0, ha="right" if len(groups) > 6 else "center")
    ax.set_xlim(-1, len(groups) * width - 1)
    ax.set_ylabel(ylabel)
    ax.grid(axis="y", alpha=0.3)
    if line is not None:
        ax.axhline(line, color="grey", linestyle="--", linewidth=1)
    ax.legend(handles=[Patch(facecolor=_colour(p, profiles), label=p) for p in profiles], loc="upper left",
              fontsize="small")


MAX_WIDTH = 13.5  # [inches] at 90 dpi the page's width: wider would be shrunk and unreadable


def _width(groups):
    return min(MAX_WIDTH, max(8, 0.35 * len(groups) * 4 + 2))


def _figure(groups, height=4.2):
    return plt.subplots(figsize=(_width(groups), height))


def plot_level_times(t):
    fig, ax = _figure(t.level_order)
    _boxes(ax, t.level_order, t.profiles,
           lambda lv, p: t.levels.loc[(t.levels["level"] == lv) & (t.levels["profile"] == p), "time"],
           "seconds of play")
    ax.set_title("Time per level")
    return _png(fig)


def plot_region_times(t):
    fig, ax = _figure(t.region_order)
    _boxes(ax, t.region_order, t.profiles,
           lambda pl, p: t.regions.loc[(t.regions["place"] == pl) & (t.regions["profile"] == p), "time"],
           "seconds of play")
    ax.set_title("Time per region")
    return _png(fig)


def plot_waits(t):
    fig, ax = _figure(t.region_order)
    _boxes(ax, t.region_order, t.profiles,
           lambda pl, p: t.regions.loc[(t.regions["place"] == pl) & (t.regions["profile"] == p), "share"],
           "share of the region's time", line=WAIT_SHARE)
    ax.set_title("Waiting at empty piles (dashed: a third of the time)")
    return _png(fig)


def plot_fill(t):
    fig, ax = _figure(t.level_order)
    _boxes(ax, t.level_order, t.profiles,
           lambda lv, p: t.regions.loc[(t.regions["level"] == lv) & (t.regions["profile"] == p), "fill"],
           "bag's fill at deliveries (mean per region)")
    ax.set_ylim(0, 1.05)
    ax.set_title("How full the bag is when delivering")
    return _png(fig)


def _upgrade_table(t):
    u = t.purchases.copy()
    u["label"] = u["place"] + " " + u["upgrade"].astype(str)
    for c in ("offered", "affordable", "bought"):
        u[c] = pd.to_numeric(u[c], errors="coerce") - u["regionStart"]
    return u


def plot_upgrades(t):
    u = _upgrade_table(t)
    labels = _in_order(u["label"])
    fig, axes = plt.subplots(2, 1, figsize=(_width(labels), 7.5), sharex=True)
    for ax, column, title in ((axes[0], "affordable", "Affordable: the bag and the piles hold what is unpaid"),
                              (axes[1], "bought", "Bought")):
        _boxes(ax, labels, t.profiles,
               lambda lb, p, c=column: u.loc[(u["label"] == lb) & (u["profile"] == p), c],
               "seconds since the region began")
        ax.set_title(title)
    return _png(fig)


def plot_battles(t):
    b = t.battles.copy()
    b["label"] = b["place"]
    labels = _in_order(b["label"])
    fig, axes = plt.subplots(2, 1, figsize=(_width(labels), 7.5), sharex=True)
    ratio = b.groupby("label", sort=False).apply(lambda g: (g["ourPower"] / g["enemyPower"]).median())
    ratio = ratio.reindex(labels)
    axes[0].axhline(1, color="grey", linestyle="--", linewidth=1)
    # The bars stand where the box groups below are centred.
    width = len(t.profiles) + 1
    centres = [gi * width + (len(t.profiles) - 1) / 2 for gi in range(len(labels))]
    axes[0].bar(centres, ratio.values, width=width * 0.7,
                color=["#d9534f" if r <= 1 else "#5b8def" for r in ratio.values])
    axes[0].set_ylabel("our power / enemy power")
    axes[0].set_title("Power as the battle starts (red: no more than the enemy)")
    b["left"] = b["warriorsLeft"] / b["warriors"]
    _boxes(axes[1], labels, t.profiles, lambda lb, p: b.loc[(b["label"] == lb) & (b["profile"] == p), "left"],
           "share of warriors left")
    axes[1].set_ylim(-0.05, 1.05)
    axes[1].set_title("Warriors left when it ends")
    return _png(fig)


# ---- tables ----

def _median_table(frame, index, columns="profile", value="time", order=None, profiles=None):
    table = frame.pivot_table(index=index, columns=columns, values=value, aggfunc="median")
    if order:
        table = table.reindex([o for o in order if o in table.index])
    if profiles:
        table = table[[p for p in profiles if p in table.columns]]
    return table.round(1)


def _html_table(frame):
    return frame.to_html(border=0, classes="t", na_rep="–", float_format=lambda v: f"{v:.1f}")


def runs_table(t):
    rows = []
    for p in t.profiles:
        mine = t.all[t.all["profile"] == p]
        exits = pd.to_numeric(mine.drop_duplicates("run")["exit"], errors="coerce")
        per_run = t.levels[t.levels["profile"] == p].groupby("run")["time"].sum()
        rows.append({"profile": p, "runs": mine["run"].nunique(), "did not finish": int((exits.fillna(0) != 0).sum()),
                     "levels completed": len(t.levels[t.levels["profile"] == p]),
                     "median play time of a run (s)": per_run.median() if len(per_run) else None})
    return pd.DataFrame(rows).set_index("profile")


# ---- the page ----

STYLE = """
body { font-family: sans-serif; margin: 24px auto; max-width: 1200px; color: #222; }
h1 { font-size: 1.6em; } h2 { margin-top: 1.6em; border-bottom: 1px solid #ddd; }
ul.findings li { margin: 0.3em 0; } .none { color: #777; }
table.t { border-collapse: collapse; font-size: 0.9em; margin: 0.6em 0; }
table.t th, table.t td { padding: 3px 10px; text-align: right; border-bottom: 1px solid #eee; }
img { max-width: 100%; }
"""


def page(t, inputs):
    found = findings(t)
    parts = [f"<!DOCTYPE html><html><head><meta charset='utf-8'><title>Forgeland balance report</title>"
             f"<style>{STYLE}</style></head><body>",
             "<h1>Forgeland balance report</h1>",
             "<p>From " + ", ".join(html.escape(os.path.basename(i)) for i in inputs) + ".</p>",
             _html_table(runs_table(t)),
             "<h2>What stands out</h2>"]
    if found:
        parts.append("<ul class='findings'>" + "".join(f"<li>{html.escape(f)}</li>" for f in found) + "</ul>")
    else:
        parts.append("<p class='none'>Nothing: every level within three times the expert, no region waiting more "
                     "than a third of its time, no battle lost.</p>")

    parts += ["<h2>Time per level</h2>", f"<img src='{plot_level_times(t)}'>",
              _html_table(_median_table(t.levels, "level", order=t.level_order, profiles=t.profiles)),
              "<p>Medians in seconds, from the first region's start to the last one's end.</p>"]
    if not len(t.regions):
        parts.append("<p class='none'>These inputs hold no region records (players' level-end records carry only "
                     "whole levels): no region times, waits, purchases or battles.</p>")
    else:
        parts += ["<h2>Time per region</h2>", f"<img src='{plot_region_times(t)}'>",
                  "<h2>Waiting at piles</h2>", f"<img src='{plot_waits(t)}'>",
                  _html_table(_median_table(t.regions, "place", value="wait", order=t.region_order,
                                            profiles=t.profiles)),
                  "<p>Median seconds standing still on an empty pile, per region.</p>",
                  f"<img src='{plot_fill(t)}'>"]
        if len(t.purchases):
            u = _upgrade_table(t)
            summary = u.groupby(["label", "profile"], sort=False)[["affordable", "bought"]].median().unstack("profile")
            summary = summary.reindex(_in_order(u["label"]))
            summary = summary.reorder_levels([1, 0], axis=1)
            summary = summary[[(p, c) for p in t.profiles for c in ("affordable", "bought") if (p, c) in summary.columns]]
            parts += ["<h2>Upgrades</h2>", f"<img src='{plot_upgrades(t)}'>", _html_table(summary),
                      "<p>Medians in seconds since the region began. Affordable: the bag and the region's piles "
                      "hold what is still unpaid of it, once it is on sale.</p>"]
        if len(t.battles):
            b = t.battles.copy()
            b["left"] = b["warriorsLeft"]
            summary = b.groupby(["place", "arena"], sort=False).agg(
                ourPower=("ourPower", "median"), enemyPower=("enemyPower", "median"),
                warriors=("warriors", "median"), left=("left", "median"), length=("length", "median"),
                lost=("won", lambda w: int((w != True).sum())))  # noqa: E712
            parts += ["<h2>Battles</h2>", f"<img src='{plot_battles(t)}'>", _html_table(summary),
                      "<p>Medians over every run; length in seconds; lost: battles that did not end in a win.</p>"]
    parts.append("</body></html>")
    return "".join(parts), found


def write(inputs, out=None):
    """Reads the inputs, writes the page; its path and what stands out."""
    table = records.load(inputs)
    if table.empty:
        raise records.RecordsError("the inputs hold no records")
    t = Tables(table)
    text, found = page(t, inputs)
    path = out or os.path.join(os.path.dirname(os.path.abspath(inputs[0])), "report.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return {"path": path, "findings": found}
