#!/usr/bin/env bash
# Builds the libFuzzer target of the vault server's request parser with clang
# and runs it for a while (default 20 s). Skips (exit 0) when clang or its
# fuzzer runtime is missing. Usage: fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:?build folder}/fuzz
seconds=${2:-20}
if ! command -v clang++ >/dev/null 2>&1; then echo "fuzz: clang++ not found, skipped"; exit 0; fi
mkdir -p "$out"
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long){return 0;}' |
     clang++ -x c++ -fsanitize=fuzzer - -o "$out/probe" >/dev/null 2>&1; then
    echo "fuzz: clang's fuzzer runtime is missing, skipped"; exit 0
fi
rm -f "$out/probe"
src=$root/vaultsvc
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I"$root" \
    "$src/tests/fuzz_request.cpp" "$src/vault_proto.cpp" "$src/vs_server.cpp" "$src/vs_path.cpp" \
    "$src/vs_ops.cpp" "$src/vs_log.cpp" "$src/vs_activate.cpp" "$src/vs_leftovers.cpp" "$src/async_writer.cpp" "$src/vs_settings.cpp" "$root/platform/transport/transport.cpp" \
    -o "$out/fuzz_request" -lpthread
mkdir -p "$out/corpus"
# A seed: a ping with the right password and version.
python3 - "$out/corpus/ping" <<'PY'
import sys
b = bytearray(512); b[0] = 31; b[2:4] = b"pw"; b[14:19] = b"00001"
open(sys.argv[1], "wb").write(bytes(b))
PY
"$out/fuzz_request" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$out/corpus" 2>"$out/fuzz.log" || {
    tail -40 "$out/fuzz.log"; echo "fuzz: the request parser failed" >&2; exit 1; }
tail -1 "$out/fuzz.log"
