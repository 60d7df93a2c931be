#!/usr/bin/env python3
"""The README's Dask recipe, run as it stands there on a LocalCluster of 4
workers in this process (processes listening on the loopback only, no dashboard) over loans files of
several partitions: its frame is the single run's summaries, read the same way.
Usage: check_dask.py README PROGRAM..."""

import io
import os
import subprocess
import sys
import tempfile

from batch_checks import check, report


def readme_recipe(readme):
    """The Python block after the 'dask worker' line."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    at = text.find("dask worker tcp://")
    start = text.find("```python\n", at)
    end = text.find("```\n", start + 10)
    return text[start + 10:end] if at >= 0 and start >= 0 and end > start else None


def loans_files(folder, count):
    """Two loans files, every kind of loan, some refused and one cell with a comma."""
    for part in range(2):
        with open(os.path.join(folder, f"loans-{part}.csv"), "w") as f:
            f.write("id,loan,rate,payment,payments,extra,every,start,name\n")
            for i in range(part * count, (part + 1) * count):
                payment = "" if i % 3 == 0 else f"{300 + i % 900}"
                extra = "400,12" if i % 4 == 0 else ","
                start = "2045-06" if i % 5 == 0 else "Jan 95"
                f.write(f"L{i},{20000 + i * 37 % 400000},{2 + i % 17}.5%,{payment},"
                        f"{1 if i % 211 == 0 else 24 + i % 300},{extra},{start},\"n, {i}\"\n")


def main():
    readme, programs = sys.argv[1], [os.path.abspath(p) for p in sys.argv[2:]]
    recipe = readme_recipe(readme)
    if not check(recipe and 'Client("tcp://HOST:8786")' in recipe and '"loans-*.csv"' in recipe,
                 f"no Dask recipe in the README: {recipe!r}"):
        return report(programs, "Dask runs checked")
    import pandas as pd
    from dask.distributed import Client, LocalCluster
    # Four worker processes of one thread each, listening on the loopback only.
    with LocalCluster(n_workers=4, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        for program in programs:
            with tempfile.TemporaryDirectory() as folder:
                loans_files(folder, 3000)
                code = (recipe.replace('Client("tcp://HOST:8786")', "given_client")
                        .replace('"loans-*.csv"', repr(os.path.join(folder, "loans-*.csv")))
                        .replace('["tallymar",', f"[{program!r},")
                        .replace('blocksize="16MB"', 'blocksize="64kB"'))
                space = {"given_client": client}
                exec(compile(code, "README.md", "exec"), space)
                result = space["result"]
                check(space["loans"].npartitions >= 4,
                      f"{program}: {space['loans'].npartitions} partitions")
                # Both files as one, the second without its header.
                texts = []
                for part in range(2):
                    with open(os.path.join(folder, f"loans-{part}.csv"), "rb") as f:
                        texts.append(f.read())
                whole = subprocess.run([program, "--loans=-", "--schedule", "--summary"],
                                       input=texts[0] + texts[1].split(b"\n", 1)[1],
                                       capture_output=True, timeout=120)
                single = pd.read_csv(io.StringIO(whole.stdout.decode()), dtype=space["types"])
                check(whole.returncode == 3 and len(single) == 6000, f"{program}: single run")
                check(result.reset_index(drop=True).equals(single),
                      f"{program}: the cluster's frame differs from the single run's")
                check(result["message"].notna().sum() > 10
                      and result["interest_saved"].notna().sum() > 100
                      and (result["first_payment_date"] == "2045-06-01").sum() > 100,
                      f"{program}: refusals, savings and ISO starts in {result.head()}")
    return report(programs, "Dask runs checked")


if __name__ == "__main__":
    sys.exit(main())
