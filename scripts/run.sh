#!/usr/bin/env bash
# Builds Zeplar.exe and starts it under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${ZEPLAR_SKIP_SETUP:-0}" != 1 ]; then
    bash "$root/scripts/setup.sh"
fi
bash "$root/scripts/build.sh" win
exec /usr/bin/python3 "$root/scripts/run_wine.py"
