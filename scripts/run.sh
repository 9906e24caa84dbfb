#!/usr/bin/env bash
# Installs what is needed, builds, and runs the suite's main job on the embedded
# default (SQLite).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"
# Until the schema tools and the demo data land, the main job shows the suite's
# product information.
export VPDM_DIR=${VPDM_DIR:-$root/data}
export VPDM_MESSAGES=${VPDM_MESSAGES:-$root/data/messages}
"$root/build/bin/prodinfo" </dev/null
