#!/usr/bin/env bash
# Prints the stripped size of the program built by the linux preset.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset linux --target velinor >/dev/null
stripped=$(mktemp)
strip -o "$stripped" build/linux/src/main/velinor
echo "velinor: $(stat -c %s build/linux/src/main/velinor) bytes as built, $(stat -c %s "$stripped") bytes stripped"
rm -f "$stripped"
