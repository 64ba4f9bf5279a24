#!/usr/bin/env bash
# The English keystroke benchmark (see run_typing_keys.sh).
exec bash "$(dirname "$0")/run_typing_keys.sh" en
