#!/usr/bin/env bash
set -euo pipefail
source "$(dirname "$0")/wine.sh"

start_wine win64 bench
wine bench.exe | cat
