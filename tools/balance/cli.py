"""The lab's two commands; `python3 -m tools.balance --help` lists them."""
import argparse
import sys

from tools.balance import lab, records


def _profiles(text):
    names = [p.strip() for p in text.split(",") if p.strip()]
    if not names:
        raise argparse.ArgumentTypeError("name at least one profile, e.g. novice,casual,expert")
    return names


def _whole(low):
    def parse(text):
        try:
            value = int(text)
        except ValueError:
            raise argparse.ArgumentTypeError(f'"{text}" is not a whole number') from None
        if value < low:
            raise argparse.ArgumentTypeError(f"{value} is too small: it must be {low} or more")
        return value
    return parse


def parser():
    p = argparse.ArgumentParser(prog="python3 -m tools.balance",
                                description="Forgeland's balance lab: bot playthroughs by player profile, and a report.")
    sub = p.add_subparsers(dest="command", required=True)

    r = sub.add_parser("run", help="play many headless playthroughs and write their records to one CSV file")
    r.add_argument("--runs", type=_whole(1), default=30, help="playthroughs in all, the profiles taking turns (default 30)")
    r.add_argument("--profiles", type=_profiles, default=["novice", "casual", "expert"],
                   help="comma-separated profiles (default novice,casual,expert)")
    r.add_argument("--levels", type=_whole(1), default=6, help="levels in a playthrough (default 6, the catalogue)")
    r.add_argument("--out", default=lab.DEFAULT_OUT, help="the results file (default build/balance/results.csv)")
    r.add_argument("--binary", help="the game (default build/release/forgeland)")
    r.add_argument("--assets", help="the game's assets folder (default: the game's own)")
    r.add_argument("--scheduler", help="an existing Dask cluster, e.g. tcp://HOST:8786 (default: a local one)")
    r.add_argument("--workers", type=_whole(1), help="workers of the local cluster (default: one per core)")
    r.add_argument("--batch", type=_whole(1), help="playthroughs per task (default: about four tasks per worker)")
    r.add_argument("--seed", type=_whole(0), default=0, help="the first seed of each profile (default 0)")
    r.add_argument("--quiet", action="store_true", help="no progress bar")

    rep = sub.add_parser("report", help="write one HTML page of plots from results or records")
    rep.add_argument("inputs", nargs="+", metavar="RESULTS",
                     help="the lab's results CSV, --records files, or players' level-end records (JSON lines)")
    rep.add_argument("--out", default=None, help="the page (default: report.html beside the first input)")
    return p


def main(argv=None):
    args = parser().parse_args(argv)
    try:
        if args.command == "run":
            summary = lab.run(args.runs, args.profiles, levels=args.levels, out=args.out, binary=args.binary,
                              scheduler=args.scheduler, workers=args.workers, batch=args.batch, seed_base=args.seed,
                              assets=args.assets, progress=not args.quiet)
            print(f"tools.balance: {summary['runs']} playthroughs of {args.levels} levels in "
                  f"{summary['seconds']:.1f} s on {summary['cores']} cores: "
                  f"{summary['runs_per_core_second']:.3f} runs per core-second; "
                  f"{summary['failed']} did not finish; results in {summary['out']}")
            return 0
        from tools.balance import report
        out = report.write(args.inputs, args.out)
        print(f"tools.balance: report written to {out['path']}; {len(out['findings'])} things stand out")
        for finding in out["findings"]:
            print(f"  - {finding}")
        return 0
    except (lab.LabError, records.RecordsError) as e:
        print(f"tools.balance: {e}", file=sys.stderr)
        return 1
