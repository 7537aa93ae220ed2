#!/bin/sh
# PROGRAM --help and --version: status 0 without a display, the usage on
# standard output ("Usage:" or "用法:"), the version as "NAME VERSION".
set -u
program=$1
name=$(basename "$program")
unset DISPLAY WAYLAND_DISPLAY
help=$("$program" --help 2>&1) || { echo "$name --help: status $?: $help"; exit 1; }
case $help in *sage:* | *用法*) ;; *) echo "$name --help printed no usage: $help"; exit 1 ;; esac
version=$("$program" --version 2>&1) || { echo "$name --version: status $?: $version"; exit 1; }
case $version in "$name "[0-9]*) ;; *) echo "$name --version printed: $version"; exit 1 ;; esac
