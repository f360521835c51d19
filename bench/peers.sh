# Sourced by the benchmark scripts that time Lua 5.4 and Python 3 beside the engine:
# installs lua5.4 when it is missing and sets $python to $PYTHON, else /usr/bin/python3.
if ! command -v lua5.4 >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y lua5.4 >/dev/null
fi
python="${PYTHON:-}"
[ -n "$python" ] || { [ -x /usr/bin/python3 ] && python=/usr/bin/python3 || python=python3; }
