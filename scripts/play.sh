#!/usr/bin/env bash
# Sets up what is missing, builds and runs the game; arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The build folder links the assets beside the story template it makes.
exec "$root/build/corvalin" --assets "$root/build/assets" "$@"
