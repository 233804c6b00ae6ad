#!/usr/bin/env bash
# Stops a set-up script started through sudo: it calls sudo for apt-get itself, and a build
# made as root would leave root's files in the user's tree. Root without sudo (CI) goes on.
set -euo pipefail
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    echo "$1: run it as $SUDO_USER, without sudo: it asks sudo for apt-get itself and builds" \
        "as you." >&2
    exit 2
fi
