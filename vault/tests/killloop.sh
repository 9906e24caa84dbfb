#!/usr/bin/env bash
# killloop.sh - check-outs and check-ins killed with SIGKILL at random moments
# (not in the default test run). Each round forks a child that checks
# documents out and in against a vdserver release area until it is killed;
# every other round the vdserver is killed too at a random moment and started
# again (the child's runs fail while it is away and go on once it is back);
# the next run's recovery settles the child's journals, and the test checks
# that every DATASET row names a complete file and that no file is left that
# no row names.
#
# Usage: vault/tests/killloop.sh [build-folder] [rounds]   (default: build 30)
# Runs on the embedded engine: the child uses the parent's connection, which
# only a database file (not a server connection) survives.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-30}
export VPDM_SOURCE_DIR=$here VPDM_BINARY_DIR=$build VPDM_TEST_ENGINE=sqlite VPDM_KILL_ROUNDS=$rounds
cd "$build/vault"
exec ./vault_db_tests --gtest_filter='KillLoop.*'
