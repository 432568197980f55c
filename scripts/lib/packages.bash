# Installing Debian packages for the scripts (sourced, not run).
# install_packages PACKAGE...  installs those of them that are missing.
# apt_get ARG...               apt-get as root, waiting while another apt-get
#                              or dpkg holds the package manager's lock.

# How long apt_get waits for the lock, in seconds.
apt_lock_wait="${NORVANE_APT_LOCK_WAIT:-900}"

apt_get() {
  local sudo_cmd=() errors status waited=0
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  errors="$(mktemp)"
  while :; do
    status=0
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" "$@" \
      2>"$errors" || status=$?
    # apt-get update takes the lists' lock at once, whatever the timeout: wait here.
    if [ "$status" -ne 0 ] && [ "$waited" -lt "$apt_lock_wait" ] &&
      grep -q 'Could not get lock\|Unable to lock\|Unable to acquire the dpkg frontend lock' "$errors"; then
      [ "$waited" -eq 0 ] && printf 'Waiting for the package manager, which another program is using\n' >&2
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    cat "$errors" >&2
    rm -f "$errors"
    return "$status"
  done
}

install_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  printf 'Installing: %s\n' "${missing[*]}" >&2
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
}
