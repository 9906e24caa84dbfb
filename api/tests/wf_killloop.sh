#!/usr/bin/env bash
# wf_killloop.sh - the initiation of an order with 50 locked documents
# through the API library killed with SIGKILL at random moments (longer than
# the short loop of the killloop label): the order is initiated with its
# area and files, or as it was before, and no dataset row names a missing
# file.
#
# Usage: api/tests/wf_killloop.sh [build-folder] [rounds]   (default: build 100)
# Runs on the embedded engine: the child uses the parent's connection, which
# only a database file (not a server connection) survives.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-100}
export VPDM_SOURCE_DIR=$here VPDM_BINARY_DIR=$build VPDM_TEST_ENGINE=sqlite VPDM_WF_KILL_ROUNDS=$rounds
cd "$build/api"
exec ./api_db_tests --gtest_filter='ApiWfKillLoop.*'
