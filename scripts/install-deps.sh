#!/bin/sh
# Installs the Debian 12 packages Zelmarin needs to build and, with "test", to run its tests.
# Works as root or, through sudo, as a normal user.
set -e
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi

BUILD_PKGS="build-essential cmake ninja-build pkg-config libwxgtk3.2-dev libc-client2007e-dev \
libgcrypt20-dev libcompfaceg1-dev libssl-dev libglib2.0-dev libcanberra-dev libgtest-dev \
libpython3-dev libgtk-3-dev"
TEST_PKGS="dovecot-imapd dovecot-pop3d python3-aiosmtpd xvfb xauth imagemagick gnupg openssl \
clang libclang-rt-14-dev inn2 fonts-dejavu-core dbus-daemon dbus-x11 at-spi2-core python3-pyatspi \
compface nmh"

PKGS="$BUILD_PKGS"
if [ "$1" = "test" ]; then PKGS="$BUILD_PKGS $TEST_PKGS"; fi

missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -z "$missing" ]; then exit 0; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2086
APT_OPTS="-y --no-install-recommends -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold"
$SUDO apt-get install $APT_OPTS $missing || {
  # inn2's post-install script needs a domain it can resolve; a host name without one
  # makes it fail. The package is finished once its inn.conf names one.
  if [ -f /etc/news/inn.conf ] && ! grep -q '^domain:' /etc/news/inn.conf; then
    echo "domain: localdomain" | $SUDO tee -a /etc/news/inn.conf >/dev/null
  fi
  $SUDO dpkg --force-confdef --force-confold --configure -a
  $SUDO apt-get install $APT_OPTS $missing
}
