#!/usr/bin/env bash
# vaultkill.sh - check-outs and check-ins of 200 documents with datasets
# through the API library (end flag 1) killed with SIGKILL at random moments
# (not in the default test run): each call's documents are all changed or
# none, and every dataset row names a complete file.
#
# Usage: api/tests/vaultkill.sh [build-folder] [rounds]   (default: build 20)
# VPDM_KILL_SEED=<seed> replays the kill moments of an earlier run.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-20}
export VPDM_SOURCE_DIR=$here VPDM_BINARY_DIR=$build VPDM_TEST_ENGINE=sqlite VPDM_KILL_ROUNDS=$rounds
cd "$build/api"
exec ./api_db_tests --gtest_filter='ApiVaultKill.*'
