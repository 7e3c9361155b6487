#!/usr/bin/env bash
# Fuzzes the CMX exchange reader: scripts/fuzz.sh cmx [SECONDS].
exec bash "$(dirname "${BASH_SOURCE[0]}")/fuzz.sh" cmx "$@"
