#!/usr/bin/env bash
# Installs what is needed, builds, and runs the suite's main job on the embedded
# default (SQLite).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"
# Until the schema tools and the demo data land, the main job shows the suite's
# product information.
if [ -x "$root/build/bin/prodinfo" ]; then "$root/build/bin/prodinfo"; fi
