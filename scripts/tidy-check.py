#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""clang-tidy over every translation unit of the project, as the tidy-check target runs it.

A unit that clang-tidy passed before with exactly the same inputs is not checked again: its key is
the clang-tidy version, .clang-tidy, the compile command and every file the unit includes (the
project's files and generated ones by content, system headers by size and time), taken from the
dependencies Ninja recorded when it compiled the unit. Only passes are remembered, in a folder
outside the clone ($FERNVALE_TIDY_CACHE, by default ~/.cache/fernvale/clang-tidy), so another clone
or CI on the same machine finds them too. A unit without recorded dependencies is always checked.

Usage: tidy-check.py BUILD_FOLDER SOURCE_FOLDER JOBS [CLANG_TIDY [NINJA]]
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path


def cache_folder():
    if os.environ.get("FERNVALE_TIDY_CACHE"):
        return Path(os.environ["FERNVALE_TIDY_CACHE"])
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return Path(base) / "fernvale" / "clang-tidy"


def recorded_dependencies(build, ninja):
    """Each object's dependencies as Ninja recorded them: {object path: [files]}."""
    try:
        out = subprocess.run([ninja, "-C", str(build), "-t", "deps"], capture_output=True, text=True,
                             check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    deps = {}
    current = None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            # "OUTPUT: #deps N, deps mtime T (VALID)"; a STALE record is of an older compile.
            name, _, state = line.partition(": #deps")
            current = None if "STALE" in state else deps.setdefault(name, [])
        elif current is not None:
            current.append(line.strip())
    return deps


class Keys:
    def __init__(self, build, source, clang_tidy):
        self.build = build
        self.source = source
        self.file_hashes = {}
        version = subprocess.run([clang_tidy, "--version"], capture_output=True, text=True).stdout
        config = (source / ".clang-tidy").read_bytes()
        self.config = hashlib.sha256(version.encode() + b"\0" + config).hexdigest()

    def local_name(self, path):
        """A name of the file that is the same in every clone, or None for a file outside both."""
        for root, mark in ((self.build, "@build/"), (self.source, "@source/")):
            try:
                return mark + str(path.relative_to(root))
            except ValueError:
                pass
        return None

    def file_part(self, name):
        if name in self.file_hashes:
            return self.file_hashes[name]
        path = Path(name) if os.path.isabs(name) else self.build / name
        path = Path(os.path.normpath(path))
        local = self.local_name(path)
        try:
            if local is not None:
                part = local + ":" + hashlib.sha256(path.read_bytes()).hexdigest()
            else:
                stat = path.stat()
                part = f"{path}:{stat.st_size}:{stat.st_mtime_ns}"
        except OSError:
            part = f"{name}:missing"
        self.file_hashes[name] = part
        return part

    def key(self, command, files):
        for root, mark in ((str(self.build), "@build"), (str(self.source), "@source")):
            command = command.replace(root, mark)
        digest = hashlib.sha256()
        digest.update(self.config.encode())
        digest.update(command.encode())
        for name in sorted(set(files)):
            digest.update(b"\0" + self.file_part(name).encode())
        return digest.hexdigest()


def object_of(entry):
    words = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
    for i, word in enumerate(words[:-1]):
        if word == "-o":
            return words[i + 1]
    return None


def main():
    build = Path(sys.argv[1]).resolve()
    source = Path(sys.argv[2]).resolve()
    jobs = max(1, int(sys.argv[3]))
    clang_tidy = sys.argv[4] if len(sys.argv) > 4 else "clang-tidy"
    ninja = sys.argv[5] if len(sys.argv) > 5 else "ninja"
    ours = re.compile(re.escape(str(source)) + r"/(src|tests|bench|fuzz)/")
    entries = [e for e in json.loads((build / "compile_commands.json").read_text()) if ours.match(e["file"])]
    deps = recorded_dependencies(build, ninja)
    keys = Keys(build, source, clang_tidy)
    cache = cache_folder()
    cache.mkdir(parents=True, exist_ok=True)

    to_check = []
    for entry in entries:
        obj = object_of(entry)
        key = None
        if obj in deps and deps[obj]:
            key = keys.key(entry.get("command", " ".join(entry.get("arguments", []))), deps[obj] + [entry["file"]])
            if (cache / key).exists():
                continue
        to_check.append((entry["file"], key))

    def check(item):
        file, key = item
        run = subprocess.run([clang_tidy, "-p", str(build), "--quiet", file], capture_output=True, text=True)
        return file, key, run.returncode, run.stdout + run.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for file, key, status, output in pool.map(check, sorted(to_check)):
            if status == 0:
                if key is not None:
                    (cache / key).touch()
            else:
                failed += 1
                # clang-tidy's count of suppressed warnings in system headers is noise.
                shown = "\n".join(line for line in output.splitlines()
                                  if not re.match(r"^\d+ warnings? (and \d+ errors? )?generated\.$", line))
                print(f"clang-tidy: {os.path.relpath(file, source)}\n{shown}", flush=True)
    unchanged = len(entries) - len(to_check)
    print(f"clang-tidy: {len(to_check)} of {len(entries)} files checked, {unchanged} unchanged since a clean check"
          f"{', ' + str(failed) + ' with findings' if failed else ''}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
