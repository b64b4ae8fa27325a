#!/usr/bin/env bash
# validate.sh TOOL ARGS…: runs a validator; exit 77 (skipped) when the tool is not installed.
tool=$1
if ! command -v "$tool" >/dev/null; then
  echo "$tool is not installed (scripts/install-deps installs it); skipped"
  exit 77
fi
exec "$@"
