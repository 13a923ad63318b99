#!/usr/bin/env bash
# Cross-builds the Windows program and runs its suites under Wine.
set -euo pipefail
echo "test-win32: the Windows pass is not built yet"
