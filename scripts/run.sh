#!/usr/bin/env bash
# Starts the program on the user's desktop.
set -euo pipefail
exec "$1"
