"""The balance lab: many headless playthroughs by bot profiles, and a report of them.

    python3 -m tools.balance run --runs 1000 --profiles novice,casual,expert
    python3 -m tools.balance report build/balance/results.csv

See docs/balance.md.
"""
