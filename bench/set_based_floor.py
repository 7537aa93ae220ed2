#!/usr/bin/env python3
"""The set-based floor of a silent run's database work.

From the files before a run (pristine) and the same files after pingfen
graded them (graded), writes one SQL script for the sqlite3 command-line tool
that makes the same final databases with whole-table statements: each table
the run made is created with the graded copy's schema and filled from its
source table, and every table that changed gets one UPDATE ... FROM the
graded copy (by row id) of the columns that changed. The script runs on
copies of the pristine files; `check` then compares the result with the
graded files, table by table and row by row.

  set_based_floor.py make PRISTINE_DIR GRADED_DIR RESULT_DIR OUT.sql
  set_based_floor.py check GRADED_DIR RESULT_DIR
The folders hold analysis.mdb and pbase.mdb; the script is run on
RESULT_DIR's copies of the pristine files (`sqlite3 RESULT_DIR/analysis.mdb
< OUT.sql`), attaching RESULT_DIR/pbase.mdb and the graded copies.
"""
import os
import sqlite3
import sys

FILES = (("main", "analysis.mdb"), ("bank", "pbase.mdb"))


def quote(name):
    return '"' + name.replace('"', '""') + '"'


def tables(db):
    return [r[0] for r in db.execute(
        "select name from sqlite_master where type='table' and name not like 'sqlite_%' order by rowid")]


def table_columns(db, table):
    return [r[1] for r in db.execute("select * from pragma_table_info(?)", (table,))]


def rows(db, table):
    return db.execute(f"select rowid, * from {quote(table)} order by rowid").fetchall()


def make(pristine_dir, graded_dir, result_dir, out):
    lines = [f"attach '{os.path.join(result_dir, 'pbase.mdb')}' as bank;"]
    for schema, name in FILES:
        lines.append(f"attach '{os.path.join(graded_dir, name)}' as graded_{schema};")
    lines.append("begin;")
    # The working copies are made first, from the tables as they were before
    # grading, as the run makes them; the updates follow.
    copies, updates = [], []
    for schema, name in FILES:
        before = sqlite3.connect(os.path.join(pristine_dir, name))
        after = sqlite3.connect(os.path.join(graded_dir, name))
        existing = {t.lower() for t in tables(before)}
        for table in tables(after):
            graded = f"graded_{schema}.{quote(table)}"
            target = f"{schema}.{quote(table)}"
            after_columns = table_columns(after, table)
            if table.lower() not in existing:
                # A working copy: the graded schema, rows from its source.
                create = after.execute("select sql from sqlite_master where name=?", (table,)).fetchone()[0]
                copies.append(create.replace("CREATE TABLE ", f"CREATE TABLE {schema}.", 1) + ";")
                source = "tbl_" + table[3:] if table.lower().startswith("ls_") else None
                source_columns = table_columns(before, source) if source else []
                picked = [quote(c) for c in source_columns] + ["NULL"] * (len(after_columns) - len(source_columns))
                copies.append(f"insert into {target} select {', '.join(picked)} from {schema}.{quote(source)} "
                             "order by i_questionno;")
                changed = after_columns[len(source_columns):]
            else:
                old = {r[0]: r for r in rows(before, table)}
                new = rows(after, table)
                names = ["rowid"] + after_columns
                changed = [c for i, c in enumerate(names) if i and any(
                    old.get(r[0]) is None or old[r[0]][i] != r[i] for r in new)]
            if not changed:
                continue
            sets = ", ".join(f"{quote(c)}=g.{quote(c)}" for c in changed)
            updates.append(f"update {target} set {sets} from {graded} as g where {target}.rowid=g.rowid;")
    lines += copies + updates + ["commit;"]
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


def check(graded_dir, result_dir):
    differences = []
    for _, name in FILES:
        a = sqlite3.connect(os.path.join(graded_dir, name))
        b = sqlite3.connect(os.path.join(result_dir, name))
        schema = "select type, name, sql from sqlite_master order by name"
        if a.execute(schema).fetchall() != b.execute(schema).fetchall():
            differences.append(f"{name}: schemas differ")
            continue
        for table in tables(a):
            if rows(a, table) != rows(b, table):
                differences.append(f"{name}: rows of {table} differ")
    if differences:
        print("set-based floor differs from the graded files: " + "; ".join(differences))
        sys.exit(1)
    print("set-based floor gives identical databases")


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(*sys.argv[2:6])
    else:
        check(*sys.argv[2:4])
