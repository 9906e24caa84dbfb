#!/usr/bin/env python3
"""demo_vault.py - the demo's vault where the demo is built.

The area rows of the demo name absolute folders and the host they lie on, so
they are written where the demo is built rather than committed: this script
writes them as readdb data files and vault.job (NETNODE: this host; AREA: the
release, pre-release and working areas of gen_demo.py under the vault
folder), and puts a small file for every demo dataset of the release area
into its folder the way the vault server stores release files: DSET_NAME "."
the generation (the numeric REVISION, "001" -> 1), mode 0640 (the owner, and
the vault group read-only, as the server protects a file it receives).

This host is named as the desktop client names it: VPDM_NETNODE, else
COMPUTERNAME, else the system's host name, cut to the NETNODE_NAME column; the
key is its first 15 characters (the client finds its row by key or name).

Usage: demo_vault.py VAULT_FOLDER DATA_FOLDER
  VAULT_FOLDER  absolute folder of the demo vault, the vault server's root;
                rel/, pre/ and work/ are made beneath it when missing.
  DATA_FOLDER   a copy of data/demo: its dataset.dat is read, and area.dat,
                netnode.dat and vault.job are written there; load them with
                readdb <database> vault.job LOAD BATCH from that folder.
Files already in the area folders stay (a file of a demo dataset is
replaced); exit status 0, or 1 with a message on standard error.
"""
import os
import re
import socket
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "base"))
sys.path.insert(0, HERE)
import gen_base  # noqa: E402
import gen_demo  # noqa: E402

FIELD = re.compile(r"(\w+)='((?:[^']|'')*)'")


def fail(text):
    print(f"demo_vault.py: {text}", file=sys.stderr)
    sys.exit(1)


def read_rows(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                rows.append({k: v.replace("''", "'").rstrip() for k, v in FIELD.findall(line)})
    return rows


def this_host(tables):
    host = os.environ.get("VPDM_NETNODE") or os.environ.get("COMPUTERNAME") or socket.gethostname()
    widths = {c: n for c, _, n in tables["NETNODE"]["cols"]}
    name = host[:widths["NETNODE_NAME"]].rstrip()
    key = name[:widths["NETNODE_KEY"]].rstrip()
    if not key:
        fail("no host name (set VPDM_NETNODE)")
    return key, name


def release_file(folder, dset):
    """Writes the release-area file of one dataset row (replacing it whole)."""
    name, rev = dset.get("DSET_NAME", ""), dset.get("REVISION", "")
    if not name or name in (".", "..") or any(c in name for c in "/\\") or any(ord(c) < 32 for c in name):
        fail(f"dataset {dset.get('DSET_KEY')}: {name!r} is not a plain file name")
    if not rev.isdigit():
        fail(f"dataset {dset.get('DSET_KEY')}: revision {rev!r} is not a generation number")
    target = os.path.join(folder, f"{name}.{int(rev)}")
    text = f"{dset.get('DESCRIPTION', '')}\n{dset.get('DSET_KEY')} revision {rev}: {name}\n"
    fd, temp = tempfile.mkstemp(prefix=".demo-", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(text)
        os.chmod(temp, 0o640)
        os.replace(temp, target)
    except BaseException:
        if os.path.exists(temp):
            os.unlink(temp)
        raise


def main():
    if len(sys.argv) != 3:
        fail("usage: demo_vault.py VAULT_FOLDER DATA_FOLDER")
    vault, data = sys.argv[1].rstrip("/"), sys.argv[2]
    if not os.path.isabs(vault):
        fail(f"{vault}: the vault folder must be an absolute path")
    root = os.path.dirname(os.path.dirname(HERE))
    _, tables = gen_base.load_schema(root)
    widths = {c: n for c, _, n in tables["AREA"]["cols"]}
    key, name = this_host(tables)

    areas, folders = [], {}
    for area_key, sub, kind, descr in gen_demo.AREAS:
        folder = os.path.join(vault, sub)
        if len(folder) + 1 > widths["AREA_NAME"] or "'" in folder:
            fail(f"{folder}: an area folder needs a path of at most {widths['AREA_NAME'] - 1} characters "
                 "without quotes")
        os.makedirs(folder, mode=0o700, exist_ok=True)
        folders[area_key] = folder
        areas.append({"AREA_KEY": area_key, "NETNODE_KEY": key, "AREA_NAME": folder, "DESCRIPTION": descr,
                      "IS_REL_AREA": kind})

    files = {"NETNODE": [{"NETNODE_KEY": key, "NETNODE_NAME": name, "DESCRIPTION": name}], "AREA": areas}
    job = ["# vault.job - this host and the demo's vault areas (written by demo_vault.py).",
           "# Load after demo.job, from this folder: readdb <database> vault.job LOAD BATCH"]
    for table, rows in files.items():
        full = []
        for r in rows:
            row = gen_base.empty_row(tables, table)
            row.update(r)
            full.append(row)
        gen_base.write_rows(data, table.lower() + ".dat", gen_base.columns_of(tables, table), full)
        job.append(f"$TABLE={table}, $FILE={table.lower()}.dat;")
    # New engineering orders start on this host's workflow service.
    host = gen_base.empty_row(tables, "SYS_CONFIG")
    host.update({"CLASS_ID": " ", "PREF_NAME": "DEFAULT_WFD_HOST", "PREF_VALUE": key})
    gen_base.write_rows(data, "wfd_host.dat", gen_base.columns_of(tables, "SYS_CONFIG"), [host])
    job.append("$TABLE=SYS_CONFIG, $FILE=wfd_host.dat;")
    with open(os.path.join(data, "vault.job"), "w", encoding="utf-8") as f:
        f.write("\n".join(job) + "\n")

    count = 0
    for dset in read_rows(os.path.join(data, "dataset.dat")):
        if dset.get("AREA_KEY") == gen_demo.RELEASE_AREA:
            release_file(folders[gen_demo.RELEASE_AREA], dset)
            count += 1
    print(f"{count} dataset files in {folders[gen_demo.RELEASE_AREA]}, host {key}")


if __name__ == "__main__":
    main()
