#!/bin/sh
# validate.sh TOOL PACKAGE ARGS...: runs TOOL ARGS; when TOOL is missing, says
# so and exits 77, which CTest counts as skipped.
tool=$1
package=$2
shift 2
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "skipped: $tool is not installed (Debian package $package; make deps installs it)"
  exit 77
fi
exec "$tool" "$@"
