#!/usr/bin/env bash
# tools/install-deps.sh while another apt holds the package lock: against stand-ins
# for dpkg-query (every package missing), sudo and apt-get (refused for the lock the
# first two times, as apt refuses it), it waits, says so, and installs once the lock
# is free; with a wait too short for the lock it gives up with apt's own error.
# Usage: installDepsLock.sh <source tree> <work folder>
set -euo pipefail
root="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'END'
#!/bin/sh
exit 1
END
cat >"$work/bin/sudo" <<'END'
#!/bin/sh
exec "$@"
END
cat >"$work/bin/apt-get" <<'END'
#!/bin/sh
# Refused while $work/locked holds a count above 0, one less each time.
count=$(cat "$FAKE_APT_DIR/locked")
if [ "$count" -gt 0 ]; then
  echo $((count - 1)) >"$FAKE_APT_DIR/locked"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
echo "apt-get $*" >>"$FAKE_APT_DIR/calls"
END
chmod +x "$work/bin/"*
export FAKE_APT_DIR="$work" PATH="$work/bin:$PATH" ENGINE_APT_LOCK_STEP=1
failed=0
check() {
  if ! eval "$2"; then
    echo "FAILED: $1" >&2
    failed=1
  fi
}

# The lock is held for two tries: the update waits twice, then both commands run.
echo 2 >"$work/locked"
status=0
ENGINE_APT_LOCK_WAIT=10 bash "$root/tools/install-deps.sh" >"$work/out" 2>"$work/err" || status=$?
check "exit 0 once the lock is free (got $status)" '[ "$status" -eq 0 ]'
check "said it waited twice" '[ "$(grep -c "holds the package lock; waiting" "$work/err")" -eq 2 ]'
check "update, then install" '[ "$(cut -d" " -f2 "$work/calls" | tr "\n" " ")" = "update install " ]'

# A lock held longer than the wait: apt's error, and its status.
rm -f "$work/calls"
echo 99 >"$work/locked"
status=0
ENGINE_APT_LOCK_WAIT=2 bash "$root/tools/install-deps.sh" >"$work/out" 2>"$work/err" || status=$?
check "exit 100 after the wait (got $status)" '[ "$status" -eq 100 ]'
check "apt's error shown" 'grep -q "Could not get lock" "$work/err"'
check "nothing installed" '[ ! -e "$work/calls" ]'

# Another failure is not waited for.
cat >"$work/bin/apt-get" <<'END'
#!/bin/sh
echo "E: Unable to locate package nothing" >&2
exit 100
END
status=0
ENGINE_APT_LOCK_WAIT=10 bash "$root/tools/install-deps.sh" >"$work/out" 2>"$work/err" || status=$?
check "other errors end at once (got $status)" '[ "$status" -eq 100 ] && ! grep -q waiting "$work/err"'

if [ "$failed" -ne 0 ]; then
  cat "$work/err" >&2
  exit 1
fi
echo "install-deps.sh waits for the package lock"
